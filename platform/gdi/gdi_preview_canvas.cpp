/*
 * Draws the preview's black area, red frames and grey glyph pixels on a device context that the
 * caller provides and this class never releases. lineTo() uses whatever pen the context holds, so
 * frame lines belong between beginFrames() and endFrames().
 */
#include "platform/gdi/gdi_preview_canvas.h"

namespace morvane {

GdiPreviewCanvas::GdiPreviewCanvas(HDC dc, std::optional<RECT> shown) : dc_(dc), shown_(shown) {}

GdiPreviewCanvas::~GdiPreviewCanvas() { endFrames(); }

void GdiPreviewCanvas::fillBlack(const Rect& rect) {
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 0, 0));
    ::FillRect(dc_, &area, brush);
    ::DeleteObject(brush);
}

void GdiPreviewCanvas::beginFrames() {
    // A second call must not select again: replacedPen_ would then hold the red pen, and the
    // context's own pen would be lost.
    if (framePen_ != nullptr) {
        return;
    }
    framePen_ = ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    replacedPen_ = ::SelectObject(dc_, framePen_);
}

void GdiPreviewCanvas::endFrames() {
    // The destructor calls this too, so it does nothing when no frames are open. The old pen goes
    // back first, because a pen still selected into a context must not be deleted.
    if (framePen_ == nullptr) {
        return;
    }
    ::SelectObject(dc_, replacedPen_);
    ::DeleteObject(framePen_);
    framePen_ = nullptr;
    replacedPen_ = nullptr;
}

void GdiPreviewCanvas::moveTo(std::int32_t x, std::int32_t y) { ::MoveToEx(dc_, x, y, nullptr); }

void GdiPreviewCanvas::lineTo(std::int32_t x, std::int32_t y) { ::LineTo(dc_, x, y); }

void GdiPreviewCanvas::drawGreys(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                 const std::uint8_t* greys) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    rowBuffer_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t g = greys[i];
        // A grey of 0x80 becomes 0x00808080.
        rowBuffer_[i] = g | (g << 8) | (g << 16);  // 0x00RRGGBB: blue, green, red bytes
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first, as the glyph's pixels
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc_, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                        static_cast<UINT>(height), rowBuffer_.data(), &info, DIB_RGB_COLORS);
}

}  // namespace morvane
