#include <gtest/gtest.h>

#include "engine_fonts.h"
#include "engines/sample_image.h"

namespace morvane {
namespace {

using testing::fontWithWidths;

// 'A' 2 x 1: shade 80 then transparent; 'B' 1 x 1: shade 111.
GlyphFont twoGlyphFont(std::int16_t kerning) {
    GlyphFont font = fontWithWidths('A', 'B', {{'A', 2}, {'B', 1}}, 1, kerning);
    font.glyphs[0].pixels = {80, 0};
    font.glyphs[1].pixels = {111};
    return font;
}

SampleBlock blockOf(const GlyphFont& font, Engine engine, const std::vector<std::uint32_t>& codes) {
    return {engine, layOutText(font, engine, codes), pixelColors(font, engine, ColorChoice{})};
}

TEST(SampleImage, LaterGlyphsCoverEarlierOnesWhereTheyAreNotTransparent) {
    // Kerning -2: "ABA" puts B at 0 and the second A at -1, left of the pen's start.
    const GlyphFont font = twoGlyphFont(-2);
    const SampleBlock block = blockOf(font, Engine::gzdoom, {'A', 'B', 'A'});
    ASSERT_EQ(block.layout.characters[2].penX, -1);
    const auto image = drawSample(font, {block}, 1, nullptr);
    ASSERT_TRUE(image);
    // The second A reaches one pixel left of the start: the origin moves right by 1.
    EXPECT_EQ(sampleOrigins(font, {block})[0].x, kSampleMargin + 1);
    EXPECT_EQ(image->width, kSampleMargin + 1 + 2 + kSampleMargin);
    EXPECT_EQ(image->height, kSampleMargin + 1 + kSampleMargin);
    const std::int32_t y = kSampleMargin;
    const std::int32_t x0 = kSampleMargin + 1;
    EXPECT_EQ(image->at(x0 - 1, y), (Rgb{239, 239, 239}));  // the second A's ink
    EXPECT_EQ(image->at(x0, y), (Rgb{35, 35, 35}));  // B over the first A's ink; the second A's hole leaves it
    EXPECT_EQ(image->at(x0 + 1, y), kSampleBackground);
}

TEST(SampleImage, ScaledPixelsAndBlocksOneUnderAnother) {
    const GlyphFont font = twoGlyphFont(0);
    const std::vector<SampleBlock> blocks = {blockOf(font, Engine::gzdoom, {'B'}), blockOf(font, Engine::woof, {'B', '\n', 'B'})};
    const auto image = drawSample(font, blocks, 2, nullptr);
    ASSERT_TRUE(image);
    const auto origins = sampleOrigins(font, blocks);
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_EQ(origins[1].y, kSampleMargin + 1 + kSampleMargin);
    EXPECT_EQ(image->height, 2 * (origins[1].y + 16 + 1 + kSampleMargin));
    for (std::int64_t top : {origins[0].y, origins[1].y, origins[1].y + 16}) {
        for (std::int32_t dy = 0; dy < 2; ++dy) {
            for (std::int32_t dx = 0; dx < 2; ++dx) {
                EXPECT_EQ(image->at(2 * kSampleMargin + dx, static_cast<std::int32_t>(2 * top) + dy),
                          (Rgb{35, 35, 35}));
            }
        }
    }
    EXPECT_EQ(image->at(2 * kSampleMargin + 2, 2 * kSampleMargin), kSampleBackground);
}

TEST(SampleImage, RefusesAPictureTooLargeToHold) {
    // The size is refused before any pixel is read: the glyph needs none here.
    GlyphFont font = fontWithWidths('A', 'A', {{'A', 1}}, 1);
    font.height = 60000;
    font.glyphs[0].width = 60000;
    std::string error;
    EXPECT_FALSE(drawSample(font, {blockOf(font, Engine::gzdoom, {'A'})}, 16, &error));
    EXPECT_EQ(error, "the sample would be 960128 x 960128 pixels, too large to draw");
}

}  // namespace
}  // namespace morvane
