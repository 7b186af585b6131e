#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "glyphs/glyph.h"

namespace morvane {

// PackBits packets for one row of n >= 1 bytes, appended to out. Which of the
// valid encodings comes out is fixed, so equal glyphs give equal files.
void encodeRow(const std::uint8_t* row, std::size_t n, std::vector<std::uint8_t>& out);

// Every row of the glyph, top to bottom; no packet spans two rows.
void encodeGlyph(const Glyph& glyph, std::vector<std::uint8_t>& out);

}  // namespace morvane
