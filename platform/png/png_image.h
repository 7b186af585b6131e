#pragma once

#include <cstdint>
#include <functional>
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

// The indices of rows [top, top + rows) of a palette picture, width bytes a
// row, or nullptr when they cannot be painted.
using PaletteBand = std::function<const std::uint8_t*(std::int32_t top, std::int32_t rows)>;
// A palette picture asked for a band of bandRows rows at a time (the last
// one fewer), so that only a band is held: the same file as encodePng of
// the whole canvas painted with these colours.
std::optional<std::vector<std::uint8_t>> encodePngInBands(std::int32_t width, std::int32_t height,
                                                          const std::vector<ColorRef>& colours, std::int32_t bandRows,
                                                          const PaletteBand& band, std::string* error);

}  // namespace morvane
