#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glyphs/code_page_characters.h"

namespace morvane {

// "U+0041", four or more upper-case hex digits.
std::string codePointLabel(char32_t character);
// The character as UTF-8.
std::string utf8Of(char32_t character);

// "0x41 'A'" for printable ASCII, else "0xC0".
std::string codeName(std::uint8_t code);
// Codes in ascending order as a list with runs of three or more as ranges:
// "0x30..0x39, 0x41 'A', 0xC0..0xFF".
std::string codeList(const std::vector<std::uint8_t>& codes);

}  // namespace morvane
