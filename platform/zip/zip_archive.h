#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

struct ArchiveEntry {
    std::string name;  // the path inside the archive, '/' separated
    const std::vector<std::uint8_t>* bytes = nullptr;
};

// A zip archive (a pk3) of the entries, in this order, in memory. Nothing,
// with the reason in error, where it cannot be made.
std::optional<std::vector<std::uint8_t>> zipArchiveBytes(const std::vector<ArchiveEntry>& entries, std::string* error);

// Why this build cannot make zip archives, or nothing when it can.
std::optional<std::string> zipArchivesUnavailable();

}  // namespace morvane
