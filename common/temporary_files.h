#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace morvane {

// The temporaries that outputs are made in before they replace their
// targets: their names, how they are made and written, and how an earlier
// process's are told from those of one still at work.

// The longest name a temporary may have: NAME_MAX on Linux's file systems,
// and the limit of NTFS and FAT's long names (255 UTF-16 units).
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The name of a new temporary for target, in target's folder: the target's
// name, the process's id and the given number ("NAME.PID.NUMBER.tmp"); the
// target's own name is shortened so that the whole stays within
// kMaxFileNameBytes.
std::string temporaryNameFor(const std::string& target, std::uint32_t number);

// When fileName is one of temporaryNameFor's names for a target named
// targetName (a name, not a path): the id of the process that made it, 0
// where the name holds none.
std::optional<std::uint32_t> temporaryOwner(const std::string& fileName, const std::string& targetName);

// A name beside the target that no file has yet; empty when none was found.
std::string freeTemporaryName(const std::string& target);

// A new, empty folder beside the target, named as a temporary file is; empty
// when none could be made.
std::filesystem::path makeTemporaryFolder(const std::string& target);

// What errno says, or EIO where it says nothing.
std::error_code lastSystemError();

// Writes, flushes and closes; the first failure's reason in reason.
bool writeWhole(std::FILE* file, std::span<const std::uint8_t> bytes, std::error_code& reason);

// A file that does not exist yet, written whole; the first failure's reason in reason.
bool writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::error_code& reason);

// The temporaries of the target named targetName in folder, of the given
// kind, with the process that made each.
std::vector<std::pair<std::filesystem::path, std::uint32_t>> temporariesIn(const std::filesystem::path& folder,
                                                                            const std::string& targetName,
                                                                            std::filesystem::file_type kind);

// Whether an earlier process's temporary is one nobody will finish: its
// process has ended, or it is older than any write takes.
bool isLeftover(const std::filesystem::path& path, std::uint32_t owner);

// Removes the leftover temporary files of the file target.
void removeLeftoverFiles(const std::string& target);

}  // namespace morvane
