#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace morvane {

// Left, top, right, bottom; right and bottom exclusive.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The character of a byte its code page leaves without one: a noncharacter,
// which no font has a glyph for, so drawing it gives the missing-glyph box.
inline constexpr char32_t kNoCharacter = 0xFFFF;

// One character's shade map. Right after glyphFromPixels the bytes are
// luminance (0 empty, 1..255 brightness); after shadesToIndices they are 0 or
// a grey-ramp palette index, 80 the lightest and 111 the darkest.
//
// pixels holds the held part of the glyph, row by row; every pixel outside
// it is 0. A glyph read from the text surface holds only the part the
// surface can have drawn on, so the rows and columns it cannot have reached
// cost no memory and no work. No held part: the whole glyph.
//
// A built font's glyphs are packed (packGlyph): their pixels are kept as
// the PackBits packets FON2 stores, and pixels is empty; wholePixels gives
// them back.
struct Glyph {
    char32_t character = 0;            // the Unicode character the glyph stands for
    std::optional<std::uint8_t> byte;  // its byte in the code page the font was drawn through, where it has one
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::vector<std::uint8_t> pixels;  // row-major, the held part's bytes
    std::optional<Rect> held = std::nullopt;  // in the glyph's own coordinates, inside it
    std::vector<std::uint8_t> packets = {};   // a packed glyph's rows, top to bottom

    Rect heldPart() const { return held.value_or(Rect{0, 0, width, height}); }
};

inline bool isPacked(const Glyph& glyph) { return !glyph.packets.empty(); }

// Whether pixels holds exactly the held part, and that part lies inside the
// glyph; a packed glyph holds no pixels and no held part besides its packets.
bool heldPartValid(const Glyph& glyph);

// Every pixel of the glyph, row-major, height * width bytes: the held part
// and the zeros around it, or a packed glyph's packets decoded (nothing when
// the held part or the packets are not valid).
std::vector<std::uint8_t> wholePixels(const Glyph& glyph);

// A colour as GetPixel answers it: red in the low byte, then green, then blue.
using ColorRef = std::uint32_t;
inline constexpr ColorRef kInvalidColor = 0xFFFFFFFFu;  // CLR_INVALID: outside the surface

// Anything that answers a colour per point, and kInvalidColor outside itself.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    virtual ColorRef pixel(std::int32_t x, std::int32_t y) const = 0;
    // The colours of the points (left, y) .. (right - 1, y) into out, as
    // pixel() answers them. A glyph is read row by row: a source that holds
    // its pixels answers a row without a call per point.
    virtual void readRow(std::int32_t y, std::int32_t left, std::int32_t right, ColorRef* out) const;
    // A source whose every point is a grey (red = green = blue) may answer a
    // row as grey levels, one byte a point and 0 outside itself, and return
    // true; any other answers false and leaves out alone.
    virtual bool readGreyRow(std::int32_t /*y*/, std::int32_t /*left*/, std::int32_t /*right*/,
                             std::uint8_t* /*out*/) const {
        return false;
    }
};

// The glyph of the rectangle, every pixel read from the source; its
// character and byte are the caller's to give.
Glyph glyphFromPixels(const PixelSource& source, const Rect& rect);
// The same glyph with its bytes palette indices (what shadesToIndices makes
// of them), where every point outside `drawable` is known to be black (the
// source answers 0 or kInvalidColor there): only the part inside it is read
// and held, in one pass over its points.
Glyph indexedGlyphFromDrawable(const PixelSource& source, const Rect& rect, const Rect& drawable);
// The grey level a drawn colour counts as: Rec. 709's luma weights
// (0.2125 red, 0.7154 green, 0.0721 blue), truncated.
std::uint8_t rec709Luminance(ColorRef color);
std::uint8_t shadeToIndex(std::uint8_t luminance);
void shadesToIndices(Glyph& glyph);

}  // namespace morvane
