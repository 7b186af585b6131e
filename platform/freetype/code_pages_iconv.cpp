#include "platform/code_pages.h"
#include "glyphs/font_request.h"
#include "platform/freetype/code_page.h"

namespace morvane {

std::optional<CodePageCharacters> charactersOfCodePage(std::uint32_t codePage) {
    if (codePage == 0) {
        return std::nullopt;
    }
    // ANSI_CHARSET means whichever code page is given as the ANSI one: the
    // very table the FreeType surface draws such a font's bytes through.
    const CodePageTable& table = codePageTable(kAnsiCharset, codePage);
    CodePageCharacters result;
    bool any = false;
    for (int byte = 0; byte < 256; ++byte) {
        result.characters[static_cast<std::size_t>(byte)] = table.characters[byte];
        any = any || table.characters[byte].has_value();
    }
    if (!any) {
        return std::nullopt;
    }
    result.name = "code page " + std::to_string(codePage);
    return result;
}

std::vector<std::uint32_t> knownCodePages() { return convertibleCodePages(); }

std::uint32_t codePageOfCharset(std::uint32_t charset, std::uint32_t ansiCodePage) {
    return codePageForCharset(charset, ansiCodePage);
}

}  // namespace morvane
