#pragma once

#include <windows.h>

#include <string>

#include "glyphs/font_request.h"

namespace morvane {

// CreateFontW with every field of the request; the face name is UTF-8 and an
// empty one lets the font mapper choose. Null when GDI makes no font.
// The one place the program and the command line make a GDI font.
HFONT createFontFromRequest(const FontRequest& request);

// The code page DrawTextA reads bytes in with the font selected into the DC:
// that of the character set the font was made with, which GDI may have
// chosen in place of the one asked for (CP_SYMBOL, 42, for a symbol font).
UINT selectedFontCodePage(HDC dc);

// UTF-16 text (a face name as the font services give it) as UTF-8.
std::string utf8FromWide(const std::wstring& wide);

}  // namespace morvane
