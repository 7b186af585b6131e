#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "glyphs/game_palette.h"
#include "glyphs/glyph.h"

namespace morvane {

// What a FON2 file's header says beyond the height, kerning and palette: the
// codes first..last that have a width each (0 where there is no glyph), and
// the bytes an engine reads but a build never varies.
struct Fon2Header {
    std::uint8_t firstCode = 0;
    std::uint8_t lastCode = 0;
    bool constantWidth = false;  // one width stands for every code
    std::uint8_t shadingType = 0;
    std::uint8_t flags = 0;  // bit 0: a kerning value follows
};

// A built font, or one read back from a FON2 file. A code-page build's glyphs
// are in ascending byte order, the FON2 order.
struct GlyphFont {
    std::vector<Glyph> glyphs;
    std::int32_t height = 0;
    std::int16_t kerning = 0;
    std::vector<std::uint8_t> palette{kGamePalette.begin(), kGamePalette.end()};  // 3 bytes an entry
    // Set for a font read from a FON2 file; a built font has the header the
    // FON2 writer gives it (fon2HeaderOf).
    std::optional<Fon2Header> fon2;
};

// The font's FON2 header: the one it was read with, else the codes from its
// first to its last glyph's byte and the kerning flag where it kerns.
Fon2Header fon2HeaderOf(const GlyphFont& font);

// The glyph of the byte; nothing where the font has none.
const Glyph* glyphOfByte(const GlyphFont& font, std::uint8_t byte);

// The build keeps the low 16 bits of the kerning it is given.
inline std::int16_t lowKerningBits(std::int32_t kerning) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(kerning) & 0xFFFFu));
}

}  // namespace morvane
