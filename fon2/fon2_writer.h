#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "glyphs/glyph_font.h"

namespace morvane {

// Why FON2 cannot hold a font.
enum class Fon2Error {
    noGlyphs,           // FON2 needs at least one character
    glyphCountMismatch, // a glyph's pixels do not match its size
    codesNotAscending,  // a glyph without a byte, a repeated or unsorted byte, or one outside the header's codes
    emptyGlyph,         // a glyph without rows or columns
    unevenHeights,      // one height for the whole font
    heightTooLarge,     // heights and widths are 16-bit
    widthTooLarge,
    unevenWidths,       // a constant-width header, and a code without glyph or of another width
    badPalette,         // 1..256 entries of 3 bytes
};

// A short English description, for logs and the command line.
const char* describeFon2Error(Fon2Error error);

// Why FON2 cannot hold the font, or nothing when it can.
std::optional<Fon2Error> fon2Problem(const GlyphFont& font);

// The font as a FON2 file, with its header (fon2HeaderOf) and palette. The
// font must be one that fon2Problem accepts.
std::vector<std::uint8_t> fon2Bytes(const GlyphFont& font);

}  // namespace morvane
