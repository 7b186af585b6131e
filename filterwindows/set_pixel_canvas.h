#pragma once

#include <windows.h>

#include "preview/glyph_preview.h"

namespace morvane {

// The preview drawn on a device context with one SetPixel per glyph pixel,
// a black brush for the area and a red pen for the frames.
class SetPixelCanvas final : public PreviewCanvas {
public:
    explicit SetPixelCanvas(HDC dc) : dc_(dc) {}
    ~SetPixelCanvas() override { endFrames(); }
    SetPixelCanvas(const SetPixelCanvas&) = delete;
    SetPixelCanvas& operator=(const SetPixelCanvas&) = delete;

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
    HGDIOBJ previousPen_ = nullptr;
};

}  // namespace morvane
