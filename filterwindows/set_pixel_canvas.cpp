/*
 * Draws the preview with plain GDI calls on a device context it borrows and does not release.
 * Frame lines go between beginFrames and endFrames, since moveTo and lineTo draw with whatever pen
 * is selected.
 */
#include "filterwindows/set_pixel_canvas.h"

namespace morvane {

void SetPixelCanvas::fillBlack(const Rect& rect) {
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    const HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
    ::FillRect(dc_, &area, black);
    ::DeleteObject(black);
}

void SetPixelCanvas::beginFrames() {
    // A second call would otherwise save the frame pen as previousPen_, and the pen before it
    // could not be put back.
    if (framePen_) {
        return;
    }
    framePen_ = ::CreatePen(PS_SOLID, 1, kPreviewFrameColor);
    previousPen_ = ::SelectObject(dc_, framePen_);
}

void SetPixelCanvas::endFrames() {
    if (!framePen_) {
        return;
    }
    ::SelectObject(dc_, previousPen_);
    ::DeleteObject(framePen_);
    framePen_ = nullptr;
    previousPen_ = nullptr;
}

void SetPixelCanvas::moveTo(std::int32_t x, std::int32_t y) { ::MoveToEx(dc_, x, y, nullptr); }

void SetPixelCanvas::lineTo(std::int32_t x, std::int32_t y) { ::LineTo(dc_, x, y); }

void SetPixelCanvas::drawGreys(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               const std::uint8_t* greys) {
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            // Rows are packed without padding: with width 5, row 2, column 3 is greys[13].
            const std::uint8_t g = greys[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(column)];
            ::SetPixel(dc_, x + column, y + row, RGB(g, g, g));
        }
    }
}

}  // namespace morvane
