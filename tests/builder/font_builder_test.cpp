/*
 * Hands buildFont surfaces held in memory instead of a real device, so the shades, sizes and call
 * order it produces can be worked out by hand. One surface draws small blocks and logs each
 * measure, draw and fill; the other starts too small for one of its characters and grows on
 * request. The glyphs that come back are compared pixel by pixel with what the surface drew.
 * Filter chains are made through a small helper and passed in by pointer, null meaning that no
 * filter runs.
 */
#include "builder/font_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <utility>
#include <vector>

#include "filters/filter_chain.h"
#include "filters/threshold_filter.h"
#include "glyphs/character_set.h"
#include "tests/fon2/fon2_test_support.h"

namespace morvane {
namespace {

// A chain of filters of these kinds (0 Border, 1 Threshold), in this order.
FilterChain chainOf(std::initializer_list<std::int32_t> kinds) {
    NameTable kindNames = makeFilterKindTable();
    NameTable conditions = makeConditionTable();
    FilterChain chain = createFilterChain(kindNames, conditions);
    // Position in the list becomes the filter's index in the chain: chainOf({1}) puts the
    // Threshold filter at index 0, where a test then reaches it.
    for (const std::int32_t kind : kinds) {
        addFilter(chain, kind);
    }
    return chain;
}

// A surface that draws a character as a solid block of ink: width
// (ch % 5) + 2, line height 7, the cell from the rectangle's top-left. Its
// code page gives the bytes 0xC0.. the characters U+0410.. and the rest
// their own value. It records the calls so the build steps can be checked.
class BlockSurface : public TextSurface {
public:
    // The first value marks an italic font, the second is the average character width. With 0 in
    // front the 3 must not count, so 'A' stays 2 + 1 = 3 columns wide.
    SurfaceMetrics surfaceMetrics{0, 3};
    std::string log;
    char32_t inksColumnZero = 0;  // this character's ink reaches column 0, as a negative bearing does

    SurfaceMetrics metrics() const override { return surfaceMetrics; }
    // For example 0xC1 becomes 0xC1 - 0xC0 + 0x410 = U+0411.
    char32_t characterOfByte(std::uint8_t byte) const override { return byte >= 0xC0 ? byte - 0xC0 + 0x410 : byte; }
    Rect measureCharacter(char32_t ch) override {
        log += 'm';
        return Rect{0, 0, width(ch), kLineHeight};
    }
    // The rectangle must start at 1,1: row 0 and column 0 stay free, which leaves room for ink
    // that reaches left of the cell.
    void drawCharacter(char32_t ch, const Rect& rect) override {
        log += 'd';
        EXPECT_EQ(rect.left, 1);
        EXPECT_EQ(rect.top, 1);
        EXPECT_EQ(rect.right, 100);
        EXPECT_EQ(rect.bottom, 100);
        for (std::int32_t y = rect.top; y < rect.top + kLineHeight; ++y) {
            for (std::int32_t x = rect.left; x < rect.left + width(ch); ++x) {
                set(x, y, 0xE0E0E0);
            }
        }
        // Drawn outside the rectangle on purpose, in row 3, which lies within the glyph's 8 rows.
        // The default of 0 matches no drawn character, because zero bytes yield no glyph.
        if (ch == inksColumnZero) {
            set(0, 3, 0xE0E0E0);
        }
    }
    void fillBlack(const Rect& rect) override {
        log += 'f';
        for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
            for (std::int32_t x = rect.left; x < rect.right; ++x) {
                set(x, y, 0);
            }
        }
    }
    ColorRef pixel(std::int32_t x, std::int32_t y) const override {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) {
            return kInvalidColor;
        }
        return pixels_[static_cast<std::size_t>(y * kSize + x)];
    }
    // Checked after a build to prove that the last fill also erased the final glyph, column 0
    // included.
    bool isBlack() const {
        return std::all_of(pixels_.begin(), pixels_.end(), [](ColorRef c) { return c == 0; });
    }

