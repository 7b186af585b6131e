/*
 * Checks the bytes fon2Bytes lays out for a font and the reasons fon2Problem gives for fonts the
 * format cannot hold. Headers are compared with bytes written out by hand, while the glyph data is
 * compared with what encodeGlyph gives for the same glyphs, so these tests pin where that data
 * sits rather than how it is packed. Other tests send the file through readFon2 and compare the
 * font that comes back. The fonts are generated patterns, so each run sees the same pixels.
 */
#include "fon2/fon2_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "builder/build_limits.h"
#include "fon2/fon2_reader.h"
#include "glyphs/game_palette.h"
#include "glyphs/glyph_packets.h"
#include "fon2_test_support.h"
#include "glyphs/character_set.h"

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::allCodes;
using testing::patternFont;
using testing::patternGlyph;

// The height 25 and the widths 14 and 12 appear in the expected headers below as 19 00, 0E 00 and
// 0C 00, low byte first; changing them here means changing those bytes.
GlyphFont fontAB(std::int16_t kerning) {
    GlyphFont font;
    font.height = 25;
    font.kerning = kerning;
    font.glyphs = {patternGlyph('A', 14, 25), patternGlyph('B', 12, 25)};
    return font;
}

// Glyphs are appended back to back with no length or separator between them, so the result can be
// compared with the whole tail of a file.
Bytes glyphData(const GlyphFont& font) {
    Bytes out;
    for (const Glyph& g : font.glyphs) {
        encodeGlyph(g, out);
    }
    return out;
}

TEST(Fon2Bytes, HeaderWidthsPaletteThenGlyphData) {
    const GlyphFont font = fontAB(0);
    const Bytes bytes = fon2Bytes(font);
    const Bytes header = {0x46, 0x4F, 0x4E, 0x32, 0x19, 0x00, 0x41, 0x42, 0x00, 0x00, 0xFF, 0x00, 0x0E, 0x00, 0x0C, 0x00};
    // Stops the test on a short file, since the iterator ranges below would run past its end.
    ASSERT_GE(bytes.size(), header.size() + kGamePaletteBytes);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), header);
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 16 + 768), Bytes(kGamePalette.begin(), kGamePalette.end()));
    EXPECT_EQ(Bytes(bytes.begin() + 16 + 768, bytes.end()), glyphData(font));
}

// A kerning of -2 sets bit 0 of the flags and is stored as FE FF, low byte first. The widths then
// start at byte 14 instead of 12, which makes the compared part 18 bytes long.
TEST(Fon2Bytes, NonZeroKerningFollowsTheFlags) {
    const Bytes bytes = fon2Bytes(fontAB(-2));
    const Bytes header = {0x46, 0x4F, 0x4E, 0x32, 0x19, 0x00, 0x41, 0x42, 0x00, 0x00,
                          0xFF, 0x01, 0xFE, 0xFF, 0x0E, 0x00, 0x0C, 0x00};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 18), header);
}

TEST(Fon2Bytes, WidthTableCoversTheCodeRangeWithZerosForGaps) {
    struct Case {
        // The width entries span first to last, gaps included: the default set has 0xFF - 0x20 + 1
        // = 224 entries for 161 glyphs.
        std::string chars;
        int first, last, widths, nonZero;
    };
    std::string cyrillic;
    // The counter is an int because an 8-bit one could never pass 0xFF and end the loop.
    for (int c = 0xC0; c <= 0xFF; ++c) cyrillic.push_back(static_cast<char>(c));
    const Case cases[] = {
        {"AC", 0x41, 0x43, 3, 2},
        {cyrillic, 0xC0, 0xFF, 64, 64},
        {defaultCharacterSet(), 0x20, 0xFF, 224, 161},
    };
    for (const Case& c : cases) {
        const GlyphFont font = patternFont(c.chars, 9);
        const auto file = readFon2(fon2Bytes(font), kGlyphByteBudget);
        ASSERT_TRUE(file.has_value());
        ASSERT_TRUE(file->fon2.has_value());
        EXPECT_EQ(file->fon2->firstCode, c.first);
        EXPECT_EQ(file->fon2->lastCode, c.last);
        // The width table ends where the glyph data begins: one entry a code.
        EXPECT_EQ(fon2Bytes(font).size(), 12 + 2 * static_cast<std::size_t>(c.widths) + kGamePaletteBytes +
                                              glyphData(font).size());
        EXPECT_EQ(file->glyphs.size(), static_cast<std::size_t>(c.nonZero));
        // The character sets ascend, so the font's last glyph is the one for the last code.
        EXPECT_EQ(testing::widthOfByte(*file, static_cast<std::uint8_t>(c.last)), font.glyphs.back().width);
        if (c.chars == "AC") {
            EXPECT_EQ(testing::widthOfByte(*file, 'B'), 0);
        }
    }
}

