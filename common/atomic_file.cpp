#include "common/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <set>
#include <string_view>
#include <filesystem>
#include <random>
#include <utility>

#include "common/replace_steps.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

std::error_code lastSystemError() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

bool isReadOnly(const fs::file_status& status) {
    return fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

bool isFree(const std::string& name) {
    std::error_code ec;
    return fs::symlink_status(name, ec).type() == fs::file_type::not_found;
}

std::size_t nameStart(const std::string& path) {
#ifdef _WIN32
    const std::size_t separator = path.find_last_of("/\\:");
#else
    const std::size_t separator = path.rfind('/');
#endif
    return separator == std::string::npos ? 0 : separator + 1;
}

constexpr int kTemporaryNameAttempts = 16;

std::uint32_t temporaryNumber() {
    static std::mt19937 generator{std::random_device{}()};
    return static_cast<std::uint32_t>(generator() % 1000000000u);
}

// A name beside the target that no file has yet; empty when none was found.
std::string freeTemporaryName(const std::string& target) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string name = temporaryNameFor(target, temporaryNumber());
        if (isFree(name)) {
            return name;
        }
    }
    return {};
}

// A new, empty folder beside the target, named as a temporary file is; empty
// when none could be made.
fs::path makeTemporaryFolder(const std::string& target) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const fs::path candidate = temporaryNameFor(target, temporaryNumber());
        std::error_code ec;
        if (fs::create_directory(candidate, ec) && !ec) {
            return candidate;
        }
    }
    return {};
}

// Writes, flushes and closes; the first failure's reason in reason.
bool writeWhole(std::FILE* file, std::span<const std::uint8_t> bytes, std::error_code& reason) {
    // The bytes are all in memory: one write, not one per buffer of 4 KiB.
    std::setvbuf(file, nullptr, _IONBF, 0);
    errno = 0;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!ok) {
        reason = lastSystemError();
    }
    errno = 0;
    if (std::fflush(file) != 0 && ok) {
        ok = false;
        reason = lastSystemError();
    }
    errno = 0;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        reason = lastSystemError();
    }
    return ok;
}

// A file that does not exist yet, written whole; the first failure's reason in reason.
bool writeNewFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::error_code& reason) {
    errno = 0;
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) {
        reason = lastSystemError();
        return false;
    }
    return writeWhole(file, bytes, reason);
}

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

bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool namesTheTarget(const std::string& prefix, const std::string& fileName, const std::string& targetName) {
    // A long name is shortened to make room for the suffix, by up to a character's bytes more.
    return prefix == targetName || (fileName.size() + 3 >= kMaxFileNameBytes && prefix.size() < targetName.size() &&
                                    targetName.compare(0, prefix.size(), prefix) == 0);
}

// An earlier process's temporary that nobody will finish: its process has
// ended, or it is older than any write takes.
constexpr auto kLeftoverAge = std::chrono::minutes(5);

bool isLeftover(const fs::path& path, std::uint32_t owner) {
    if (owner != 0 && owner != currentProcessId() && !processIsRunning(owner)) {
        return true;
    }
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    return !ec && fs::file_time_type::clock::now() - written > kLeftoverAge;
}

// The earlier temporaries of targetName in folder, of the given kind.
std::vector<std::pair<fs::path, std::uint32_t>> temporariesIn(const fs::path& folder, const std::string& targetName,
                                                               fs::file_type kind) {
    std::vector<std::pair<fs::path, std::uint32_t>> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto owner = temporaryOwner(it->path().filename().string(), targetName);
        std::error_code statusError;
        if (owner && fs::symlink_status(it->path(), statusError).type() == kind) {
            found.emplace_back(it->path(), *owner);
        }
    }
    return found;
}

void removeLeftoverFiles(const std::string& target) {
    const fs::path path(target);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    for (const auto& [file, owner] : temporariesIn(folder, path.filename().string(), fs::file_type::regular)) {
        if (isLeftover(file, owner)) {
            std::error_code ignored;
            fs::remove(file, ignored);
        }
    }
}

class OutputCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "morvane output"; }
    std::string message(int) const override { return "another process is writing it; try again once it is done"; }
};

FolderReplaceTesting& folderTesting() {
    static FolderReplaceTesting testing;
    return testing;
}

}  // namespace

std::error_code targetBusyReason() {
    static const OutputCategory category;
    return {1, category};
}

void setFolderReplaceTesting(FolderReplaceTesting testing) { folderTesting() = testing; }

