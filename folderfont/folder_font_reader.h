#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engines/folder_font_lookup.h"
#include "engines/pixel_colors.h"
#include "folderfont/folder_font.h"
#include "glyphs/glyph_font.h"

namespace morvane {

// A picture file of a font folder as its reader found it: the pixels, red,
// green, blue and alpha, and the palette where the file has one; or why it
// does not load as a picture.
struct FolderPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;     // 4 bytes a pixel
    std::vector<std::uint8_t> indices;  // with a palette: one a pixel
    std::vector<std::uint8_t> palette;  // 3 bytes an entry
    std::vector<std::uint8_t> alphas;   // tRNS: entries past it opaque
};
struct FolderFile {
    std::string path;  // inside the font's folder, '/' separated: "0410.png", "sub/0411.png"
    std::optional<FolderPicture> picture;
    std::string problem;  // why there is no picture
};

// A font folder's content: font.inf's text where there is one, and every other file.
struct FolderSource {
    std::optional<std::string> fontInf;
    std::vector<FolderFile> files;
    bool plainDirectory = false;  // a folder on disk, not in an archive: backup names are skipped
};

// A folder font as GZDoom 4 and Raze read it: its glyphs keyed by character
// (no bytes), one palette for them all, the rules font.inf and the glyphs settle.
struct ReadFolderFont {
    GlyphFont font;
    FolderFontRules rules;
    bool hasFontInf = false;
    std::optional<LuminanceRange> luminosity;  // minluminosity, maxluminosity as given
    std::vector<std::string> notes;            // files that are not glyphs, and why
};

// Nothing, with the reason in error, for a font.inf the engine refuses, a
// folder with neither glyph nor font.inf, or glyphs of more than 255 colours
// together (one palette holds them here).
std::optional<ReadFolderFont> readFolderFont(const FolderSource& source, std::string* error);

}  // namespace morvane

namespace morvane {

// The folder font an export writes, as the engines will read it back.
std::optional<ReadFolderFont> readBackFolderFont(const FolderFont& written, std::string* error);

}  // namespace morvane
