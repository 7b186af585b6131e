#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "common/atomic_file.h"
#include "common/replace_steps.h"
#include "common/temporary_files.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// A second link to the file where the file system has them (FAT has none):
// else a copy of its bytes, which is all a rollback puts back.
bool keepCopy(const fs::path& file, const fs::path& copy, std::error_code& ec) {
    fs::create_hard_link(file, copy, ec);
    if (!ec) {
        return true;
    }
    ec.clear();
    return fs::copy_file(file, copy, ec) && !ec;
}

bool failWith(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

FolderReplaceTesting& folderTesting() {
    static FolderReplaceTesting testing;
    return testing;
}

constexpr const char* kNewFolder = "new";
constexpr const char* kOldFolder = "old";
constexpr const char* kJournal = "journal";
constexpr const char* kJournalHeader = "morvane folder replacement 1";

// A name read back from a journal moves a file only within the folder.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// The names a complete journal of the folder named folderName lists;
// nothing when there is none, or it is not ours. (A long name is shortened in
// the temporary's: the journal says which folder it is of.)
std::optional<std::vector<std::string>> readJournal(const fs::path& staging, const std::string& folderName) {
    std::ifstream file(staging / kJournal, std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line) || line != kJournalHeader || !std::getline(file, line) ||
        line != folderName) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (std::getline(file, line)) {
        if (!isPlainName(line)) {
            return std::nullopt;
        }
        names.push_back(line);
    }
    return names;
}

// Written whole under another name first: a journal that exists is complete.
bool writeJournal(const fs::path& staging, const std::string& folderName, const std::vector<std::string>& names,
                  std::error_code& reason) {
    std::string text = std::string(kJournalHeader) + "\n" + folderName + "\n";
    for (const std::string& name : names) {
        text += name + "\n";
    }
    const fs::path part = staging / (std::string(kJournal) + ".part");
    if (!writeNewFile(part, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), reason)) {
        return false;
    }
    reason = renameOver(part.string(), (staging / kJournal).string());
    return !reason;
}

// Errors of a swap that say the system or the file system has none.
bool swapUnsupported(const std::error_code& ec) {
    return ec == std::errc::function_not_supported || ec == std::errc::invalid_argument ||
           ec == std::errc::operation_not_supported || ec == std::errc::not_supported ||
           ec == std::errc::cross_device_link;
}

// A new file of the folder gets its namesake's mode and, where the process
// may, its owner, before a byte is in it.
bool writeLikeNamesake(const fs::path& path, const fs::path& namesake, std::span<const std::uint8_t> bytes,
                       std::error_code& reason) {
    std::error_code ec;
    const fs::file_status seen = fs::symlink_status(namesake, ec);
    if (!fs::is_regular_file(seen)) {
        return writeNewFile(path, bytes, reason);
    }
    errno = 0;
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) {
        reason = lastSystemError();
        return false;
    }
    copyOwnerWherePermitted(namesake.string(), path.string());
    fs::permissions(path, seen.permissions(), fs::perm_options::replace, ec);
    return writeWhole(file, bytes, reason);
}

}  // namespace

void setFolderReplaceTesting(FolderReplaceTesting testing) { folderTesting() = testing; }

StagedFolder::~StagedFolder() { discard(); }

void StagedFolder::discard() {
    if (!staging_.empty()) {
        std::error_code ignored;
        fs::remove_all(staging_, ignored);
        staging_.clear();
    }
    lock_.release();
}

bool StagedFolder::step(std::string* error) {
    const ReplaceStepHook hook = folderTesting().beforeStep;
    if (hook == nullptr || hook(step_++)) {
        return true;
    }
    return stopped(error);
}

// As a crash leaves it: nothing removed, nothing put back.
bool StagedFolder::stopped(std::string* error) {
    staging_.clear();
    lock_.release();
    return failWith(error, "stopped part way");
}

void StagedFolder::finished() {
    std::error_code ignored;
    fs::remove_all(staging_, ignored);
    staging_.clear();
    lock_.release();
}

