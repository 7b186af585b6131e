#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace morvane {

// The character each byte stands for in the code page a font is drawn with
// (nothing for a byte the code page leaves undefined), and a name for it.
struct CodePageCharacters {
    std::string name;  // "code page 1251"
    std::array<std::optional<char32_t>, 256> characters{};
};

// The byte that stands for the character; the lowest where several do.
std::optional<std::uint8_t> byteForCharacter(const CodePageCharacters& codePage, char32_t character);

}  // namespace morvane
