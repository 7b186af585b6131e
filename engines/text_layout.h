#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engines/engine.h"

namespace morvane {

// One character of a text as an engine places it.
struct PlacedCharacter {
    std::uint32_t code = 0;             // the code point (gzdoom) or the byte the engine reads
    std::optional<std::uint8_t> glyph;  // the font's code drawn; none: nothing drawn
    std::optional<char32_t> character;  // a folder font's glyph drawn, by its character
    std::int64_t penX = 0;              // before the character
    std::int32_t line = 0;
};

struct TextLayout {
    std::vector<PlacedCharacter> characters;
    std::vector<std::int64_t> lineEnds;  // the pen x after each line's last character
    // The width the engine's own measure gives (what it centres titles by):
    // the widest line. None where the measure reads past the font's tables.
    std::optional<std::int64_t> measuredWidth;
};

// Lays a text out as the engine would; a '\n' (code 0x0A) ends a line. For
// Woof, which has no line breaks, each line stands for one menu item.
TextLayout layOutText(const GlyphFont& font, Engine engine, const std::vector<std::uint32_t>& codes);

struct FolderFontRules;
// Lays a text out as GZDoom draws it with a folder font: its fallbacks, the
// kerning after every character, a line FontHeight + 1 below the last.
TextLayout layOutFolderText(const GlyphFont& font, const FolderFontRules& rules, const std::vector<std::uint32_t>& codes);

// The distance from one line's top to the next one's.
std::int64_t lineStep(const GlyphFont& font, Engine engine);

}  // namespace morvane
