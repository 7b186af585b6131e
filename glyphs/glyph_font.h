#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphs/glyph.h"

namespace morvane {

// The result of a build: glyphs[i] is the glyph of chars[i], chars ascending.
struct GlyphFont {
    std::string chars;
    std::vector<Glyph> glyphs;
    std::int16_t kerning = 0;
};

// The build keeps the low 16 bits of the kerning it is given.
inline std::int16_t lowKerningBits(std::int32_t kerning) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(kerning) & 0xFFFFu));
}

}  // namespace morvane
