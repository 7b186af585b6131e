#include "builder/font_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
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
    SurfaceMetrics surfaceMetrics{0, 3};
    std::string log;
    char32_t inksColumnZero = 0;  // this character's ink reaches column 0, as a negative bearing does

    SurfaceMetrics metrics() const override { return surfaceMetrics; }
    char32_t characterOfByte(std::uint8_t byte) const override { return byte >= 0xC0 ? byte - 0xC0 + 0x410 : byte; }
    Rect measureCharacter(char32_t ch) override {
        log += 'm';
        return Rect{0, 0, width(ch), kLineHeight};
    }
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
    bool isBlack() const {
        return std::all_of(pixels_.begin(), pixels_.end(), [](ColorRef c) { return c == 0; });
    }

    static constexpr std::int32_t kLineHeight = 7;
    static std::int32_t width(char32_t ch) { return static_cast<std::int32_t>(ch % 5 + 2); }

private:
    void set(std::int32_t x, std::int32_t y, ColorRef c) {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize) {
            pixels_[static_cast<std::size_t>(y * kSize + x)] = c;
        }
    }
    std::array<ColorRef, kSize * kSize> pixels_{};
};

TEST(BuildFont, OneGlyphPerUsableByteDrawnAsTheCodePagesCharacterWithTheCellPlusOneRowAndColumn) {
    BlockSurface surface;
    const auto font = buildFont(surface, nullptr, std::string("\xC1" "CA\0B", 5) + "A", 0);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(surface.log, "mdfmdfmdfmdf");
    EXPECT_TRUE(surface.isBlack());
    EXPECT_EQ(font->height, BlockSurface::kLineHeight + 1);
    ASSERT_EQ(font->glyphs.size(), 4u);
    const std::uint8_t bytes[] = {'A', 'B', 'C', 0xC1};
    const char32_t characters[] = {U'A', U'B', U'C', U'\u0411'};
    for (std::size_t i = 0; i < 4; ++i) {
        const Glyph& g = font->glyphs[i];
        const char32_t ch = characters[i];
        EXPECT_EQ(g.byte, bytes[i]);
        EXPECT_EQ(g.character, ch);
        EXPECT_EQ(g.height, BlockSurface::kLineHeight + 1);
        EXPECT_EQ(g.width, BlockSurface::width(ch) + 1);
        for (std::int32_t y = 0; y < g.height; ++y) {
            for (std::int32_t x = 0; x < g.width; ++x) {
                // Row 0 and column 0 lie before the cell; the ink reads 224 -> 83.
                const std::uint8_t expected = (x == 0 || y == 0) ? 0 : 83;
                EXPECT_EQ(g.pixels[static_cast<std::size_t>(y * g.width + x)], expected) << i << " " << x << "," << y;
            }
        }
    }
}

TEST(BuildFont, InkLeftOfTheCellStaysWithItsOwnGlyph) {
    BlockSurface surface;
    surface.inksColumnZero = 'A';
    const auto font = buildFont(surface, nullptr, "AB", 0);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->glyphs[0].pixels[static_cast<std::size_t>(3 * font->glyphs[0].width)], 83);
    EXPECT_EQ(font->glyphs[1].pixels[static_cast<std::size_t>(3 * font->glyphs[1].width)], 0);
    EXPECT_TRUE(surface.isBlack());
}

TEST(BuildFont, ItalicWidensByTheAverageCharacterWidth) {
    BlockSurface surface;
    surface.surfaceMetrics = {1, 3};
    const auto font = buildFont(surface, nullptr, "AB", 0);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->glyphs[0].width, BlockSurface::width('A') + 3 + 1);
    EXPECT_EQ(font->glyphs[1].width, BlockSurface::width('B') + 3 + 1);
    // The widening columns lie right of the ink and are empty.
    const Glyph& a = font->glyphs[0];
    EXPECT_EQ(a.pixels[static_cast<std::size_t>(a.width + a.width - 1)], 0);
}

TEST(BuildFont, KerningKeepsItsLow16Bits) {
    struct Case {
        std::int32_t given;
        std::int16_t kept;
    };
    for (const Case c : {Case{65537, 1}, Case{-1, -1}, Case{0, 0}, Case{32768, -32768}, Case{-2, -2}}) {
        BlockSurface surface;
        EXPECT_EQ(buildFont(surface, nullptr, "A", c.given)->kerning, c.kept) << c.given;
    }
}

TEST(BuildFont, NoUsableCharacterGivesNoFont) {
    BlockSurface surface;
    EXPECT_FALSE(buildFont(surface, nullptr, "", 0).has_value());
    EXPECT_FALSE(buildFont(surface, nullptr, std::string(3, '\0'), 0).has_value());
    EXPECT_TRUE(surface.log.empty());
}

TEST(BuildFont, RunsTheChainAfterTheShadesOnGatedGlyphs) {
    FilterChain chain = chainOf({1});
    dynamic_cast<ThresholdFilter&>(*chain.at(0)).high = 0;  // every shade becomes 80
    setFilterCondition(chain, 0, conditionIn, "B");
    BlockSurface surface;
    const auto font = buildFont(surface, &chain, "AB", 0);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->glyphs[0].pixels.back(), 83);
    EXPECT_EQ(font->glyphs[1].pixels.back(), 80);
}

TEST(BuildFont, DefaultSetGivesTheDefaultChars) {
    BlockSurface surface;
    const auto font = buildFont(surface, nullptr, defaultCharacterSet(), 0);
    ASSERT_TRUE(font.has_value());
    std::string bytes;
    for (const Glyph& glyph : font->glyphs) {
        bytes.push_back(static_cast<char>(glyph.byte.value_or(0)));
    }
    EXPECT_EQ(bytes, defaultCharacterSet());
}

}  // namespace
}  // namespace morvane
