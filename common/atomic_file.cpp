#include "common/atomic_file.h"

#include <cerrno>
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

}  // namespace

std::string temporaryNameFor(const std::string& target, std::uint32_t number) {
    std::string suffix(1, '.');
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

StagedFolder::~StagedFolder() { discard(); }

void StagedFolder::discard() {
    if (!staging_.empty()) {
        std::error_code ignored;
        fs::remove_all(staging_, ignored);
        staging_.clear();
    }
}

bool StagedFolder::stage(const std::string& folder, const std::vector<NamedFile>& files, std::string* error) {
    discard();
    fs::path target(folder);
    if (!target.has_filename()) {
        target = target.parent_path();  // "fonts/bigfont/" is the folder fonts/bigfont
    }
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    targetExists_ = fs::exists(status);
    fs::path parent;
    if (targetExists_) {
        if (!fs::is_directory(status)) {
            return failWith(error, folder + " exists and is not a folder");
        }
        // Beside the folder itself, where a link to it points: renames stay on one file system.
        parent = fs::canonical(target, ec).parent_path();
    } else {
        parent = fs::absolute(target, ec).parent_path();
        if (ec || !fs::is_directory(parent, ec)) {
            return failWith(error, "cannot make " + folder + ": the folder " + parent.string() +
                                       " that would hold it does not exist");
        }
    }
    staging_ = ec ? fs::path() : makeTemporaryFolder((parent / fs::absolute(target, ec).filename()).string());
    if (staging_.empty()) {
        return failWith(error, "cannot make a temporary folder in " + parent.string() + " for " + folder);
    }
    names_.clear();
    for (const NamedFile& file : files) {
        std::error_code reason;
        if (!writeNewFile(staging_ / file.name, file.bytes, reason)) {
            discard();
            return failWith(error, "cannot write " + file.name + " for " + folder + " into " + parent.string() +
                                       (reason ? ": " + reason.message() : std::string()));
        }
        names_.push_back(file.name);
    }
    target_ = target;
    return true;
}

bool StagedFolder::commit(std::string* error, RenamePath rename) {
    if (staging_.empty()) {
        return failWith(error, "nothing to write");
    }
    if (!targetExists_) {
        if (const std::error_code ec = rename(staging_.string(), target_.string())) {
            discard();
            return failWith(error, "cannot put the new folder in place as " + target_.string() + ": " + ec.message());
        }
        staging_.clear();
        return true;
    }
    return moveIntoExistingFolder(error, rename);
}

// Each file replaces its namesake in one rename; the file it replaces is
// kept (a second link, or a copy) until every file is in, so that a failure
// can put the folder back as it was.
bool StagedFolder::moveIntoExistingFolder(std::string* error, RenamePath rename) {
    const fs::path kept = staging_ / "replaced";
    std::error_code ec;
    if (!fs::create_directory(kept, ec) || ec) {
        discard();
        return failWith(error, "cannot make a temporary folder beside " + target_.string() + ": nothing was written");
    }
    std::vector<std::pair<std::string, bool>> moved;  // name, whether it replaced a file
    std::string problem;
    for (const std::string& name : names_) {
        const fs::path destination = target_ / name;
        const bool replaces = fs::exists(fs::symlink_status(destination, ec));
        if (replaces && !keepCopy(destination, kept / name, ec)) {
            problem = "cannot keep " + destination.string() + " while replacing it: " + ec.message();
            break;
        }
        if (const std::error_code moveError = rename((staging_ / name).string(), destination.string())) {
            problem = "cannot move " + name + " into " + target_.string() + ": " + moveError.message();
            break;
        }
        moved.emplace_back(name, replaces);
    }
    if (problem.empty()) {
        discard();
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
        const std::string keptText = kept.string();
        staging_.clear();  // it holds the only copies of what the folder held
        return failWith(error, problem + "; " + target_.string() +
                                   " could not be put back wholly: the files it held are kept in " + keptText);
    }
    discard();
    return failWith(error, problem + "; " + target_.string() + " is left as it was");
}

}  // namespace morvane
