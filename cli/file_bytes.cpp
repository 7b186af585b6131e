#include "cli/file_bytes.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace morvane {
namespace {

bool fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

bool isReadOnly(const std::string& fileName) {
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    return !ec && std::filesystem::exists(status) &&
           (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

}  // namespace

PendingFile::~PendingFile() { discard(); }

bool PendingFile::write(const std::string& fileName, const std::vector<std::uint8_t>& bytes, std::string* error) {
    discard();
    // A rename would go past a read-only mark; honour it, as the FON2 writer does.
    if (isReadOnly(fileName)) {
        return fail(error, "cannot write " + fileName + ": the existing file is read-only");
    }
    static std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 16 && temporary_.empty(); ++attempt) {
        const std::string name = fileName + "." + std::to_string(generator() % 1000000000u) + ".tmp";
        std::error_code ec;
        if (!std::filesystem::exists(name, ec) && !ec) {
            temporary_ = name;
        }
    }
    std::FILE* file = temporary_.empty() ? nullptr : std::fopen(temporary_.c_str(), "wb");
    if (file == nullptr) {
        temporary_.clear();
        return fail(error, "cannot create a file beside " + fileName);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        discard();
        return fail(error, "cannot write " + fileName);
    }
    target_ = fileName;
    return true;
}

bool PendingFile::commit(std::string* error) {
    if (temporary_.empty()) {
        return fail(error, "nothing to write");
    }
    std::error_code ec;
    std::filesystem::rename(temporary_, target_, ec);
    if (ec) {
        discard();
        return fail(error, "cannot replace " + target_);
    }
    temporary_.clear();
    return true;
}

void PendingFile::discard() {
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        temporary_.clear();
    }
}

}  // namespace morvane
