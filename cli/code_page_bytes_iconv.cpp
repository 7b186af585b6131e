#include "cli/code_page_bytes.h"
#include "glyphs/font_request.h"
#include "platform/freetype/code_page.h"

namespace morvane {

std::optional<ByteCharacters> codePageCharacters(std::uint32_t codePage) {
    if (codePage == 0) {
        return std::nullopt;
    }
    const CodePageTable& table = codePageTable(kAnsiCharset, codePage);
    ByteCharacters characters;
    bool known = false;
    for (std::size_t byte = 0; byte < characters.size(); ++byte) {
        characters[byte] = table.characters[byte];
        known = known || characters[byte].has_value();
    }
    if (!known) {
        return std::nullopt;
    }
    return characters;
}

}  // namespace morvane