    static constexpr std::int32_t kLineHeight = 7;
    static std::int32_t width(char32_t ch) { return static_cast<std::int32_t>(ch % 5 + 2); }

private:
    // Points off the surface are dropped, so a fill or a block may reach past the edge without
    // writing outside the array.
    void set(std::int32_t x, std::int32_t y, ColorRef c) {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize) {
            pixels_[static_cast<std::size_t>(y * kSize + x)] = c;
        }
    }
    // Starts out black, so the first glyph needs no fill before it is drawn.
    std::array<ColorRef, kSize * kSize> pixels_{};
};

TEST(BuildFont, OneGlyphPerUsableByteDrawnAsTheCodePagesCharacterWithTheCellPlusOneRowAndColumn) {
    BlockSurface surface;
    // The literal is split because \xC1CA would be read as one hex escape. The length 5 keeps the
    // zero byte and the B after it; the added A is a duplicate. That leaves four usable bytes: A,
    // B, C and 0xC1.
    const auto font = buildFont(surface, nullptr, std::string("\xC1" "CA\0B", 5) + "A", 0);
    ASSERT_TRUE(font.has_value());
    // Each glyph is measured once, drawn, then erased. Its pixels have to be read between the draw
    // and the fill, or they would come back black.
    EXPECT_EQ(surface.log, "mdfmdfmdfmdf");
    EXPECT_TRUE(surface.isBlack());
    EXPECT_EQ(font->height, BlockSurface::kLineHeight + 1);
    ASSERT_EQ(font->glyphs.size(), 4u);
    // Ascending by unsigned byte value, not in the order given.
    const std::uint8_t bytes[] = {'A', 'B', 'C', 0xC1};
    const char32_t characters[] = {U'A', U'B', U'C', U'\u0411'};
    for (std::size_t i = 0; i < 4; ++i) {
        const Glyph& g = font->glyphs[i];
        const char32_t ch = characters[i];
        EXPECT_EQ(g.byte, bytes[i]);
        EXPECT_EQ(g.character, ch);
        EXPECT_EQ(g.height, BlockSurface::kLineHeight + 1);
        // The width tells character from byte: U+0411 is 1041, and 1041 % 5 + 2 + 1 = 4, while the
        // byte 0xC1 (193) would give 6.
        EXPECT_EQ(g.width, BlockSurface::width(ch) + 1);
        const std::vector<std::uint8_t> pixels = wholePixels(g);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(g.width * g.height));
        for (std::int32_t y = 0; y < g.height; ++y) {
            for (std::int32_t x = 0; x < g.width; ++x) {
                // Row 0 and column 0 lie before the cell; the ink reads 224 -> 83.
                const std::uint8_t expected = (x == 0 || y == 0) ? 0 : 83;
                EXPECT_EQ(pixels[static_cast<std::size_t>(y * g.width + x)], expected) << i << " " << x << "," << y;
            }
        }
    }
}

TEST(BuildFont, InkLeftOfTheCellStaysWithItsOwnGlyph) {
    BlockSurface surface;
    surface.inksColumnZero = 'A';
    const auto font = buildFont(surface, nullptr, "AB", 0);
    ASSERT_TRUE(font.has_value());
    // Index 3 * width is column 0 of row 3, the one extra pixel. 'A' keeps it, and 'B', drawn
    // next, must not inherit it.
    EXPECT_EQ(wholePixels(font->glyphs[0])[static_cast<std::size_t>(3 * font->glyphs[0].width)], 83);
    EXPECT_EQ(wholePixels(font->glyphs[1])[static_cast<std::size_t>(3 * font->glyphs[1].width)], 0);
    EXPECT_TRUE(surface.isBlack());
}

