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

// A zip archive (a pk3) of the entries, in this order, in memory: each entry
// deflated, or stored where deflating would not make it smaller. Nothing,
// with the reason in error, where it cannot be made (an archive past what
// zip without its 64-bit extension holds).
std::optional<std::vector<std::uint8_t>> zipArchiveBytes(const std::vector<ArchiveEntry>& entries, std::string* error);

}  // namespace morvane