std::optional<std::uint32_t> temporaryOwner(const std::string& fileName, const std::string& targetName) {
    constexpr std::string_view kSuffix = ".tmp";
    if (fileName.size() <= kSuffix.size() ||
        fileName.compare(fileName.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
        return std::nullopt;
    }
    const std::string body = fileName.substr(0, fileName.size() - kSuffix.size());
    const std::size_t numberAt = body.rfind('.');
    if (numberAt == std::string::npos || !allDigits(body.substr(numberAt + 1))) {
        return std::nullopt;
    }
    const std::string rest = body.substr(0, numberAt);
    const std::size_t ownerAt = rest.rfind('.');
    if (ownerAt != std::string::npos && allDigits(rest.substr(ownerAt + 1)) && rest.size() - ownerAt <= 11 &&
        namesTheTarget(rest.substr(0, ownerAt), fileName, targetName)) {
        return static_cast<std::uint32_t>(std::stoull(rest.substr(ownerAt + 1)));
    }
    // Earlier versions named no process.
    if (namesTheTarget(rest, fileName, targetName)) {
        return 0u;
    }
    return std::nullopt;
}

std::string temporaryNameFor(const std::string& target, std::uint32_t number) {
    std::string suffix(1, '.');
    suffix += std::to_string(currentProcessId());
    suffix += '.';
    suffix += std::to_string(number);
    suffix += ".tmp";
    const std::size_t start = nameStart(target);
    std::size_t keep = target.size() - start;
    if (keep + suffix.size() > kMaxFileNameBytes) {
        keep = kMaxFileNameBytes - suffix.size();
        // Never cut a UTF-8 character in two.
        while (keep > 0 && (static_cast<unsigned char>(target[start + keep]) & 0xC0) == 0x80) {
            --keep;
        }
    }
    std::string name = target.substr(0, start + keep);
    name += suffix;
    return name;
}

std::string brokenLinksNote(const std::string& fileName) {
    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec)) {
        return {};
    }
    const std::uintmax_t links = fs::hard_link_count(fileName, ec);
    if (ec || links < 2) {
        return {};
    }
    const std::uintmax_t others = links - 1;
    return fileName + " had " + std::to_string(links) + " hard links; it is now a file of its own, and the " +
           (others == 1 ? std::string("other name keeps") : std::to_string(others) + " other names keep") +
           " the old contents";
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(AtomicFileError* error, AtomicFileError what, std::error_code reason) {
    reason_ = reason;
    if (error != nullptr) {
        *error = what;
    }
    return false;
}

bool AtomicFile::prepare(const std::string& target, std::span<const std::uint8_t> bytes, AtomicFileError* error) {
    discard();
    reason_.clear();
    std::error_code ec;
    const fs::file_status seen = fs::status(target, ec);
    const bool writtenInto = isWrittenInto(target);
    if (ec && seen.type() != fs::file_type::not_found && !writtenInto) {
        return fail(error, AtomicFileError::cannotCreate, ec);  // a loop of links, a folder not ours to search
    }
    if (fs::is_directory(seen)) {
        return fail(error, AtomicFileError::targetIsFolder);
    }
    // A device, a FIFO or a terminal is written into, through the name as
    // given: a link such as /proc/self/fd/1 names no path to follow. So is
    // a file the shell opened as one of the process's streams.
    if ((fs::exists(seen) && !fs::is_regular_file(seen)) || writtenInto) {
        errno = 0;
        writeThrough_ = std::fopen(target.c_str(), "wb");
        if (writeThrough_ == nullptr) {
            return fail(error, AtomicFileError::cannotWrite, lastSystemError());
        }
        target_ = target;
        pending_.assign(bytes.begin(), bytes.end());
        return true;
    }
    // A rename would go past a read-only mark; honour it instead.
    if (isReadOnly(seen)) {
        return fail(error, AtomicFileError::targetReadOnly);
    }
    const std::string replaced = finalTarget(target);
    if (!lock_.acquire(replaced, nullptr)) {
        return fail(error, AtomicFileError::cannotCreate, targetBusyReason());
    }
    removeLeftoverFiles(replaced);
    const std::string temporary = freeTemporaryName(replaced);
    if (temporary.empty()) {
        return fail(error, AtomicFileError::cannotCreate);
    }
    errno = 0;
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return fail(error, AtomicFileError::cannotCreate, lastSystemError());
    }
    temporary_ = temporary;
    if (fs::is_regular_file(seen)) {
        // While the temporary is still empty: a file of mode 0600 is never
        // readable by others, not even for a moment. The owner first, as
        // giving a file away clears its set-id bits.
        copyOwnerWherePermitted(replaced, temporary_);
        fs::permissions(temporary_, seen.permissions(), fs::perm_options::replace, ec);
    }
    std::error_code writeReason;
    if (!writeWhole(file, bytes, writeReason)) {
        discard();
        return fail(error, AtomicFileError::cannotWrite, writeReason);
    }
    target_ = replaced;
    return true;
}

bool AtomicFile::commitWriteThrough(AtomicFileError* error) {
    std::FILE* file = writeThrough_;
    writeThrough_ = nullptr;
    const std::vector<std::uint8_t> bytes = std::move(pending_);
    pending_.clear();
    std::error_code writeReason;
    return writeWhole(file, bytes, writeReason) || fail(error, AtomicFileError::cannotWrite, writeReason);
}

bool AtomicFile::commit(AtomicFileError* error) {
    if (writeThrough_ != nullptr) {
        return commitWriteThrough(error);
    }
    if (temporary_.empty()) {
        return fail(error, AtomicFileError::cannotWrite);
    }
    const std::error_code renamed = renameOver(temporary_, target_);
    if (renamed) {
        discard();
        return fail(error, AtomicFileError::cannotReplace, renamed);
    }
    temporary_.clear();
    lock_.release();
    return true;
}

void AtomicFile::discard() {
    if (writeThrough_ != nullptr) {
        std::fclose(writeThrough_);
        writeThrough_ = nullptr;
    }
    pending_.clear();
    if (!temporary_.empty()) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        temporary_.clear();
    }
    lock_.release();
}

bool replaceFile(const std::string& target, std::span<const std::uint8_t> bytes, AtomicFileError* error,
                 std::error_code* reason) {
    AtomicFile file;
    const bool replaced = file.prepare(target, bytes, error) && file.commit(error);
    if (!replaced && reason != nullptr) {
        *reason = file.reason();
    }
    return replaced;
}

namespace {

constexpr const char* kNewFolder = "new";
constexpr const char* kOldFolder = "old";
constexpr const char* kJournal = "journal";
constexpr const char* kJournalHeader = "morvane folder replacement 1";

// A name read back from a journal moves a file only within the folder.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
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
