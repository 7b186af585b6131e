#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace morvane {

// The characters of a code page's 256 bytes; none for a byte it leaves
// undefined or that only starts a two-byte character.
using ByteCharacters = std::array<std::optional<char32_t>, 256>;

// The character each byte stands for in the code page a font's bytes are in,
// and a name for the code page in messages.
struct CodePageCharacters {
    std::string name;  // "code page 1251"
    ByteCharacters characters{};
};

// The byte that stands for the character; the lowest where several do.
std::optional<std::uint8_t> byteForCharacter(const CodePageCharacters& codePage, char32_t character);

}  // namespace morvane
