#include "platform/gdi/gdi_text_surface.h"

#include <cstdint>

namespace morvane {
namespace {

constexpr UINT kMeasureFlags = DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE;
constexpr UINT kDrawFlags = DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE;
constexpr COLORREF kInk = 0xE0E0E0;
constexpr std::size_t kPixelCount = static_cast<std::size_t>(TextSurface::kSize) * TextSurface::kSize;

bool insideSurface(std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < TextSurface::kSize && y < TextSurface::kSize;
}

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
BITMAPINFO surfaceBitmapInfo() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = TextSurface::kSize;
    info.bmiHeader.biHeight = -TextSurface::kSize;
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
    const RECT whole{0, 0, kSize, kSize};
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
    HBITMAP compatible = ::CreateCompatibleBitmap(referenceDc, kSize, kSize);
    const int depth = ::GetDeviceCaps(referenceDc, BITSPIXEL) * ::GetDeviceCaps(referenceDc, PLANES);
    if (compatible == nullptr || readback != PixelReadback::wholeSurface || (depth != 24 && depth != 32) ||
        !holdsColoursExactly(compatible)) {
        return compatible;
    }
    BITMAPINFO info = surfaceBitmapInfo();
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
    return pixels_.size() == kPixelCount;
}

// A point inside the surface, from the section or the copy.
ColorRef GdiTextSurface::heldColour(std::int32_t x, std::int32_t y) const {
    const std::size_t at = static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x);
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

void GdiTextSurface::readWholeSurface() const {
    pixelsStale_ = false;
    pixels_.resize(kPixelCount);
    BITMAPINFO info = surfaceBitmapInfo();
    // GetDIBits wants the bitmap out of every device context.
    ::SelectObject(dc_, previousBitmap_);
    const int rows = ::GetDIBits(dc_, bitmap_, 0, kSize, pixels_.data(), &info, DIB_RGB_COLORS);
    ::SelectObject(dc_, bitmap_);
    if (rows != kSize) {
        pixels_.clear();  // pixel() falls back to GetPixel
        return;
    }
    for (ColorRef& value : pixels_) {
        value = blueLowToColorRef(value);
    }
}

}  // namespace morvane
