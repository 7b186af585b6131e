/*
 * Wraps one lump in a PWAD held in memory, refusing names and sizes the format cannot carry.
 * wadWithOneLump passes the name through lumpName first, then appends header, lump data and
 * directory in file order to a single vector, so the directory's offset is computed up front and
 * nothing is patched afterwards. Failures come back as an empty optional, with the reason stored
 * through error unless that pointer is null.
 */
#include "outputs/wad_file.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace morvane {
namespace {

constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kDirectoryEntryBytes = 16;
constexpr std::size_t kMaxLumpNameLength = 8;

bool isLumpNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '[' || c == ']' || c == '-' || c == '_' ||
           c == '\\';
}

// Plain ASCII arithmetic, independent of the locale: bytes above 0x7F pass through unchanged and
// isLumpNameCharacter then refuses them.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Appends the least significant byte first whatever the host's byte order: 12 becomes 0C 00 00 00.
void putInt32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

bool fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return false;
}

std::string characterName(char c) {
    // Where char is signed, the byte 0xE9 is negative and %02X would print it as FFFFFFE9 without
    // this cast.
    const auto code = static_cast<unsigned char>(c);
    char text[32];
    if (code > 0x20 && code < 0x7F) {
        std::snprintf(text, sizeof text, "\"%c\"", c);
    } else {
        std::snprintf(text, sizeof text, "the byte 0x%02X", code);
    }
    return text;
}

}  // namespace

std::optional<std::string> lumpName(std::string_view name, std::string* error) {
    if (name.empty()) {
        fail(error, "a lump name cannot be empty");
        return std::nullopt;
    }
    if (name.size() > kMaxLumpNameLength) {
        fail(error, "the lump name \"" + std::string(name) + "\" is longer than 8 characters");
        return std::nullopt;
    }
    std::string upper;
    for (char c : name) {
        upper += upperAscii(c);
        if (!isLumpNameCharacter(upper.back())) {
            fail(error, "the lump name \"" + std::string(name) + "\" holds " + characterName(c) +
                            ": a lump name takes letters A-Z, digits and [ ] - _ \\ only");
            return std::nullopt;
        }
    }
    return upper;
}

std::optional<std::vector<std::uint8_t>> wadWithOneLump(std::string_view name, std::span<const std::uint8_t> lump,
                                                        std::string* error) {
    const auto upper = lumpName(name, error);
    if (!upper) {
        return std::nullopt;
    }
    // Engines read the header's and the directory's fields as signed 32-bit
    // integers, so every offset must stay below 2^31.
    constexpr std::size_t kMaxFileBytes = std::numeric_limits<std::int32_t>::max();
    // Subtracting from the limit, rather than adding to the lump's size, keeps the comparison from
    // wrapping. The largest lump accepted is 2147483647 - 12 - 16 = 2147483619 bytes.
    if (lump.size() > kMaxFileBytes - kHeaderBytes - kDirectoryEntryBytes) {
        fail(error, "the lump of " + std::to_string(lump.size()) + " bytes is too large for a WAD file");
        return std::nullopt;
    }
    // A lump of 100 bytes puts the directory at 112. The size check above keeps this cast from
    // truncating.
    const auto directoryOffset = static_cast<std::uint32_t>(kHeaderBytes + lump.size());
    std::vector<std::uint8_t> bytes{'P', 'W', 'A', 'D'};
    bytes.reserve(kHeaderBytes + lump.size() + kDirectoryEntryBytes);
    putInt32(bytes, 1);
    putInt32(bytes, directoryOffset);
    bytes.insert(bytes.end(), lump.begin(), lump.end());
    putInt32(bytes, kHeaderBytes);
    putInt32(bytes, static_cast<std::uint32_t>(lump.size()));
    // lumpName has limited the name to 8 characters, so none is cut off here. A 4-character name
    // gets four zero bytes; one of 8 has no terminator.
    for (std::size_t i = 0; i < kMaxLumpNameLength; ++i) {
        bytes.push_back(i < upper->size() ? static_cast<std::uint8_t>((*upper)[i]) : 0);
    }
    return bytes;
}

}  // namespace morvane
