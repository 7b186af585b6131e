#pragma once

#include <cstdint>
#include <vector>

namespace morvane {

// One character's shade map. Right after glyphFromPixels the bytes are
// luminance (0 empty, 1..255 brightness); after shadesToIndices they are 0 or
// a grey-ramp palette index, 80 the lightest and 111 the darkest.
//
// pixels holds the top-left heldHeight x heldWidth part of the glyph, row by
// row; every pixel outside that part is 0. A glyph read from the text surface
// holds only the part the surface can have drawn on, so a font much higher
// than the surface costs no memory or work for the rest. kWhole (the
// default) holds the whole height or width.
struct Glyph {
    static constexpr std::int32_t kWhole = -1;

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::uint8_t code = 0;
    std::vector<std::uint8_t> pixels;  // row-major, heldRows * heldColumns bytes
    std::int32_t heldHeight = kWhole;
    std::int32_t heldWidth = kWhole;

    std::int32_t heldRows() const { return heldHeight == kWhole ? height : heldHeight; }
    std::int32_t heldColumns() const { return heldWidth == kWhole ? width : heldWidth; }
};

// Every pixel of the glyph, row-major, height * width bytes: the held part
// and the zeros around it.
std::vector<std::uint8_t> wholePixels(const Glyph& glyph);

// A colour as GetPixel answers it: red in the low byte, then green, then blue.
using ColorRef = std::uint32_t;
inline constexpr ColorRef kInvalidColor = 0xFFFFFFFFu;  // CLR_INVALID: outside the surface

// Left, top, right, bottom; right and bottom exclusive.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// Anything that answers a colour per point, and kInvalidColor outside itself.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    virtual ColorRef pixel(std::int32_t x, std::int32_t y) const = 0;
    // The colours of the points (left, y) .. (right - 1, y) into out, as
    // pixel() answers them. A glyph is read row by row: a source that holds
    // its pixels answers a row without a call per point.
    virtual void readRow(std::int32_t y, std::int32_t left, std::int32_t right, ColorRef* out) const;
};

// The glyph of the rectangle, every pixel read from the source.
Glyph glyphFromPixels(std::uint8_t code, const PixelSource& source, const Rect& rect);
// The same glyph, where every point outside `drawable` is known to be black
// (the source answers 0 or kInvalidColor there): when the rectangle starts
// inside it, only the part inside is read and held.
Glyph glyphFromDrawable(std::uint8_t code, const PixelSource& source, const Rect& rect, const Rect& drawable);
std::uint8_t pixelLuminance(ColorRef color);
std::uint8_t shadeToIndex(std::uint8_t luminance);
void shadesToIndices(Glyph& glyph);

}  // namespace morvane
