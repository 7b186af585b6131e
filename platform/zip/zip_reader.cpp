/*
 * Reads zip archives held in memory in two steps. zipDirectory finds the end record, walks the
 * central directory and returns one ZipEntry per file without unpacking anything. zipEntryBytes
 * then takes such an entry with the same archive bytes, finds its data through the local header,
 * unpacks it and checks the CRC. Offsets and lengths come from the file, so fits tests a range
 * before le16 or le32 reads in it.
 */
#include "platform/zip/zip_reader.h"

#include "platform/zip/inflate.h"

#include <zlib.h>

#include <limits>

namespace morvane {
namespace {

constexpr std::uint32_t kEndOfDirectorySignature = 0x06054B50;
constexpr std::uint32_t kDirectoryEntrySignature = 0x02014B50;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
// The fixed part of each record. Names, extra fields and comments of varying length follow it.
constexpr std::size_t kEndOfDirectoryBytes = 22;
constexpr std::size_t kDirectoryEntryBytes = 46;
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kEncryptedFlag = 1;

// Reads without a bounds check, so the caller must know that at + 1 lies inside.
std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(le16(bytes, at)) | static_cast<std::uint32_t>(le16(bytes, at + 2)) << 16;
}

// Whether [at, at + length) lies inside the archive.
bool fits(std::span<const std::uint8_t> archive, std::uint64_t at, std::uint64_t length) {
    // Compares by subtraction, since at + length could wrap around for large values. The first
    // test keeps the subtraction from going below zero.
    return at <= archive.size() && length <= archive.size() - at;
}

// The end-of-directory record, searched from the end past a comment of at most 64 KiB.
std::optional<std::size_t> endOfDirectory(std::span<const std::uint8_t> archive) {
    if (archive.size() < kEndOfDirectoryBytes) {
        return std::nullopt;
    }
    const std::size_t last = archive.size() - kEndOfDirectoryBytes;
    const std::size_t first = last > kLongestComment ? last - kLongestComment : 0;
    // Counts down with the decrement inside the test, so that position 0 is tried as well. In an
    // archive of 22 bytes last and first are both 0, and at goes from 1 to 0 for the single try.
    for (std::size_t at = last + 1; at-- > first;) {
        // The comment length must lead exactly to the end of the archive, which passes over most
        // signature bytes that merely happen to occur in a comment or in data.
        if (le32(archive, at) == kEndOfDirectorySignature && at + kEndOfDirectoryBytes + le16(archive, at + 20) == archive.size()) {
            return at;
        }
    }
    return std::nullopt;
}

bool failWith(std::string* error, const std::string& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

}  // namespace

std::optional<std::vector<ZipEntry>> zipDirectory(std::span<const std::uint8_t> archive, std::string* error) {
    const auto end = endOfDirectory(archive);
    if (!end) {
        failWith(error, "not a zip archive (no end-of-directory record)");
        return std::nullopt;
    }
    const std::size_t count = le16(archive, *end + 10);
    const std::uint64_t directorySize = le32(archive, *end + 12);
    std::uint64_t at = le32(archive, *end + 16);
    // An archive in one part has disk number 0 and the same entry count for this disk as in total.
    // The directory's range is tested before the first record is read.
    if (le16(archive, *end + 4) != 0 || le16(archive, *end + 8) != count || !fits(archive, at, directorySize)) {
        failWith(error, "a damaged or multi-part zip archive (its directory lies outside the file)");
        return std::nullopt;
    }
    std::vector<ZipEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The fixed part must fit before its fields are read, and the name and trailing fields are
        // tested once their lengths are known. Messages count entries from 1.
        if (!fits(archive, at, kDirectoryEntryBytes) || le32(archive, at) != kDirectoryEntrySignature) {
            failWith(error, "a damaged zip archive (directory entry " + std::to_string(i + 1) + " is cut or missing)");
            return std::nullopt;
        }
        const std::size_t nameLength = le16(archive, at + 28);
        // The extra field and the comment are not used, but their lengths are needed to find the
        // next record.
        const std::size_t skipped = std::size_t{le16(archive, at + 30)} + le16(archive, at + 32);
        if (!fits(archive, at + kDirectoryEntryBytes, nameLength + skipped)) {
            failWith(error, "a damaged zip archive (directory entry " + std::to_string(i + 1) + " runs past the file)");
            return std::nullopt;
        }
        ZipEntry entry;
        const auto* name = reinterpret_cast<const char*>(archive.data() + at + kDirectoryEntryBytes);
        entry.name.assign(name, nameLength);
        entry.method = le16(archive, at + 10);
        entry.crc = le32(archive, at + 16);
        entry.compressedSize = le32(archive, at + 20);
        entry.size = le32(archive, at + 24);
        entry.localHeaderOffset = le32(archive, at + 42);
        if ((le16(archive, at + 8) & kEncryptedFlag) != 0) {
            // No supported method has this number, so zipEntryBytes turns the entry down while the
            // rest of the archive can still be listed and read.
            entry.method = 0xFFFF;  // refused when read
        }
        entries.push_back(std::move(entry));
        at += kDirectoryEntryBytes + nameLength + skipped;
    }
    return entries;
}

std::optional<std::vector<std::uint8_t>> zipEntryBytes(std::span<const std::uint8_t> archive, const ZipEntry& entry,
                                                       std::uint64_t maxBytes, std::string* error) {
    const std::string what = entry.name + " in the archive";
    if (entry.method != 0 && entry.method != 8) {
        failWith(error, what + " is encrypted or packed in a way not read here (only stored and deflated)");
        return std::nullopt;
    }
    // Tested before the output is allocated, because the size is only what the directory claims.
    // The second limit keeps it within the counters zlib uses.
    if (entry.size > maxBytes || entry.size > std::numeric_limits<uInt>::max()) {
        failWith(error, what + " says it holds " + std::to_string(entry.size) + " bytes, more than the " +
                            std::to_string(maxBytes) + " read here");
        return std::nullopt;
    }
    const std::uint64_t header = entry.localHeaderOffset;
    if (!fits(archive, header, kLocalHeaderBytes) || le32(archive, header) != kLocalHeaderSignature) {
        failWith(error, what + ": its local header is missing (a damaged archive)");
        return std::nullopt;
    }
    // The name and extra lengths are read from the local header, as its extra field may differ in
    // length from the directory's. With a 5-byte name and no extra field, the data starts 35 bytes
    // after the header.
    const std::uint64_t data = header + kLocalHeaderBytes + le16(archive, header + 26) + le16(archive, header + 28);
    // Stored data is copied as it is, so its two sizes must agree.
    if (!fits(archive, data, entry.compressedSize) || (entry.method == 0 && entry.compressedSize != entry.size)) {
        failWith(error, what + ": its data runs past the end of the archive (a damaged archive)");
        return std::nullopt;
    }
    const auto packed = archive.subspan(static_cast<std::size_t>(data), static_cast<std::size_t>(entry.compressedSize));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry.size));
    if (entry.method == 0) {
        bytes.assign(packed.begin(), packed.end());
    } else if (!bytes.empty() && !inflateExactly(packed, DeflateFraming::raw, bytes)) {
        failWith(error, what + ": its deflated data is damaged or not of the size the directory gives");
        return std::nullopt;
    }
    // Checked on the unpacked bytes against the directory's value, for stored entries as well,
    // where nothing else would reveal a changed byte.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size()));
    if (crc != entry.crc) {
        failWith(error, what + ": its CRC-32 does not match (a damaged archive)");
        return std::nullopt;
    }
    return bytes;
}

}  // namespace morvane