bool StagedFolder::stage(const std::string& folder, const std::vector<NamedFile>& files, std::string* error) {
    discard();
    notes_.clear();
    step_ = 0;
    fs::path target(folder);
    if (!target.has_filename()) {
        target = target.parent_path();  // "fonts/bigfont/" is the folder fonts/bigfont
    }
    std::error_code ec;
    if (fs::exists(fs::status(target, ec)) && !fs::is_directory(fs::status(target, ec))) {
        return failWith(error, folder + " exists and is not a folder");
    }
    if (const fs::path parent = fs::absolute(target, ec).parent_path();
        !fs::exists(fs::status(target, ec)) && !fs::is_directory(parent, ec)) {
        return failWith(error, "cannot make " + folder + ": the folder " + parent.string() +
                                   " that would hold it does not exist");
    }
    // Held before it is looked at: what it holds is what this run replaces.
    if (!lock_.acquire(target.string(), error)) {
        return false;
    }
    const fs::file_status status = fs::status(target, ec);
    targetExists_ = fs::is_directory(status);
    if (fs::exists(status) && !targetExists_) {
        lock_.release();
        return failWith(error, folder + " exists and is not a folder");
    }
    // A swap would go past a read-only mark, as a rename over a file would.
    if (targetExists_ && (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        lock_.release();
        return failWith(error, folder + " is read-only and is left alone: nothing was written");
    }
    // The folder itself, where a link to it points: renames stay on one file system.
    target_ = targetExists_ ? fs::canonical(target, ec) : fs::absolute(target, ec);
    if (ec || (!targetExists_ && !fs::is_directory(target_.parent_path(), ec))) {
        lock_.release();
        return failWith(error, "cannot make " + folder + ": the folder " + target_.parent_path().string() +
                                   " that would hold it does not exist");
    }
    names_.clear();
    linked_.clear();
    for (const NamedFile& file : files) {
        names_.push_back(file.name);
    }
    if (!recoverEarlierRuns(error) || !makeStaging(error) || !linkOtherFiles(error) || !writeFiles(files, error)) {
        return false;
    }
    return true;
}

// Whatever an earlier run of this folder left: a journaled replacement is
// finished, the temporary folders of runs that ended are removed.
bool StagedFolder::recoverEarlierRuns(std::string* error) {
    const std::string name = target_.filename().string();
    std::vector<fs::path> places = {target_.parent_path()};
    if (targetExists_) {
        places.push_back(target_);
    }
    for (const fs::path& place : places) {
        for (const auto& [staging, owner] : temporariesIn(place, name, fs::file_type::directory)) {
            // This run holds the folder: no running writer is part way through a journal.
            if (readJournal(staging, name)) {
                if (!finishJournal(staging, error)) {
                    return false;
                }
            } else if (isLeftover(staging, owner)) {
                std::error_code ignored;
                fs::remove_all(staging, ignored);
            }
        }
    }
    return true;
}

bool StagedFolder::finishJournal(const fs::path& staging, std::string* error) {
    const auto names = readJournal(staging, target_.filename().string());
    std::size_t moves = 0;
    if (targetExists_) {
        for (const std::string& name : *names) {
            const fs::path from = staging / kNewFolder / name;
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(from, ec))) {
                continue;  // moved in before the run stopped
            }
            if (const std::error_code moved = renameOver(from.string(), (target_ / name).string())) {
                return failWith(error, "cannot finish replacing the files of " + target_.string() +
                                           ", which an earlier run left part done in " + staging.string() + ": " +
                                           moved.message());
            }
            ++moves;
        }
    }
    if (moves > 0) {
        notes_.push_back(target_.string() + ": an earlier run was stopped while it replaced the folder's files; its " +
                         "replacement is now finished");
    }
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return true;
}

