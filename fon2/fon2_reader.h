#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

struct Fon2Glyph {
    std::uint8_t code = 0;
    std::uint16_t width = 0;
    std::vector<std::uint8_t> pixels;  // width * height palette indices, row-major
};

// A decoded FON2 file. Glyphs are listed for the codes with a non-zero width.
struct Fon2File {
    std::uint16_t height = 0;
    std::uint8_t firstCode = 0;
    std::uint8_t lastCode = 0;
    std::uint8_t constantWidth = 0;
    std::uint8_t shadingType = 0;
    std::uint8_t paletteSize = 0;  // entries - 1
    std::uint8_t flags = 0;
    std::int16_t kerning = 0;
    std::vector<std::uint16_t> widths;    // one per code, first..last
    std::vector<std::uint8_t> palette;    // 3 * (paletteSize + 1) bytes
    std::vector<Fon2Glyph> glyphs;

    std::uint16_t widthOf(std::uint8_t code) const;
};

// The largest file a font of at most glyphPixels pixels in all can take as written: the
// longest header, width table and palette, and every row at its worst
// encoding (a row of one pixel takes two bytes).
std::uint64_t largestFon2FileBytes(std::uint64_t glyphPixels);


// Decodes a whole file; nothing on a malformed one, with the reason in error.
// A file whose glyphs would take more than maxGlyphBytes pixels is refused
// before any is allocated. The bound has no default: every reader says how
// much a font it reads may hold.
std::optional<Fon2File> readFon2(const std::uint8_t* data, std::size_t size, std::uint64_t maxGlyphBytes,
                                 std::string* error = nullptr);
std::optional<Fon2File> readFon2(const std::vector<std::uint8_t>& bytes, std::uint64_t maxGlyphBytes,
                                 std::string* error = nullptr);
// The file read up to the largest size a font within maxGlyphBytes can take.
std::optional<Fon2File> readFon2File(const std::string& fileName, std::uint64_t maxGlyphBytes,
                                     std::string* error = nullptr);

}  // namespace morvane
