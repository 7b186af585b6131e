/*
 * Checks the colour that GZDoom, ZDoom and Woof give to each palette index of a font under a
 * chosen text colour. colorOf turns a name into a ColorChoice, pixelColors maps the palette for
 * one engine, and hexOf makes the results comparable and readable in failures. GZDoom results are
 * compared as RGB values, while ZDoom and Woof results are mostly compared through gameColor, as
 * those engines end in entries of the game palette. Further tests replace the font's palette to
 * reach transparency, indices past its end and palettes of a single luminance.
 */
#include <gtest/gtest.h>

#include "engine_fonts.h"
#include "engines/pixel_colors.h"

namespace morvane {
namespace {

using testing::fontWithWidths;

// Packs the colour as 0xRRGGBB. A missing colour becomes 0xFFFFFFFF, which no 24-bit colour can
// equal, so transparent and black (0) stay distinct in the comparisons.
std::uint32_t hexOf(const std::optional<Rgb>& c) {
    return c ? (std::uint32_t{c->r} << 16 | std::uint32_t{c->g} << 8 | c->b) : 0xFFFFFFFFu;
}

// An unknown name is recorded as a failure, and the default choice is returned so that the calling
// test can go on.
ColorChoice colorOf(const char* name) {
    const auto choice = colorNamed(name);
    EXPECT_TRUE(choice.has_value()) << name;
    return choice.value_or(ColorChoice{});
}

// ENGINES.md's measured colours of the game-palette entries 80, 95 and 111:
// GZDoom's RGB and the game index ZDoom's 8-bit renderer draws.
TEST(PixelColors, EveryStockColourOfTheGamePaletteAsMeasured) {
    const struct {
        const char* name;
        std::uint32_t gzdoom[3];
        int zdoom[3];  // -1: ZDoom has no such colour and draws it untranslated
    } cases[] = {
        {"untranslated", {0xEFEFEF, 0x8B8B8B, 0x232323}, {80, 95, 111}},
        {"brick", {0xF2ABAB, 0xAA6363, 0x5F1818}, {17, 26, 40}},
        {"tan", {0xF0DDD0, 0xA09280, 0x4E442E}, {49, 131, 143}},
        {"gray", {0xE0E0E0, 0x929292, 0x414141}, {82, 94, 106}},
        {"green", {0x6FEE67, 0x45943F, 0x193514}, {113, 119, 125}},
        {"brown", {0xB79F88, 0x8D7762, 0x614C3B}, {129, 134, 141}},
        {"gold", {0xF5F06A, 0xBE9D3D, 0x85470F}, {228, 163, 166}},
        {"red", {0xF10000, 0xA60000, 0x580000}, {177, 183, 189}},
        {"blue", {0x0000EF, 0x00009B, 0x000043}, {201, 204, 241}},
        {"orange", {0xEF7700, 0x984500, 0x3D1100}, {217, 232, 47}},
        {"white", {0xEFEFEF, 0x9A9A9A, 0x414141}, {80, 93, 106}},
        {"yellow", {0xF8C139, 0xB67918, 0x3D3D3D}, {162, 164, 107}},
        {"black", {0x4B4B4B, 0x333333, 0x1B1B1B}, {3, 108, 5}},
        {"light blue", {0xA7A7F5, 0x6161BE, 0x171785}, {194, 197, 205}},
        {"cream", {0xF5B58F, 0xC37F50, 0x442D1B}, {52, 57, 61}},
        {"olive", {0x73784A, 0x4C522E, 0x242B10}, {153, 156, 159}},
        {"dark green", {0x3F8A33, 0x295920, 0x12270D}, {120, 123, 126}},
        {"dark red", {0xA52727, 0x721717, 0x3C0505}, {33, 38, 47}},
        {"dark brown", {0x99653B, 0x664427, 0x302211}, {68, 73, 238}},
        {"purple", {0xC200C2, 0x7F007F, 0x390039}, {252, 254, 110}},
        {"dark gray", {0x838383, 0x5B5B5B, 0x303030}, {96, 102, 109}},
        {"cyan", {0x00E1E1, 0x008F8F, 0x003A3A}, {196, 118, 110}},
        {"ice", {0xD4D4D7, 0x9696AB, 0x4D4D69}, {-1, -1, -1}},
        {"fire", {0xF9EE00, 0xDE9303, 0x892601}, {-1, -1, -1}},
        {"sapphire", {0x50DDFC, 0x508EFC, 0x1C299D}, {-1, -1, -1}},
        {"teal", {0x71AABA, 0x3B7C89, 0x0D3A3E}, {-1, -1, -1}},
    };
    const GlyphFont font = fontWithWidths('A', 'A', {{'A', 1}});
    const int entries[] = {80, 95, 111};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ColorChoice choice = colorOf(c.name);
        const PixelColors gzdoom = pixelColors(font, Engine::gzdoom, choice);
        const PixelColors zdoom = pixelColors(font, Engine::zdoom2, choice);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(entries[i]);
            EXPECT_EQ(hexOf(gzdoom[entries[i]]), c.gzdoom[i]);
            // For a colour ZDoom lacks, the expected index is the entry itself: 80 stays 80, while
            // "brick" turns it into 17.
            const int index = c.zdoom[i] >= 0 ? c.zdoom[i] : entries[i];
            // Colours are compared, not indices, so two game entries of the same colour would
            // count as equal here.
            EXPECT_EQ(hexOf(zdoom[entries[i]]), hexOf(gameColor(static_cast<std::uint8_t>(index))));
        }
        // Entry 0 has no colour at all, which is how a transparent pixel is told from a black one.
        EXPECT_FALSE(gzdoom[0]);
        EXPECT_FALSE(zdoom[0]);
        // A fallback must be reported for exactly the rows marked -1; the first of the three
        // indices is enough to tell, as those rows hold -1 throughout.
        EXPECT_EQ(colorFallback(Engine::zdoom2, choice).has_value(), c.zdoom[0] < 0);
    }
}

