#include "builder/font_output.h"

#include "builder/font_builder.h"
#include "glyphs/character_set.h"

namespace morvane {

FontJobResult buildAndWriteFont(TextSurface& surface, const FontJob& job,
                                const std::function<bool(const GlyphFont&)>& beforeWrite) {
    FontJobResult result;
    const auto& unicode = job.unicodeCharacters;
    result.sizeCheck = unicode ? checkBuildSizeOfCharacters(surface, *unicode, job.cellBounds)
                               : checkBuildSize(surface, job.characters, job.cellBounds);
    if (result.sizeCheck.refusal) {
        return result;
    }
    result.font = unicode ? buildFontOfCharacters(surface, job.chain, *unicode, job.codePage, job.kerning)
                          : buildFont(surface, job.chain, job.characters, job.kerning);
    if (!result.font) {
        // With usable characters, only a surface that could not grow to a cell stops the build.
        if (unicode || !usableCharacterSet(job.characters).empty()) {
            result.sizeCheck.refusal = BuildRefusal::tooMuchMemory;
            return result;
        }
        result.formatError = Fon2Error::noGlyphs;
        return result;
    }
    if ((beforeWrite && !beforeWrite(*result.font)) || job.fileName.empty()) {
        return result;
    }
    result.formatError = fon2Problem(*result.font);
    if (result.formatError) {
        return result;
    }
    // A complete temporary, then a rename (a device or FIFO is written
    // into), so a failed write leaves any previous file as it was.
    AtomicFileError error{};
    result.written = replaceFile(job.fileName, fon2Bytes(*result.font), &error, &result.writeReason);
    if (!result.written) {
        result.fileError = error;
    }
    return result;
}

}  // namespace morvane
