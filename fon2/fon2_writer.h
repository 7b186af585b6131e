#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "glyphs/glyph_font.h"

namespace morvane {

enum class Fon2Error {
    noGlyphs,           // FON2 needs at least one character
    glyphCountMismatch, // chars and glyphs differ in number, or a glyph's pixels in size
    codesNotAscending,  // a repeated or unsorted code: one width per code
    emptyGlyph,         // a glyph without rows or columns
    unevenHeights,      // one height for the whole font
    heightTooLarge,     // heights and widths are 16-bit
    widthTooLarge,
    cannotCreate,       // the temporary file beside the target could not be made
    cannotWrite,
    targetReadOnly,     // the existing file is read-only and is left alone
    cannotReplace,
    targetIsFolder,     // a folder stands at the file's name
};

// A short English description, for logs and the command line.
const char* describeFon2Error(Fon2Error error);

// Why FON2 cannot hold the font, or nothing when it can.
std::optional<Fon2Error> fon2Problem(const GlyphFont& font);

// The whole file in memory. The font must be one that fon2Problem accepts.
std::vector<std::uint8_t> fon2Bytes(const GlyphFont& font);

// Writes the font to fileName as an AtomicFile replaces a file (a complete
// temporary, then a rename; a device or FIFO is written into), so a failed
// write leaves any previous file as it was. Returns false (the error, and in
// reason what the system said, when it said something) when nothing was
// written.
bool writeFon2(const GlyphFont& font, const std::string& fileName, Fon2Error* error = nullptr,
               std::error_code* reason = nullptr);

}  // namespace morvane
