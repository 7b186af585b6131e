#include "cli/engine_report.h"

#include "builder/build_limits.h"
#include "engines/load_faults.h"
#include "fon2/fon2_reader.h"

namespace morvane {

void printEngineWarnings(const GlyphFont& font, const std::optional<CodePageCharacters>& codePage, std::ostream& out,
                         bool withStanding) {
    for (const EngineWarning& warning : engineWarnings(font, codePage)) {
        if (withStanding || !warning.standing) {
            out << warningLine(warning) << "\n";
        }
    }
}

void printLoadWarnings(const std::string& bytes, const std::optional<CodePageCharacters>& codePage, std::ostream& out) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const LoadCheck check = checkLoading(data, bytes.size());
    for (const EngineWarning& warning : check.warnings) {
        out << warningLine(warning) << "\n";
    }
    if (check.glyphDataEnd != 0) {
        if (const auto font = readFon2(data, check.glyphDataEnd, kGlyphByteBudget)) {
            printEngineWarnings(*font, codePage, out);
        }
    }
}

}  // namespace morvane
