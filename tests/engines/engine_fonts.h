#pragma once

#include <cstdint>
#include <map>

#include "glyphs/glyph_font.h"

namespace morvane::testing {

// A font as a reader gives it: codes first..last, the given widths (absent
// codes 0), every glyph filled with one shade, the game palette.
inline GlyphFont fontWithWidths(std::uint8_t first, std::uint8_t last, const std::map<std::uint8_t, std::uint16_t>& widths,
                                std::uint16_t height = 25, std::int16_t kerning = 0, std::uint8_t shade = 80) {
    GlyphFont font;
    font.height = height;
    font.fon2 = Fon2Header{first, last, false, 0, static_cast<std::uint8_t>(kerning != 0 ? 1 : 0)};
    font.kerning = kerning;
    for (unsigned code = first; code <= last; ++code) {
        const auto found = widths.find(static_cast<std::uint8_t>(code));
        const std::uint16_t width = found == widths.end() ? 0 : found->second;
        if (width != 0) {
            const auto byte = static_cast<std::uint8_t>(code);
            font.glyphs.push_back(
                Glyph{byte, byte, height, width, std::vector<std::uint8_t>(std::size_t{width} * height, shade)});
        }
    }
    return font;
}

}  // namespace morvane::testing
