#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "glyphs/font_request.h"

namespace morvane {

struct FilterChain;
struct GlyphFont;

inline constexpr const char* kFontFileName = "dbigfont.fon2";

// The one way the program makes a font, at start-up and on "Создать!": the
// font of the request, drawn on a surface compatible with the owner's device
// context, becomes currentGlyphFont (none when the build is refused) and is
// written to "dbigfont.fon2". A refused build or a failed write is reported
// to the user, and the previous file stays as it was. True when written.
// beforeWrite, when given, sees the built font before the file is replaced;
// its false keeps the file as it is (the caller says why).
// byCharacter draws the program's Unicode set (when it has one) character by
// character, each glyph keeping its byte where the code page gives one: the
// build of a folder font or pk3, which holds any character. Characters the
// face lacks are left out (the caller names them).
bool makeFont(HWND owner, const FontRequest& request, const FilterChain* chain, std::int32_t kerning,
              const std::function<bool(const GlyphFont&)>& beforeWrite = {}, bool byCharacter = false);

}  // namespace morvane