TEST(Fon2Bytes, LargeFontGivesTheGlyphsInOrder) {
    const std::string all = allCodes();
    const GlyphFont font = patternFont(all, 300);
    const Bytes bytes = fon2Bytes(font);
    // The 16 already counts the 12-byte header and two widths, so their 4 bytes are taken off
    // again: 12 + 510 + 768 = 1290.
    const std::size_t glyphsAt = 16 + 2 * 255 + kGamePaletteBytes - 2 * 2;  // 255 widths, not 2
    ASSERT_GT(bytes.size(), glyphsAt);
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(glyphsAt), bytes.end()), glyphData(font));
}

TEST(Fon2Bytes, ReaderGivesEveryGlyphBack) {
    // The non-zero kerning puts the optional field in the file, so the reader has to step over it
    // to find the widths.
    const GlyphFont font = patternFont(defaultCharacterSet(), 24, 3);
    std::string error;
    const auto file = readFon2(fon2Bytes(font), kGlyphByteBudget, &error);
    ASSERT_TRUE(file.has_value()) << error;
    EXPECT_EQ(file->height, 24);
    EXPECT_EQ(file->kerning, 3);
    ASSERT_EQ(file->glyphs.size(), font.glyphs.size());
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        EXPECT_EQ(file->glyphs[i].byte, font.glyphs[i].byte);
        EXPECT_EQ(file->glyphs[i].width, font.glyphs[i].width);
        EXPECT_EQ(file->glyphs[i].pixels, font.glyphs[i].pixels);
    }
}

TEST(Fon2Problem, RefusesFontsFon2CannotHold) {
    struct Case {
        const char* name;
        GlyphFont font;
        Fon2Error error;
    };
    GlyphFont uneven = patternFont("AB", 5);
    uneven.glyphs[1] = patternGlyph('B', 4, 6);
    // The font's height is raised along with the glyph's, so the two agree and the size is what
    // gets refused.
    GlyphFont tall = patternFont("A", 1);
    tall.glyphs[0] = patternGlyph('A', 1, 65536);
    tall.height = 65536;
    GlyphFont wide = patternFont("A", 1);
    wide.glyphs[0] = patternGlyph('A', 65536, 1);
    GlyphFont empty = patternFont("A", 1);
    // No pixels is the right count for a width of 0, so the missing columns are the fault here,
    // not the pixel count.
    empty.glyphs[0] = Glyph{'A', 'A', 1, 0, {}};
    GlyphFont mismatch = patternFont("AB", 2);
    mismatch.glyphs.back().pixels.pop_back();
    GlyphFont noByte = patternFont("AB", 2);
    noByte.glyphs.back().byte.reset();
    GlyphFont outside = patternFont("AB", 2);
    // The header's codes start at B, which leaves the glyph for A below the range.
    outside.fon2 = Fon2Header{'B', 'C'};
    GlyphFont notConstant = patternFont("AB", 2);
    // patternFont makes A 13 wide and B 3 wide, so one constant width cannot stand for both.
    notConstant.fon2 = Fon2Header{'A', 'B', true};
    GlyphFont noPalette = patternFont("AB", 2);
    noPalette.palette.resize(3 * 256 + 3);
    const Case cases[] = {
        {"no glyphs", GlyphFont{}, Fon2Error::noGlyphs},
        {"repeated code", patternFont("AA", 3), Fon2Error::codesNotAscending},
        {"unsorted", patternFont("BA", 3), Fon2Error::codesNotAscending},
        {"uneven heights", uneven, Fon2Error::unevenHeights},
        {"too tall", tall, Fon2Error::heightTooLarge},
        {"too wide", wide, Fon2Error::widthTooLarge},
        {"no columns", empty, Fon2Error::emptyGlyph},
        {"pixels mismatch", mismatch, Fon2Error::glyphCountMismatch},
        {"a glyph without a byte", noByte, Fon2Error::codesNotAscending},
        {"a byte outside the header's codes", outside, Fon2Error::codesNotAscending},
        {"a constant width the glyphs lack", notConstant, Fon2Error::unevenWidths},
        {"257 palette entries", noPalette, Fon2Error::badPalette},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fon2Problem(c.font), c.error) << c.name;
    }
    // 65535 is the largest height the 16-bit field holds, one below the refused case above.
    EXPECT_EQ(fon2Problem(patternFont("A", 65535)), std::nullopt);
}

}  // namespace
}  // namespace morvane
