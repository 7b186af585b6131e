#include "cli/code_page_bytes.h"
#include "cli/code_points.h"

namespace morvane {

std::optional<CodePageCharacters> charactersOfCodePage(std::uint32_t codePage) {
    // Each byte as DrawTextA reads it in that code page.
    const auto characters = codePageCharacters(codePage);
    if (!characters) {
        return std::nullopt;
    }
    CodePageCharacters result;
    result.characters = *characters;
    result.name = "code page " + std::to_string(codePage);
    return result;
}

}  // namespace morvane
