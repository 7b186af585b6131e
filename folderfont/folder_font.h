#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engines/pixel_colors.h"
#include "glyphs/glyph_font.h"
#include "glyphs/code_page_characters.h"

namespace morvane {

struct FontInfValues {
    int fontHeight = 0;
    std::optional<int> spaceWidth;  // nothing: font.inf cannot state it (0 means "not set")
    std::optional<int> kerning;
    std::optional<LuminanceRange> luminosity;  // minluminosity and maxluminosity
};

// font.inf's text: one "Key value" line each, in the order of the values.
std::string fontInfText(const FontInfValues& values);

struct FolderGlyph {
    char32_t codePoint = 0;
    std::string fileName;  // "0410.png"
    // Its palette indices as a glyph of the same size, packed as a built
    // font's glyphs are: wholePixels gives them, width * height, row-major.
    Glyph picture;
};

// A font as a folder font that shows the same glyphs, advances and colours
// in GZDoom 4 and Raze as its FON2 file does.
struct FolderFont {
    std::vector<FolderGlyph> glyphs;    // ascending code points
    std::vector<std::uint8_t> palette;  // the FON2 palette, 3 bytes an entry; entry 0 transparent
    FontInfValues inf;
    std::vector<std::string> warnings;  // what the folder font cannot carry over, and why
};

// The folder font of a font whose glyphs' bytes mean the characters of
// characters; codePageName names that code page in the warnings
// ("code page 1251").
FolderFont makeFolderFont(const GlyphFont& font, const ByteCharacters& characters, const std::string& codePageName);

// "0410.png" for U+0410: four upper-case hex digits.
std::string glyphFileName(char32_t codePoint);

// The code point a file in a font folder stands for, or nothing: the engines
// read the name without its folder and last extension as a hex number.
std::optional<char32_t> glyphCodePointOfName(const std::string& fileName);

inline constexpr const char* kFontInfName = "font.inf";
inline constexpr const char* kDefaultFolderFontName = "bigfont";

// The folder a font name is looked up in: lower case, with the engines'
// aliases applied (DBIGFONT is BigFont). Nothing, with the reason in error,
// for a name that is not a plain folder name (path separators, "..", ...).
std::optional<std::string> folderFontName(const std::string& name, std::string* error, std::string* note = nullptr);

// The folders of an archive that should hold the font: fonts/NAME/, and for
// the big font also fonts/bigupper/, which Doom's menus draw with.
std::vector<std::string> archiveFontFolders(const std::string& folderName);

}  // namespace morvane
