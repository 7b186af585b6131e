#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "glyphs/glyph_font.h"

namespace morvane {

// What a folder font's font.inf and glyphs settle beyond the glyphs
// themselves, as GZDoom 4 and Raze take them.
struct FolderFontRules {
    std::int64_t spaceWidth = 4;       // the advance of a character without glyph, and of a space without 0020
    std::int64_t kerning = 0;          // added after every character
    bool lowercaseLatinOnly = false;   // Greek and Cyrillic lower case fall back as in a font without lower case
};

// The glyph GZDoom draws for a character of a folder font's text, after its
// fallbacks, and how far the pen moves for it before kerning.
struct FolderGlyphChoice {
    std::optional<char32_t> glyph;  // the character of the glyph drawn; none: a blank
    std::int64_t advance = 0;
};

// The font's glyph for the character; nothing where it has none. The glyphs
// are in ascending character order, as a folder font is read.
const Glyph* glyphOfCharacter(const GlyphFont& font, char32_t character);

FolderGlyphChoice folderFontGlyph(const GlyphFont& font, const FolderFontRules& rules, char32_t character);

// The characters between the font's first and last glyph that have none and
// whose look-alike lies above the last glyph: the engine's advance fix-up
// reads past its glyph table for each (font.cpp, FixXMoves).
struct LookAlikePastTheEnd {
    char32_t character = 0;
    char32_t lookAlike = 0;
};
std::vector<LookAlikePastTheEnd> lookAlikesPastTheEnd(const GlyphFont& font);

// One step of the engine's accent stripping and look-alikes (Ё → Е, Е → E);
// the character itself where there is none.
char32_t lookAlikeOf(char32_t character);
// The upper case of a letter below U+FFFF the engine's tables know; the
// character itself otherwise.
char32_t upperCaseOf(char32_t character);

}  // namespace morvane
