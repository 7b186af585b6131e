#include "cli/engine_report.h"

#include "builder/build_limits.h"
#include "cli/code_page_bytes.h"
#include "engines/load_faults.h"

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

void printLoadWarnings(const std::string& bytes, const std::optional<FontCodePage>& codePage, std::ostream& out) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const LoadCheck check = checkLoading(data, bytes.size());
    for (const EngineWarning& warning : check.warnings) {
        out << warningLine(warning) << "\n";
    }
    if (check.glyphDataEnd != 0) {
        if (const auto font = readFon2(data, check.glyphDataEnd, nullptr, kGlyphByteBudget)) {
            printEngineWarnings(*font, codePage, out);
        }
    }
}

}  // namespace morvane
