/*
 * Builds a table with one entry per byte by having Windows convert each byte on its own.
 */
#include <windows.h>

#include "cli/code_page_bytes.h"

namespace morvane {

std::optional<ByteCharacters> codePageCharacters(std::uint32_t codePage) {
    if (codePage == 0 || !::IsValidCodePage(codePage)) {
        return std::nullopt;
    }
    ByteCharacters characters;
    for (std::size_t byte = 0; byte < characters.size(); ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out[2] = {};
        // A byte that is no character alone leaves its entry unset, as 0x80 does in UTF-8.
        if (::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, out, 2) == 1) {
            characters[byte] = static_cast<char32_t>(out[0]);
        }
    }
    return characters;
}

}  // namespace morvane
