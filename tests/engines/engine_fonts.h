#pragma once

#include <cstdint>
#include <map>

#include "fon2/fon2_reader.h"
#include "fon2/game_palette.h"

namespace morvane::testing {

// A font as a reader gives it: codes first..last, the given widths (absent
// codes 0), every glyph filled with one shade, the game palette.
inline Fon2File fontWithWidths(std::uint8_t first, std::uint8_t last, const std::map<std::uint8_t, std::uint16_t>& widths,
                               std::uint16_t height = 25, std::int16_t kerning = 0, std::uint8_t shade = 80) {
    Fon2File font;
    font.height = height;
    font.firstCode = first;
    font.lastCode = last;
    font.paletteSize = 255;
    font.flags = kerning != 0 ? 1 : 0;
    font.kerning = kerning;
    font.palette.assign(kGamePalette.begin(), kGamePalette.end());
    for (unsigned code = first; code <= last; ++code) {
        const auto found = widths.find(static_cast<std::uint8_t>(code));
        const std::uint16_t width = found == widths.end() ? 0 : found->second;
        font.widths.push_back(width);
        if (width != 0) {
            font.glyphs.push_back({static_cast<std::uint8_t>(code), width,
                                   std::vector<std::uint8_t>(std::size_t{width} * height, shade)});
        }
    }
    return font;
}

}  // namespace morvane::testing
