#include "common/bounded_read.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace morvane {

BoundedRead readFileUpTo(const std::string& fileName, std::uint64_t maxBytes) {
    BoundedRead read;
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    // fopen opens a folder on Linux and only its first read fails.
    if (!ec && std::filesystem::is_directory(status)) {
        read.status = ReadStatus::isFolder;
        return read;
    }
    if (!ec && std::filesystem::is_regular_file(status)) {
        const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
        if (!ec && size > maxBytes) {
            read.status = ReadStatus::tooLarge;
            return read;
        }
    }
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        return read;
    }
    char buffer[65536];
    // One byte past the bound tells "too large".
    std::uint64_t room = maxBytes == UINT64_MAX ? maxBytes : maxBytes + 1;
    std::size_t got = 0;
    while (room > 0 && (got = std::fread(buffer, 1, static_cast<std::size_t>(std::min<std::uint64_t>(room, sizeof buffer)),
                                         file)) > 0) {
        read.bytes.append(buffer, got);
        room -= got;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || read.bytes.size() > maxBytes) {
        read.status = failed ? ReadStatus::cannotRead : ReadStatus::tooLarge;
        read.bytes.clear();
        read.bytes.shrink_to_fit();
        return read;
    }
    read.status = ReadStatus::ok;
    return read;
}

std::string describeReadFailure(ReadStatus status, const std::string& what, std::uint64_t bound,
                                const std::string& boundReason) {
    switch (status) {
        case ReadStatus::isFolder: return what + " is a folder, not a file";
        case ReadStatus::tooLarge: return what + " is larger than " + byteCountText(bound) + ", " + boundReason;
        case ReadStatus::ok:
        case ReadStatus::cannotOpen:
        case ReadStatus::cannotRead: break;
    }
    return "cannot read " + what;
}

std::string byteCountText(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    constexpr std::uint64_t kKiB = std::uint64_t{1} << 10;
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    if (bytes >= kKiB && bytes < kMiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    if (bytes >= kMiB) {
        return std::to_string(bytes) + " bytes (about " + std::to_string((bytes + kMiB / 2) / kMiB) + " MiB)";
    }
    return std::to_string(bytes) + " bytes";
}

}  // namespace morvane
