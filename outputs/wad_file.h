#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The lump name ZDoom 2.x and Woof read a big font from (GZDoom renames it
// BIGFONT in Doom).
inline constexpr std::string_view kDefaultFontLump = "DBIGFONT";

// The name upper-cased, or none with the reason in error: a lump name is one
// to eight characters, each an ASCII letter, a digit or one of [ ] - _ \ (the
// characters of the games' own lump names).
std::optional<std::string> lumpName(std::string_view name, std::string* error);

// A PWAD holding one lump: the 12-byte header ("PWAD", the lump count, the
// directory's offset, little-endian), the lump's bytes, then the directory
// (offset, size, name NUL-padded to 8 bytes). None, with the reason in error,
// for a bad name or a lump too large for the format's signed 32-bit offsets.
std::optional<std::vector<std::uint8_t>> wadWithOneLump(std::string_view name, std::span<const std::uint8_t> lump,
                                                        std::string* error);

}  // namespace morvane
