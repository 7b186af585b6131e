#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "app/output_choice.h"
#include "glyphs/font_request.h"

namespace morvane {

struct FilterChain;

// "Создать!" for the chosen output: the font is built as makeFont builds it
// and written where the choice says through the outputs transaction of
// morvane-cli build (--output, --wad, --folder-font or --pk3), so a failure
// leaves the earlier output as it was; the status line says what was written
// where, or why not. True when written.
bool makeFontFor(const OutputChoice& choice, HWND owner, const FontRequest& request, const FilterChain* chain,
                 std::int32_t kerning);

// Whether the output holds any character (a folder font or a pk3), so the
// program's Unicode set is drawn whole; FON2 and WAD hold one code page.
inline bool holdsAnyCharacter(SaveKind kind) { return kind == SaveKind::folderFont || kind == SaveKind::pk3; }

}  // namespace morvane
