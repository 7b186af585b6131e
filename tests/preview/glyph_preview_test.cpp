/*
 * Paints small made-up fonts onto an RGB canvas and probes single pixels to pin down the preview's
 * layout: the black area, the red frames, the grey for each glyph byte and the spacing of columns
 * and rows. The fonts are uniform, so one probe inside a glyph tells its grey. Most expected
 * positions are worked out here from the pitch instead of being asked of the code under test.
 */
#include "preview/glyph_preview.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// A ColorRef holds red in its lowest byte, so this is pure red and not blue.
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef grey(unsigned g) { return g | (g << 8) | (g << 16); }

// n glyphs of the given size, every byte of glyph i equal to 80 + i % 32.
GlyphFont uniformFont(std::size_t n, std::int32_t width, std::int32_t height) {
    GlyphFont font;
    for (std::size_t i = 0; i < n; ++i) {
        const auto code = static_cast<std::uint8_t>(0x20 + i);
        font.glyphs.push_back(Glyph{code, code, height, width,
                                    std::vector<std::uint8_t>(static_cast<std::size_t>(width * height),
                                                              static_cast<std::uint8_t>(80 + i % 32))});
    }
    return font;
}

ImageCanvas painted(const GlyphFont& font, std::int32_t ox = 0, std::int32_t oy = 0) {
    const Rect extent = glyphPreviewExtent(font);
    // Two spare pixels beyond the extent let the tests probe what lies just outside it.
    ImageCanvas canvas(extent.right + ox + 2, extent.bottom + oy + 2);
    paintGlyphPreview(canvas, font, ox, oy);
    return canvas;
}

TEST(PreviewGrey, ListedValues) {
    // From 80 on the greys fall by 8 a step and start again every 32 values: 95 gives 248 - 8 * 15
    // = 128, and 112 is back at 248. Below that, 0 stays black and 1 to 79 share the grey 80.
    const std::pair<int, int> cases[] = {{0, 0},    {1, 80},   {79, 80}, {80, 248}, {81, 240},
                                         {95, 128}, {110, 8},  {111, 0}, {112, 248}, {143, 0},
                                         {144, 248}, {255, 128}};
    for (auto [v, g] : cases) {
        EXPECT_EQ(previewGrey(static_cast<std::uint8_t>(v)), g) << v;
    }
}

TEST(PaintGlyphPreview, EmptyFontPaintsTheBlackAreaOnly) {
    const ImageCanvas canvas = painted(GlyphFont{});
    EXPECT_EQ(canvas.pixel(0, 0), 0u);
    EXPECT_EQ(canvas.pixel(511, 639), 0u);
    EXPECT_EQ(canvas.pixel(512, 0), kWhite);
    EXPECT_EQ(canvas.pixel(0, 640), kWhite);
}

TEST(PaintGlyphPreview, FramesCoverTheFirstRowAndColumnAndLieOutsideRightAndBottom) {
    // A glyph 4 wide and 3 high has its frame at x 0 and 4 and y 0 and 3. Its own first row and
    // column are hidden, which leaves x 1 to 3 and y 1 to 2 to show the grey.
    const GlyphFont font = uniformFont(1, 4, 3);
    const ImageCanvas canvas = painted(font);
    for (std::int32_t x = 0; x <= 4; ++x) {
        EXPECT_EQ(canvas.pixel(x, 0), kRed) << x;
        EXPECT_EQ(canvas.pixel(x, 3), kRed) << x;
    }
    for (std::int32_t y = 0; y <= 3; ++y) {
        EXPECT_EQ(canvas.pixel(0, y), kRed) << y;
        EXPECT_EQ(canvas.pixel(4, y), kRed) << y;
    }
    EXPECT_EQ(canvas.pixel(1, 1), grey(248));
    EXPECT_EQ(canvas.pixel(3, 2), grey(248));
    EXPECT_EQ(canvas.pixel(5, 1), 0u);
}

