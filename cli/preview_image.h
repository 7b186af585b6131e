#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glyphs/glyph_font.h"

namespace morvane {

// A preview that would need more memory than this is refused.
inline constexpr std::uint64_t kMaxPreviewBytes = std::uint64_t{256} << 20;

// The font's glyph sheet painted as the program's preview paints it, over
// the extent it covers, as PNG bytes; with a scale above 1 every pixel as a
// scale x scale square.
std::optional<std::vector<std::uint8_t>> previewPng(const GlyphFont& font, std::string* error,
                                                    std::int32_t scale = 1);

}  // namespace morvane
