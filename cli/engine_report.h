#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "engines/engine_warnings.h"
#include "folderfont/folder_font.h"
#include "glyphs/glyph_font.h"

namespace morvane {

// The engines' warnings on a font, one line each, for a font whose bytes
// stand for the characters of the code page (none: unknown, and the
// warnings that depend on it are left out). A build leaves out what holds for
// every font it makes (withStanding false): its --engines help says it once.
void printEngineWarnings(const GlyphFont& font, const std::optional<CodePageCharacters>& codePage, std::ostream& out,
                         bool withStanding = true);

// GZDoom's warnings on the folder font a build writes, as the engine reads it
// back, one line each; characters, where given, are the texts' (--chars-from).
void printFolderFontWarnings(const FolderFont& written, std::ostream& out, const std::vector<char32_t>& characters = {});

// For a file the reader refuses: what each engine does while loading it,
// one line each; where the engines read every glyph and only ignore what
// follows, the warnings on the font they load too.
void printLoadWarnings(const std::string& bytes, const std::optional<CodePageCharacters>& codePage, std::ostream& out);

}  // namespace morvane