TEST(PixelColors, WoofsHighlightedItemsAsMeasured) {
    const GlyphFont font = fontWithWidths('A', 'A', {{'A', 1}});
    const PixelColors normal = pixelColors(font, Engine::woof, colorOf("untranslated"));
    const PixelColors bright = pixelColors(font, Engine::woof, colorOf("highlighted"));
    for (int entry : {80, 95, 111}) {
        EXPECT_EQ(hexOf(normal[entry]), hexOf(gameColor(static_cast<std::uint8_t>(entry))));
    }
    // These three results agree with the first, sixteenth and last value of the ramp below: 80 + 0
    // gives 4, 80 + 15 gives 87 and 80 + 31 gives 109.
    EXPECT_EQ(hexOf(bright[80]), hexOf(gameColor(4)));
    EXPECT_EQ(hexOf(bright[95]), hexOf(gameColor(87)));
    EXPECT_EQ(hexOf(bright[111]), hexOf(gameColor(109)));
    // The whole grey ramp 80..111 (v_trans.c:V_Colorize).
    const int ramp[] = {4,  4,  4,  4,  4,  4,  4,  4,  4,   4,  80,  81,  82,  84,  85,  87,
                        88, 89, 91, 92, 93, 95, 97, 98, 99, 101, 102, 104, 3, 106, 108, 109};
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(woofBrightTable()[80 + i], ramp[i]) << "game colour " << 80 + i;
    }
}

TEST(PixelColors, TransparencyAndIndicesAboveThePalette) {
    // Two entries: 0 black, 1 (3,3,3), which Woof matches to game 0 like entry 0.
    GlyphFont font = fontWithWidths('A', 'A', {{'A', 1}});
    // The palette is a flat run of r, g, b bytes, so six bytes make two entries and indices from 2
    // up lie past its end.
    font.palette = {0, 0, 0, 3, 3, 3};
    const ColorChoice untranslated = colorOf("untranslated");
    const PixelColors woof = pixelColors(font, Engine::woof, untranslated);
    EXPECT_FALSE(woof[0]);
    EXPECT_FALSE(woof[1]);
    EXPECT_EQ(woof[2], kWoofUnknownColor);  // W3: past Woof's table
    const PixelColors gzdoom = pixelColors(font, Engine::gzdoom, untranslated);
    // GZDoom keeps entry 1 visible as (3,3,3), where Woof above makes the same entry transparent.
    EXPECT_EQ(hexOf(gzdoom[1]), 0x030303u);
    EXPECT_EQ(hexOf(gzdoom[200]), 0x030303u);  // clamped to P
    // ZDoom never chooses game entry 0: (3,3,3) is drawn, in game 247's black.
    EXPECT_EQ(zdoomGameColor(Rgb{3, 3, 3}), 247);
    // Mapping a game colour back need not return its own index: the colour of entry 255 comes back
    // as 133.
    EXPECT_EQ(zdoomGameColor(gameColor(255)), 133);
    // The expected 0 is a drawn black; a transparent entry would give 0xFFFFFFFF from hexOf.
    EXPECT_EQ(hexOf(pixelColors(font, Engine::zdoom2, untranslated)[1]), 0u);
}

