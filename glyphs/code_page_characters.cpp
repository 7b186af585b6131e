#include "glyphs/code_page_characters.h"

namespace morvane {

std::optional<std::uint8_t> byteForCharacter(const CodePageCharacters& codePage, char32_t character) {
    for (int byte = 0; byte < 256; ++byte) {
        if (codePage.characters[static_cast<std::size_t>(byte)] == character) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    // A symbol code page puts its characters at U+F020..U+F0FF; the byte's
    // own code stands for them too, as Windows converts text to CP_SYMBOL.
    if (character >= 0x20 && character <= 0xFF &&
        codePage.characters[character] == char32_t{0xF000u + character}) {
        return static_cast<std::uint8_t>(character);
    }
    return std::nullopt;
}

}  // namespace morvane
