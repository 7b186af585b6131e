#include "preview/glyph_preview.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef grey(unsigned g) { return g | (g << 8) | (g << 16); }

// n glyphs of the given size, every byte of glyph i equal to 80 + i % 32.
GlyphFont uniformFont(std::size_t n, std::int32_t width, std::int32_t height) {
    GlyphFont font;
    for (std::size_t i = 0; i < n; ++i) {
        const auto code = static_cast<std::uint8_t>(0x20 + i);
        font.chars.push_back(static_cast<char>(code));
        font.glyphs.push_back(Glyph{height, width, code,
                                    std::vector<std::uint8_t>(static_cast<std::size_t>(width * height),
                                                              static_cast<std::uint8_t>(80 + i % 32))});
    }
    return font;
}

ImageCanvas painted(const GlyphFont& font, std::int32_t ox = 0, std::int32_t oy = 0) {
    const Rect extent = glyphPreviewExtent(font);
    ImageCanvas canvas(extent.right + ox + 2, extent.bottom + oy + 2);
    paintGlyphPreview(canvas, font, ox, oy);
    return canvas;
}

TEST(PreviewGrey, ListedValues) {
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
    const ImageCanvas canvas = painted(font, 600, 10);
    EXPECT_EQ(canvas.pixel(0, 0), 0u);
    EXPECT_EQ(canvas.pixel(600, 10), kRed);
    EXPECT_EQ(canvas.pixel(601, 11), grey(248));
}

TEST(PaintGlyphPreview, WideGlyphIsOverdrawnByItsRightNeighbour) {
    GlyphFont font = uniformFont(2, 40, 5);
    const ImageCanvas canvas = painted(font);
    EXPECT_EQ(canvas.pixel(29, 2), grey(previewGrey(80)));
    EXPECT_EQ(canvas.pixel(30, 2), kRed);                      // the second frame's left edge
    EXPECT_EQ(canvas.pixel(35, 2), grey(previewGrey(81)));     // the second glyph drawn over the first
}

TEST(DrawGlyphByCode, DrawsTheFirstMatchingGlyphOrNothing) {
    GlyphFont font = uniformFont(2, 2, 2);
    font.glyphs[1].code = font.glyphs[0].code;  // a repeated code
    ImageCanvas canvas(10, 10);
    drawGlyphByCode(font, font.glyphs[0].code, canvas, 3, 3);
    EXPECT_EQ(canvas.pixel(3, 3), grey(previewGrey(80)));
    ImageCanvas untouched(10, 10);
    drawGlyphByCode(font, 'z', untouched, 0, 0);
    EXPECT_EQ(untouched.pixel(0, 0), kWhite);
}

}  // namespace
}  // namespace morvane
