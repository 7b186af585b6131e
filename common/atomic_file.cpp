#include "common/atomic_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "common/file_owner.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

bool fail(AtomicFileError* error, AtomicFileError reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

std::error_code lastSystemError() { return std::error_code(errno, std::generic_category()); }

bool isReadOnly(const fs::file_status& status) {
    return fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// The file a chain of symbolic links ends at (the name itself when it is
// none); relative links count from the folder of the link.
std::string finalTarget(const std::string& target) {
    fs::path path = target;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) {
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

std::size_t nameStart(const std::string& path) {
#ifdef _WIN32
    const std::size_t separator = path.find_last_of("/\\:");
#else
    const std::size_t separator = path.rfind('/');
#endif
    return separator == std::string::npos ? 0 : separator + 1;
}

// A name beside the target that no file has yet; empty when none was found.
std::string freeTemporaryName(const std::string& target) {
    static std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = temporaryNameFor(target, static_cast<std::uint32_t>(generator() % 1000000000u));
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(name, ec)) && !ec) {
            return name;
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
    if (std::fflush(file) != 0 && ok) {
        ok = false;
        reason = lastSystemError();
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        reason = lastSystemError();
    }
    return ok;
}

#ifdef _WIN32
// A file held open without delete sharing (a virus scanner, a game that has
// the font loaded) refuses to be replaced while it is held: try for a while.
constexpr int kRenameAttempts = 40;
#else
constexpr int kRenameAttempts = 1;
#endif
constexpr auto kRenamePause = std::chrono::milliseconds(50);

void renameOver(const std::string& from, const std::string& to, std::error_code& ec) {
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(kRenamePause);
        }
        ec.clear();
        fs::rename(from, to, ec);
        if (!ec) {
            return;
        }
    }
}

}  // namespace

std::string temporaryNameFor(const std::string& target, std::uint32_t number) {
    const std::string suffix = "." + std::to_string(number) + ".tmp";
    const std::size_t start = nameStart(target);
    std::size_t keep = target.size() - start;
    if (keep + suffix.size() > kMaxFileNameBytes) {
        keep = kMaxFileNameBytes - suffix.size();
        // Never cut a UTF-8 character in two.
        while (keep > 0 && (static_cast<unsigned char>(target[start + keep]) & 0xC0) == 0x80) {
            --keep;
        }
    }
    return target.substr(0, start + keep) + suffix;
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::prepare(const std::string& target, std::span<const std::uint8_t> bytes, AtomicFileError* error) {
    discard();
    reason_.clear();
    std::error_code ec;
    const fs::file_status seen = fs::status(target, ec);
    if (fs::is_directory(seen)) {
        return fail(error, AtomicFileError::targetIsFolder);
    }
    // A device, a FIFO or a terminal is written into, through the name as
    // given: a link such as /proc/self/fd/1 names no path to follow.
    if (fs::exists(seen) && !fs::is_regular_file(seen)) {
        target_ = target;
        writeThrough_.assign(bytes.begin(), bytes.end());
        preparedWriteThrough_ = true;
        return true;
    }
    // A rename would go past a read-only mark; honour it instead.
    if (isReadOnly(seen)) {
        return fail(error, AtomicFileError::targetReadOnly);
    }
    const std::string replaced = finalTarget(target);
    const std::string temporary = freeTemporaryName(replaced);
    errno = 0;
    std::FILE* file = temporary.empty() ? nullptr : std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        reason_ = temporary.empty() ? std::error_code() : lastSystemError();
        return fail(error, AtomicFileError::cannotCreate);
    }
    temporary_ = temporary;
    if (fs::is_regular_file(seen)) {
        // Before any byte is in it: a file of mode 0600 is never readable by others.
        fs::permissions(temporary_, seen.permissions(), fs::perm_options::replace, ec);
        copyOwnerWherePermitted(replaced, temporary_);
    }
    if (!writeWhole(file, bytes, reason_)) {
        discard();
        return fail(error, AtomicFileError::cannotWrite);
    }
    target_ = replaced;
    return true;
}

bool AtomicFile::commit(AtomicFileError* error) {
    if (preparedWriteThrough_) {
        preparedWriteThrough_ = false;
        const std::vector<std::uint8_t> bytes = std::move(writeThrough_);
        writeThrough_.clear();
        errno = 0;
        std::FILE* file = std::fopen(target_.c_str(), "wb");
        if (file == nullptr) {
            reason_ = lastSystemError();
            return fail(error, AtomicFileError::cannotWrite);
        }
        return writeWhole(file, bytes, reason_) || fail(error, AtomicFileError::cannotWrite);
    }
    if (temporary_.empty()) {
        return fail(error, AtomicFileError::cannotWrite);
    }
    std::error_code ec;
    renameOver(temporary_, target_, ec);
    if (ec) {
        reason_ = ec;
        discard();
        return fail(error, AtomicFileError::cannotReplace);
    }
    temporary_.clear();
    return true;
}

void AtomicFile::discard() {
    preparedWriteThrough_ = false;
    writeThrough_.clear();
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

}  // namespace morvane