// Beside the folder where the two can be swapped; inside it where nothing
// beside it shares its file system or may be written.
bool StagedFolder::makeStaging(std::string* error) {
    const FolderReplaceTesting& testing = folderTesting();
    const bool inside = targetExists_ && isMountPoint(target_.string());
    journal_ = targetExists_ && (testing.journalOnly || inside);
    const std::string name = target_.filename().string();
    if (!inside) {
        if (!step(error)) {
            return false;
        }
        staging_ = makeTemporaryFolder((target_.parent_path() / name).string());
    }
    if (staging_.empty() && targetExists_) {
        journal_ = true;
        if (!step(error)) {
            return false;
        }
        staging_ = makeTemporaryFolder((target_ / name).string());
    }
    if (staging_.empty()) {
        lock_.release();
        return failWith(error, "cannot make a temporary folder in " + target_.parent_path().string() + " for " +
                                   target_.string());
    }
    std::error_code ec;
    if (!step(error)) {
        return false;
    }
    if (!fs::create_directory(staging_ / kNewFolder, ec) || ec) {
        discard();
        return failWith(error, "cannot make a temporary folder in " + staging_.parent_path().string() + ": " +
                                   ec.message());
    }
    return true;
}

// The folder's other files go with the new ones into the folder that takes
// its place; where one cannot (a folder, a file system without links, a
// file not ours to link), the files are moved in instead, under a journal.
bool StagedFolder::linkOtherFiles(std::string* error) {
    if (!targetExists_ || journal_) {
        return true;
    }
    const std::set<std::string> written(names_.begin(), names_.end());
    const fs::path staged = staging_ / kNewFolder;
    std::error_code ec;
    for (fs::directory_iterator it(target_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (written.count(name) != 0) {
            continue;
        }
        if (!step(error)) {
            return false;
        }
        std::error_code linkError;
        if (fs::is_directory(fs::symlink_status(it->path(), linkError))) {
            return switchToJournal(error);
        }
        fs::create_hard_link(it->path(), staged / name, linkError);
        if (linkError) {
            return switchToJournal(error);
        }
        linked_.push_back(name);
    }
    if (ec) {
        discard();
        return failWith(error, "cannot list " + target_.string() + ": " + ec.message());
    }
    return true;
}

bool StagedFolder::switchToJournal(std::string* error) {
    for (const std::string& name : linked_) {
        if (!step(error)) {
            return false;
        }
        std::error_code ignored;
        fs::remove(staging_ / kNewFolder / name, ignored);
    }
    linked_.clear();
    journal_ = true;
    return true;
}

bool StagedFolder::writeFiles(const std::vector<NamedFile>& files, std::string* error) {
    for (const NamedFile& file : files) {
        if (!step(error)) {
            return false;
        }
        std::error_code reason;
        if (!writeLikeNamesake(staging_ / kNewFolder / file.name, target_ / file.name, file.bytes, reason)) {
            const std::string where = staging_.parent_path().string();
            discard();
            return failWith(error, "cannot write " + file.name + " for " + target_.string() + " into " + where +
                                       (reason ? ": " + reason.message() : std::string()));
        }
    }
    return true;
}

bool StagedFolder::commit(std::string* error, RenamePath rename) {
    if (staging_.empty()) {
        return failWith(error, "nothing to write");
    }
    if (!targetExists_) {
        if (!step(error)) {
            return false;
        }
        if (const std::error_code ec = rename((staging_ / kNewFolder).string(), target_.string())) {
            discard();
            return failWith(error, "cannot put the new folder in place as " + target_.string() + ": " + ec.message());
        }
        if (!step(error)) {
            return false;
        }
        finished();
        return true;
    }
    if (!journal_) {
        bool swapped = false;
        if (!swapFolders(error, swapped)) {
            return false;
        }
        if (swapped) {
            carryBackLateFiles();
            if (!step(error)) {
                return false;
            }
            finished();  // the old folder goes with the temporary one
            return true;
        }
    }
    return commitWithJournal(error, rename);
}

bool StagedFolder::swapFolders(std::string* error, bool& swapped) {
    if (!step(error)) {
        return false;
    }
    // The new folder stands where the old one did, with its mode and owner.
    const fs::path staged = staging_ / kNewFolder;
    std::error_code modeError;
    copyOwnerWherePermitted(target_.string(), staged.string());
    fs::permissions(staged, fs::status(target_, modeError).permissions(), fs::perm_options::replace, modeError);
    const std::error_code ec = exchangeFolders(staged.string(), target_.string());
    if (!ec) {
        swapped = true;
        return true;
    }
    if (!swapUnsupported(ec)) {
        discard();
        return failWith(error, "cannot put the new folder in place as " + target_.string() + ": " + ec.message() +
                                   "; it is left as it was");
    }
    if (!switchToJournal(error)) {
        return false;
    }
    std::error_code made;
    fs::create_directory(staging_ / kOldFolder, made);
    return true;
}

// A file put in the folder while the new one was made is in the old one now.
void StagedFolder::carryBackLateFiles() {
    const fs::path old = staging_ / kNewFolder;
    std::error_code ec;
    std::vector<fs::path> late;
    for (fs::directory_iterator it(old, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        if (!fs::exists(fs::symlink_status(target_ / it->path().filename(), statusError))) {
            late.push_back(it->path());
        }
    }
    for (const fs::path& file : late) {
        renameOver(file.string(), (target_ / file.filename()).string());
    }
}

// Each file replaces its namesake in one rename, once the journal says the
// replacement is begun; the file it replaces is kept (a second link, or a
// copy) until every file is in, so that a failure can put the folder back.
bool StagedFolder::commitWithJournal(std::string* error, RenamePath rename) {
    const fs::path kept = staging_ / kOldFolder;
    const fs::path staged = staging_ / kNewFolder;
    std::error_code ec;
    if (!step(error)) {
        return false;
    }
    if ((!fs::create_directory(kept, ec) && !fs::is_directory(kept)) || ec) {
        discard();
        return failWith(error, "cannot make a temporary folder for " + target_.string() + ": nothing was written");
    }
    for (const std::string& name : names_) {
        const fs::path destination = target_ / name;
        if (!fs::exists(fs::symlink_status(destination, ec))) {
            continue;
        }
        if (!step(error)) {
            return false;
        }
        if (!keepCopy(destination, kept / name, ec)) {
            discard();
            return failWith(error, "cannot keep " + destination.string() + " while replacing it: " + ec.message() +
                                       "; nothing was written");
        }
    }
    if (!step(error)) {
        return false;
    }
    std::error_code journalError;
    if (!writeJournal(staging_, target_.filename().string(), names_, journalError)) {
        discard();
        return failWith(error, "cannot write the journal of replacing " + target_.string() + ": " +
                                   journalError.message() + "; nothing was written");
    }
    std::vector<std::pair<std::string, bool>> moved;  // name, whether it replaced a file
    std::string problem;
    for (const std::string& name : names_) {
        if (!step(error)) {
            return false;
        }
        const fs::path destination = target_ / name;
        const bool replaces = fs::exists(fs::symlink_status(destination, ec));
        if (const std::error_code moveError = rename((staged / name).string(), destination.string())) {
            problem = "cannot move " + name + " into " + target_.string() + ": " + moveError.message();
            break;
        }
        moved.emplace_back(name, replaces);
    }
    if (problem.empty()) {
        if (!step(error)) {
            return false;
        }
        finished();
        return true;
    }
    bool restored = true;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        const fs::path destination = target_ / it->first;
        if (it->second) {
            restored = !rename((kept / it->first).string(), destination.string()) && restored;
        } else {
            restored = fs::remove(destination, ec) && !ec && restored;
        }
    }
    if (!restored) {
        // Out of the way of any later run, under a name no run removes: it
        // holds the only copies of what the folder held.
        std::error_code ignored;
        fs::remove(staging_ / kJournal, ignored);
        const std::string keptText = staging_.string() + ".kept";
        renameOver(staging_.string(), keptText);
        staging_.clear();
        lock_.release();
        return failWith(error, problem + "; " + target_.string() +
                                   " could not be put back wholly: the files it held are kept in " + keptText);
    }
    discard();
    return failWith(error, problem + "; " + target_.string() + " is left as it was");
}

}  // namespace morvane
