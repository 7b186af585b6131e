/*
 * Converts between UTF-8 and code points and builds the labels that messages show for characters
 * and bytes. utf8Characters calls readUtf8 until the text ends, and returns nothing at all once
 * one sequence is malformed. codeList writes single codes through codeName, which in turn uses
 * byteLabel.
 */
#include "common/text.h"

#include <cstdio>

namespace morvane {

std::string codePointLabel(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC comes out as 0xE2 0x82 0xAC: four, six and six bits.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Needs pos < text.size(), as the lead byte is read unchecked. On failure pos keeps its value.
std::optional<char32_t> readUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || pos + static_cast<std::size_t>(length) > text.size()) {
        return std::nullopt;
    }
    // Keeps the lead byte's own bits: the mask is 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        character = (character << 6) | (next & 0x3F);
    }
    // The least character each length may hold: 0xC0 0x80 decodes to 0, below the 0x80 that two
    // bytes start at, and is refused.
    constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < kSmallest[length] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += static_cast<std::size_t>(length);
    return character;
}

std::optional<std::vector<char32_t>> utf8Characters(std::string_view text) {
    std::vector<char32_t> characters;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto character = readUtf8(text, pos);
        if (!character) {
            return std::nullopt;
        }
        characters.push_back(*character);
    }
    return characters;
}

std::string byteLabel(std::uint8_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

std::string codeName(std::uint8_t code) {
    if (code >= 0x21 && code <= 0x7E) {
        return byteLabel(code) + " '" + static_cast<char>(code) + "'";
    }
    return byteLabel(code);
}

std::string codeList(const std::vector<std::uint8_t>& codes) {
    std::string list;
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t end = i;
        // The sum is an int, so 0xFF + 1 is 256 and never matches a following 0x00.
        while (end + 1 < codes.size() && codes[end + 1] == codes[end] + 1) {
            ++end;
        }
        list += list.empty() ? "" : ", ";
        // A run of two stays as two entries, and i moves by one so that the second gets its own
        // turn.
        if (end - i >= 2) {
            char text[16];
            std::snprintf(text, sizeof text, "0x%02X..0x%02X", codes[i], codes[end]);
            list += text;
            i = end + 1;
        } else {
            list += codeName(codes[i]);
            ++i;
        }
    }
    return list;
}

}  // namespace morvane
