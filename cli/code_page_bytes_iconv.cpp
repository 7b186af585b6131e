/*
 * Looks a code page up by number and passes on just its byte table, without the name.
 */
#include "cli/code_page_bytes.h"
#include "cli/code_points.h"

namespace morvane {

std::optional<ByteCharacters> codePageCharacters(std::uint32_t codePage) {
    const auto characters = codePage != 0 ? charactersOfCodePage(codePage) : std::nullopt;
    if (!characters) {
        return std::nullopt;
    }
    return characters->characters;
}

}  // namespace morvane
