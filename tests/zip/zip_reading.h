#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvane::testing {

using ZipEntries = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// An archive's entries in their order, with their bytes, as Python's zipfile
// reads them after checking every entry's CRC-32: a reader that shares no
// code with the writer. Nothing when it cannot read the archive.
std::optional<ZipEntries> readZipEntries(const std::string& fileName);

}  // namespace morvane::testing
