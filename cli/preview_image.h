#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glyphs/glyph_font.h"

namespace morvane {

// A preview that would need more memory than this is refused.
inline constexpr std::uint64_t kMaxPreviewBytes = std::uint64_t{256} << 20;

// The rows of a sheet painted and written at a time hold about this many bytes.
inline constexpr std::uint64_t kPreviewBandBytes = std::uint64_t{4} << 20;

// The font's glyph sheet painted as the program's preview paints it, over
// the extent it covers, as PNG bytes; with a scale above 1 every pixel as a
// scale x scale square.
std::optional<std::vector<std::uint8_t>> previewPng(const GlyphFont& font, std::string* error,
                                                    std::int32_t scale = 1,
                                                    std::uint64_t bandBytes = kPreviewBandBytes);

}  // namespace morvane
