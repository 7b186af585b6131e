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

// The installed face that the font services would pick for the request: the
// named family when it is installed (names compare without regard to case),
// otherwise the default family for the pitch and family bits; within the
// family the face closest to the wanted weight and slant. Nothing when
// fontconfig knows no face at all.
std::optional<FaceLocation> matchFace(const FontRequest& request, std::string* error);

}  // namespace morvane
