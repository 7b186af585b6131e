#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// "U+0041", four or more upper-case hex digits.
std::string codePointLabel(char32_t character);
// The character as UTF-8.
std::string utf8Of(char32_t character);
// The character of UTF-8 text at pos, which moves past it; nothing for a
// malformed sequence (an overlong form, a surrogate, past U+10FFFF, cut short).
std::optional<char32_t> readUtf8(std::string_view text, std::size_t& pos);
// The characters of UTF-8 text; nothing when it is not valid UTF-8.
std::optional<std::vector<char32_t>> utf8Characters(std::string_view text);

// "0x41": two upper-case hex digits.
std::string byteLabel(std::uint8_t code);
// "0x41 'A'" for printable ASCII, else "0xC0".
std::string codeName(std::uint8_t code);
// Codes in ascending order as a list with runs of three or more as ranges:
// "0x30..0x39, 0x41 'A', 0xC0..0xFF".
std::string codeList(const std::vector<std::uint8_t>& codes);

}  // namespace morvane
