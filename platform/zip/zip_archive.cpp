/*
 * Builds a zip archive in one byte vector. zipArchiveBytes goes over the entries twice: first it
 * compresses each one with packed and appends its local header, name and data, then it writes the
 * central directory from the sizes, CRCs and offsets kept in the PackedEntry list, and closes with
 * the end record. putCommon writes the fields both kinds of header share, so that they agree. The
 * fields are 16 or 32 bits wide, and values are tested against those limits before the archive is
 * returned.
 */
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/zip/zip_archive.h"

namespace morvane {
namespace {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kVersion = 20;         // 2.0: deflate
constexpr std::uint16_t kUtf8Names = 0x0800;   // general-purpose flag bit 11
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01: an archive depends on its entries alone
// The largest size or offset a 32-bit field can hold.
constexpr std::uint64_t kMost32 = std::numeric_limits<std::uint32_t>::max();

// What the first pass learns about an entry and the directory needs again later. It lies at the
// same index as its ArchiveEntry.
struct PackedEntry {
    std::uint16_t method = kStored;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    std::uint32_t packedSize = 0;
    std::vector<std::uint8_t> deflated;  // empty when stored, and once written
    std::uint32_t offset = 0;             // of its local header
};

// Appends the low 16 bits, low byte first, and drops higher ones, so callers check the range
// beforehand.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first, which makes the whole value little-endian: 0x04034B50 is written as 50 4B 03 04,
// the letters PK and then 3 and 4.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Raw deflate (no zlib header), as zip's method 8 holds it; nothing when
// zlib fails.
std::optional<std::vector<std::uint8_t>> deflated(const std::vector<std::uint8_t>& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    // deflateBound gives the largest size the result can have with these settings, so one call
    // with Z_FINISH has room to complete.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the buffer down to the bytes written. total_out is read before deflateEnd closes the
    // stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

// Fills in everything in entry but the offset, which is known only once the entry is about to be
// written. The CRC and size describe the original bytes whether or not they end up deflated.
bool packed(const std::vector<std::uint8_t>& bytes, PackedEntry& entry) {
    entry.size = static_cast<std::uint32_t>(bytes.size());
    entry.crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
    auto smaller = deflated(bytes);
    if (!smaller) {
        return false;
    }
    // Equal size counts as no gain, so the entry stays stored. An empty entry is stored too, since
    // even an empty deflate stream takes some bytes.
    if (smaller->size() < bytes.size()) {
        entry.method = kDeflated;
        entry.deflated = std::move(*smaller);
    }
    entry.packedSize = entry.method == kDeflated ? static_cast<std::uint32_t>(entry.deflated.size()) : entry.size;
    return true;
}

// What the local header and the central directory's record share, from the
// version needed to the name's length.
void putCommon(std::vector<std::uint8_t>& out, const ArchiveEntry& entry, const PackedEntry& packedEntry) {
    // The flag marks the name as UTF-8. It is set only when a byte has its top bit on, as plain
    // ASCII reads the same without it.
    const bool ascii = std::all_of(entry.name.begin(), entry.name.end(), [](char c) { return (c & 0x80) == 0; });
    put16(out, kVersion);
    put16(out, ascii ? 0 : kUtf8Names);
    put16(out, packedEntry.method);
    put16(out, 0);  // time
    put16(out, kDosDate);
    put32(out, packedEntry.crc);
    put32(out, packedEntry.packedSize);
    put32(out, packedEntry.size);
    put16(out, static_cast<std::uint32_t>(entry.name.size()));
}

std::optional<std::vector<std::uint8_t>> failWith(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = "cannot make the zip archive: " + message;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> zipArchiveBytes(const std::vector<ArchiveEntry>& entries, std::string* error) {
    // The end record counts entries in 16 bits.
    if (entries.size() > 0xFFFF) {
        return failWith(error, "more than 65535 entries");
    }
    std::vector<std::uint8_t> out;
    std::vector<PackedEntry> packedEntries(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ArchiveEntry& entry = entries[i];
        PackedEntry& packedEntry = packedEntries[i];
        // entry.bytes is dereferenced here without a test, so every entry must point to a vector
        // that lives through the call.
        if (entry.name.empty() || entry.name.size() > 0xFFFF || entry.bytes->size() > kMost32) {
            return failWith(error, entry.name + ": a name or a size zip cannot hold");
        }
        if (!packed(*entry.bytes, packedEntry)) {
            return failWith(error, entry.name + ": zlib cannot compress it");
        }
        // Tested before the cast below, which would otherwise cut the offset short. An entry may
        // start below the limit and end above it; the next entry or the check after the directory
        // then catches that.
        if (out.size() > kMost32) {
            return failWith(error, "larger than 4 GiB");
        }
        packedEntry.offset = static_cast<std::uint32_t>(out.size());
        put32(out, 0x04034B50);
        putCommon(out, entry, packedEntry);
        put16(out, 0);  // no extra field
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        const std::vector<std::uint8_t>& data = packedEntry.method == kDeflated ? packedEntry.deflated : *entry.bytes;
        out.insert(out.end(), data.begin(), data.end());
        // The data is in out now, so the compressed copy is freed at once rather than held for all
        // entries until the end.
        packedEntry.deflated = {};
    }
    const std::uint64_t directoryOffset = out.size();
    // Runs in the order of the first pass, so each record gets the offset of its own local header.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        put32(out, 0x02014B50);
        put16(out, kVersion);  // made by: MS-DOS attributes, version 2.0
        putCommon(out, entries[i], packedEntries[i]);
        put16(out, 0);  // extra field
        put16(out, 0);  // comment
        put16(out, 0);  // disk
        put16(out, 0);  // internal attributes
        put32(out, 0);  // external attributes
        put32(out, packedEntries[i].offset);
        out.insert(out.end(), entries[i].name.begin(), entries[i].name.end());
    }
    const std::uint64_t directorySize = out.size() - directoryOffset;
    // Both values go into 32-bit fields of the end record, so the archive is given up here rather
    // than written with shortened ones.
    if (directoryOffset > kMost32 || directorySize > kMost32) {
        return failWith(error, "larger than 4 GiB");
    }
    put32(out, 0x06054B50);
    put16(out, 0);  // this disk
    put16(out, 0);  // the directory's disk
    // The count is written twice, for this disk and for the whole archive. They are equal as there
    // is only one disk.
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directorySize));
    put32(out, static_cast<std::uint32_t>(directoryOffset));
    put16(out, 0);  // comment
    return out;
}

}  // namespace morvane
