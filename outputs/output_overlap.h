#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvane {

// A file a command reads or writes, as it was named: the option that named it
// ("--output") and the name. A folder is a folder font's folder: it covers
// every file under it.
struct NamedPath {
    std::string option;
    std::string name;
    bool folder = false;
    bool onlyWhereItStands = false;  // read only when it exists: a name of nothing is no path of the command
};

// Two of a command's paths that would be one file.
struct PathOverlap {
    NamedPath later;
    NamedPath earlier;  // an output, or for an input the input
    bool inside = false;  // one lies in the folder the other names
    bool input = false;   // earlier is a path read
};

// The first output that is another output or an input, or lies inside a
// folder font's folder (whose files are swapped whole, so nothing else may be
// written there), compared as the files they will be: symbolic links are
// followed, also to a file that does not exist yet, and files that exist are
// compared by identity. An input and an output meet in a folder (a folder
// font written, or one read) only where one is the folder or one of the
// files a folder font holds (font.inf, a glyph image).
std::optional<PathOverlap> findOverlap(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& inputs);

}  // namespace morvane
