#include "filters/border_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

BorderFilter withAllWeights(float w) {
    BorderFilter filter;
    for (auto& row : filter.kernel) {
        row.fill(w);
    }
    return filter;
}

Bytes applied(const BorderFilter& filter, Glyph glyph) {
    filter.apply(glyph);
    return glyph.pixels;
}

// The filter worked out one pixel and one neighbour at a time, straight
// from its rules; the filter's row-wise sums must give the same bytes.
Bytes referenceBorder(const std::array<std::array<float, 5>, 5>& kernel, const Glyph& glyph) {
    const std::int32_t height = glyph.height;
    const std::int32_t width = glyph.width;
    const Bytes& copy = glyph.pixels;
    Bytes out = copy;
    auto open = [&](std::int32_t y, std::int32_t x) {
        return x < 0 || x >= width || y >= height || y < 0 || copy[static_cast<std::size_t>(y * width + x)] == 0;
    };
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t p = copy[static_cast<std::size_t>(y * width + x)];
            if (p == 0) {
                continue;
            }
            float sum = 0.0f;
            for (std::int32_t dy = -2; dy <= 2; ++dy) {
                for (std::int32_t dx = -2; dx <= 2; ++dx) {
                    if ((dy != 0 || dx != 0) && open(y + dy, x + dx)) {
                        sum += kernel[dy + 2][dx + 2];
                    }
                }
            }
            std::uint8_t result = p;
            if (!std::isnan(sum)) {
                const double q = static_cast<double>(p) - std::floor(static_cast<double>(sum) + 0.5);
                result = q < 80 ? 80 : q > 111 ? 0 : static_cast<std::uint8_t>(q);
            }
            out[static_cast<std::size_t>(y * width + x)] = result;
        }
    }
    return out;
}

TEST(BorderFilter, WorkedExamples) {
    BorderFilter leftRight;
    leftRight.kernel[2][1] = -10.0f;
    leftRight.kernel[2][3] = 2.5f;
    EXPECT_EQ(applied(leftRight, Glyph{'a', 'a', 1, 3, {105, 100, 90}}), (Bytes{0, 100, 87}));

    EXPECT_EQ(applied(withAllWeights(0.25f), Glyph{'a', 'a', 1, 1, {82}}), (Bytes{80}));
}

TEST(BorderFilter, NewFilterChangesNothing) {
    const BorderFilter filter;
    const Bytes shades = {0, 80, 83, 0, 95, 111, 111, 0, 0, 100, 90, 85};
    EXPECT_EQ(applied(filter, Glyph{'q', 'q', 3, 4, shades}), shades);
    EXPECT_EQ(applied(filter, Glyph{'q', 'q', 0, 0, {}}), Bytes{});
    EXPECT_EQ(applied(filter, Glyph{'q', 'q', 0, 5, {}}), Bytes{});
}

TEST(BorderFilter, ZeroBytesNeverChangeAndClosedPixelsKeepTheirIndex) {
    // 6 rows of 5, all inked but a hole at the bottom right: the pixel at
    // (2, 2) has no open neighbour, the zero stays zero whatever the weights.
    Bytes shades(30, 90);
    shades[29] = 0;
    const Bytes result = applied(withAllWeights(-3.0f), Glyph{'q', 'q', 6, 5, shades});
    EXPECT_EQ(result[29], 0);
    EXPECT_EQ(result[2 * 5 + 2], 90);
    EXPECT_EQ(result[3 * 5 + 2], 93);  // (5, 4), the hole, is its only open neighbour
}

TEST(BorderFilter, OneRowGlyphAlwaysCountsTheTwentyOffRowWeights) {
    // Every off-row weight 1, the in-row weights 100 (never open here, as the
    // row is full): each pixel moves by exactly 20, or by more at the ends.
    BorderFilter filter = withAllWeights(1.0f);
    for (int c : {0, 1, 3, 4}) {
        filter.kernel[2][c] = 100.0f;
    }
    const Bytes result = applied(filter, Glyph{'q', 'q', 1, 6, {110, 110, 110, 110, 110, 110}});
    EXPECT_EQ(result, (Bytes{80, 80, 90, 90, 80, 80}));
}

TEST(BorderFilter, HalvesRoundUpward) {
    struct Case {
        float weight;
        std::uint8_t expected;
    };
    // A one-pixel glyph: all 24 neighbours open, so put the weight on one.
    const Case cases[] = {{2.5f, 97}, {-2.5f, 102}, {-10.0f, 110}, {-12.0f, 0}, {0.49f, 100}, {-0.5f, 100}, {-0.51f, 101}, {20.0f, 80}};
    for (const Case& c : cases) {
        BorderFilter filter;
        filter.kernel[0][0] = c.weight;
        EXPECT_EQ(applied(filter, Glyph{'q', 'q', 1, 1, {100}})[0], c.expected) << c.weight;
    }
}

TEST(BorderFilter, WeightsAreAddedInRowOrderRoundedAfterEach) {
    // 1e8 swallows a 3 (floats near it lie 8 apart), so only the rule's order
    // of additions gives 1e8 - 1e8 + 3 = 3 on a one-pixel glyph.
    struct Case {
        int r1, c1, r2, c2, r3, c3;  // where 1e8, -1e8 and 3 stand, added in this order
    };
    const Case cases[] = {
        {0, 1, 0, 3, 1, 0},  // column by column, the 3 would come before -1e8
        {0, 0, 1, 0, 1, 1},  // row sums first, -1e8 + 3 would be rounded apart
        {1, 4, 3, 0, 4, 4},
    };
    for (const Case& c : cases) {
        BorderFilter filter;
        filter.kernel[c.r1][c.c1] = 1e8f;
        filter.kernel[c.r2][c.c2] = -1e8f;
        filter.kernel[c.r3][c.c3] = 3.0f;
        EXPECT_EQ(applied(filter, Glyph{'q', 'q', 1, 1, {100}}), (Bytes{97})) << c.r1 << c.c1 << c.r2 << c.c2;
    }
}

