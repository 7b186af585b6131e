#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "common/replace_steps.h"

namespace morvane {

std::string finalTarget(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path path = name;
    // As many links as the system follows itself (SYMLOOP_MAX on Linux).
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) {
            break;
        }
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) {
            break;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path.string();
}

void copyOwnerWherePermitted(const std::string& from, const std::string& to) {
    struct stat owner {};
    if (::stat(from.c_str(), &owner) != 0) {
        return;
    }
    // An ordinary user may not give a file away: keep at least the group.
    if (::chown(to.c_str(), owner.st_uid, owner.st_gid) != 0) {
        [[maybe_unused]] const int ignored = ::chown(to.c_str(), static_cast<uid_t>(-1), owner.st_gid);
    }
}

std::error_code renameOver(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return {errno, std::generic_category()};
    }
    return {};
}

}  // namespace morvane