TEST(PixelColors, OneLuminancePalettes) {
    GlyphFont font = fontWithWidths('A', 'A', {{'A', 1}});
    font.palette = {0, 0, 0, 200, 200, 200};
    EXPECT_EQ(zdoomRampPosition(font, 1), std::nullopt);  // Z1 with shading 0
    const PixelColors red = pixelColors(font, Engine::zdoom2, colorOf("red"));
    // ZDoom ends in a palette index, so the expected colour also goes through zdoomGameColor and
    // back through gameColor. GZDoom keeps the plain 0x3F0000 for the same red below.
    EXPECT_EQ(hexOf(red[1]), hexOf(gameColor(zdoomGameColor(Rgb{0x3F, 0, 0}))));
    const PixelColors yellow = pixelColors(font, Engine::zdoom2, colorOf("yellow"));
    EXPECT_EQ(hexOf(yellow[1]), hexOf(gameColor(zdoomGameColor(Rgb{204, 0, 0}))));
    // GZDoom: the luminance of (200,200,200) truncates to 200, so every pixel sits at ramp position 0.
    EXPECT_EQ(gzdoomLuminanceRange(font).low, 200);
    EXPECT_EQ(gzdoomLuminanceRange(font).high, 200);
    EXPECT_EQ(hexOf(pixelColors(font, Engine::gzdoom, colorOf("red"))[1]), 0x3F0000u);
    // That of (239,239,239) truncates to 238, below the pixels' 239: position 255, then brightened by 239/238.
    font.palette = {0, 0, 0, 239, 239, 239};
    EXPECT_EQ(gzdoomLuminanceRange(font).high, 238);
    EXPECT_EQ(hexOf(pixelColors(font, Engine::gzdoom, colorOf("red"))[1]), 0xFF0000u);
    EXPECT_EQ(hexOf(pixelColors(font, Engine::gzdoom, colorOf("gray"))[1]), 0xEFEFEFu);
}

// Case, spaces and hyphens do not matter, so "Light blue" and "lightblue" both give 13. Spelling
// does: "grey" is no second name for "gray".
TEST(TextColors, NamesInAnyCaseAndSpacing) {
    EXPECT_EQ(colorNamed("Light blue")->stock, 13);
    EXPECT_EQ(colorNamed("lightblue")->stock, 13);
    EXPECT_EQ(colorNamed("DARK-GRAY")->stock, 20);
    EXPECT_EQ(colorNamed("Untranslated")->stock, kUntranslated);
    EXPECT_TRUE(colorNamed("highlighted")->highlighted);
    EXPECT_FALSE(colorNamed("grey"));
    EXPECT_FALSE(colorNamed(""));
}

// The expected values fit (77r + 143g + 37b) >> 8: full green gives 36465 >> 8 = 142. The cut
// comes after the sum, as the three pure colours add up to 254 while white gives 255. A grey keeps
// its own value here, unlike in gzdoomLuminanceRange, where 239 falls to 238.
TEST(PixelColors, GZDoomPixelLuminanceTakesTheIntegerRule) {
    EXPECT_EQ(gzdoomPixelLuminance(Rgb{32, 32, 32}), 32);
    EXPECT_EQ(gzdoomPixelLuminance(Rgb{254, 254, 254}), 254);
    EXPECT_EQ(gzdoomPixelLuminance(Rgb{255, 255, 255}), 255);
    EXPECT_EQ(gzdoomPixelLuminance(Rgb{0, 255, 0}), 142);
    EXPECT_EQ(gzdoomPixelLuminance(Rgb{255, 0, 0}), 76);
    EXPECT_EQ(gzdoomPixelLuminance(Rgb{0, 0, 255}), 36);
}

}  // namespace
}  // namespace morvane
