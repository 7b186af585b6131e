#include <windows.h>

#include "cli/code_points.h"

namespace morvane {

std::optional<CodePageCharacters> charactersOfCodePage(std::uint32_t codePage) {
    // Each byte as DrawTextA reads it in that code page; a byte that does not
    // convert on its own (a lead byte, an unknown code page) stands for nothing.
    CodePageCharacters result;
    bool any = false;
    for (int byte = 0; byte < 256; ++byte) {
        const char text = static_cast<char>(byte);
        wchar_t wide = 0;
        if (::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &text, 1, &wide, 1) == 1) {
            result.characters[static_cast<std::size_t>(byte)] = static_cast<char32_t>(wide);
            any = true;
        }
    }
    if (!any) {
        return std::nullopt;
    }
    result.name = "code page " + std::to_string(codePage);
    return result;
}

}  // namespace morvane
