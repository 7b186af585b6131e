/*
 * Checks the writer that wraps one lump in a WAD file, and the rule for lump names it depends on.
 * lumpName either returns the upper-cased name or refuses with a reason, and wadWithOneLump must
 * refuse the same names. The layout tests compare bytes: a 12-byte header, the lump, then a
 * 16-byte directory entry.
 */
#include "outputs/wad_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace morvane {
namespace {

TEST(LumpName, TakesTheGamesOwnCharactersUpperCased) {
    struct Case {
        std::string given;
        std::string name;
    };
    const Case cases[] = {
        {"DBIGFONT", "DBIGFONT"}, {"bigfont", "BIGFONT"}, {"ConFont", "CONFONT"}, {"A", "A"},
        {"vile[1", "VILE[1"},     {"vile\\1", "VILE\\1"}, {"x_y-z]", "X_Y-Z]"}, {"12345678", "12345678"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto name = lumpName(c.given, &error);
        ASSERT_TRUE(name) << c.given << ": " << error;
        EXPECT_EQ(*name, c.name);
    }
}

TEST(LumpName, RefusesOthersSayingWhy) {
    struct Case {
        std::string given;
        std::string reason;
    };
    // The last case passes its length, since a plain literal would end at the zero byte and become
    // the valid name "A".
    const Case cases[] = {
        {"", "empty"},
        {"DBIGFONTS", "longer than 8"},
        {"font.fon", "\".\""},
        {"big font", "the byte 0x20"},
        {"a/b", "\"/\""},
        {"\xC3\x84", "the byte 0xC3"},  // Ä
        {std::string("A\0B", 3), "the byte 0x00"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(lumpName(c.given, &error)) << c.given;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The null error pointer also shows that a caller may ask for no reason.
        EXPECT_FALSE(wadWithOneLump(c.given, std::vector<std::uint8_t>{1, 2, 3}, nullptr)) << c.given;
    }
}

TEST(WadWithOneLump, LaysOutHeaderLumpAndDirectory) {
    // The 7 bytes put the directory at 12 + 7 = 19, so an odd length brings no padding. The bytes
    // 0x00, 0xFF and 0x80 would show any handling as text.
    const std::vector<std::uint8_t> lump{'F', 'O', 'N', '2', 0x00, 0xFF, 0x80};
    const auto wad = wadWithOneLump("dbigfont", lump, nullptr);
    ASSERT_TRUE(wad);
    const std::vector<std::uint8_t> expected{
        'P', 'W', 'A', 'D', 1, 0, 0, 0, 19, 0, 0, 0,                     // header: one lump, directory at 19
        'F', 'O', 'N', '2', 0x00, 0xFF, 0x80,                            // the lump
        12, 0, 0, 0, 7, 0, 0, 0, 'D', 'B', 'I', 'G', 'F', 'O', 'N', 'T'  // directory: offset, size, name
    };
    EXPECT_EQ(*wad, expected);
}

TEST(WadWithOneLump, PadsShortNamesWithZeroBytesAndTakesAnEmptyLump) {
    // With no lump bytes the directory follows the header at 12, and the entry's offset is 12 as
    // well, with size 0.
    const auto wad = wadWithOneLump("fon", {}, nullptr);
    ASSERT_TRUE(wad);
    const std::vector<std::uint8_t> expected{'P', 'W', 'A', 'D', 1, 0, 0, 0, 12, 0, 0, 0,
                                             12,  0,   0,   0,   0, 0, 0, 0, 'F', 'O', 'N', 0, 0, 0, 0, 0};
    EXPECT_EQ(*wad, expected);
}

TEST(WadWithOneLump, WritesOffsetsAndSizesLittleEndian) {
    // The size's three low bytes all differ, so a wrong byte order shows. The directory starts at
    // 0x10203 + 12 = 0x1020F, stored as 0F 02 01 00.
    const std::vector<std::uint8_t> lump(0x10203, 0x5A);
    const auto wad = wadWithOneLump(kDefaultFontLump, lump, nullptr);
    ASSERT_TRUE(wad);
    ASSERT_EQ(wad->size(), 12u + 0x10203u + 16u);
    const std::vector<std::uint8_t> directoryOffset(wad->begin() + 8, wad->begin() + 12);
    EXPECT_EQ(directoryOffset, (std::vector<std::uint8_t>{0x0F, 0x02, 0x01, 0x00}));
    // The entry is the last 16 bytes: offset, size, then 8 of name, which puts the size from 12 to
    // 8 before the end.
    const std::vector<std::uint8_t> size(wad->end() - 12, wad->end() - 8);
    EXPECT_EQ(size, (std::vector<std::uint8_t>{0x03, 0x02, 0x01, 0x00}));
}

}  // namespace
}  // namespace morvane
