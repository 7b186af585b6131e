#include "fon2/fon2_reader.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "builder/build_limits.h"
#include "fon2/fon2_writer.h"
#include "fon2_test_support.h"

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes smallFile() {
    GlyphFont font;
    font.height = 2;
    font.glyphs = {Glyph{'A', 'A', 2, 2, {0, 83, 83, 0}}, Glyph{'B', 'B', 2, 1, {80, 111}}};
    return fon2Bytes(font);
}
constexpr std::size_t kDataStart = 12 + 4 + 768;

std::string errorOf(const Bytes& bytes, std::uint64_t maxGlyphBytes = kGlyphByteBudget) {
    std::string error;
    EXPECT_FALSE(readFon2(bytes, maxGlyphBytes, &error).has_value());
    return error;
}

TEST(ReadFon2, DecodesAWrittenFile) {
    const auto file = readFon2(smallFile(), kGlyphByteBudget);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->height, 2);
    EXPECT_EQ(testing::widthOfByte(*file, 'A'), 2);
    EXPECT_EQ(testing::widthOfByte(*file, 'B'), 1);
    EXPECT_EQ(testing::widthOfByte(*file, 'C'), 0);
    EXPECT_EQ(file->palette.size(), 768u);
    ASSERT_EQ(file->glyphs.size(), 2u);
    // Without a code page a byte stands for its Latin-1 character.
    EXPECT_EQ(file->glyphs[0].character, U'A');
    EXPECT_EQ(wholePixels(file->glyphs[0]), (Bytes{0, 83, 83, 0}));
    EXPECT_EQ(wholePixels(file->glyphs[1]), (Bytes{80, 111}));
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
    // With no glyph budget in the way, the file's own length refuses it.
    EXPECT_NE(errorOf(bytes, UINT64_MAX).find("ends early"), std::string::npos);
}


