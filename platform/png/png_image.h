#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "preview/glyph_preview.h"
#include "preview/palette_canvas.h"

namespace morvane {

// Whether this build can write PNG files at all.
bool pngSupported();

// The canvas as an 8-bit RGB PNG file, in memory.
std::optional<std::vector<std::uint8_t>> encodePng(const ImageCanvas& image, std::string* error);
// The canvas as an 8-bit palette PNG file, in memory; the canvas must not
// have overflowed.
std::optional<std::vector<std::uint8_t>> encodePng(const PaletteCanvas& image, std::string* error);

}  // namespace morvane
