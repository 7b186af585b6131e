#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace morvane {

enum class AtomicFileError {
    targetReadOnly,  // the existing file is read-only and is left alone
    targetIsFolder,  // a folder stands at the target's name
    cannotCreate,    // no temporary file could be made beside the target
    cannotWrite,     // writing, flushing or closing failed
    cannotReplace,   // the temporary could not be renamed over the target
};

// A file replaced whole or not at all, the way a careful editor saves:
// prepare() writes the bytes to a new temporary file in the target's folder
// and closes it; commit() renames it over the target. Until commit()
// succeeds the target is as it was, and a temporary that is not committed (a
// failed step, discard(), the destructor) is removed. Two outputs that must
// appear together are both prepared, then committed.
//
// A symbolic link is followed and its final target replaced, in that
// target's folder; a replaced file keeps its permissions and, where the
// process may, its owner. A file of several hard links is replaced at the
// one name: the other names keep the old contents. A target that is not a
// regular file (a device, a FIFO, a terminal) cannot be replaced: prepare()
// opens it, so that a refusal comes before anything is changed, and
// commit() writes straight into it.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool prepare(const std::string& target, std::span<const std::uint8_t> bytes, AtomicFileError* error = nullptr);
    bool commit(AtomicFileError* error = nullptr);
    void discard();

    // What the system said when the last step failed (no space left, ...);
    // empty when it said nothing.
    std::error_code reason() const { return reason_; }

private:
    bool fail(AtomicFileError* error, AtomicFileError what, std::error_code reason = {});
    bool commitWriteThrough(AtomicFileError* error);

    std::string target_;       // the file that gets the bytes: a link's final target
    std::string temporary_;    // beside target_; empty while nothing is prepared
    std::FILE* writeThrough_ = nullptr;     // a target that is written into, open
    std::vector<std::uint8_t> pending_;     // the bytes for it
    std::error_code reason_;
};

// prepare() and commit() in one step; reason, when given, gets what the
// system said of a failure.
bool replaceFile(const std::string& target, std::span<const std::uint8_t> bytes, AtomicFileError* error = nullptr,
                 std::error_code* reason = nullptr);

// The longest name a temporary may have: NAME_MAX on Linux's file systems,
// and the limit of NTFS and FAT's long names (255 UTF-16 units).
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The name of a new temporary for target, in target's folder, with the given
// number in it; the target's own name is shortened so that the whole stays
// within kMaxFileNameBytes.
std::string temporaryNameFor(const std::string& target, std::uint32_t number);

// Renames from over to in one step, a file or a folder; what the system said
// when it could not. On Windows a file held open by another process (a virus
// scanner, a game that has the font loaded) refuses the rename while it is
// held: the rename is tried again for up to about two seconds.
std::error_code renameOver(const std::string& from, const std::string& to);

// A file of a StagedFolder: its name in the folder and its bytes.
struct NamedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

using RenamePath = std::error_code (*)(const std::string& from, const std::string& to);

// A folder's files written complete into a temporary folder beside it and
// moved in only by commit(), so that a failure leaves the folder as it was:
// a folder that does not exist is the temporary folder renamed; in one that
// exists each file replaces its namesake, and every other file stays. The
// temporary folder is named as an AtomicFile's temporary is.
class StagedFolder {
public:
    StagedFolder() = default;
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    bool stage(const std::string& folder, const std::vector<NamedFile>& files, std::string* error);
    // rename is renameOver unless a test needs it to fail.
    bool commit(std::string* error, RenamePath rename = renameOver);
    void discard();

private:
    bool moveIntoExistingFolder(std::string* error, RenamePath rename);

    std::filesystem::path target_;
    std::filesystem::path staging_;
    std::vector<std::string> names_;
    bool targetExists_ = false;
};

// Whether name is where the process's standard output goes (on Windows never
// said: there it is false).
bool isStandardOutput(const std::string& name);

// What the command line says of a file of several hard links before it is
// replaced ("NAME had 3 hard links; ..."); empty for any other file.
std::string brokenLinksNote(const std::string& fileName);

}  // namespace morvane
