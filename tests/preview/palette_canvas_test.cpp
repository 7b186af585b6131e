#include "preview/palette_canvas.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Glyph i holds every byte value from i on, so the previews show all the
// greys that glyph bytes give, edges and frames included.
GlyphFont everyByteFont(std::size_t n, std::int32_t width, std::int32_t height) {
    GlyphFont font;
    for (std::size_t i = 0; i < n; ++i) {
        const auto code = static_cast<std::uint8_t>(0x20 + i);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
        for (std::size_t k = 0; k < pixels.size(); ++k) {
            pixels[k] = static_cast<std::uint8_t>(i + k);
        }
        font.glyphs.push_back(Glyph{code, code, height, width, pixels});
    }
    return font;
}

TEST(PaletteCanvas, PaintsTheSamePixelsAsTheRgbCanvas) {
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{16, 16}, {40, 30}, {700, 9}};
    for (const auto& [width, height] : sizes) {
        const GlyphFont font = everyByteFont(40, width, height);
        const Rect extent = glyphPreviewExtent(font);
        // One pixel less than the extent on each side: drawing is cut at the edges.
        for (const std::int32_t cut : {0, 1}) {
            ImageCanvas rgb(extent.right - cut, extent.bottom - cut);
            PaletteCanvas palette(extent.right - cut, extent.bottom - cut);
            paintGlyphPreview(rgb, font, -cut, -cut);
            paintGlyphPreview(palette, font, -cut, -cut);
            ASSERT_FALSE(palette.overflowed());
            EXPECT_LE(palette.colours().size(), 40u);  // black, white, red and the 34 preview greys
            for (std::int32_t y = -1; y <= extent.bottom; ++y) {
                for (std::int32_t x = -1; x <= extent.right; ++x) {
                    ASSERT_EQ(palette.pixel(x, y), rgb.pixel(x, y)) << x << "," << y << " of " << width << " x " << height;
                }
            }
        }
    }
}

// A sheet painted a band at a time, with the colours a colour pass learnt,
// gives every row the indices the whole canvas gives it; bands of one row,
// of rows that cut glyphs and frames, and of more rows than the sheet.
TEST(PaletteCanvas, BandsPaintedWithTheLearntColoursAreTheWholeCanvasRows) {
    const GlyphFont font = everyByteFont(40, 20, 13);
    const Rect extent = glyphPreviewExtent(font);
    for (const std::int32_t cut : {0, 1}) {
        const std::int32_t width = extent.right - cut;
        const std::int32_t height = extent.bottom - cut;
        PaletteCanvas whole(width, height);
        paintGlyphPreview(whole, font, -cut, -cut);
        PaletteCanvas colours = PaletteCanvas::colourPass(width, height);
        paintGlyphPreview(colours, font, -cut, -cut);
        ASSERT_EQ(colours.colours(), whole.colours());
        EXPECT_TRUE(colours.indices().empty());
        for (const std::int32_t rows : {1, 7, 18, height + 3}) {
            for (std::int32_t top = 0; top < height; top += rows) {
                PaletteCanvas band(width, height, colours.colours(), top, rows);
                paintGlyphPreview(band, font, -cut, -cut);
                ASSERT_FALSE(band.overflowed());
                const std::int32_t kept = std::min(rows, height - top);
                ASSERT_EQ(band.bandRows(), kept);
                const auto from = whole.indices().begin() + static_cast<std::ptrdiff_t>(top) * width;
                ASSERT_EQ(band.indices(), std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(kept) * width))
                    << "rows " << top << ".." << top + kept << " cut " << cut;
                EXPECT_EQ(band.pixel(0, top - 1), kInvalidColor);
                EXPECT_EQ(band.pixel(0, top), whole.pixel(0, top));
            }
        }
    }
}

TEST(PaletteCanvas, SaysWhenItHasMoreColoursThanAPalette) {
    PaletteCanvas canvas(256, 2, 0x123456);
    std::vector<std::uint8_t> greys(256);
    for (unsigned g = 0; g < 256; ++g) {
        greys[g] = static_cast<std::uint8_t>(g);
    }
    canvas.drawGreys(0, 0, 255, 1, greys.data());
    EXPECT_FALSE(canvas.overflowed());  // the background and 255 greys
    EXPECT_EQ(canvas.colours().size(), 256u);
    canvas.drawGreys(0, 1, 256, 1, greys.data());
    EXPECT_TRUE(canvas.overflowed());
}

}  // namespace
}  // namespace morvane
