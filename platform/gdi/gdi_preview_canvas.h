#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "preview/glyph_preview.h"

namespace morvane {

// The preview drawn on a device context: the black area with a solid brush,
// the frames with a red 1-pixel pen, and each glyph's greys as one 32-bit DIB
// (the same pixels SetPixel would set, in one call instead of one per pixel).
class GdiPreviewCanvas final : public PreviewCanvas {
public:
    // A canvas given the rectangle a paint shows draws no glyph whose rows
    // all lie outside it (the device would clip all of it).
    explicit GdiPreviewCanvas(HDC dc, std::optional<RECT> shown = std::nullopt);
    ~GdiPreviewCanvas() override;
    GdiPreviewCanvas(const GdiPreviewCanvas&) = delete;
    GdiPreviewCanvas& operator=(const GdiPreviewCanvas&) = delete;

    void fillBlack(const Rect& rect) override;
    void beginFrames() override;
    void endFrames() override;
    void moveTo(std::int32_t x, std::int32_t y) override;
    void lineTo(std::int32_t x, std::int32_t y) override;
    void drawGreys(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                   const std::uint8_t* greys) override;
    bool showsRows(std::int32_t top, std::int32_t bottom) const override {
        return !shown_ || (top < shown_->bottom && bottom > shown_->top);
    }

private:
    HDC dc_;
    std::optional<RECT> shown_;
    HPEN framePen_ = nullptr;
    HGDIOBJ replacedPen_ = nullptr;
    std::vector<std::uint32_t> rowBuffer_;  // reused across glyphs of one paint
};

}  // namespace morvane
