#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "app/output_choice.h"
#include "glyphs/font_request.h"

namespace morvane {

struct FilterChain;

// "Создать!" for the chosen output: the font is built as makeFont builds it
// and written where the choice says, through the same steps as morvane-cli
// build (a FON2 file, the folder font and pk3 of a folder-font build, a WAD
// holding the FON2 bytes as its one lump). Every file is made complete beside
// its target before any replaces one, so a failure leaves the earlier output
// as it was; the status line says what was written where, or why not. True
// when written.
bool makeFontFor(const OutputChoice& choice, HWND owner, const FontRequest& request, const FilterChain* chain,
                 std::int32_t kerning);

}  // namespace morvane