// A hand-made file: height, codes, palette size and flags as given, one
// width per code, a palette of that size and the glyph data after it.
Bytes handMadeFile(std::uint16_t height, std::uint8_t first, std::uint8_t last, std::uint8_t paletteSize,
                   std::uint8_t flags, const std::vector<std::uint16_t>& widths, const Bytes& glyphData) {
    Bytes bytes = {'F', 'O', 'N', '2', static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(height >> 8),
                   first, last, 0, 0, paletteSize, flags};
    if ((flags & 1) != 0) {
        bytes.insert(bytes.end(), {0xFE, 0xFF});
    }
    for (std::uint16_t width : widths) {
        bytes.push_back(static_cast<std::uint8_t>(width & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(width >> 8));
    }
    bytes.insert(bytes.end(), 3u * (paletteSize + 1u), 0x40);
    bytes.insert(bytes.end(), glyphData.begin(), glyphData.end());
    return bytes;
}

// Engines read past their colour table for an index beyond the palette, and
// draw nothing of a height of 0: both are refused, with where they stand.
TEST(ReadFon2, AZeroHeightAndIndicesBeyondThePaletteAreRefusedWithTheirOffset) {
    const std::size_t data3 = 12 + 2 + 3 * 3;  // after one width and a palette of 3 entries
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason;  // empty: the file is read
    } cases[] = {
        {"height 0", handMadeFile(0, 'A', 'A', 2, 0, {2}, {}), "the height is 0 at offset 4"},
        {"height 0, no glyph at all", handMadeFile(0, 'A', 'A', 255, 0, {0}, {}), "the height is 0 at offset 4"},
        {"a literal's index past 3 entries", handMadeFile(1, 'A', 'A', 2, 0, {2}, {0x01, 0x02, 0x03}),
         ("pixel index 3 is beyond the palette's 3 entries at offset " + std::to_string(data3 + 2))},
        {"a repeat's index past 3 entries", handMadeFile(1, 'A', 'A', 2, 0, {2}, {0xFF, 80}),
         ("pixel index 80 is beyond the palette's 3 entries at offset " + std::to_string(data3 + 1))},
        {"the last entry itself", handMadeFile(1, 'A', 'A', 2, 0, {2}, {0x01, 0x02, 0x00}), ""},
        {"a one-entry palette and blank pixels", handMadeFile(1, 'A', 'A', 0, 0, {2}, {0xFF, 0x00}), ""},
        {"the whole palette of 256", handMadeFile(1, 'A', 'A', 255, 0, {2}, {0x01, 0xFF, 0x50}), ""},
        {"height 1", handMadeFile(1, 'A', 'A', 2, 0, {1}, {0x00, 0x01}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto file = readFon2(c.bytes, kGlyphByteBudget, &error);
        if (c.reason.empty()) {
            EXPECT_TRUE(file.has_value()) << error;
        } else {
            EXPECT_FALSE(file.has_value());
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

TEST(ReadFon2, GlyphsBeyondTheByteLimitAreRefusedBeforeAnyIsDecoded) {
    // Two glyphs of 10 x 10 on a constant width, then of 10 x 11 (220 pixels).
    const Bytes square = handMadeFile(10, 'A', 'B', 255, 0, {10, 10}, Bytes(4, 0));
    const struct {
        const char* name;
        Bytes bytes;
        std::uint64_t limit;
        const char* reason;
    } cases[] = {
        {"200 pixels within 200", square, 200, "glyph data ends early"},  // decoded, and short of data
        {"200 pixels beyond 199", square, 199, "the glyphs would need 200 bytes, more than the limit of 199 bytes"},
        {"a constant width counts every code",
         [] {
             Bytes b = handMadeFile(11, 1, 255, 255, 0, {10}, {});
             b[8] = 1;
             return b;
         }(),
         2048, "the glyphs would need 28050 bytes, more than the limit of 2 KiB"},
        {"the largest header asks for about a terabyte",
         [] {
             Bytes b = handMadeFile(65535, 1, 255, 255, 0, {65535}, {});
             b[8] = 1;
             return b;
         }(),
         std::uint64_t{256} << 20, "more than the limit of 256 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(readFon2(c.bytes, c.limit, &error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The bound a reader puts on a file's size holds every file the writer can
// make of that many pixels, the worst-encoded ones included.
TEST(ReadFon2, TheLargestFileBoundHoldsTheWorstEncodedFonts) {
    const struct {
        const char* name;
        GlyphFont font;
    } cases[] = {
        {"one-pixel rows of alternating shades", [] {
             GlyphFont font;
             font.height = 64;
             font.kerning = -1;
             for (char c : testing::allCodes()) {
                 const auto byte = static_cast<std::uint8_t>(c);
                 Glyph glyph{byte, byte, 64, 1, {}};
                 for (int i = 0; i < 64; ++i) {
                     glyph.pixels.push_back(i % 2 == 0 ? 80 : 111);
                 }
                 font.glyphs.push_back(glyph);
             }
             return font;
         }()},
        {"pattern glyphs", testing::patternFont(testing::allCodes(), 9, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t pixels = 0;
        for (const Glyph& glyph : c.font.glyphs) {
            pixels += glyph.pixels.size();
        }
        const Bytes bytes = fon2Bytes(c.font);
        EXPECT_LE(bytes.size(), largestFon2FileBytes(pixels));
        EXPECT_TRUE(readFon2(bytes, pixels).has_value());
    }
}
// The seeds README's fuzzing steps copy: two fonts the reader takes whole and
// a truncated one it refuses.
TEST(ReadFon2, TheFuzzSeedsAreTheFilesTheirNamesSay) {
    const struct {
        const char* name;
        std::size_t glyphs;  // 0: refused
        std::uint8_t constantWidth;
    } seeds[] = {
        {"startup.fon2", 161, 0},
        {"constant-width.fon2", 26, 1},
        {"truncated.fon2", 0, 0},
    };
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.name);
        const std::string path = std::string(MORVANE_FUZZ_SEEDS) + "/" + seed.name;
        ASSERT_TRUE(std::filesystem::is_regular_file(path));
        EXPECT_LE(std::filesystem::file_size(path), 40000u);  // README's -max_len
        std::string error;
        const Bytes bytes = testing::fileBytes(path);
        const auto file = readFon2(bytes, kGlyphByteBudget, &error);
        if (seed.glyphs == 0) {
            EXPECT_FALSE(file.has_value());
            EXPECT_NE(error.find("glyph data ends early"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(file.has_value()) << error;
        EXPECT_EQ(file->glyphs.size(), seed.glyphs);
        ASSERT_TRUE(file->fon2.has_value());
        EXPECT_EQ(file->fon2->constantWidth, seed.constantWidth != 0);
        // The font read back is written with its header, and reads back the same.
        EXPECT_EQ(fon2Problem(*file), std::nullopt);
        const auto again = readFon2(fon2Bytes(*file), kGlyphByteBudget);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->fon2->constantWidth, file->fon2->constantWidth);
        EXPECT_EQ(again->fon2->lastCode, file->fon2->lastCode);
        EXPECT_EQ(again->palette, file->palette);
        ASSERT_EQ(again->glyphs.size(), file->glyphs.size());
        for (std::size_t i = 0; i < file->glyphs.size(); ++i) {
            EXPECT_EQ(wholePixels(again->glyphs[i]), wholePixels(file->glyphs[i])) << i;
        }
    }
}

}  // namespace
}  // namespace morvane
