#include "builder/font_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "filters/border_filter.h"
#include "filters/filter_chain.h"
#include "filters/threshold_filter.h"
#include "glyphs/character_set.h"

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

// Every code 1..255.
std::string allCodes() {
    std::string codes;
    for (int c = 1; c < 256; ++c) {
        codes.push_back(static_cast<char>(c));
    }
    return codes;
}

// A surface that draws a character as a solid block of ink: width
// (ch % 5) + 2, line height 7, the cell from the rectangle's top-left. It
// records the calls so the build steps can be checked.
class BlockSurface : public TextSurface {
public:
    SurfaceMetrics surfaceMetrics{0, 3};
    std::string log;
    std::uint8_t inksColumnZero = 0;  // this character's ink reaches column 0, as a negative bearing does

    SurfaceMetrics metrics() const override { return surfaceMetrics; }
    Rect measureCharacter(std::uint8_t ch) override {
        log += 'm';
        return Rect{0, 0, width(ch), kLineHeight};
    }
    void drawCharacter(std::uint8_t ch, const Rect& rect) override {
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
    static std::int32_t width(std::uint8_t ch) { return ch % 5 + 2; }

private:
    void set(std::int32_t x, std::int32_t y, ColorRef c) {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize) {
            pixels_[static_cast<std::size_t>(y * kSize + x)] = c;
        }
    }
    std::array<ColorRef, kSize * kSize> pixels_{};
};

TEST(BuildFont, OneGlyphPerUsableCharacterWithTheCellPlusOneRowAndColumn) {
    BlockSurface surface;
    const auto font = buildFont(surface, nullptr, std::string("CA\0B", 4) + "A", 0);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->chars, "ABC");
    EXPECT_EQ(surface.log, "mdfmdfmdf");
    EXPECT_TRUE(surface.isBlack());
    ASSERT_EQ(font->glyphs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Glyph& g = font->glyphs[i];
        const auto ch = static_cast<std::uint8_t>(font->chars[i]);
        EXPECT_EQ(g.code, ch);
        EXPECT_EQ(g.height, BlockSurface::kLineHeight + 1);
        EXPECT_EQ(g.width, BlockSurface::width(ch) + 1);
        for (std::int32_t y = 0; y < g.height; ++y) {
            for (std::int32_t x = 0; x < g.width; ++x) {
                // Row 0 and column 0 lie before the cell; the ink reads 224 -> 83.
                const std::uint8_t expected = (x == 0 || y == 0) ? 0 : 83;
                EXPECT_EQ(g.pixels[static_cast<std::size_t>(y * g.width + x)], expected) << ch << " " << x << "," << y;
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
    EXPECT_EQ(font->chars, defaultCharacterSet());
    EXPECT_EQ(font->glyphs.size(), 161u);
}

// Large cells of speckled grey ink, different for every character: enough
// pixels that the chain runs on helper threads while the drawing goes on.
class SpeckleSurface final : public TextSurface {
public:
    static constexpr std::int32_t kCell = 90;

    SurfaceMetrics metrics() const override { return SurfaceMetrics{0, kCell}; }
    Rect measureCharacter(std::uint8_t ch) override { return Rect{0, 0, kCell - ch % 7, kCell}; }
    void drawCharacter(std::uint8_t ch, const Rect&) override { drawn_ = ch; }
    void fillBlack(const Rect&) override { drawn_ = 0; }
    ColorRef pixel(std::int32_t x, std::int32_t y) const override {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) {
            return kInvalidColor;
        }
        if (drawn_ == 0 || x == 0 || y == 0) {
            return 0;
        }
        std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                          std::uint32_t{drawn_} * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        const std::uint32_t grey = (h % 3 == 0) ? 0 : h % 256;  // a third empty
        return grey * 0x010101u;
    }

private:
    std::uint8_t drawn_ = 0;
};

TEST(BuildFont, ChainOnHelperThreadsGivesWhatOneThreadGives) {
    FilterChain chain = chainOf({0, 1, 0});
    auto& border = dynamic_cast<BorderFilter&>(*chain.at(0));
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            border.kernel[r][c] = static_cast<float>((r * 5 + c) % 7) * 0.75f - 2.0f;
        }
    }
    dynamic_cast<ThresholdFilter&>(*chain.at(1)).low = 4;
    dynamic_cast<BorderFilter&>(*chain.at(2)).kernel[0][0] = 9.5f;
    setFilterCondition(chain, 2, conditionUpperChar, "");
    const std::string all = allCodes();

    SpeckleSurface threaded;
    const auto font = buildFont(threaded, &chain, all, 0);
    SpeckleSurface alone;
    auto expected = drawGlyphs(alone, all, 0);
    ASSERT_TRUE(font.has_value());
    ASSERT_TRUE(expected.has_value());
    for (Glyph& glyph : expected->glyphs) {
        runFilterChain(chain, glyph);
    }
    ASSERT_EQ(font->glyphs.size(), expected->glyphs.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < font->glyphs.size(); ++i) {
        differing += font->glyphs[i].pixels != expected->glyphs[i].pixels ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    // The filters changed the glyphs, so the comparison means something.
    SpeckleSurface plain;
    const auto unfiltered = drawGlyphs(plain, all, 0);
    EXPECT_NE(unfiltered->glyphs['Q' - 1].pixels, font->glyphs['Q' - 1].pixels);
}

