#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "builder/build_limits.h"
#include "common/atomic_file.h"
#include "fon2/fon2_writer.h"
#include "glyphs/code_page_characters.h"
#include "glyphs/glyph_font.h"
#include "glyphs/text_surface.h"

namespace morvane {

struct FilterChain;

// A font to build on a surface and the file to write it to.
struct FontJob {
    std::string characters;
    // Characters given as Unicode, drawn instead of the bytes of characters;
    // each glyph keeps its byte in codePage where it has one.
    std::optional<std::vector<char32_t>> unicodeCharacters;
    CodePageCharacters codePage;
    const FilterChain* chain = nullptr;
    std::int32_t kerning = 0;
    std::string fileName;                  // empty: the font is built and not written
    std::optional<CellBounds> cellBounds;  // what the surface knows of its cells without measuring
};

// The font is kept when it was built, also when its file was not written.
struct FontJobResult {
    std::optional<GlyphFont> font;
    BuildSizeCheck sizeCheck;             // the build was refused when sizeCheck.refusal is set
    std::optional<Fon2Error> formatError;      // FON2 cannot hold the font: nothing written
    std::optional<AtomicFileError> fileError;  // not written: an earlier file is as it was
    std::error_code writeReason;               // what the system said of a failed write, if anything
    bool written = false;
};

// The one step of the program and the command line: checks the size before
// drawing (a font thousands of pixels high would make the rasteriser and the
// glyph buffers ask for gigabytes), builds the font, and writes it, replacing
// the file only with a complete one. beforeWrite, when given, sees the built
// font before the file is written; its false stops the step there (the caller
// says why).
FontJobResult buildAndWriteFont(TextSurface& surface, const FontJob& job,
                                const std::function<bool(const GlyphFont&)>& beforeWrite = {});

}  // namespace morvane
