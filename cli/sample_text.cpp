/*
 * Converts text strictly, from UTF-8 to code points and from code points to the bytes of one code
 * page. Both functions convert the whole text or return nothing, so a caller never gets a
 * shortened result; an empty text gives an empty one.
 */
#include "cli/sample_text.h"

namespace morvane {
namespace {

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::optional<std::vector<char32_t>> utf8Characters(std::string_view text) {
    std::vector<char32_t> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // 0 marks a byte that cannot lead: 0x80..0xBF are continuations, 0xC0 and 0xC1 could only
        // spell values below 0x80, and 0xF5 up lie past U+10FFFF.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                               : lead >= 0xF0 && lead <= 0xF4   ? 4
                                                                                : 0;
        if (length == 0 || text.size() - i < length) {
            return std::nullopt;
        }
        // The shift gives the masks 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4. For 0xD0 0x90,
        // 0xD0 & 0x1F is 0x10, and (0x10 << 6) | 0x10 is U+0410.
        char32_t character = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (!continuation(byte)) {
                return std::nullopt;
            }
            character = (character << 6) | (byte & 0x3F);
        }
        // Indexed by length, entry 0 unused. 0xE0 0x80 0x80 decodes to 0, below 0x800, and is
        // refused as overlong.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (character < smallest[length] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
            return std::nullopt;
        }
        characters.push_back(character);
        i += length;
    }
    return characters;
}

std::optional<std::vector<std::uint8_t>> codePageBytes(const std::vector<char32_t>& characters,
                                                       const ByteCharacters& codePage, std::uint32_t codePageNumber,
                                                       std::string* error) {
    std::vector<std::uint8_t> bytes;
    for (char32_t character : characters) {
        std::optional<std::uint8_t> found;
        // Byte 0 is not searched, and the lowest matching byte wins.
        for (std::size_t byte = 1; byte < codePage.size() && !found; ++byte) {
            if (codePage[byte] == character) {
                found = static_cast<std::uint8_t>(byte);
            }
        }
        if (!found) {
            if (error != nullptr) {
                // Control characters are named by code point alone, which keeps them out of the
                // message.
                const bool printable = character >= 0x20 && character != 0x7F && !(character >= 0x80 && character < 0xA0);
                std::string name = codePointLabel(character);
                if (printable) {
                    name += " \"";
                    name += utf8Of(character);
                    name += '"';
                }
                *error = name + " is not a character of code page " + std::to_string(codePageNumber);
            }
            return std::nullopt;
        }
        bytes.push_back(*found);
    }
    return bytes;
}

}  // namespace morvane
