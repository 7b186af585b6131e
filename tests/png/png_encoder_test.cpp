/*
 * Encodes pictures and canvases to PNG, decodes them again and compares the outcome with what went
 * in. The bytes travel through a temporary file because the readers take a name: readPng gives
 * colours, readPalettePng the stored palette, alphas and indices. Pixel data comes from runsOf,
 * which is the same on each run, so a failure can be repeated. The last tests feed pictures that
 * must be refused and expect a message along with the missing result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/png/png_encoder.h"
#include "preview/palette_canvas.h"
#include "tests/png/palette_png_reading.h"
#include "tests/png/png_reading.h"

namespace morvane {
namespace {

using testing::PalettePng;
using testing::readPalettePng;
using testing::readPng;
using testing::RgbImage;

// All three channels are equal, so the channel order of ColorRef does not matter here.
constexpr ColorRef grey(unsigned g) { return g | (g << 8) | (g << 16); }

// A file of the test's own: the readers take a file name.
class PngFile {
public:
    // The random part keeps tests running at the same time off each other's files. The unnamed
    // stream closes at the end of its statement, so the bytes are on file before a reader opens
    // it.
    explicit PngFile(const std::vector<std::uint8_t>& bytes)
        : path_(std::filesystem::temp_directory_path() /
                ("morvane-png-" + std::to_string(std::random_device{}()) + ".png")) {
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Uses the error code form, since an exception leaving a destructor would end the program.
    ~PngFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    // A copy would delete the file while the other object still names it.
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;
    std::string name() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

RgbImage decodedRgb(const std::optional<std::vector<std::uint8_t>>& png) {
    // The unnamed PngFile lives until the full expression ends, so its file is there while readPng
    // runs and gone afterwards. No PNG gives an empty image, which the callers' size checks catch.
    return png ? readPng(PngFile(*png).name()) : RgbImage{};
}

PalettePng decodedPalette(const std::optional<std::vector<std::uint8_t>>& png) {
    return png ? readPalettePng(PngFile(*png).name()) : PalettePng{};
}

// Runs of each length 1..600 in turn, then values that change every time;
// every value below `levels`.
std::vector<std::uint8_t> runsOf(std::size_t count, unsigned levels) {
    std::vector<std::uint8_t> values(count);
    std::size_t at = 0;
    unsigned value = 0;
    // The runs fill up to 600 * 601 / 2 = 180300 values. With 256 levels the values go 0, 37, 74
    // and so on to 222, then wrap to 3.
    for (std::size_t length = 1; length <= 600 && at < count; ++length, value = (value + 37) % levels) {
        for (std::size_t k = 0; k < length && at < count; ++k) {
            values[at++] = static_cast<std::uint8_t>(value);
        }
    }
    // Reached only by larger pictures: 1031 x 200 in RGB needs 618600 values, so most of that
    // picture has no planned runs.
    for (std::uint32_t seed = 1; at < count; ++at) {
        seed = seed * 1103515245u + 12345u;
        values[at] = static_cast<std::uint8_t>((seed >> 16) % levels);
    }
    return values;
}

template <typename Canvas>
void paintRuns(Canvas& canvas, unsigned levels) {
    const auto greys = runsOf(static_cast<std::size_t>(canvas.width()) * canvas.height(), levels);
    canvas.drawGreys(0, 0, canvas.width(), canvas.height(), greys.data());
}

// An ASSERT leaves just this helper, so the calling test goes on to its next check after a
// mismatch.
template <typename Canvas>
void expectDecodesAsPainted(const Canvas& canvas, const RgbImage& image) {
    ASSERT_EQ(image.width, static_cast<std::uint32_t>(canvas.width()));
    ASSERT_EQ(image.height, static_cast<std::uint32_t>(canvas.height()));
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        for (std::int32_t x = 0; x < canvas.width(); ++x) {
            const ColorRef c = canvas.pixel(x, y);
            // ColorRef keeps red in the low byte, the decoded image in the high one: 0x0000FF
            // becomes 0xFF0000.
            const std::uint32_t rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
            ASSERT_EQ(image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), rgb) << x << "," << y;
        }
    }
}

// tRNS may leave out the opaque entries at its end (WIC does): they mean the same.
std::vector<std::uint8_t> opaqueTrimmed(std::vector<std::uint8_t> alphas) {
    // Only the tail goes: {0, 128, 255} becomes {0, 128}, while a 255 before a smaller alpha
    // stays, as it holds the place of its entry.
    while (!alphas.empty() && alphas.back() == 0xFF) {
        alphas.pop_back();
    }
    return alphas;
}

constexpr PngCompression kCompressions[] = {PngCompression::Default, PngCompression::Runs};

TEST(PngEncoder, AnRgbPictureDecodesToItsPixels) {
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{1, 1}, {3, 2}, {300, 7}, {1031, 200}};
    for (const PngCompression compression : kCompressions) {
        for (const auto& [width, height] : sizes) {
            const auto rgb = runsOf(static_cast<std::size_t>(width) * height * 3, 256);
            std::string error;
            const RgbImage image = decodedRgb(encodePng(PngPicture{width, height, rgb, {}, {}, compression}, &error));
            EXPECT_EQ(error, "") << width << " x " << height;
            ASSERT_EQ(image.width, static_cast<std::uint32_t>(width));
            ASSERT_EQ(image.height, static_cast<std::uint32_t>(height));
            EXPECT_EQ(image.rgb, rgb) << width << " x " << height;
        }
    }
}

// The file holds the palette, the alphas and the indices as given: an 8-bit
// palette picture, whatever the encoder would have liked to make of it.
TEST(PngEncoder, APalettePictureKeepsItsPaletteAlphasAndIndices) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
        unsigned entries;
        std::vector<std::uint8_t> alphas;
    };
    // The pictures with few entries would fit a smaller bit depth, which makes the check for 8
    // bits count. Alpha lists shorter than the palette leave the remaining entries opaque.
    const Case cases[] = {
        {1, 1, 1, {}}, {2, 1, 2, {0}}, {517, 3, 200, {}}, {40, 30, 256, {0}}, {9, 9, 5, {0, 128, 255}},
    };
    for (const PngCompression compression : kCompressions) {
        for (const Case& c : cases) {
            std::vector<std::uint8_t> palette(std::size_t{c.entries} * 3);
            for (std::size_t i = 0; i < palette.size(); ++i) {
                // Entry k starts with 21 * k + 3 modulo 256. As 21 is odd, no two of up to 256
                // entries are alike, so merged or reordered entries would show.
                palette[i] = static_cast<std::uint8_t>(i * 7 + 3);
            }
            const auto indices = runsOf(static_cast<std::size_t>(c.width) * c.height, c.entries);
            std::string error;
            const PalettePng png = decodedPalette(
                encodePng(PngPicture{c.width, c.height, indices, palette, c.alphas, compression}, &error));
            const std::string label = std::to_string(c.width) + " x " + std::to_string(c.height);
            EXPECT_EQ(error, "") << label;
            ASSERT_TRUE(png.decoded) << label;
            // 3 is the PNG colour type for palette pictures.
            EXPECT_EQ(png.colourType, 3) << label;
            EXPECT_EQ(png.bitDepth, 8) << label;
            EXPECT_EQ(png.palette, palette) << label;
            EXPECT_EQ(opaqueTrimmed(png.transparency), opaqueTrimmed(c.alphas)) << label;
            EXPECT_EQ(png.indices, indices) << label;
        }
    }
}

TEST(PngEncoder, CanvasesDecodeAsPainted) {
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{1, 1}, {2, 1}, {517, 3}, {1000, 120}};
    for (const auto& [width, height] : sizes) {
        ImageCanvas rgb(width, height);
        paintRuns(rgb, 256);
        std::string error;
        expectDecodesAsPainted(rgb, decodedRgb(encodePng(rgb, &error)));
        EXPECT_EQ(error, "") << width << " x " << height;

        PaletteCanvas palette(width, height);
        // 254 greys, the white background and a red line: a full palette.
        paintRuns(palette, 254);
        // The line runs along the top row, over the greys there. The greys reach all 254 values
        // only at 1000 x 120, where the first 254 runs take 32385 pixels.
        palette.beginFrames();
        palette.moveTo(0, 0);
        palette.lineTo(width, 0);
        palette.endFrames();
        ASSERT_FALSE(palette.overflowed());
        expectDecodesAsPainted(palette, decodedRgb(encodePng(palette, &error)));
        EXPECT_EQ(error, "") << width << " x " << height;
    }
}

TEST(PngEncoder, APaletteCanvasWithMoreColoursThanAPaletteIsRefused) {
    // The background is one of the greys drawn next, so it adds no colour: the greys make exactly
    // 256 entries.
    PaletteCanvas canvas(300, 1, grey(7));
    std::vector<std::uint8_t> greys(256);
    for (unsigned g = 0; g < 256; ++g) {
        greys[g] = static_cast<std::uint8_t>(g);
    }
    canvas.drawGreys(0, 0, 256, 1, greys.data());
    canvas.beginFrames();
    // Lies to the right of the greys, which end at x = 255, and within the width of 300.
    canvas.moveTo(280, 0);
    canvas.lineTo(290, 0);  // red: the 257th colour
    ASSERT_TRUE(canvas.overflowed());
    std::string error;
    EXPECT_FALSE(encodePng(canvas, &error));
    EXPECT_NE(error, "");
}

TEST(PngEncoder, PicturesThatAreNotWholeAreRefused) {
    // Four pixels of index 1 suit a 2 x 2 picture with two palette entries; twelve bytes suit the
    // same size in RGB.
    const std::vector<std::uint8_t> four(4, 1);
    const std::vector<std::uint8_t> twelve(12, 1);
    const std::vector<std::uint8_t> twoColours(6, 9);
    const std::vector<std::uint8_t> partColour(5, 9);
    const std::vector<std::uint8_t> tooManyColours(257 * 3, 9);
    const std::vector<std::uint8_t> threeAlphas(3, 0);
    const std::vector<std::uint8_t> pastThePalette{0, 1, 2, 1};
    struct Case {
        const char* what;
        PngPicture picture;
    };
    // Some cases agree in all but one respect. -2 times -2 is 4, the number of pixels given, so
    // only a look at the sign refuses it; 4 x 0 matches its empty pixels in the same way.
    const Case cases[] = {
        {"no width", {0, 4, four, twoColours, {}}},
        {"no height", {4, 0, {}, twoColours, {}}},
        {"a negative width", {-2, -2, four, twoColours, {}}},
        {"fewer pixels than the size", {2, 3, four, twoColours, {}}},
        {"an RGB picture of one byte a pixel", {2, 2, four, {}, {}}},
        {"a part of a palette entry", {2, 2, four, partColour, {}}},
        {"257 palette entries", {2, 2, four, tooManyColours, {}}},
        {"an index past the palette", {2, 2, pastThePalette, twoColours, {}}},
        {"more alphas than entries", {2, 2, four, twoColours, threeAlphas}},
        {"alphas without a palette", {2, 2, twelve, {}, threeAlphas}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(pngPictureProblem(c.picture)) << c.what;
        std::string error;
        EXPECT_FALSE(encodePng(c.picture, &error)) << c.what;
        EXPECT_NE(error, "") << c.what;
    }
    // The same data in whole pictures passes, one with a palette and one in RGB, so the refusals
    // above do not come from the shared vectors.
    EXPECT_FALSE(pngPictureProblem(PngPicture{2, 2, four, twoColours, {}}));
    EXPECT_FALSE(pngPictureProblem(PngPicture{2, 2, twelve, {}, {}}));
}

}  // namespace
}  // namespace morvane
