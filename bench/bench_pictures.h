#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filters/border_filter.h"
#include "filters/filter_chain.h"
#include "glyphs/glyph.h"

namespace morvane::bench {

// The Border dialog's preview before filtering: a 200 x 200 glyph, a disc of
// index 83 (diameter 150) with two round holes (diameter 60).
Glyph dialogPicture();

// A stand-in for a 24-pixel bold serif glyph after shadesToIndices: a thick
// ring with anti-aliased edges, 24 rows by 20 columns.
Glyph ringGlyph();

// Rows that stress the encoder's two paths.
std::vector<std::uint8_t> alternatingRow(std::size_t n);  // 00 50 00 50 ...: all literal
std::vector<std::uint8_t> uniformRow(std::size_t n);      // one byte repeated: all repeat
std::vector<std::uint8_t> pairsRow(std::size_t n);        // 50 50 60 60 ...: pairs stay literal

// Weights that are all non-zero, so every open neighbour costs an addition.
void setBusyKernel(BorderFilter& filter);

// The chain of the large build: a Border filter with the busy weights, then
// a Threshold filter with its defaults, both for every character.
FilterChain borderAndThreshold();

// Every code 1..255: the large build's character set.
std::string allCodes();

}  // namespace morvane::bench
