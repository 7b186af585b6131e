#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engines/engine.h"
#include "engines/text_colors.h"

namespace morvane {

// What each pixel index of a font shows on screen in one engine and colour:
// a colour, or none where the pixel is transparent.
using PixelColors = std::array<std::optional<Rgb>, 256>;

PixelColors pixelColors(const GlyphFont& font, Engine engine, const ColorChoice& color);

struct LuminanceRange;
// GZDoom's colours for a folder font: entry 0 transparent, every other entry
// its own colour or translated over the luminance range of the pixels,
// widened to the range font.inf gives.
PixelColors folderFontColors(const GlyphFont& font, const std::optional<LuminanceRange>& widenedTo,
                             const ColorChoice& color);

// The colour the engine really draws for a choice it lacks (ZDoom has no
// colours after Cyan, Woof only normal and highlighted items, GZDoom and
// ZDoom no "highlighted"); nothing when it has the colour.
std::optional<ColorChoice> colorFallback(Engine engine, const ColorChoice& color);

// Woof draws a pixel index above the palette size in whatever colour lies past
// its table; the sample shows such pixels in this colour.
inline constexpr Rgb kWoofUnknownColor{255, 0, 255};

// The palette entry's colour; black for an entry the palette does not hold.
Rgb paletteColor(const GlyphFont& font, std::size_t entry);

// GZDoom's luminance range over entries 1..P, as bytes.
struct LuminanceRange {
    int low = 0;
    int high = 0;
    bool operator==(const LuminanceRange&) const = default;
};
LuminanceRange gzdoomLuminanceRange(const GlyphFont& font);
// A folder font's: over the opaque pixels, widened to widenedTo where given.
LuminanceRange folderFontLuminanceRange(const GlyphFont& font, const std::optional<LuminanceRange>& widenedTo);
// The ramp position GZDoom gives a pixel of that colour.
int gzdoomRampPosition(const LuminanceRange& range, const Rgb& color);
// The luminance GZDoom gives a pixel when it colours text: (77r + 143g + 37b) >> 8.
int gzdoomPixelLuminance(const Rgb& color);

// ZDoom's ramp position of a palette entry 1..P; none where it is undefined
// (the entries are all of one luminance and the shading byte is 0).
std::optional<int> zdoomRampPosition(const GlyphFont& font, std::size_t entry);

// The game-palette index ZDoom's 8-bit renderer draws for a colour
// (BestColor over entries 1..254) and the one Woof matches a colour to (0..255).
std::uint8_t zdoomGameColor(const Rgb& color);
std::uint8_t woofGameColor(const Rgb& color);
Rgb gameColor(std::uint8_t index);

// Woof's cr_bright: the game colour a highlighted item shows for each game colour.
const std::array<std::uint8_t, 256>& woofBrightTable();

}  // namespace morvane
