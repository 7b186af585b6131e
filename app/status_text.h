#pragma once

#include <cstddef>
#include <string>

#include "glyphs/glyph_font.h"

namespace morvane {

// "161 символ", "2 символа", "5 символов": the noun as Russian counts it.
std::wstring characterCountText(std::size_t count);

// What the status line says after a font was written: the file, how many
// characters, the height, the face GDI drew with, and a note when that is
// not the face asked for (an empty askedFace asks for none). written opens
// the line: what was written where.
std::wstring writtenStatus(const GlyphFont& font, const std::wstring& usedFace, const std::wstring& askedFace,
                           const std::wstring& written = L"Записан «dbigfont.fon2»");

// Whether a field's text begins with a number, as strtol reads it: a height
// typed as "abc" is read as 0, the system's default height.
bool startsWithNumber(const std::string& text);

}  // namespace morvane
