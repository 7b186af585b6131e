#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "common/target_lock.h"
#include "common/temporary_files.h"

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
//
// From prepare() to commit() or discard() the target is held (TargetLock):
// a second process writing it waits, or fails with cannotCreate and a reason
// that says another process is writing it. prepare() also removes what an
// earlier process left of its temporaries for the same target (one that no
// longer runs, or minutes old).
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
    TargetLock lock_;
};

// What AtomicFile gives as the reason when another process holds the target.
std::error_code targetBusyReason();

// prepare() and commit() in one step; reason, when given, gets what the
// system said of a failure.
bool replaceFile(const std::string& target, std::span<const std::uint8_t> bytes, AtomicFileError* error = nullptr,
                 std::error_code* reason = nullptr);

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

// A folder's files replaced all together or not at all: stage() writes them
// complete into a temporary folder, commit() puts them in place. Each file
// replaces its namesake and every other file in the folder stays. After a
// crash or a kill at any moment the folder holds the old files or the new
// ones, and nothing else of ours:
// - a folder that does not exist is the temporary folder renamed;
// - in one that exists, the temporary folder beside it gets the folder's
//   other files as hard links, and the two folders are swapped in one step
//   (exchangeFolders); the old one is removed afterwards;
// - where no swap can be made (Windows; a file system that refuses it; a
//   folder that is a mount point or whose parent is not ours to write, where
//   the temporary folder is made inside the folder; other files that cannot
//   be linked), the new files are moved in one by one after a journal is
//   written beside them. The next stage() of the same folder finishes a
//   replacement that a journal shows was begun, before anything else, and
//   says so in notes().
// The folder is held (TargetLock) from stage() to commit() or discard();
// stage() removes what earlier processes left of their temporary folders
// for it. The temporary folder is named as an AtomicFile's temporary is.
class StagedFolder {
public:
    StagedFolder() = default;
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    bool stage(const std::string& folder, const std::vector<NamedFile>& files, std::string* error);
    // rename moves the files in, one by one, where the folders are not
    // swapped; renameOver unless a test needs it to fail.
    bool commit(std::string* error, RenamePath rename = renameOver);
    void discard();
    // What stage() did to finish an earlier run's replacement, a line each.
    const std::vector<std::string>& notes() const { return notes_; }

private:
    bool step(std::string* error);
    bool stopped(std::string* error);
    bool recoverEarlierRuns(std::string* error);
    bool finishJournal(const std::filesystem::path& staging, std::string* error);
    bool makeStaging(std::string* error);
    bool linkOtherFiles(std::string* error);
    bool writeFiles(const std::vector<NamedFile>& files, std::string* error);
    bool switchToJournal(std::string* error);
    bool swapFolders(std::string* error, bool& swapped);
    bool commitWithJournal(std::string* error, RenamePath rename);
    void carryBackLateFiles();
    void finished();

    std::filesystem::path target_;
    std::filesystem::path staging_;      // holds new/ (and old/, journal)
    std::vector<std::string> names_;     // the files written
    std::vector<std::string> linked_;    // the folder's other files, linked into new/
    std::vector<std::string> notes_;
    bool targetExists_ = false;
    bool journal_ = false;
    int step_ = 0;
    TargetLock lock_;
};

// For tests: called before each step that changes the disk while a folder
// is staged and replaced, numbered from 0; false stops there as a crash
// would, leaving the disk as it is. journalOnly takes the journal's way
// even where folders could be swapped.
using ReplaceStepHook = bool (*)(int step);
struct FolderReplaceTesting {
    ReplaceStepHook beforeStep = nullptr;
    bool journalOnly = false;
};
void setFolderReplaceTesting(FolderReplaceTesting testing);

// Whether name is where the process's standard output goes (on Windows never
// said: there it is false).
bool isStandardOutput(const std::string& name);

// What the command line says of a file of several hard links before it is
// replaced ("NAME had 3 hard links; ..."); empty for any other file.
std::string brokenLinksNote(const std::string& fileName);

}  // namespace morvane
