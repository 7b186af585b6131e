#include "engines/pixel_colors.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "glyphs/game_palette.h"

namespace morvane {
namespace {

// v_font.cpp:FixupPalette:525: the luminance of an entry in doubles, evaluated left to right.
double paletteEntryLuminance(const Rgb& c) { return c.r * 0.299 + c.g * 0.587 + c.b * 0.114; }

std::int64_t squaredDistance(const Rgb& a, const Rgb& b) {
    const std::int64_t dr = a.r - b.r;
    const std::int64_t dg = a.g - b.g;
    const std::int64_t db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

std::uint8_t nearestGameColor(const Rgb& color, int first, int last) {
    int best = first;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (int k = first; k <= last; ++k) {
        const std::int64_t distance = squaredDistance(color, gameColor(static_cast<std::uint8_t>(k)));
        if (distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// V_ApplyLuminosityTranslation:670, step 4: shades outside the range darken or brighten the ramp's colour.
Rgb gzdoomTranslated(const LuminanceRange& range, const Rgb& pixel, const TextColor& color) {
    const int l = gzdoomPixelLuminance(pixel);
    Rgb c = rampColor(color.gzdoom, gzdoomRampPosition(range, pixel));
    auto scale = [](std::uint8_t channel, int by, int over) {
        return static_cast<std::uint8_t>(std::min(255, channel * by / over));
    };
    if (l < range.low && range.low != 0) {
        c = Rgb{scale(c.r, l, range.low), scale(c.g, l, range.low), scale(c.b, l, range.low)};
    } else if (l > range.high && range.high != 0) {
        c = Rgb{scale(c.r, l, range.high), scale(c.g, l, range.high), scale(c.b, l, range.high)};
    }
    return c;
}

// GZDoom draws in true colour: the file's own colours, or the translated ones
// (fontchars.cpp:CreatePalettedPixels: an index above P counts as P).
PixelColors gzdoomColors(const GlyphFont& font, const ColorChoice& choice) {
    PixelColors colors{};
    const LuminanceRange range = gzdoomLuminanceRange(font);
    const TextColor& color = stockTextColors()[choice.stock];
    for (std::size_t index = 1; index < colors.size(); ++index) {
        const std::size_t entry = std::min(index, paletteSize(font));
        if (entry == 0) {
            continue;
        }
        const Rgb rgb = paletteColor(font, entry);
        colors[index] = color.gzdoom.empty() ? rgb : gzdoomTranslated(range, rgb, color);
    }
    return colors;
}

// ZDoom's 8-bit renderer draws the game colour nearest to the translation
// (v_font.cpp:BuildTranslations:658, v_palette.cpp:BestColor:109).
PixelColors zdoomColors(const GlyphFont& font, const ColorChoice& choice) {
    PixelColors colors{};
    const TextColor& color = stockTextColors()[choice.stock];
    for (std::size_t index = 1; index < colors.size(); ++index) {
        const std::size_t entry = std::min(index, paletteSize(font));  // v_font.cpp:MakeTexture:1809
        if (entry == 0) {
            continue;
        }
        Rgb rgb = paletteColor(font, entry);
        if (!color.zdoom.empty()) {
            const auto position = zdoomRampPosition(font, entry);
            // Z1: NaN positions, measured as every colour's darkest stop, Yellow (204,0,0).
            rgb = position ? rampColor(color.zdoom, *position)
                           : (std::string(color.name) == "Yellow" ? Rgb{204, 0, 0} : color.zdoom.front().from);
        }
        colors[index] = gameColor(zdoomGameColor(rgb));
    }
    return colors;
}

// Woof matches every file entry to the game palette at load; a pixel whose
// match is entry 0's is the colour key (mn_font.c:118).
PixelColors woofColors(const GlyphFont& font, const ColorChoice& choice) {
    PixelColors colors{};
    const std::uint8_t key = woofGameColor(paletteColor(font, 0));
    for (std::size_t index = 0; index < colors.size(); ++index) {
        if (index > paletteSize(font)) {
            colors[index] = kWoofUnknownColor;
            continue;
        }
        const std::uint8_t matched = woofGameColor(paletteColor(font, index));
        if (matched == key) {
            continue;
        }
        colors[index] = gameColor(choice.highlighted ? woofBrightTable()[matched] : matched);
    }
    return colors;
}

}  // namespace

Rgb paletteColor(const GlyphFont& font, std::size_t entry) {
    if (font.palette.size() < 3 * entry + 3) {
        return {};
    }
    return Rgb{font.palette[3 * entry], font.palette[3 * entry + 1], font.palette[3 * entry + 2]};
}

Rgb gameColor(std::uint8_t index) {
    return Rgb{kGamePalette[3u * index], kGamePalette[3u * index + 1], kGamePalette[3u * index + 2]};
}

std::uint8_t zdoomGameColor(const Rgb& color) { return nearestGameColor(color, 1, 254); }

// i_video.c:I_GetNearestColor:1055: the lowest of the nearest entries.
std::uint8_t woofGameColor(const Rgb& color) { return nearestGameColor(color, 0, 255); }

// font.cpp:FixupPalette:525: over entries 1..P whether pixels use them or not.
LuminanceRange gzdoomLuminanceRange(const GlyphFont& font) {
    if (paletteSize(font) == 0) {
        return {};
    }
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (std::size_t entry = 1; entry <= paletteSize(font); ++entry) {
        const double l = paletteEntryLuminance(paletteColor(font, entry));
        low = std::min(low, l);
        high = std::max(high, l);
    }
    return {static_cast<int>(low), static_cast<int>(high)};
}

// V_ApplyLuminosityTranslation:670: a pixel's luminance in integers.
int gzdoomPixelLuminance(const Rgb& color) { return (77 * color.r + 143 * color.g + 37 * color.b) >> 8; }

// V_ApplyLuminosityTranslation:670.
int gzdoomRampPosition(const LuminanceRange& range, const Rgb& color) {
    const int l = gzdoomPixelLuminance(color);
    return std::clamp((l - range.low) * 255 / (range.high - range.low + 1), 0, 255);
}

// v_font.cpp:FixupPalette:1422: the shading byte 0 stretches the entries'
// luminance over the whole ramp; any other keeps it on a 0..255 scale.
std::optional<int> zdoomRampPosition(const GlyphFont& font, std::size_t entry) {
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (std::size_t j = 1; j <= paletteSize(font); ++j) {
        const double l = paletteEntryLuminance(paletteColor(font, j));
        low = std::min(low, l);
        high = std::max(high, l);
    }
    const double l = paletteEntryLuminance(paletteColor(font, entry));
    if (fon2HeaderOf(font).shadingType == 0) {
        if (high == low) {
            return std::nullopt;
        }
        return static_cast<int>((l - low) * (1.0 / (high - low)) * 256.0);
    }
    return static_cast<int>((l - low) * (1.0 / 255.0) * 256.0);
}

// v_trans.c:V_Colorize:188: each game colour's HSV value times 1.4 (at most
// 1), back to 8-bit RGB truncated, matched again. Scaling the value scales
// all three channels alike, so it is done on the channels directly.
const std::array<std::uint8_t, 256>& woofBrightTable() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> bright{};
        for (int k = 0; k < 256; ++k) {
            const Rgb c = gameColor(static_cast<std::uint8_t>(k));
            const int value = std::max({c.r, c.g, c.b});
            // value * 1.4 capped at 255: channel * 14 / 10, or channel * 255 / value when capped.
            const bool capped = value * 14 > 255 * 10;
            auto scaled = [&](int channel) {
                return static_cast<std::uint8_t>(capped ? channel * 255 / value : channel * 14 / 10);
            };
            bright[static_cast<std::size_t>(k)] = woofGameColor(Rgb{scaled(c.r), scaled(c.g), scaled(c.b)});
        }
        return bright;
    }();
    return table;
}

// Woof colours FON2 text only as a normal or a highlighted item (mn_menu.c:3581-3593).
std::optional<ColorChoice> colorFallback(Engine engine, const ColorChoice& color) {
    const ColorChoice untranslated{kUntranslated, false};
    switch (engine) {
    case Engine::gzdoom:
        return color.highlighted ? std::optional<ColorChoice>(untranslated) : std::nullopt;
    case Engine::zdoom2:
        // ZDoom's textcolors.txt ends at Cyan; a higher colour number draws untranslated.
        if (color.highlighted || (color.stock != kUntranslated && stockTextColors()[color.stock].zdoom.empty())) {
            return untranslated;
        }
        return std::nullopt;
    case Engine::woof:
        return color.highlighted || color.stock == kUntranslated ? std::nullopt
                                                                  : std::optional<ColorChoice>(untranslated);
    }
    return std::nullopt;
}

// font.cpp, the folder font's colours: (77r + 143g + 37b) >> 8 over every
// opaque pixel of every glyph, the range widened (never narrowed) by
// minluminosity and maxluminosity.
LuminanceRange folderFontLuminanceRange(const GlyphFont& font, const std::optional<LuminanceRange>& widenedTo) {
    bool used[256] = {};
    for (const Glyph& glyph : font.glyphs) {
        for (std::uint8_t index : wholePixels(glyph)) {
            used[index] = true;
        }
    }
    LuminanceRange range{255, 0};
    for (std::size_t index = 1; index < 256; ++index) {
        if (used[index]) {
            const int l = gzdoomPixelLuminance(paletteColor(font, index));
            range = {std::min(range.low, l), std::max(range.high, l)};
        }
    }
    if (widenedTo) {
        range = {std::min(range.low, widenedTo->low), std::max(range.high, widenedTo->high)};
    }
    return range.low <= range.high ? range : LuminanceRange{};
}

PixelColors folderFontColors(const GlyphFont& font, const std::optional<LuminanceRange>& widenedTo,
                             const ColorChoice& choice) {
    const ColorChoice used = colorFallback(Engine::gzdoom, choice).value_or(choice);
    const LuminanceRange range = folderFontLuminanceRange(font, widenedTo);
    const TextColor& color = stockTextColors()[used.stock];
    PixelColors colors{};
    for (std::size_t index = 1; index < colors.size() && index < font.palette.size() / 3; ++index) {
        const Rgb rgb = paletteColor(font, index);
        colors[index] = color.gzdoom.empty() ? rgb : gzdoomTranslated(range, rgb, color);
    }
    return colors;
}

PixelColors pixelColors(const GlyphFont& font, Engine engine, const ColorChoice& color) {
    const ColorChoice used = colorFallback(engine, color).value_or(color);
    switch (engine) {
    case Engine::gzdoom: return gzdoomColors(font, used);
    case Engine::zdoom2: return zdoomColors(font, used);
    case Engine::woof: return woofColors(font, used);
    }
    return {};
}

}  // namespace morvane
