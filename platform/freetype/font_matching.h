#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "glyphs/font_request.h"

namespace morvane {

// Where a face lives: a font file and the face's index within it.
struct FaceLocation {
    std::string file;
    int index = 0;
    std::string familyName;
};

// CreateFontW's weight above which a bold face is wanted (FW_SEMIBOLD and up).
inline constexpr std::int32_t kBoldWeightAbove = 550;

// The installed face that GDI under Wine picks for the request (win32u
// font.c, find_matching_face): the named family when it is installed (names
// compare without regard to case) and its face claims the character set's
// code page; otherwise the first default family for the pitch and family bits
// that claims it, then any installed family that does; when none does, the
// first default family there is, whatever it claims. Within a family the face
// closest to the wanted weight and slant. Nothing when fontconfig knows no
// face at all.
std::optional<FaceLocation> matchFace(const FontRequest& request, std::string* error);

}  // namespace morvane
