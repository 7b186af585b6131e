#include "platform/gdi/gdi_text_surface.h"

#include <algorithm>
#include <cstdint>

namespace morvane {
namespace {

constexpr UINT kMeasureFlags = DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE;
constexpr UINT kDrawFlags = DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE;
constexpr COLORREF kInk = 0xE0E0E0;
RECT toRect(const Rect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

// The character as UTF-16: one unit, or a surrogate pair above U+FFFF.
struct Utf16Character {
    wchar_t units[2] = {};
    int count = 0;
};

Utf16Character utf16Of(char32_t ch) {
    Utf16Character text;
    if (ch > 0xFFFF && ch <= 0x10FFFF) {
        const char32_t offset = ch - 0x10000;
        text.units[0] = static_cast<wchar_t>(0xD800 + (offset >> 10));
        text.units[1] = static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
        text.count = 2;
    } else {
        text.units[0] = static_cast<wchar_t>(ch <= 0xFFFF ? ch : kNoCharacter);
        text.count = 1;
    }
    return text;
}

// The code page DrawTextA reads text in on the context: its font's character
// set's, the ANSI one for a set without its own (DEFAULT_CHARSET).
UINT textCodePage(HDC dc) {
    const int charset = ::GetTextCharsetInfo(dc, nullptr, 0);
    CHARSETINFO info{};
    if (charset == DEFAULT_CHARSET ||
        !::TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<std::uintptr_t>(charset)), &info, TCI_SRCCHARSET)) {
        return charset == OEM_CHARSET ? CP_OEMCP : CP_ACP;
    }
    return info.ciACP;
}

// The surface as 32-bit pixels, top row first.
BITMAPINFO surfaceBitmapInfo(std::int32_t width, std::int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Blue is the low byte of a 32-bit DIB pixel and red the low byte of a COLORREF.
ColorRef blueLowToColorRef(std::uint32_t value) {
    return ((value >> 16) & 0xFFu) | (value & 0xFF00u) | ((value & 0xFFu) << 16);
}

// Surfaces of 8 bits a channel hold exactly the colour GetPixel answers; for
// 16-bit and palette surfaces GetPixel's own widening would have to be copied.
bool holdsColoursExactly(HBITMAP bitmap) {
    DIBSECTION section{};
    const int size = ::GetObjectW(bitmap, sizeof(section), &section);
    if (size == static_cast<int>(sizeof(DIBSECTION))) {
        const BITMAPINFOHEADER& header = section.dsBmih;
        if (header.biCompression == BI_BITFIELDS) {
            return header.biBitCount == 32 && section.dsBitfields[0] == 0xFF0000 &&
                   section.dsBitfields[1] == 0xFF00 && section.dsBitfields[2] == 0xFF;
        }
        return header.biCompression == BI_RGB && (header.biBitCount == 24 || header.biBitCount == 32);
    }
    if (size >= static_cast<int>(sizeof(BITMAP))) {
        return section.dsBm.bmBitsPixel == 24 || section.dsBm.bmBitsPixel == 32;
    }
    return false;
}

}  // namespace

GdiTextSurface::GdiTextSurface(HDC referenceDc, HFONT font, PixelReadback readback) {
    dc_ = ::CreateCompatibleDC(referenceDc);
    if (dc_ == nullptr) {
        return;
    }
    bitmap_ = createSurface(referenceDc, readback);
    if (bitmap_ == nullptr) {
        return;
    }
    previousBitmap_ = ::SelectObject(dc_, bitmap_);
    previousFont_ = ::SelectObject(dc_, font);
    ::SetBkColor(dc_, 0);
    ::SetBkMode(dc_, OPAQUE);
    ::SetTextColor(dc_, kInk);
    brush_ = ::CreateSolidBrush(0);
    if (brush_ == nullptr) {
        return;
    }
    previousBrush_ = ::SelectObject(dc_, brush_);
    // CreateCompatibleBitmap promises no contents, and row 0 and column 0 of
    // every glyph are read but never drawn or filled.
    const RECT whole{0, 0, width_, height_};
    ::FillRect(dc_, &whole, brush_);
    wholeSurface_ = sectionBits_ == nullptr && readback == PixelReadback::wholeSurface && holdsColoursExactly(bitmap_);
}

// On a screen of 24 or 32 bits a compatible bitmap holds 8 bits a channel,
// red, green and blue, and so does a 32-bit DIB section: GDI draws text and
// fills the same colours into either (the spare byte is never a colour). The
// section's pixels can be read where they lie, with no GetDIBits copy after
// every glyph. The compatible bitmap is made first to see that it is such a
// surface: a memory context reports the screen's depth whatever it holds.
HBITMAP GdiTextSurface::createSurface(HDC referenceDc, PixelReadback readback) {
    HBITMAP compatible = ::CreateCompatibleBitmap(referenceDc, width_, height_);
    const int depth = ::GetDeviceCaps(referenceDc, BITSPIXEL) * ::GetDeviceCaps(referenceDc, PLANES);
    if (compatible == nullptr || readback != PixelReadback::wholeSurface || (depth != 24 && depth != 32) ||
        !holdsColoursExactly(compatible)) {
        return compatible;
    }
    BITMAPINFO info = surfaceBitmapInfo(width_, height_);
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(referenceDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr || bits == nullptr) {
        if (section != nullptr) {
            ::DeleteObject(section);
        }
        return compatible;
    }
    ::DeleteObject(compatible);
    sectionBits_ = static_cast<const std::uint32_t*>(bits);
    return section;
}

GdiTextSurface::~GdiTextSurface() {
    if (dc_ != nullptr) {
        if (previousBrush_ != nullptr) {
            ::SelectObject(dc_, previousBrush_);
        }
        if (previousFont_ != nullptr) {
            ::SelectObject(dc_, previousFont_);
        }
        if (previousBitmap_ != nullptr) {
            ::SelectObject(dc_, previousBitmap_);
        }
        ::DeleteDC(dc_);
    }
    if (brush_ != nullptr) {
        ::DeleteObject(brush_);
    }
    if (bitmap_ != nullptr) {
        ::DeleteObject(bitmap_);
    }
}

SurfaceMetrics GdiTextSurface::metrics() const {
    TEXTMETRICW tm{};
    if (!::GetTextMetricsW(dc_, &tm)) {
        return {};
    }
    return SurfaceMetrics{tm.tmItalic, tm.tmAveCharWidth};
}

char32_t GdiTextSurface::characterOfByte(std::uint8_t byte) const {
    // DrawTextA turns its bytes into characters this way, so a lone lead byte
    // gives the code page's default character here as it does there.
    const char text = static_cast<char>(byte);
    wchar_t character = 0;
    if (::MultiByteToWideChar(textCodePage(dc_), 0, &text, 1, &character, 1) != 1) {
        return kNoCharacter;
    }
    return character;
}

Rect GdiTextSurface::measureCharacter(char32_t ch) {
    const Utf16Character text = utf16Of(ch);
    RECT rect{0, 0, 0, 0};
    ::DrawTextW(dc_, text.units, text.count, &rect, kMeasureFlags);
    return Rect{rect.left, rect.top, rect.right, rect.bottom};
}

void GdiTextSurface::drawCharacter(char32_t ch, const Rect& rect) {
    const Utf16Character text = utf16Of(ch);
    RECT area = toRect(rect);
    ::DrawTextW(dc_, text.units, text.count, &area, kDrawFlags);
    pixelsStale_ = true;
}

void GdiTextSurface::fillBlack(const Rect& rect) {
    const RECT area = toRect(rect);
    ::FillRect(dc_, &area, brush_);
    pixelsStale_ = true;
}

// Whether the surface's pixels are at hand and current, in the section or in
// the copy; false where GetPixel must answer.
bool GdiTextSurface::refreshWholeSurface() const {
    if (sectionBits_ != nullptr) {
        if (pixelsStale_) {
            // GDI may batch drawing calls; the section's memory holds them only after a flush.
            ::GdiFlush();
            pixelsStale_ = false;
        }
        return true;
    }
    if (!wholeSurface_) {
        return false;
    }
    if (pixelsStale_) {
        readWholeSurface();
    }
    return pixels_.size() == pixelCount();
}

// A point inside the surface, from the section or the copy.
ColorRef GdiTextSurface::heldColour(std::int32_t x, std::int32_t y) const {
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    return sectionBits_ != nullptr ? blueLowToColorRef(sectionBits_[at]) : pixels_[at];
}

ColorRef GdiTextSurface::pixel(std::int32_t x, std::int32_t y) const {
    if (!refreshWholeSurface()) {
        return ::GetPixel(dc_, x, y);
    }
    return insideSurface(x, y) ? heldColour(x, y) : kInvalidColor;
}

void GdiTextSurface::readRow(std::int32_t y, std::int32_t left, std::int32_t right, ColorRef* out) const {
    if (!refreshWholeSurface()) {
        PixelSource::readRow(y, left, right, out);
        return;
    }
    for (std::int32_t x = left; x < right; ++x) {
        *out++ = insideSurface(x, y) ? heldColour(x, y) : kInvalidColor;
    }
}

bool GdiTextSurface::hasCharacter(char32_t ch) const {
    // GetGlyphIndicesW looks up one UTF-16 unit at a time: a character above
    // U+FFFF is not found this way.
    if (ch > 0xFFFF) {
        return false;
    }
    const wchar_t text = static_cast<wchar_t>(ch);
    WORD index = 0;
    const DWORD converted = ::GetGlyphIndicesW(dc_, &text, 1, &index, GGI_MARK_NONEXISTING_GLYPHS);
    return converted != GDI_ERROR && index != 0xFFFF;
}

bool GdiTextSurface::insideSurface(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
}

std::size_t GdiTextSurface::pixelCount() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
}

