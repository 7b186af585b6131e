/*
 * Runs the size check, the build and the write in that order and returns at the first that stops
 * the job, so a refused size is never drawn.
 */
#include "builder/font_output.h"

#include "builder/font_builder.h"

namespace morvane {

FontJobResult buildAndWriteFont(TextSurface& surface, const FontJob& job,
                                const std::function<bool(const GlyphFont&)>& beforeWrite) {
    FontJobResult result;
    result.sizeCheck = checkBuildSize(surface, job.characters, job.cellBounds);
    if (result.sizeCheck.refusal) {
        return result;
    }
    result.font = buildFont(surface, job.chain, job.characters, job.kerning);
    if (!result.font) {
        result.writeError = Fon2Error::noGlyphs;
        return result;
    }
    // The hook comes first in the condition, so it also runs when no file is to be written.
    if ((beforeWrite && !beforeWrite(*result.font)) || job.fileName.empty()) {
        return result;
    }
    Fon2Error error{};
    result.written = writeFon2(*result.font, job.fileName, &error, &result.writeReason);
    if (!result.written) {
        result.writeError = error;
    }
    return result;
}

}  // namespace morvane
