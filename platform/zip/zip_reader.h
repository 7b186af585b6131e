#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace morvane {

// One file of a zip archive as its central directory lists it.
struct ZipEntry {
    std::string name;  // the path inside the archive, '/' separated
    std::uint16_t method = 0;  // 0 stored, 8 deflated
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localHeaderOffset = 0;
};

// The entries of a zip archive (a pk3) held in memory, in directory order.
// Nothing, with the reason in error, for bytes that are no zip archive or
// whose directory runs past them: every offset and size is checked against
// the bytes before it is used.
std::optional<std::vector<ZipEntry>> zipDirectory(std::span<const std::uint8_t> archive, std::string* error);

// The bytes of one entry, stored or inflated, their CRC-32 checked. An entry
// that says it is larger than maxBytes is refused before anything is
// allocated, as is one that is encrypted or packed some other way.
std::optional<std::vector<std::uint8_t>> zipEntryBytes(std::span<const std::uint8_t> archive, const ZipEntry& entry,
                                                       std::uint64_t maxBytes, std::string* error);

}  // namespace morvane
