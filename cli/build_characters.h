#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/build_settings.h"
#include "cli/commands.h"
#include "glyphs/code_page_characters.h"
#include "glyphs/text_surface.h"

namespace morvane {

// The characters a build was asked for, read before any font is opened. A
// chars file without the UTF-8 byte-order mark stays code-page bytes, read
// through the code page of the face once it is opened.
struct RequestedCharacters {
    std::string charsFileName;
    std::optional<std::string> charsFileBytes;  // none: the built-in set
    bool charsFileIsUtf8 = false;               // it begins with the byte-order mark
    // The characters of --chars-text, --ranges and --chars-from (and of a
    // chars file with the mark): none when no option gives Unicode ones.
    std::optional<std::vector<std::vector<char32_t>>> unicode;
};

// Reads the chars file (or chars.txt, or the built-in set) and the Unicode
// sources. False, with the error added to the outcome and its status set
// (kExitUsage for a malformed range or invalid UTF-8), when a source cannot
// be read.
bool readRequestedCharacters(const BuildSettings& settings, RequestedCharacters& requested, BuildOutcome& outcome);

// The bytes to build in the code page the face draws with: the chars file's
// own bytes when no Unicode character was asked for (as builds always had
// them), else the byte of each asked character. False, with the error added,
// when nothing usable remains or, for a FON2 file, when the code page lacks
// some of the characters: a FON2 font holds one code page's bytes only, and
// the error names the characters and the --charset names that hold them all.
// A folder font only (no --output) may hold characters beyond the code page:
// then unicode holds them all, ascending, and bytes is empty.
struct CharactersToBuild {
    std::string bytes;
    std::optional<std::vector<char32_t>> unicode;
};
bool charactersToBuild(const BuildSettings& settings, const RequestedCharacters& requested,
                       const CodePageCharacters& codePage, CharactersToBuild& toBuild, BuildOutcome& outcome);

// Leaves out of a Unicode build the characters the face has no glyph for,
// naming them in a warning (the face's missing-glyph box is no character's
// glyph), and notes those above U+FFFF. False, with the error added, when
// none is left.
bool keepCharactersOfFace(TextSurface& surface, const std::string& faceDescription,
                          std::vector<char32_t>& characters, BuildOutcome& outcome);

// The characters no byte of the code page stands for, in the order given.
std::vector<char32_t> charactersOutside(const CodePageCharacters& codePage, const std::vector<char32_t>& characters);

}  // namespace morvane