TEST(PaintGlyphPreview, RowsOf17AtAPitchOf30AndHeightPlus5Apart) {
    // 161 glyphs fill nine rows of 17 and put 8 in a tenth. Rows are 24 + 5 = 29 apart, so glyph
    // 160 sits in column 7 of row 9, at (210, 261).
    const GlyphFont font = uniformFont(161, 10, 24);
    const ImageCanvas canvas = painted(font);
    // Glyph i sits at (30 * (i % 17), 29 * (i / 17)); its inside shows its grey.
    for (std::size_t i : {0u, 1u, 16u, 17u, 18u, 160u}) {
        const std::int32_t x = 30 * static_cast<std::int32_t>(i % 17);
        const std::int32_t y = 29 * static_cast<std::int32_t>(i / 17);
        EXPECT_EQ(canvas.pixel(x, y), kRed) << i;
        EXPECT_EQ(canvas.pixel(x + 1, y + 1), grey(previewGrey(static_cast<std::uint8_t>(80 + i % 32)))) << i;
        EXPECT_EQ(canvas.pixel(x + 10, y + 24), kRed) << i;
    }
    // The tenth row holds 8 glyphs: its ninth place stays black.
    EXPECT_EQ(canvas.pixel(30 * 8 + 5, 29 * 9 + 5), 0u);
}

TEST(PaintGlyphPreview, OriginMovesGlyphsButNotTheBlackArea) {
    const GlyphFont font = uniformFont(1, 4, 3);
    // An x origin of 600 lies right of the 512 pixel wide black area, so the glyph is drawn clear
    // of it.
    const ImageCanvas canvas = painted(font, 600, 10);
    EXPECT_EQ(canvas.pixel(0, 0), 0u);
    EXPECT_EQ(canvas.pixel(600, 10), kRed);
    EXPECT_EQ(canvas.pixel(601, 11), grey(248));
}

TEST(PreviewPitch, ThirtyWhileEveryGlyphLeavesTheGapElseTheWidestPlusTheGap) {
    struct Case {
        std::vector<std::int32_t> widths;
        std::int32_t pitch;
    };
    // The limit is a width of 25, as 25 + 5 is still 30; 26 gives 31. Zero and negative widths
    // leave the pitch at 30.
    const Case cases[] = {
        {{}, 30},          {{10, 0, -3}, 30},  {{25}, 30},     {{3, 25, 7}, 30},
        {{26}, 31},        {{4, 40, 9}, 45},   {{110, 12}, 115},
    };
    for (const Case& c : cases) {
        GlyphFont font;
        for (std::int32_t w : c.widths) {
            // The width is clamped first, as a negative one would turn into a huge size for the
            // vector.
            font.glyphs.push_back(Glyph{'a', 'a', 2, w, std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(w, 0) * 2), 80)});
        }
        EXPECT_EQ(previewPitch(font), c.pitch) << c.widths.size();
    }
}

TEST(PaintGlyphPreview, WideGlyphsWidenTheColumnsSoNoFrameRunsIntoTheNext) {
    // One glyph 40 wide among narrow ones: every column moves 45 apart.
    GlyphFont font = uniformFont(20, 12, 5);
    font.glyphs[3] = Glyph{font.glyphs[3].character, font.glyphs[3].byte, 5, 40, std::vector<std::uint8_t>(200, 90)};
    const ImageCanvas canvas = painted(font);
    for (std::int32_t column = 0; column < 17; ++column) {
        const std::int32_t x = 45 * column;
        const std::int32_t w = column == 3 ? 40 : 12;
        EXPECT_EQ(canvas.pixel(x, 2), kRed) << column;      // the left edge
        EXPECT_EQ(canvas.pixel(x + w, 2), kRed) << column;  // the right edge
        // What lies between this frame and the next is untouched background.
        for (std::int32_t between = x + w + 1; between < x + 45 && column < 16; ++between) {
            // The gap can cross the edge of the black area: column 11 has its right frame at 507,
            // so its gap is black up to 511 and white from 512.
            EXPECT_EQ(canvas.pixel(between, 2), between < 512 ? 0u : kWhite) << column << " " << between;
        }
    }
    EXPECT_EQ(canvas.pixel(45 * 3 + 39, 2), grey(previewGrey(90)));  // the wide glyph's last column, whole
    // The second row starts at the origin again and the extent follows the pitch.
    EXPECT_EQ(canvas.pixel(0, 10), kRed);
    // The last column starts at 720 and its right frame is at 732, so the extent ends at 733.
    EXPECT_EQ(glyphPreviewExtent(font).right, 45 * 16 + 12 + 1);
}

}  // namespace
}  // namespace morvane
