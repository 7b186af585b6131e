#include "common/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace morvane {
namespace {

bool fail(AtomicFileError* error, AtomicFileError reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

bool isReadOnlyFile(const std::string& fileName) {
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    return !ec && std::filesystem::exists(status) &&
           (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

// A name beside the target that no file has yet; empty when none was found.
std::string freeTemporaryName(const std::string& target) {
    static std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = target + "." + std::to_string(generator() % 1000000000u) + ".tmp";
        std::error_code ec;
        if (!std::filesystem::exists(name, ec) && !ec) {
            return name;
        }
    }
    return {};
}

bool writeWhole(std::FILE* file, std::span<const std::uint8_t> bytes) {
    // The bytes are all in memory: one write, not one per buffer of 4 KiB.
    std::setvbuf(file, nullptr, _IONBF, 0);
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written && flushed && closed;
}

}  // namespace

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::prepare(const std::string& target, std::span<const std::uint8_t> bytes, AtomicFileError* error) {
    discard();
    // A rename would go past a read-only mark; honour it instead.
    if (isReadOnlyFile(target)) {
        return fail(error, AtomicFileError::targetReadOnly);
    }
    const std::string temporary = freeTemporaryName(target);
    std::FILE* file = temporary.empty() ? nullptr : std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return fail(error, AtomicFileError::cannotCreate);
    }
    temporary_ = temporary;
    if (!writeWhole(file, bytes)) {
        discard();
        return fail(error, AtomicFileError::cannotWrite);
    }
    target_ = target;
    return true;
}

bool AtomicFile::commit(AtomicFileError* error) {
    if (temporary_.empty()) {
        return fail(error, AtomicFileError::cannotWrite);
    }
    std::error_code ec;
    std::filesystem::rename(temporary_, target_, ec);
    if (ec) {
        discard();
        return fail(error, AtomicFileError::cannotReplace);
    }
    temporary_.clear();
    return true;
}

void AtomicFile::discard() {
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        temporary_.clear();
    }
}

bool replaceFile(const std::string& target, std::span<const std::uint8_t> bytes, AtomicFileError* error) {
    AtomicFile file;
    return file.prepare(target, bytes, error) && file.commit(error);
}

}  // namespace morvane
