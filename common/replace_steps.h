#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace morvane {

// The steps of replacing a file that each system takes its own way, for
// common/atomic_file alone; platform/files makes them, a source file a system.

// Where writing name goes, found in one walk along its links:
// - path: the file that name finally stands for, the end of a chain of
//   symbolic links (relative links count from the link's folder), or name
//   itself;
// - writtenInto: whether name stands for something that is written into,
//   never renamed over, whatever the file system says of it: on Linux a name
//   that reaches one of the process's open streams through its links
//   (/dev/stdout, /dev/fd/N, /proc/self/fd/N: what the shell opened for the
//   process, a pipe or a redirected file); on Windows a device or a pipe
//   (NUL, CON, \\.\pipe\NAME).
struct WriteTarget {
    std::string path;
    bool writtenInto = false;
};
WriteTarget writeTargetOf(const std::string& name);

// A name in a folder and what the folder lists it as: a link is a link, not
// what it points at; unknown for anything but a file, a folder or a link.
struct FolderEntry {
    std::string name;
    std::filesystem::file_type type = std::filesystem::file_type::unknown;
};

// The names in folder that end in suffix; none where the folder cannot be
// read.
std::vector<FolderEntry> folderEntriesEndingIn(const std::string& folder, std::string_view suffix);

// Gives `to` the owner and group of `from` where the process may (root, or a
// group of its own); otherwise, and where files have no such owner, nothing.
void copyOwnerWherePermitted(const std::string& from, const std::string& to);

// Swaps two folders of one file system in one step (renameat2 with
// RENAME_EXCHANGE): each name then stands for the other's folder. Where the
// system or the file system has no such step, an error and nothing changed.
std::error_code exchangeFolders(const std::string& first, const std::string& second);

// Whether the folder is the root of a file system of its own, so that no
// folder beside it shares its file system.
bool isMountPoint(const std::string& folder);

std::uint32_t currentProcessId();

// False only where the system says no process of that id runs: a process
// that runs but is not ours to look at counts as running.
bool processIsRunning(std::uint32_t id);

}  // namespace morvane