TEST(BuildFont, ItalicWidensByTheAverageCharacterWidth) {
    BlockSurface surface;
    surface.surfaceMetrics = {1, 3};
    const auto font = buildFont(surface, nullptr, "AB", 0);
    ASSERT_TRUE(font.has_value());
    // For 'A' this is 2 + 3 + 1 = 6 columns, for 'B' 3 + 3 + 1 = 7.
    EXPECT_EQ(font->glyphs[0].width, BlockSurface::width('A') + 3 + 1);
    EXPECT_EQ(font->glyphs[1].width, BlockSurface::width('B') + 3 + 1);
    // The widening columns lie right of the ink and are empty.
    const Glyph& a = font->glyphs[0];
    // Last column of row 1, the first row with ink: index 6 + 5 = 11, while the ink of 'A' covers
    // only columns 1 and 2.
    EXPECT_EQ(wholePixels(a)[static_cast<std::size_t>(a.width + a.width - 1)], 0);
}

TEST(BuildFont, KerningKeepsItsLow16Bits) {
    struct Case {
        std::int32_t given;
        std::int16_t kept;
    };
    // 65537 is 0x10001, whose low half is 1; 32768 is 0x8000, which reads as -32768 in a signed
    // 16-bit value.
    for (const Case c : {Case{65537, 1}, Case{-1, -1}, Case{0, 0}, Case{32768, -32768}, Case{-2, -2}}) {
        BlockSurface surface;
        EXPECT_EQ(buildFont(surface, nullptr, "A", c.given)->kerning, c.kept) << c.given;
    }
}

TEST(BuildFont, NoUsableCharacterGivesNoFont) {
    BlockSurface surface;
    EXPECT_FALSE(buildFont(surface, nullptr, "", 0).has_value());
    EXPECT_FALSE(buildFont(surface, nullptr, std::string(3, '\0'), 0).has_value());
    // An empty log means the build gave up before it measured or drew anything.
    EXPECT_TRUE(surface.log.empty());
}

TEST(BuildFont, RunsTheChainAfterTheShadesOnGatedGlyphs) {
    FilterChain chain = chainOf({1});
    // The cast to a reference throws std::bad_cast if kind 1 ever stops being the Threshold
    // filter, so the test cannot go on with the wrong one.
    dynamic_cast<ThresholdFilter&>(*chain.at(0)).high = 0;  // every shade becomes 80
    setFilterCondition(chain, 0, conditionIn, "B");
    BlockSurface surface;
    const auto font = buildFont(surface, &chain, "AB", 0);
    ASSERT_TRUE(font.has_value());
    // The last pixel is inked in both glyphs. 'A' fails the condition and keeps the shade 83; 'B'
    // passes it and has its 83 turned into 80.
    EXPECT_EQ(wholePixels(font->glyphs[0]).back(), 83);
    EXPECT_EQ(wholePixels(font->glyphs[1]).back(), 80);
}

// A surface whose cells are larger than the surface it starts with: 'W' is
// 150 x 230, any other character 3 x 7, each drawn as a solid block. It grows
// when asked, unless growing is refused.
class LargeCellSurface : public TextSurface {
public:
    bool refusesToGrow = false;
    std::int32_t grows = 0;

    std::int32_t width() const override { return width_; }
    std::int32_t height() const override { return height_; }
    // Each side grows on its own and never shrinks. A request that already fits changes nothing
    // and succeeds even when growing is refused.
    bool fitArea(std::int32_t width, std::int32_t height) override {
        if (width <= width_ && height <= height_) {
            return true;
        }
        if (refusesToGrow) {
            return false;
        }
        ++grows;
        width_ = std::max(width, width_);
        height_ = std::max(height, height_);
        // Growing wipes the surface, since the row length changes and old pixels would land in the
        // wrong place. It must therefore not happen between drawing a glyph and reading it.
        pixels_.assign(static_cast<std::size_t>(width_ * height_), 0);
        return true;
    }
    SurfaceMetrics metrics() const override { return {}; }
    char32_t characterOfByte(std::uint8_t byte) const override { return byte; }
    Rect measureCharacter(char32_t ch) override { return Rect{0, 0, cellOf(ch).first, cellOf(ch).second}; }
    void drawCharacter(char32_t ch, const Rect& rect) override {
        // The rectangle must reach the surface's present edges, so its size has to be taken after
        // growing, not before.
        EXPECT_EQ(rect.right, width_);
        EXPECT_EQ(rect.bottom, height_);
        const auto [w, h] = cellOf(ch);
        fill(Rect{rect.left, rect.top, rect.left + w, rect.top + h}, 0xE0E0E0);
    }
    void fillBlack(const Rect& rect) override { fill(rect, 0); }
    ColorRef pixel(std::int32_t x, std::int32_t y) const override {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return kInvalidColor;
        }
        return pixels_[static_cast<std::size_t>(y * width_ + x)];
    }

