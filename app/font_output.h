#pragma once

#include <windows.h>

#include <cstdint>

namespace morvane {

struct FilterChain;

inline constexpr const char* kFontFileName = "dbigfont.fon2";

// The build and the write shared by start-up and "Создать!": currentGlyphFont
// becomes the font built from the given one on a surface compatible with
// referenceDc (none when the build is refused), and is written to
// "dbigfont.fon2". A refused build or a failed write is reported to the user,
// and the previous file stays as it was. True when the file was written.
bool buildAndWriteFont(HWND owner, HDC referenceDc, HFONT font, const FilterChain* chain, std::int32_t kerning);

}  // namespace morvane
