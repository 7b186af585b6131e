#include "cli/engine_report.h"

#include "cli/code_page_bytes.h"
#include "engines/engine_warnings.h"

namespace morvane {

bool printEngineWarnings(const Fon2File& font, std::optional<std::uint32_t> codePage, std::ostream& out,
                         std::string* error) {
    std::optional<FontCodePage> fontCodePage;
    if (codePage) {
        const auto characters = codePageCharacters(*codePage);
        if (!characters) {
            *error = "code page " + std::to_string(*codePage) + " is not known here";
            return false;
        }
        fontCodePage = FontCodePage{*codePage, *characters};
    }
    for (const EngineWarning& warning : engineWarnings(font, fontCodePage)) {
        out << warningLine(warning) << "\n";
    }
    return true;
}

}  // namespace morvane
