#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "preview/glyph_preview.h"

namespace morvane {

// The preview drawn on a device context: the black area with a solid brush,
// the frames with a red 1-pixel pen, and each glyph's greys as one 32-bit DIB
// (the same pixels SetPixel would set, in one call instead of one per pixel).
class GdiPreviewCanvas final : public PreviewCanvas {
public:
    explicit GdiPreviewCanvas(HDC dc);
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

private:
    HDC dc_;
    HPEN framePen_ = nullptr;
    HGDIOBJ replacedPen_ = nullptr;
    std::vector<std::uint32_t> rowBuffer_;  // reused across glyphs of one paint
};

}  // namespace morvane
