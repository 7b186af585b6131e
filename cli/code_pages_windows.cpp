#include <windows.h>

#include "cli/code_pages.h"

namespace morvane {

std::optional<CodePageCharacters> charactersOfCodePage(std::uint32_t codePage) {
    if (codePage == 0 || (codePage != CP_SYMBOL && !::IsValidCodePage(codePage))) {
        return std::nullopt;
    }
    CodePageCharacters result;
    result.name = codePage == CP_SYMBOL ? std::string("the symbol code page") : "code page " + std::to_string(codePage);
    // Each byte as DrawTextA reads it in that code page. CP_SYMBOL takes no
    // flags: with any, the conversion fails.
    const DWORD flags = codePage == CP_SYMBOL ? 0 : MB_ERR_INVALID_CHARS;
    for (std::size_t byte = 0; byte < result.characters.size(); ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out[2] = {};
        if (::MultiByteToWideChar(codePage, flags, &in, 1, out, 2) == 1) {
            result.characters[byte] = static_cast<char32_t>(out[0]);
        }
    }
    return result;
}

}  // namespace morvane
