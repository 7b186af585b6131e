#pragma once

#include <windows.h>

#include "glyphs/font_request.h"

namespace morvane {

// CreateFontW with every field of the request; the face name is UTF-8 and an
// empty one lets the font mapper choose. Null when GDI makes no font.
HFONT createFontFromRequest(const FontRequest& request);

}  // namespace morvane
