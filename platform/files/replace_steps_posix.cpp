/*
 * Carries out the file-system steps of replacing an output on POSIX systems: finding where a write
 * really lands, listing a folder by suffix, renaming or swapping paths, and asking about mount
 * points and processes. The functions keep no state between calls. Renaming and swapping report
 * failure as the errno value in the generic category, while the queries fold a failed system call
 * into their ordinary answer.
 */
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/atomic_file.h"
#include "common/replace_steps.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// The names a chain of links passes through, name first.
std::vector<fs::path> linkChain(const std::string& name) {
    std::vector<fs::path> chain = {name};
    // As many links as the system follows itself (SYMLOOP_MAX on Linux).
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        const fs::path& path = chain.back();
        // symlink_status does not follow the link, so a missing name counts as no link and ends
        // the chain. A dangling link therefore yields the path it points to, which is where a
        // write would create the file.
        if (!fs::is_symlink(fs::symlink_status(path, ec))) {
            break;
        }
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) {
            break;
        }
        // A relative link counts from the folder of the link itself: /a/b pointing to c gives
        // /a/c. path refers into chain, so it must not be used after this push_back, which may
        // move the elements.
        chain.push_back(link.is_absolute() ? link : path.parent_path() / link);
    }
    return chain;
}

bool isStreamFolder(const fs::path& folder) {
    // Iterating an absolute path yields the root as a part of its own, so /dev/fd has three parts.
    // The test is on the spelling alone and touches no file.
    const std::vector<fs::path> parts(folder.begin(), folder.end());
    // /dev/fd; /proc/self/fd, /proc/thread-self/fd, /proc/PID/fd
    return (parts.size() == 3 && parts[0] == "/" && parts[1] == "dev" && parts[2] == "fd") ||
           (parts.size() == 4 && parts[0] == "/" && parts[1] == "proc" && parts[3] == "fd");
}

}  // namespace

WriteTarget writeTargetOf(const std::string& name) {
    const std::vector<fs::path> chain = linkChain(name);
    WriteTarget target{chain.back().string(), false};
    for (const fs::path& path : chain) {
        // Each name is tested, not just the last: /dev/stdout on Linux leads through
        // /proc/self/fd/1, which may itself link to a regular file, and the end of the chain would
        // no longer show the stream.
        target.writtenInto = target.writtenInto || isStreamFolder(path.parent_path());
    }
    return target;
}

// readdir's own names and types: no path is built for a name that is not asked for.
std::vector<FolderEntry> folderEntriesEndingIn(const std::string& folder, std::string_view suffix) {
    std::vector<FolderEntry> found;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        // The <= also leaves out a name that is nothing but the suffix, and keeps the subtraction
        // from wrapping.
        if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) {
            continue;
        }
        FolderEntry listed{std::string(name), fs::file_type::unknown};
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {  // file systems that do not say (some network ones)
            struct stat seen {};
            const std::string path = folder + "/" + listed.name;
            // lstat reports a link as a link, as d_type does. When it fails the entry is still
            // listed, with its type unknown.
            type = ::lstat(path.c_str(), &seen) != 0 ? DT_UNKNOWN
                   : S_ISREG(seen.st_mode)           ? DT_REG
                   : S_ISDIR(seen.st_mode)           ? DT_DIR
                   : S_ISLNK(seen.st_mode)           ? DT_LNK
                                                     : DT_UNKNOWN;
        }
        listed.type = type == DT_REG ? fs::file_type::regular
                      : type == DT_DIR ? fs::file_type::directory
                      : type == DT_LNK ? fs::file_type::symlink
                                       : fs::file_type::unknown;
        found.push_back(std::move(listed));
    }
    ::closedir(listing);
    return found;
}

// Device and inode together identify a file, so another spelling or a link to it still matches. If
// either stat call fails the answer is false.
bool isStandardOutput(const std::string& name) {
    struct stat file {};
    struct stat output {};
    return ::stat(name.c_str(), &file) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 && file.st_dev == output.st_dev &&
           file.st_ino == output.st_ino;
}

void copyOwnerWherePermitted(const std::string& from, const std::string& to) {
    struct stat owner {};
    if (::stat(from.c_str(), &owner) != 0) {
        return;
    }
    // An ordinary user may not give a file away: keep at least the group.
    if (::chown(to.c_str(), owner.st_uid, owner.st_gid) != 0) {
        // An owner of -1 leaves the owner as it is. A refusal here is ignored too, as the copy is
        // only an attempt.
        [[maybe_unused]] const int ignored = ::chown(to.c_str(), static_cast<uid_t>(-1), owner.st_gid);
    }
}

std::error_code renameOver(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return {errno, std::generic_category()};
    }
    return {};
}

std::error_code exchangeFolders(const std::string& first, const std::string& second) {
#if defined(SYS_renameat2)
    // The exchange swaps both names in one step, so both must exist. A kernel or file system that
    // lacks it makes the call fail, and the caller gets that errno.
    constexpr unsigned kExchange = 2;  // RENAME_EXCHANGE
    if (::syscall(SYS_renameat2, AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), kExchange) != 0) {
        return {errno, std::generic_category()};
    }
    return {};
#else
    (void)first;
    (void)second;
    return std::make_error_code(std::errc::function_not_supported);
#endif
}

bool isMountPoint(const std::string& folder) {
    struct stat self {};
    struct stat parent {};
    // The ".." is left for the system to resolve, so a folder reached through a link is compared
    // with its real parent. A mounted folder is on another device than its parent; the root is its
    // own parent, hence the inode test.
    const std::string above = (fs::absolute(fs::path(folder)) / "..").string();
    return ::stat(folder.c_str(), &self) == 0 && ::stat(above.c_str(), &parent) == 0 &&
           (self.st_dev != parent.st_dev || self.st_ino == parent.st_ino);
}

std::uint32_t currentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

bool processIsRunning(std::uint32_t id) {
    // Signal 0 delivers nothing and only checks that the process exists. EPERM means it exists
    // under another user, so only ESRCH counts as gone. An id of 0 would address the caller's own
    // process group, so it is answered without the call.
    return id == 0 || ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

}  // namespace morvane
