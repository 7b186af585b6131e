#pragma once

#include <cstdint>
#include <string>

namespace morvane {

// Character sets are byte strings of single-byte codes, ordered as unsigned bytes.

// The built-in 161 characters, ascending: 0x20..0x7E, 0xA8, 0xB8, 0xC0..0xFF.
const std::string& defaultCharacterSet();

// The most bytes a character set file may hold: a set has at most 255 codes,
// and this leaves room for repeats and line breaks many times over.
inline constexpr std::uint64_t kMaxCharsFileBytes = std::uint64_t{1} << 20;

// Every byte of the file, line breaks included; the built-in set when the
// file cannot be read as one (missing, a folder, larger than
// kMaxCharsFileBytes). An empty file gives an empty set.
std::string loadCharacterSet(const std::string& fileName = "chars.txt");

// The same bytes in ascending unsigned order, repeats kept; any length.
std::string sortCharacters(std::string characters);

// What a font can be made of: sorted, without 0 bytes and without repeats
// (FON2 has one width per code and code 0 is no character). May be empty.
std::string usableCharacterSet(std::string characters);

}  // namespace morvane
