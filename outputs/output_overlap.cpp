#include "outputs/output_overlap.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "folderfont/folder_font.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

// Where writing name ends up: its folder resolved, then each link at the
// final component followed, whether or not what it points at exists.
fs::path resolvedTarget(const std::string& name) {
    std::error_code ec;
    fs::path path = fs::absolute(name, ec);
    if (ec) {
        return fs::path(name).lexically_normal();
    }
    for (int hops = 0; hops < 40; ++hops) {  // the system's own bound on a chain of links
        const fs::path last = path.filename();
        if (path == path.parent_path()) {
            return path;
        }
        if (last.empty()) {  // "sm/"
            path = path.parent_path();
            continue;
        }
        if (last == "." || last == "..") {
            return fs::weakly_canonical(path, ec);
        }
        const fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
        path = folder / last;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) {
            return path;
        }
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) {
            return path;
        }
        path = link.is_absolute() ? link : folder / link;
    }
    return path;
}

std::string comparable(const fs::path& path) {
    std::string text = path.lexically_normal().generic_string();
#ifdef _WIN32
    // Names differing only in case are one file on Windows' file systems.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
#endif
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

bool samePlace(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        return fs::equivalent(a, b, ec);  // device and inode: hard links too
    }
    return comparable(a) == comparable(b);
}

bool isInside(const fs::path& path, const fs::path& folder) {
    for (fs::path up = path.parent_path(); !up.empty(); up = up.parent_path()) {
        if (samePlace(up, folder)) {
            return true;
        }
        if (up == up.parent_path()) {
            break;
        }
    }
    return false;
}

bool writtenByFolderFont(const fs::path& path, const fs::path& folder) {
    const std::string name = path.filename().string();
    return samePlace(path.parent_path(), folder) && (name == kFontInfName || glyphCodePointOfName(name));
}

enum class Presence { there, absent, unknown };

// A path as the comparisons need it: whether something stands at its name
// (links followed), and where writing it ends up, worked out only when a
// comparison asks (most paths are told apart by the first alone).
struct Resolved {
    const NamedPath* named;
    Presence presence = Presence::unknown;
    mutable std::optional<fs::path> target;

    const fs::path& path() const {
        if (!target) {
            target = resolvedTarget(named->name);
        }
        return *target;
    }
};

Presence presenceOf(const std::string& name) {
    std::error_code ec;
    const fs::file_status status = fs::status(name, ec);
    if (fs::exists(status)) {
        return Presence::there;
    }
    return status.type() == fs::file_type::not_found ? Presence::absent : Presence::unknown;
}

// A file that exists and a name of nothing are never one file; two files
// that exist are one when the system says so of their names, links followed.
bool sameFile(const Resolved& a, const Resolved& b) {
    if (a.presence == Presence::there && b.presence == Presence::there) {
        std::error_code ec;
        return fs::equivalent(a.named->name, b.named->name, ec);
    }
    if ((a.presence == Presence::there && b.presence == Presence::absent) ||
        (a.presence == Presence::absent && b.presence == Presence::there)) {
        return false;
    }
    return samePlace(a.path(), b.path());
}

std::vector<Resolved> resolved(const std::vector<NamedPath>& paths) {
    std::vector<Resolved> all;
    for (const NamedPath& path : paths) {
        const Presence presence = presenceOf(path.name);
        if (!path.onlyWhereItStands || presence == Presence::there) {
            all.push_back(Resolved{&path, presence, std::nullopt});
        }
    }
    return all;
}

std::optional<PathOverlap> outputsMeet(const Resolved& later, const Resolved& earlier) {
    if (sameFile(later, earlier)) {
        return PathOverlap{*later.named, *earlier.named, false};
    }
    if ((earlier.named->folder && isInside(later.path(), earlier.path())) ||
        (later.named->folder && isInside(earlier.path(), later.path()))) {
        return PathOverlap{*later.named, *earlier.named, true};
    }
    return std::nullopt;
}

std::optional<PathOverlap> inputMeets(const Resolved& output, const Resolved& input) {
    if (sameFile(output, input)) {
        return PathOverlap{*output.named, *input.named, false, true};
    }
    if ((output.named->folder && writtenByFolderFont(input.path(), output.path())) ||
        (input.named->folder && writtenByFolderFont(output.path(), input.path()))) {
        return PathOverlap{*output.named, *input.named, true, true};
    }
    return std::nullopt;
}

}  // namespace

std::optional<PathOverlap> findOverlap(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& inputs) {
    const std::vector<Resolved> written = resolved(outputs);
    const std::vector<Resolved> read = resolved(inputs);
    for (std::size_t i = 0; i < written.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (auto overlap = outputsMeet(written[i], written[j])) {
                return overlap;
            }
        }
        for (const Resolved& input : read) {
            if (auto overlap = inputMeets(written[i], input)) {
                return overlap;
            }
        }
    }
    return std::nullopt;
}

}  // namespace morvane