// Writes down what a build tells it, from whichever thread.
class RecordingSink final : public GlyphSink {
public:
    void buildStarts(std::size_t glyphCount) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        starts.push_back(glyphCount);
        glyphs.assign(glyphCount, Glyph{});
        times.assign(glyphCount, 0);
    }
    void glyphFinished(std::size_t index, const Glyph& glyph) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        ASSERT_LT(index, glyphs.size());
        glyphs[index] = glyph;
        ++times[index];
    }

    std::vector<std::size_t> starts;
    std::vector<Glyph> glyphs;
    std::vector<int> times;

private:
    std::mutex mutex_;
};

TEST(BuildFont, SinkGetsEveryGlyphOnceAsTheFontHasIt) {
    FilterChain chain = chainOf({0});
    dynamic_cast<BorderFilter&>(*chain.at(0)).kernel[1][1] = 20.0f;
    const std::string all = allCodes();
    struct Case {
        const char* name;
        const FilterChain* chain;
        bool large;
    };
    const Case cases[] = {{"small, no chain", nullptr, false},
                          {"small, chain", &chain, false},
                          {"large, no chain", nullptr, true},
                          {"large, chain on helper threads", &chain, true}};
    for (const Case& c : cases) {
        RecordingSink sink;
        BlockSurface blocks;
        SpeckleSurface speckles;
        TextSurface& surface = c.large ? static_cast<TextSurface&>(speckles) : blocks;
        const auto font = buildFont(surface, c.chain, c.large ? all : "ABC", 0, &sink);
        ASSERT_TRUE(font.has_value()) << c.name;
        EXPECT_EQ(sink.starts, std::vector<std::size_t>{font->glyphs.size()}) << c.name;
        EXPECT_EQ(sink.times, std::vector<int>(font->glyphs.size(), 1)) << c.name;
        for (std::size_t i = 0; i < font->glyphs.size(); ++i) {
            EXPECT_EQ(sink.glyphs[i].code, font->glyphs[i].code) << c.name;
            EXPECT_EQ(sink.glyphs[i].pixels, font->glyphs[i].pixels) << c.name << " glyph " << i;
        }
    }
}

TEST(BuildFont, SinkOfABuildWithoutCharactersIsEmptied) {
    RecordingSink sink;
    BlockSurface surface;
    EXPECT_FALSE(buildFont(surface, nullptr, std::string(2, '\0'), 0, &sink).has_value());
    EXPECT_EQ(sink.starts, std::vector<std::size_t>{0});
}

// A drawing that stops by an exception (memory running out, say) ends the
// build without waiting for glyphs that never come, and nothing undrawn
// reaches the sink.
class FailingSpeckleSurface final : public TextSurface {
public:
    explicit FailingSpeckleSurface(std::uint8_t failAt) : failAt_(failAt) {}
    SurfaceMetrics metrics() const override { return inner_.metrics(); }
    Rect measureCharacter(std::uint8_t ch) override { return inner_.measureCharacter(ch); }
    void drawCharacter(std::uint8_t ch, const Rect& rect) override {
        if (ch == failAt_) {
            throw std::runtime_error("no memory");
        }
        inner_.drawCharacter(ch, rect);
    }
    void fillBlack(const Rect& rect) override { inner_.fillBlack(rect); }
    ColorRef pixel(std::int32_t x, std::int32_t y) const override { return inner_.pixel(x, y); }

private:
    SpeckleSurface inner_;
    std::uint8_t failAt_;
};

TEST(BuildFont, DrawingThatThrowsEndsTheBuildWithoutUndrawnGlyphs) {
    FilterChain chain = chainOf({0});
    const std::string all = allCodes();
    RecordingSink sink;
    FailingSpeckleSurface surface(200);
    EXPECT_THROW(buildFont(surface, &chain, all, 0, &sink), std::runtime_error);
    ASSERT_EQ(sink.times.size(), all.size());
    for (std::size_t i = 199; i < all.size(); ++i) {
        EXPECT_EQ(sink.times[i], 0) << "glyph " << i;
    }
}

}  // namespace
}  // namespace morvane
