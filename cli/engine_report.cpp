/*
 * Prints font warnings, one line each, to a stream the caller passes in. A font can arrive as a
 * GlyphFont, as a folder font that is first written and read back, or as the raw bytes of a file.
 * The raw path finds out how far into the file the glyph data reaches and then uses the GlyphFont
 * path for that part.
 */
#include "cli/engine_report.h"

#include "builder/build_limits.h"
#include "engines/folder_font_warnings.h"
#include "engines/load_faults.h"
#include "folderfont/folder_font_reader.h"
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

void printFolderFontWarnings(const FolderFont& written, std::ostream& out, const std::vector<char32_t>& characters) {
    std::string error;
    const auto read = readBackFolderFont(written, &error);
    if (!read) {
        return;  // a folder font the export refuses to write: the build says why
    }
    const FolderFontFacts facts{read->font, read->rules, read->hasFontInf, characters};
    for (const EngineWarning& warning : folderFontWarnings(facts)) {
        out << "folder font: " << warningLine(warning) << "\n";
    }
}

void printLoadWarnings(const std::string& bytes, const std::optional<CodePageCharacters>& codePage, std::ostream& out) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const LoadCheck check = checkLoading(data, bytes.size());
    for (const EngineWarning& warning : check.warnings) {
        out << warningLine(warning) << "\n";
    }
    // Zero means there is no glyph data to go on with, so the load warnings stand alone. Otherwise
    // readFon2 is given the first glyphDataEnd bytes and never sees what follows them.
    if (check.glyphDataEnd != 0) {
        if (const auto font = readFon2(data, check.glyphDataEnd, kGlyphByteBudget)) {
            printEngineWarnings(*font, codePage, out);
        }
    }
}

}  // namespace morvane
