#pragma once

#include <cstdint>
#include <optional>

#include "engines/engine.h"

namespace morvane {

// The glyph an engine draws for one character of its text, after its own
// fallbacks, and how far the pen moves for it before kerning.
struct GlyphChoice {
    std::optional<std::uint8_t> glyph;  // the font's code, none: nothing drawn
    std::int64_t advance = 0;
    bool kerned = true;  // whether the kerning follows this character
};

// GZDoom for a Unicode code point.
GlyphChoice gzdoomGlyph(const GlyphFont& font, char32_t character);
// ZDoom 2.x for one byte of its text.
GlyphChoice zdoomGlyph(const GlyphFont& font, std::uint8_t byte);
// Woof for one byte of its text, with its upper-casing.
GlyphChoice woofGlyph(const GlyphFont& font, std::uint8_t byte);

// The look-alike codes GZDoom tries, in order, for a code point whose own
// glyph is missing; 0 when there are none.
struct Candidates {
    std::uint8_t codes[2] = {};
    int count = 0;
};
Candidates gzdoomCandidates(char32_t character);

// The byte Woof looks up for a text byte: a-z upper-cased when the font ends
// before 'z'; nothing for bytes from 0x80 up, which are negative to it.
std::optional<std::uint8_t> woofCode(const GlyphFont& font, std::uint8_t byte);

// ZDoom's code for the width measure (the look-up without its glyph check).
std::optional<std::uint8_t> zdoomCodeInRange(const GlyphFont& font, std::uint8_t byte);

// Latin-1 accent stripping; 0 for a code it leaves alone.
std::uint8_t strippedAccent(std::uint8_t code);

}  // namespace morvane
