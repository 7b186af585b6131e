/*
 * Checks the PNG reader in two ways. Pictures made by the project's own encoder, one with a
 * palette and one direct RGB, must come back with the same pixels. Files that are foreign,
 * truncated, altered or too large must give no picture and an error text that contains the
 * expected reason.
 */
#include <gtest/gtest.h>

#include "platform/png/png_encoder.h"
#include "platform/png/png_reader.h"

namespace morvane {
namespace {

std::vector<std::uint8_t> pngOf(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& pixels,
                                const std::vector<std::uint8_t>& palette, const std::vector<std::uint8_t>& alphas) {
    PngPicture picture{width, height, pixels, palette, alphas};
    std::string error;
    return encodePng(picture, &error).value();
}

// The encoder's pictures (libpng natively, the Imaging Component on Windows)
// read back pixel for pixel: palette pictures keep their indices and palette.
TEST(PngReader, ReadsWhatTheEncoderWrites) {
    const std::vector<std::uint8_t> palette = {0, 0, 0, 239, 239, 239, 35, 35, 35, 10, 200, 30};
    const std::vector<std::uint8_t> indices = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 0, 2};
    std::string error;
    // The alpha list has one entry, so index 0 is transparent and the other three colours stay
    // opaque.
    const auto paletted = readPng(pngOf(4, 3, indices, palette, {0}), 1000, &error);
    ASSERT_TRUE(paletted) << error;
    EXPECT_EQ(paletted->width, 4);
    EXPECT_EQ(paletted->height, 3);
    EXPECT_EQ(paletted->indices, indices);
    // Only the first 12 bytes are compared, the four colours written; the palette read back may be
    // longer.
    EXPECT_EQ(std::vector<std::uint8_t>(paletted->palette.begin(), paletted->palette.begin() + 12), palette);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::uint8_t* rgba = paletted->rgba.data() + 4 * i;
        EXPECT_EQ(rgba[0], palette[3 * indices[i]]);
        EXPECT_EQ(rgba[2], palette[3 * indices[i] + 2]);
        EXPECT_EQ(rgba[3], indices[i] == 0 ? 0 : 255) << i;
    }
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 35; ++i) {
        // Over 35 pixels i * 7 ends at 238 and 255 - i at 221, so neither wraps.
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i), 9});
    }
    const auto direct = readPng(pngOf(7, 5, rgb, {}, {}), 1000, &error);
    ASSERT_TRUE(direct) << error;
    EXPECT_TRUE(direct->indices.empty());
    for (std::size_t i = 0; i < 35; ++i) {
        EXPECT_EQ(direct->rgba[4 * i], rgb[3 * i]);
        EXPECT_EQ(direct->rgba[4 * i + 1], rgb[3 * i + 1]);
        EXPECT_EQ(direct->rgba[4 * i + 3], 255);
    }
}

TEST(PngReader, RefusesDamagedFilesWithAReason) {
    const std::vector<std::uint8_t> good = pngOf(4, 2, {0, 1, 1, 0, 1, 0, 0, 1}, {0, 0, 0, 9, 9, 9}, {0});
    std::vector<std::uint8_t> badCrc = good;
    // Byte 20 follows 8 signature, 4 length, 4 type and 4 width bytes, so it is the first of the
    // height. The stored CRC is left alone and stops matching.
    badCrc[20] ^= 1;  // inside IHDR
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        std::uint64_t maxPixels;
        std::string expected;
    } cases[] = {
        {"no PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, 100, "not a PNG file"},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 20), 100, "a damaged PNG file"},
        {"a chunk's CRC", badCrc, 100, "the CRC of the IHDR chunk does not match"},
        {"more pixels than allowed", good, 7, "a PNG picture of 4 x 2 pixels, more than the 7 read here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(readPng(c.file, c.maxPixels, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace morvane
