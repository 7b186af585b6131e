#include "fon2/fon2_reader.h"

#include <gtest/gtest.h>

#include "fon2/fon2_writer.h"
#include "fon2_test_support.h"

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes smallFile() {
    GlyphFont font;
    font.chars = "AB";
    font.glyphs = {Glyph{2, 2, 'A', {0, 83, 83, 0}}, Glyph{2, 1, 'B', {80, 111}}};
    return fon2Bytes(font);
}
constexpr std::size_t kDataStart = 12 + 4 + 768;

std::string errorOf(const Bytes& bytes) {
    std::string error;
    EXPECT_FALSE(readFon2(bytes, &error).has_value());
    return error;
}

TEST(ReadFon2, DecodesAWrittenFile) {
    const auto file = readFon2(smallFile());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->height, 2);
    EXPECT_EQ(file->widthOf('A'), 2);
    EXPECT_EQ(file->widthOf('B'), 1);
    EXPECT_EQ(file->widthOf('C'), 0);
    EXPECT_EQ(file->paletteSize, 255);
    ASSERT_EQ(file->glyphs.size(), 2u);
    EXPECT_EQ(file->glyphs[0].pixels, (Bytes{0, 83, 83, 0}));
    EXPECT_EQ(file->glyphs[1].pixels, (Bytes{80, 111}));
}

TEST(ReadFon2, RejectsMalformedFilesWithAReason) {
    const Bytes good = smallFile();
    ASSERT_EQ(good.size(), kDataStart + 10);

    Bytes badMagic = good;
    badMagic[3] = '1';
    EXPECT_NE(errorOf(badMagic).find("magic"), std::string::npos);

    Bytes pastGlyph = good;
    pastGlyph[kDataStart + 8] = 0xFF;  // B's last row: a repeat of 2 where 1 byte is left
    EXPECT_NE(errorOf(pastGlyph).find("runs past its glyph"), std::string::npos);

    Bytes literalPast = good;
    literalPast[kDataStart] = 0x05;  // A's first row: a literal of 6 in a 4-byte glyph
    EXPECT_NE(errorOf(literalPast).find("runs past its glyph"), std::string::npos);

    Bytes trailing = good;
    trailing.push_back(0);
    EXPECT_NE(errorOf(trailing).find("trailing"), std::string::npos);

    Bytes backwards = good;
    std::swap(backwards[6], backwards[7]);
    EXPECT_NE(errorOf(backwards).find("below the first"), std::string::npos);
}

TEST(ReadFon2, EveryTruncationIsRejected) {
    const Bytes good = smallFile();
    for (std::size_t size = 0; size < good.size(); ++size) {
        const Bytes cut(good.begin(), good.begin() + static_cast<long>(size));
        EXPECT_FALSE(errorOf(cut).empty()) << size;
    }
}

TEST(ReadFon2, AHugeGlyphInATinyFileIsRefusedBeforeDecoding) {
    Bytes bytes = smallFile();
    bytes[4] = 0xFF;  // height 65535
    bytes[5] = 0xFF;
    bytes[12] = 0xFF;  // width of A 65535
    bytes[13] = 0xFF;
    EXPECT_NE(errorOf(bytes).find("ends early"), std::string::npos);
}

}  // namespace
}  // namespace morvane