// A new bitmap of the same kind as the one it replaces (a DIB section, or one
// compatible with the selected bitmap), the old pixels copied into it.
bool GdiTextSurface::fitArea(std::int32_t width, std::int32_t height) {
    const std::int32_t newWidth = std::max(width, width_);
    const std::int32_t newHeight = std::max(height, height_);
    if (newWidth == width_ && newHeight == height_) {
        return true;
    }
    if (!valid()) {
        return false;
    }
    void* bits = nullptr;
    HBITMAP grown = nullptr;
    if (sectionBits_ != nullptr) {
        BITMAPINFO info = surfaceBitmapInfo(newWidth, newHeight);
        grown = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (grown != nullptr && bits == nullptr) {
            ::DeleteObject(grown);
            grown = nullptr;
        }
    } else {
        grown = ::CreateCompatibleBitmap(dc_, newWidth, newHeight);
    }
    if (grown == nullptr) {
        return false;
    }
    HDC copyDc = ::CreateCompatibleDC(dc_);
    if (copyDc == nullptr) {
        ::DeleteObject(grown);
        return false;
    }
    const HGDIOBJ copyPrevious = ::SelectObject(copyDc, grown);
    const RECT whole{0, 0, newWidth, newHeight};
    ::FillRect(copyDc, &whole, brush_);
    ::BitBlt(copyDc, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
    ::SelectObject(copyDc, copyPrevious);
    ::DeleteDC(copyDc);
    ::SelectObject(dc_, grown);
    ::DeleteObject(bitmap_);
    bitmap_ = grown;
    sectionBits_ = static_cast<const std::uint32_t*>(bits);
    width_ = newWidth;
    height_ = newHeight;
    wholeSurface_ = wholeSurface_ && holdsColoursExactly(bitmap_);
    pixelsStale_ = true;
    return true;
}

void GdiTextSurface::readWholeSurface() const {
    pixelsStale_ = false;
    pixels_.resize(pixelCount());
    BITMAPINFO info = surfaceBitmapInfo(width_, height_);
    // GetDIBits wants the bitmap out of every device context.
    ::SelectObject(dc_, previousBitmap_);
    const int rows = ::GetDIBits(dc_, bitmap_, 0, static_cast<UINT>(height_), pixels_.data(), &info, DIB_RGB_COLORS);
    ::SelectObject(dc_, bitmap_);
    if (rows != height_) {
        pixels_.clear();  // pixel() falls back to GetPixel
        return;
    }
    for (ColorRef& value : pixels_) {
        value = blueLowToColorRef(value);
    }
}

}  // namespace morvane
