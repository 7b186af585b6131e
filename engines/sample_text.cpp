#include "engines/sample_text.h"

namespace morvane {

std::optional<std::vector<std::uint8_t>> codePageBytes(const std::vector<char32_t>& characters,
                                                       const CodePageCharacters& codePage, std::string* error) {
    std::vector<std::uint8_t> bytes;
    for (char32_t character : characters) {
        const auto found = byteForCharacter(codePage, character);
        if (!found) {
            if (error != nullptr) {
                const bool printable = character >= 0x20 && character != 0x7F && !(character >= 0x80 && character < 0xA0);
                std::string name = codePointLabel(character);
                if (printable) {
                    name += " \"";
                    name += utf8Of(character);
                    name += '"';
                }
                // Not "not in the code page": a double-byte code page (932) has the
                // character as two bytes, which ZDoom and Woof never read as one.
                *error = name + " has no single byte of its own in " + codePage.name;
            }
            return std::nullopt;
        }
        bytes.push_back(*found);
    }
    return bytes;
}

}  // namespace morvane
