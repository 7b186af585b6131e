/*
 * Names, creates, writes and cleans up the temporaries beside a target. temporaryNameFor puts the
 * target's name, the process id and a random number together, and freeTemporaryName and
 * makeTemporaryFolder call it with new numbers until a name is unused. temporaryOwner takes the
 * same names apart again, so the two must change together. temporariesIn filters a folder with it,
 * and removeLeftoverFiles deletes those that isLeftover confirms. The writers take their failure
 * reasons from errno, which they clear before each call they test.
 */
#include "common/temporary_files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>
#include <string_view>

#include "common/replace_steps.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

bool isFree(const std::string& name) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as taken; so does a name
    // whose status cannot be read.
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
    // Only to tell apart a process's own temporaries, not a secret: a small
    // generator is seeded at far less cost than a Mersenne twister.
    static std::minstd_rand generator{std::random_device{}()};
    return static_cast<std::uint32_t>(generator() % 1000000000u);
}

bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The shortened form counts only for names of 252 bytes or more, since temporaryNameFor fills 255
// and gives up at most three for a split character. Hence "ab.1.2.tmp" is no temporary of "abc".
bool namesTheTarget(const std::string& prefix, const std::string& fileName, const std::string& targetName) {
    // A long name is shortened to make room for the suffix, by up to a character's bytes more.
    return prefix == targetName || (fileName.size() + 3 >= kMaxFileNameBytes && prefix.size() < targetName.size() &&
                                    targetName.compare(0, prefix.size(), prefix) == 0);
}

// Longer than any write takes.
constexpr auto kLeftoverAge = std::chrono::minutes(5);

}  // namespace

// EIO in place of 0 keeps a failure from turning into an error_code that tests as success.
std::error_code lastSystemError() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

std::string freeTemporaryName(const std::string& target) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string name = temporaryNameFor(target, temporaryNumber());
        // Nothing is created here, so the name is not reserved.
        if (isFree(name)) {
            return name;
        }
    }
    return {};
}

fs::path makeTemporaryFolder(const std::string& target) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const fs::path candidate = temporaryNameFor(target, temporaryNumber());
        std::error_code ec;
        // create_directory returns false without an error when the folder exists already, so only
        // a folder made by this call is handed out.
        if (fs::create_directory(candidate, ec) && !ec) {
            return candidate;
        }
    }
    return {};
}

// Takes over file and closes it on every path. The tests of ok below keep a later flush or close
// failure from replacing the first reason.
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
    // Closing can be the first call to report a failed write, so its result counts too.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        reason = lastSystemError();
    }
    return ok;
}

bool writeNewFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::error_code& reason) {
    errno = 0;
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) {
        reason = lastSystemError();
        return false;
    }
    return writeWhole(file, bytes, reason);
}

// An owner that is 0, this process or still running proves nothing, as ids are reused, so the
// file's age decides. When the age cannot be read, the file is kept.
bool isLeftover(const fs::path& path, std::uint32_t owner) {
    if (owner != 0 && owner != currentProcessId() && !processIsRunning(owner)) {
        return true;
    }
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    return !ec && fs::file_time_type::clock::now() - written > kLeftoverAge;
}

std::vector<std::pair<fs::path, std::uint32_t>> temporariesIn(const fs::path& folder, const std::string& targetName,
                                                               fs::file_type kind) {
    std::vector<std::pair<fs::path, std::uint32_t>> found;
    for (const FolderEntry& entry : folderEntriesEndingIn(folder.string(), ".tmp")) {
        if (entry.type != kind) {
            continue;
        }
        if (const auto owner = temporaryOwner(entry.name, targetName)) {
            found.emplace_back(folder / entry.name, *owner);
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

std::optional<std::uint32_t> temporaryOwner(const std::string& fileName, const std::string& targetName) {
    constexpr std::string_view kSuffix = ".tmp";
    if (fileName.size() <= kSuffix.size() ||
        fileName.compare(fileName.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
        return std::nullopt;
    }
    // Read from the right, because the target's name may hold dots itself: "a.b.123.45.tmp" gives
    // number 45, owner 123 and target "a.b".
    const std::string body = fileName.substr(0, fileName.size() - kSuffix.size());
    const std::size_t numberAt = body.rfind('.');
    if (numberAt == std::string::npos || !allDigits(body.substr(numberAt + 1))) {
        return std::nullopt;
    }
    const std::string rest = body.substr(0, numberAt);
    const std::size_t ownerAt = rest.rfind('.');
    // The dot and at most ten digits, enough for any 32-bit id, which keeps stoull from throwing.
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
        // The suffix ".1234.56.tmp" has 12 bytes and leaves 243 for the name. At its longest it
        // has 26, so this cannot go below zero.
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

}  // namespace morvane
