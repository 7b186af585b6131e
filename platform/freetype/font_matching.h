#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glyphs/font_request.h"

namespace morvane {

// Where a face lives: a font file and the face's index within it.
struct FaceLocation {
    std::string file;
    int index = 0;
    std::string familyName;

    bool operator==(const FaceLocation&) const = default;
};

// CreateFontW's weight above which a bold face is wanted (FW_SEMIBOLD and up).
inline constexpr std::int32_t kBoldWeightAbove = 550;

// The families tried when the named one is not installed.
enum class DefaultFamily { sans, serif, fixed };

// Everything of a request that the matched face depends on: two requests with
// the same query get the same face.
struct FaceQuery {
    std::string faceName;
    bool bold = false;
    bool italic = false;
    // The character set's bit of a face's code-page range; 0: any face.
    std::uint32_t codePageBit = 0;
    DefaultFamily defaultFamily = DefaultFamily::sans;

    bool operator==(const FaceQuery&) const = default;
};

FaceQuery faceQueryFor(const FontRequest& request);

// The installed face that GDI under Wine picks for the request (win32u
// font.c, find_matching_face): the named family when it is installed (names
// compare without regard to case) and its face claims the character set's
// code page; otherwise the first default family for the pitch and family bits
// that claims it, then any installed family that does; when none does, the
// first default family there is, whatever it claims. Within a family the face
// closest to the wanted weight and slant. Nothing when fontconfig knows no
// face at all.
std::optional<FaceLocation> matchFace(const FaceQuery& query, std::string* error);
std::optional<FaceLocation> matchFace(const FontRequest& request, std::string* error);

// The environment variables that steer fontconfig, in a fixed order, with
// their values now (nothing: unset).
using EnvironmentValues = std::vector<std::pair<std::string, std::optional<std::string>>>;
EnvironmentValues fontconfigEnvironment();

// What the configuration in use was made from: a change to any of it may
// change a match.
struct FontConfigurationSources {
    EnvironmentValues environment;  // as it was when the configuration was loaded
    std::int64_t loadedAtNs = 0;    // wall clock just before loading
    // Sorted, without repeats: the configuration files and folders read, the
    // folder of each, the user's configuration places (read when present),
    // and every font folder configured or scanned. Some may not exist.
    std::vector<std::string> paths;
};

// Loads the configuration when this process has not yet; nothing when
// fontconfig cannot be initialised.
std::optional<FontConfigurationSources> fontConfigurationSources();

// The next match loads the configuration afresh (single-threaded use only).
void reloadFontConfiguration();

// How many times this process has loaded fontconfig's configuration.
std::uint64_t fontConfigurationLoads();

}  // namespace morvane
