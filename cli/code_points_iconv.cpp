#include "cli/code_points.h"
#include "platform/freetype/code_page.h"

namespace morvane {
namespace {

std::optional<CodePageCharacters> charactersOf(const CodePageTable& table, std::string name) {
    CodePageCharacters result;
    bool any = false;
    for (int byte = 0; byte < 256; ++byte) {
        result.characters[byte] = table.characters[byte];
        any = any || table.characters[byte].has_value();
    }
    if (!any) {
        return std::nullopt;
    }
    result.name = std::move(name);
    return result;
}

}  // namespace

std::optional<CodePageCharacters> charactersOfRequest(const FontRequest& request) {
    // The very table the FreeType surface draws the bytes through.
    const std::uint32_t codePage = codePageForCharset(request.charset, request.ansiCodePage);
    return charactersOf(codePageTable(request.charset, request.ansiCodePage),
                        codePage == 0 ? std::string("the symbol character set") : "code page " + std::to_string(codePage));
}

std::optional<CodePageCharacters> charactersOfCodePage(std::uint32_t codePage) {
    // ANSI_CHARSET means whichever code page is given as the ANSI one.
    return charactersOf(codePageTable(kAnsiCharset, codePage), "code page " + std::to_string(codePage));
}

std::optional<std::string> folderFontsUnavailable() { return std::nullopt; }

}  // namespace morvane
