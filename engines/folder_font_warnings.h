#pragma once

#include <vector>

#include "engines/engine_warnings.h"
#include "engines/folder_font_lookup.h"

namespace morvane {

// A folder font as GZDoom reads it, and the characters a mod's texts draw
// with it (none given: the coverage is not checked).
struct FolderFontFacts {
    const GlyphFont& font;
    const FolderFontRules& rules;
    bool hasFontInf = false;
    const std::vector<char32_t>& textCharacters;
};

// GZDoom's warnings on a folder font (Raze reads folder fonts alike): the
// engine faults it triggers, and which characters of the texts it lacks and
// what the engine draws for them instead.
std::vector<EngineWarning> folderFontWarnings(const FolderFontFacts& facts);

}  // namespace morvane
