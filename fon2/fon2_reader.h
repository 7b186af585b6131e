#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glyphs/code_page_characters.h"
#include "glyphs/glyph_font.h"

namespace morvane {

// The largest file a font of at most glyphPixels pixels in all can take as written: the
// longest header, width table and palette, and every row at its worst
// encoding (a row of one pixel takes two bytes).
std::uint64_t largestFon2FileBytes(std::uint64_t glyphPixels);

// Decodes a whole file into a font with its header (GlyphFont::fon2) and
// palette, one glyph for each code of non-zero width, each kept packed as the
// file's own packets (wholePixels gives its pixels); nothing on a malformed
// file, with the reason in error. A file whose glyphs would take more than
// maxGlyphBytes pixels is refused before any is allocated: every reader says
// how much a font it reads may hold. A glyph's character is its byte's in
// characters where the caller knows the code page (kNoCharacter where that
// leaves the byte without one), else the byte read as Latin-1, as GZDoom
// reads it.
std::optional<GlyphFont> readFon2(const std::uint8_t* data, std::size_t size, std::uint64_t maxGlyphBytes,
                                  std::string* error = nullptr, const ByteCharacters* characters = nullptr);
std::optional<GlyphFont> readFon2(const std::vector<std::uint8_t>& bytes, std::uint64_t maxGlyphBytes,
                                  std::string* error = nullptr, const ByteCharacters* characters = nullptr);

}  // namespace morvane
