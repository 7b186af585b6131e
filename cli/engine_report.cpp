#include "cli/engine_report.h"

#include "cli/code_page_bytes.h"

namespace morvane {

std::optional<FontCodePage> fontCodePage(std::uint32_t codePage, std::string* error) {
    const auto characters = codePageCharacters(codePage);
    if (!characters) {
        *error = "code page " + std::to_string(codePage) + " is not known here";
        return std::nullopt;
    }
    return FontCodePage{"code page " + std::to_string(codePage), *characters};
}

void printEngineWarnings(const Fon2File& font, const std::optional<FontCodePage>& codePage, std::ostream& out) {
    for (const EngineWarning& warning : engineWarnings(font, codePage)) {
        out << warningLine(warning) << "\n";
    }
}

}  // namespace morvane
