#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "glyphs/glyph.h"

namespace morvane {

// PackBits packets for one row of n >= 1 bytes, appended to out. Which of the
// valid encodings comes out is fixed, so equal glyphs give equal files.
void encodeRow(const std::uint8_t* row, std::size_t n, std::vector<std::uint8_t>& out);

// Every row of the glyph, top to bottom; no packet spans two rows. A packed
// glyph gives its packets as they are.
void encodeGlyph(const Glyph& glyph, std::vector<std::uint8_t>& out);

// Replaces the glyph's pixels by its packets (encodeGlyph's), which hold the
// same pixels in a fraction of the memory: a built font keeps its glyphs
// this way. A glyph that is already packed, or whose pixels do not match its
// size, is left as it is.
void packGlyph(Glyph& glyph);

// The packed glyph's pixels, row-major, height * width bytes; nothing when
// the packets do not give exactly that many.
std::vector<std::uint8_t> unpackedPixels(const Glyph& glyph);

}  // namespace morvane
