#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "glyphs/text_surface.h"

namespace morvane {

// How pixel() and readRow() read the surface: a GetPixel call per point, or the whole
// surface at once after each change (in place, where the surface is a DIB
// section of its own, else by one GetDIBits). The whole-surface read is used
// only where it gives GetPixel's colours by construction (24- and 32-bit RGB
// surfaces); elsewhere the surface keeps to GetPixel.
enum class PixelReadback { perPoint, wholeSurface };

// The builder's drawing context: a surface compatible with the reference
// context, 100 x 100 until a larger cell grows it, the font, black background, grey ink and a black brush.
// The font stays the caller's; the surface never deletes it.
class GdiTextSurface final : public TextSurface {
public:
    GdiTextSurface(HDC referenceDc, HFONT font, PixelReadback readback = PixelReadback::wholeSurface);
    ~GdiTextSurface() override;
    GdiTextSurface(const GdiTextSurface&) = delete;
    GdiTextSurface& operator=(const GdiTextSurface&) = delete;

    // Whether the context, the surface and the brush were all made.
    bool valid() const { return dc_ != nullptr && bitmap_ != nullptr && brush_ != nullptr; }
    // The drawing context, for callers that look at it directly.
    HDC dc() const { return dc_; }
    // Whether pixel() answers from a read of the whole surface.
    bool readsWholeSurface() const { return wholeSurface_ || sectionBits_ != nullptr; }
    // Whether the surface is a 32-bit DIB section that pixel() reads in place.
    bool readsInPlace() const { return sectionBits_ != nullptr; }

    std::int32_t width() const override { return width_; }
    std::int32_t height() const override { return height_; }
    bool fitArea(std::int32_t width, std::int32_t height) override;
    SurfaceMetrics metrics() const override;
    char32_t characterOfByte(std::uint8_t byte) const override;
    Rect measureCharacter(char32_t ch) override;
    void drawCharacter(char32_t ch, const Rect& rect) override;
    void fillBlack(const Rect& rect) override;
    ColorRef pixel(std::int32_t x, std::int32_t y) const override;
    void readRow(std::int32_t y, std::int32_t left, std::int32_t right, ColorRef* out) const override;
    bool hasCharacter(char32_t ch) const override;

private:
    HBITMAP createSurface(HDC referenceDc, PixelReadback readback);
    bool refreshWholeSurface() const;
    void readWholeSurface() const;
    ColorRef heldColour(std::int32_t x, std::int32_t y) const;
    bool insideSurface(std::int32_t x, std::int32_t y) const;
    std::size_t pixelCount() const;

    std::int32_t width_ = kSize;
    std::int32_t height_ = kSize;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    const std::uint32_t* sectionBits_ = nullptr;  // the DIB section's pixels, top row first
    HBRUSH brush_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
    HGDIOBJ previousBrush_ = nullptr;
    bool wholeSurface_ = false;
    mutable bool pixelsStale_ = true;
    mutable std::vector<ColorRef> pixels_;
};

}  // namespace morvane