TEST(BorderFilter, SumsBeyond32BitsSaturateInsteadOfOverflowing) {
    struct Case {
        float weight;
        std::uint8_t expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {3.0e9f, 80},                                   // floor(sum + 0.5) above INT32_MAX
        {-3.0e9f, 0},                                   // below INT32_MIN
        {2147483520.0f, 80},                            // fits, but p - s stays exact
        {-2147483648.0f, 0},                            // p - INT32_MIN overflows 32 bits
        {std::numeric_limits<float>::max(), 80},        // the largest float
        {inf, 80},                                      // "inf" typed in a field
        {-inf, 0},
    };
    for (const Case& c : cases) {
        BorderFilter filter;
        filter.kernel[4][4] = c.weight;
        EXPECT_EQ(applied(filter, Glyph{'q', 'q', 1, 2, {100, 90}}), (Bytes{c.expected, c.expected})) << c.weight;
    }
}

TEST(BorderFilter, FloatSumOverflowingToInfinitySaturates) {
    BorderFilter filter;
    filter.kernel[4][3] = filter.kernel[4][4] = std::numeric_limits<float>::max();
    EXPECT_EQ(applied(filter, Glyph{'q', 'q', 1, 1, {100}}), (Bytes{80}));
    filter.kernel[4][3] = filter.kernel[4][4] = -std::numeric_limits<float>::max();
    EXPECT_EQ(applied(filter, Glyph{'q', 'q', 1, 1, {100}}), (Bytes{0}));
}

TEST(BorderFilter, NaNSumLeavesThePixelAsItWas) {
    BorderFilter nan;
    nan.kernel[0][0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(applied(nan, Glyph{'q', 'q', 1, 2, {100, 90}}), (Bytes{100, 90}));

    BorderFilter opposite;  // inf + -inf is NaN
    opposite.kernel[0][0] = std::numeric_limits<float>::infinity();
    opposite.kernel[0][1] = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(applied(opposite, Glyph{'q', 'q', 1, 1, {95}}), (Bytes{95}));
}

TEST(BorderFilter, ParametersTextWritesTwentyFourWeightsLikeACStream) {
    EXPECT_EQ(BorderFilter{}.parametersText(), [] {
        std::string s;
        for (int i = 0; i < 24; ++i) s += "0 ";
        return s;
    }());
    BorderFilter filter;
    filter.kernel[0][0] = 0.25f;
    filter.kernel[0][1] = -10.0f;
    filter.kernel[2][1] = 1.0e10f;
    filter.kernel[2][2] = 99.0f;  // the centre is never printed
    filter.kernel[2][3] = 0.1f;
    filter.kernel[4][4] = 123456789.0f;
    const std::string text = filter.parametersText();
    EXPECT_EQ(text, "0.25 -10 0 0 0 0 0 0 0 0 0 1e+10 0.1 0 0 0 0 0 0 0 0 0 0 1.23457e+08 ");
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

TEST(BorderFilter, GivesExactlyThePixelByPixelResult) {
    std::mt19937 random(4242);
    const float weights[] = {0.0f, 0.25f, -0.5f, 1.0f, -1.0f, 2.5f, -3.75f, 0.1f, 7.0f, -10.0f};
    for (int trial = 0; trial < 400; ++trial) {
        BorderFilter filter;
        for (auto& row : filter.kernel) {
            for (float& w : row) {
                w = weights[random() % 10];
            }
        }
        const std::int32_t height = 1 + static_cast<std::int32_t>(random() % 40);
        const std::int32_t width = 1 + static_cast<std::int32_t>(random() % 40);
        Glyph glyph{'q', 'q', height, width, {}};
        for (std::int32_t i = 0; i < height * width; ++i) {
            glyph.pixels.push_back(random() % 3 == 0 ? 0 : static_cast<std::uint8_t>(80 + random() % 32));
        }
        const Bytes expected = referenceBorder(filter.kernel, glyph);
        ASSERT_EQ(applied(filter, glyph), expected) << "trial " << trial;
        ASSERT_EQ(applied(filter, glyph), expected) << "trial " << trial << ", applied again with the same weights";
    }
}

TEST(BorderFilter, AHeldGlyphChangesAsItsWholePixelsDo) {
    // Ink reaching the held part's edges: the zeros beyond them are open, as
    // the frame around a whole glyph is.
    const BorderFilter filter = withAllWeights(-1.5f);
    Glyph held{'q', 'q', 9, 12, {}, Rect{3, 2, 8, 6}};
    for (std::int32_t i = 0; i < 4 * 5; ++i) {
        held.pixels.push_back(i % 3 == 0 ? 0 : static_cast<std::uint8_t>(85 + i));
    }
    Glyph whole{'q', 'q', 9, 12, wholePixels(held)};
    filter.apply(held);
    filter.apply(whole);
    EXPECT_EQ(held.pixels.size(), 20u);
    EXPECT_EQ(wholePixels(held), whole.pixels);
}

}  // namespace
}  // namespace morvane
