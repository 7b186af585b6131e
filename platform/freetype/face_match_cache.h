#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "glyphs/font_request.h"
#include "platform/freetype/font_matching.h"

namespace morvane {

// $XDG_CACHE_HOME/morvane/face-matches, else $HOME/.cache/morvane/face-matches,
// each variable only when it is an absolute path; nothing when neither is.
std::optional<std::string> defaultFaceMatchCacheFile();

// matchFace's answer for the request. Loading fontconfig's configuration is
// most of a short build's time, so the answer comes from the cache file when
// everything it was made from is provably unchanged: this program, the
// environment fontconfig reads, every configuration file and font folder,
// and the matched font file. Otherwise fontconfig answers and the file is
// rewritten. A cache file that cannot be read or written only costs time.
std::optional<FaceLocation> matchFaceCached(const FontRequest& request, const std::string& cacheFile,
                                            std::string* error);

// A path's modification and change times, in wall-clock seconds and nanoseconds.
struct FileTimes {
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
};

// Whether a path with these times may have changed after fontconfig began
// loading at loadedAtNs, so that what fontconfig read of it is not provably
// current. File times lag the wall clock by a tick, and a file system that
// keeps whole seconds (FAT keeps two) rounds them down further.
bool mayHaveChangedSinceLoad(const FileTimes& times, std::int64_t loadedAtNs);

}  // namespace morvane
