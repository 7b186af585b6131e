/*
 * Round-trips canvases through encodePng and compares the decoded pixels with canvas.pixel. A
 * canvas is filled by paintRuns, its encoded bytes go to image.png through written, and
 * expectDecodesAsPainted checks size and colours of what readPng gives back. The last test takes
 * the refusal path, where an overflowed palette must give an error text and no image.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/png/png_image.h"
#include "cli_test_support.h"
#include "png_reading.h"
#include "preview/palette_canvas.h"

namespace morvane {
namespace {

using testing::readPng;
using testing::RgbImage;
using testing::WorkingFolder;

constexpr ColorRef grey(unsigned g) { return g | (g << 8) | (g << 16); }

// Greys laid out as runs of each length 1..600 in turn, then pixels that
// change every time; the greys below `levels`.
template <typename Canvas>
void paintRuns(Canvas& canvas, unsigned levels) {
    std::vector<std::uint8_t> greys(static_cast<std::size_t>(canvas.width()) * canvas.height());
    std::size_t at = 0;
    unsigned colour = 0;
    // The step 37 shares no factor with 256 or 254, so each level comes up once before one
    // repeats. The 600 runs take 180300 pixels: of the sizes tested here only 1031 x 200, with
    // 206200, reaches the changing pixels after them.
    for (std::size_t length = 1; length <= 600 && at < greys.size(); ++length, colour = (colour + 37) % levels) {
        for (std::size_t k = 0; k < length && at < greys.size(); ++k) {
            greys[at++] = static_cast<std::uint8_t>(colour);
        }
    }
    // Unsigned arithmetic wraps, so the sequence is the same in every run. The value is taken from
    // bit 16 up because the low bits of such a generator repeat after short periods.
    for (std::uint32_t seed = 1; at < greys.size(); ++at) {
        seed = seed * 1103515245u + 12345u;
        greys[at] = static_cast<std::uint8_t>((seed >> 16) % levels);
    }
    canvas.drawGreys(0, 0, canvas.width(), canvas.height(), greys.data());
}

RgbImage written(const std::optional<std::vector<std::uint8_t>>& png) {
    if (!png) {
        return {};
    }
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before readPng opens it.
    std::ofstream("image.png", std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                                        static_cast<std::streamsize>(png->size()));
    return readPng("image.png");
}

template <typename Canvas>
void expectDecodesAsPainted(const Canvas& canvas, const RgbImage& image) {
    ASSERT_EQ(image.width, static_cast<std::uint32_t>(canvas.width()));
    ASSERT_EQ(image.height, static_cast<std::uint32_t>(canvas.height()));
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        for (std::int32_t x = 0; x < canvas.width(); ++x) {
            const ColorRef c = canvas.pixel(x, y);
            // ColorRef has red in the low byte, the decoded image in the high one: 0x0000FF
            // becomes 0xFF0000.
            const std::uint32_t rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
            ASSERT_EQ(image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), rgb) << x << "," << y;
        }
    }
}

TEST(PngEncoding, AnRgbImageDecodesToItsPixels) {
    WorkingFolder folder;
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{1, 1}, {3, 2}, {300, 7}, {1031, 200}};
    for (const auto& [width, height] : sizes) {
        ImageCanvas canvas(width, height);
        paintRuns(canvas, 256);
        std::string error;
        expectDecodesAsPainted(canvas, written(encodePng(canvas, &error)));
        EXPECT_EQ(error, "") << width << " x " << height;
    }
}

TEST(PngEncoding, APaletteImageDecodesToItsPixels) {
    WorkingFolder folder;
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{1, 1}, {2, 1}, {517, 3}, {1000, 120}};
    for (const auto& [width, height] : sizes) {
        PaletteCanvas canvas(width, height);
        // 254 greys, the white background and a red line: a full palette.
        paintRuns(canvas, 254);
        canvas.beginFrames();
        canvas.moveTo(0, 0);
        canvas.lineTo(width, 0);
        canvas.endFrames();
        ASSERT_FALSE(canvas.overflowed());
        std::string error;
        expectDecodesAsPainted(canvas, written(encodePng(canvas, &error)));
        EXPECT_EQ(error, "") << width << " x " << height;
    }
}

TEST(PngEncoding, APaletteCanvasWithMoreColoursThanAPaletteIsRefused) {
    // The background, grey 7, is also one of the 256 greys drawn, so it takes no palette entry of
    // its own and red is the first colour too many.
    PaletteCanvas canvas(300, 1, grey(7));
    std::vector<std::uint8_t> greys(256);
    for (unsigned g = 0; g < 256; ++g) {
        greys[g] = static_cast<std::uint8_t>(g);
    }
    canvas.drawGreys(0, 0, 256, 1, greys.data());
    canvas.beginFrames();
    canvas.moveTo(280, 0);
    canvas.lineTo(290, 0);  // red: the 257th colour
    ASSERT_TRUE(canvas.overflowed());
    std::string error;
    EXPECT_FALSE(encodePng(canvas, &error));
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace morvane
