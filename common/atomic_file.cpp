/*
 * Replaces a file by writing a temporary beside it and renaming that over the target, or, where
 * the name is a device, a pipe or one of the process's streams, by opening it first and writing at
 * commit. writeThrough_ and temporary_ record which of the two is prepared, and commit() chooses
 * by them. discard() returns the object to holding nothing, lock included, and runs on reuse and
 * destruction too.
 */
#include "common/atomic_file.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include "common/replace_steps.h"
#include "common/temporary_files.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Looks at the owner's write bit alone: 0444 and 0464 count as read-only, 0644 does not, and a
// file that does not exist never does.
bool isReadOnly(const fs::file_status& status) {
    return fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

class OutputCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "morvane output"; }
    std::string message(int) const override { return "another process is writing it; try again once it is done"; }
};

}  // namespace

std::error_code targetBusyReason() {
    static const OutputCategory category;
    // The value must not be 0, or the error_code would test as no error; the category is static
    // because an error_code keeps only a pointer to it.
    return {1, category};
}

std::string brokenLinksNote(const std::string& fileName) {
    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec)) {
        return {};
    }
    // Has to be asked before the replacement, as the new file has a link count of its own. With 3
    // links the note says "2 other names keep", with 2 "other name keeps".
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
    const WriteTarget where = writeTargetOf(target);
    const bool writtenInto = where.writtenInto;
    // A missing target may set ec too, but that is the normal case of a new file; only other
    // errors stop here.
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
        // Copied, because the caller's bytes need not outlive prepare() and are written only at
        // commit().
        pending_.assign(bytes.begin(), bytes.end());
        return true;
    }
    // A rename would go past a read-only mark; honour it instead.
    if (isReadOnly(seen)) {
        return fail(error, AtomicFileError::targetReadOnly);
    }
    const std::string& replaced = where.path;
    // The lock comes before the cleanup and the choice of a name, so that two processes working on
    // the same target do not disturb each other's temporaries.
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
    // Set only once the file is open, so that discard() never removes a name this object could not
    // open.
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
    // Cleared before the write, so that a later discard() does not close a handle already given to
    // writeWhole().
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
    // The temporary has become the target. Were its old name kept, a later discard() would delete
    // whatever file had taken that name since.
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
    // commit() runs only after a successful prepare(), so error names the one step that failed.
    const bool replaced = file.prepare(target, bytes, error) && file.commit(error);
    if (!replaced && reason != nullptr) {
        *reason = file.reason();
    }
    return replaced;
}

}  // namespace morvane
