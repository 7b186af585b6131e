#pragma once

#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace morvane {

// The largest em size the surface scales a face to: FreeType's, which GDI
// under Wine meets too. Any height the builder does not refuse (its glyphs
// stop at 65535 pixels and 256 MiB) stays below it.
inline constexpr std::uint32_t kMaxPixelsPerEm = 0xFFFF;

// The em size GDI scales a face to for CreateFontW's height: a positive height
// is the cell height (usWinAscent + usWinDescent), a negative one the em
// height, 0 the default of 16 pixels of cell. Whole pixels, as under Wine, so
// the cell can differ from the height asked for by a pixel.
std::uint32_t pixelsPerEmForHeight(FT_Face face, std::int32_t height);

// The text metrics GDI derives from the face at its current size.
struct GdiMetrics {
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t height = 0;  // ascent + descent: the line height DrawTextA measures
    std::int32_t aveCharWidth = 0;
};

GdiMetrics gdiMetrics(FT_Face face, bool syntheticBold);

// What a monospaced face's characters advance at its current size, for
// GlyphStyle: the average width scaled to whole pixels and twice the average
// scaled; both 0 for a proportional face.
struct FixedPitchWidths {
    std::int32_t halfWidth = 0;
    std::int32_t fullWidth = 0;
};
FixedPitchWidths fixedPitchWidths(FT_Face face);

}  // namespace morvane