private:
    static std::pair<std::int32_t, std::int32_t> cellOf(char32_t ch) {
        return ch == U'W' ? std::pair{150, 230} : std::pair{3, 7};
    }
    void fill(const Rect& rect, ColorRef colour) {
        // Clipped like a real surface: without growing, 'W' would lose its right and lower parts,
        // which is what the tests below look for.
        for (std::int32_t y = std::max(rect.top, 0); y < std::min(rect.bottom, height_); ++y) {
            for (std::int32_t x = std::max(rect.left, 0); x < std::min(rect.right, width_); ++x) {
                pixels_[static_cast<std::size_t>(y * width_ + x)] = colour;
            }
        }
    }
    std::int32_t width_ = kSize;
    std::int32_t height_ = kSize;
    std::vector<ColorRef> pixels_ = std::vector<ColorRef>(static_cast<std::size_t>(kSize * kSize), 0);
};

TEST(BuildFont, GrowsTheSurfaceToHoldACellLargerThanItSoNoGlyphIsCut) {
    LargeCellSurface surface;
    const auto font = buildFont(surface, nullptr, "iWi", 0);
    ASSERT_TRUE(font.has_value());
    // One growth is enough: 'W' needs 150 + 1 by 230 + 1, and the 3 x 7 cell of 'i' fits before
    // and after.
    EXPECT_EQ(surface.grows, 1);
    EXPECT_EQ(surface.width(), 151);
    EXPECT_EQ(surface.height(), 231);
    ASSERT_EQ(font->glyphs.size(), 2u);
    // 'W' (0x57) sorts before 'i' (0x69), and the second 'i' adds no glyph.
    const Glyph& large = font->glyphs[0];
    ASSERT_EQ(large.byte, std::uint8_t{'W'});
    ASSERT_EQ(large.width, 151);
    ASSERT_EQ(large.height, 231);
    // Every pixel of the block is ink, the last row and column included; row 0 and column 0 are not.
    const std::vector<std::uint8_t> pixels = wholePixels(large);
    for (std::int32_t y = 0; y < large.height; ++y) {
        for (std::int32_t x = 0; x < large.width; ++x) {
            const bool inked = pixels[static_cast<std::size_t>(y * large.width + x)] != 0;
            ASSERT_EQ(inked, x > 0 && y > 0) << x << ", " << y;
        }
    }
}

TEST(BuildFont, ASurfaceThatCannotGrowGivesNoFontRatherThanCutGlyphs) {
    LargeCellSurface surface;
    surface.refusesToGrow = true;
    // One character that does not fit refuses the whole font, though 'i' alone would build, as the
    // next line shows on the same surface.
    EXPECT_FALSE(buildFont(surface, nullptr, "iWi", 0).has_value());
    EXPECT_TRUE(buildFont(surface, nullptr, "i", 0).has_value());
}

TEST(BuildFont, DefaultSetGivesTheDefaultChars) {
    BlockSurface surface;
    const auto font = buildFont(surface, nullptr, defaultCharacterSet(), 0);
    ASSERT_TRUE(font.has_value());
    std::string bytes;
    for (const Glyph& glyph : font->glyphs) {
        // A glyph without a byte becomes a zero here, which shows up as a mismatch below instead
        // of being passed over.
        bytes.push_back(static_cast<char>(glyph.byte.value_or(0)));
    }
    // Equality holds only if the default set is already in ascending order, with no duplicates and
    // no zero byte, because the build sorts and drops those.
    EXPECT_EQ(bytes, defaultCharacterSet());
}

}  // namespace
}  // namespace morvane
