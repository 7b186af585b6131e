#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "tests/png/png_reading.h"
#include "cli/preview_image.h"
#include "platform/png/png_encoder.h"
#include "preview/glyph_preview.h"
#include "preview/palette_canvas.h"

namespace morvane {
namespace {

using testing::CliRun;
using testing::readBack;
using testing::readBytes;
using testing::runCli;
using testing::WorkingFolder;

using testing::readPng;
using testing::RgbImage;

// The multiplication copies the level into all three channels: 83 (0x53) gives 0x535353.
std::uint32_t grey(std::uint8_t level) { return std::uint32_t{level} * 0x010101u; }

// The preview is written as a palette picture with no fallback: whatever its
// bytes, a glyph's greys, the black area, the frames and the white around fit.
TEST(PngPreview, EveryGlyphByteFitsThePreviewsPalette) {
    Glyph glyph;
    glyph.width = 16;
    glyph.height = 16;
    for (unsigned value = 0; value < 256; ++value) {
        glyph.pixels.push_back(static_cast<std::uint8_t>(value));
    }
    PaletteCanvas canvas(40, 40);
    canvas.fillBlack(Rect{0, 0, 20, 20});
    drawGlyph(glyph, canvas, 2, 2);
    canvas.beginFrames();
    canvas.moveTo(1, 1);
    canvas.lineTo(30, 1);
    canvas.endFrames();
    EXPECT_FALSE(canvas.overflowed());
}

TEST(PngPreview, TheSheetIsDrawnAsTheProgramsPreview) {
    WorkingFolder folder;
    const CliRun run = runCli({"build", "--face", "Liberation Sans", "--preview", "sheet.png"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const GlyphFont font = readBack("dbigfont.fon2");
    const RgbImage image = readPng("sheet.png");
    EXPECT_EQ(image.width, 512u);
    EXPECT_EQ(image.height, 640u);
    ASSERT_EQ(image.rgb.size(), 512u * 640u * 3u);

    EXPECT_EQ(image.at(0, 0), 0xFF0000u);                   // the first frame's corner
    const std::uint32_t w = font.glyphs[0].width;
    const std::uint32_t h = font.height;
    EXPECT_EQ(image.at(w, h), 0xFF0000u);                   // its far corner, one pixel outside the glyph
    EXPECT_EQ(image.at(w + 1, h + 1), 0x000000u);           // the black area between glyphs
    EXPECT_EQ(image.at(511, 639), 0x000000u);

    // Inside the frames every pixel is the glyph byte's preview grey.
    std::size_t shades = 0;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const Glyph& glyph = font.glyphs[i];
        const std::vector<std::uint8_t> pixels = wholePixels(glyph);
        const std::uint32_t x0 = 30 * (i % 17);
        const std::uint32_t y0 = (h + 5) * (i / 17);
        for (std::uint32_t row = 1; row < h; ++row) {
            const auto width = static_cast<std::uint32_t>(glyph.width);
            for (std::uint32_t column = 1; column < width; ++column) {
                const std::uint8_t v = pixels[row * width + column];
                ASSERT_EQ(image.at(x0 + column, y0 + row), grey(previewGrey(v)))
                    << "code " << int{glyph.byte.value_or(0)} << " at " << column << "," << row;
                shades += (v > 83 && v < 111) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(shades, 100u);  // anti-aliased edges: greys between black and the ink's 83
}

TEST(PngPreview, InspectDrawsTheSameSheetFromTheFile) {
    WorkingFolder folder;
    ASSERT_EQ(runCli({"build", "--height", "18", "--preview", "built.png"}).status, kExitOk);
    const CliRun run = runCli({"inspect", "dbigfont.fon2", "--png", "read.png"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // Comparing the bytes of the files requires equal encoding as well as equal pixels.
    EXPECT_EQ(readBytes("read.png"), readBytes("built.png"));
}

TEST(PngPreview, ASheetLargerThanTheBlackAreaHasTheWindowsWhiteAround) {
    WorkingFolder folder;
    ASSERT_EQ(runCli({"build", "--height", "80"}).status, kExitOk);
    ASSERT_EQ(runCli({"inspect", "dbigfont.fon2", "--png", "big.png"}).status, kExitOk);
    const GlyphFont font = readBack("dbigfont.fon2");
    const RgbImage image = readPng("big.png");
    EXPECT_EQ(image.height, (font.height + 5u) * 9 + font.height + 1u);
    EXPECT_EQ(image.at(2, image.height - 1), 0xFF0000u);    // the bottom edge of the last row's first frame
    EXPECT_EQ(image.at(image.width - 1, 0), 0xFFFFFFu);     // beside the black area
}

// Letters 120 pixels high are wider than 25: the columns widen to the widest
// glyph plus 5, so --preview and inspect --png show every frame whole.
TEST(PngPreview, AtAHeightOf120TheColumnsWidenAndNoFrameRunsIntoTheNext) {
    WorkingFolder folder;
    ASSERT_EQ(runCli({"build", "--height", "120", "--preview", "built.png"}).status, kExitOk);
    ASSERT_EQ(runCli({"inspect", "dbigfont.fon2", "--png", "read.png"}).status, kExitOk);
    EXPECT_EQ(readBytes("read.png"), readBytes("built.png"));
    const GlyphFont font = readBack("dbigfont.fon2");
    ASSERT_GE(font.glyphs.size(), 17u);
    std::uint32_t widest = 0;
    for (const Glyph& glyph : font.glyphs) {
        widest = std::max<std::uint32_t>(widest, glyph.width);
    }
    ASSERT_GT(widest, 25u);
    const std::uint32_t pitch = widest + 5;
    std::uint32_t right = 0;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        right = std::max<std::uint32_t>(right, pitch * (i % 17) + font.glyphs[i].width + 1);
    }
    const RgbImage image = readPng("read.png");
    EXPECT_EQ(image.width, right);
    const std::uint32_t h = font.height;
    for (std::uint32_t i = 0; i < 17; ++i) {
        const std::uint32_t x = pitch * i;
        const std::uint32_t w = font.glyphs[i].width;
        for (std::uint32_t row = 0; row <= h; ++row) {
            ASSERT_EQ(image.at(x, row), 0xFF0000u) << "glyph " << i << " left edge, row " << row;
            ASSERT_EQ(image.at(x + w, row), 0xFF0000u) << "glyph " << i << " right edge, row " << row;
        }
        if (i < 16) {
            const std::uint32_t beside = image.at(x + w + 1, h / 2);
            EXPECT_TRUE(beside == 0u || beside == 0xFFFFFFu) << "glyph " << i;
        }
    }
}

// The sheet is written a band of rows at a time, so that a large font's sheet
// is never held whole; the file is the one the whole canvas gives.
TEST(PngPreview, ASheetWrittenABandAtATimeIsTheWholeSheetsFile) {
    GlyphFont font;
    for (std::uint8_t code = 0x21; code < 0x21 + 40; ++code) {
        std::vector<std::uint8_t> pixels(23 * 14);
        for (std::size_t k = 0; k < pixels.size(); ++k) {
            pixels[k] = static_cast<std::uint8_t>(k % 3 == 0 ? 0 : 80 + (code + k) % 32);
        }
        font.glyphs.push_back(Glyph{code, code, 23, 14, pixels});
    }
    const Rect extent = glyphPreviewExtent(font);
    PaletteCanvas whole(extent.right, extent.bottom);
    paintGlyphPreview(whole, font, 0, 0);
    std::string error;
    const auto expected = encodePng(whole, &error);
    ASSERT_TRUE(expected) << error;
    const std::uint64_t row = static_cast<std::uint64_t>(extent.right);
    for (const std::uint64_t bandBytes : {std::uint64_t{1}, row, 9 * row, 1000 * row}) {
        const auto banded = previewPng(font, &error, 1, bandBytes);
        ASSERT_TRUE(banded) << error;
        EXPECT_EQ(*banded, *expected) << bandBytes / row << " rows a band";
    }
}

}  // namespace
}  // namespace morvane
