/*
 * Checks how a single-precision weight is turned into text and back: three fixed decimals up to a
 * length limit, a shortest general form past it, and a lenient reading that accepts both.
 */
#include "filters/border_weight_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/number_text.h"

namespace morvane {
namespace {

TEST(BorderWeightText, FixedThreeDecimalsWhileTheTextFits) {
    struct Case {
        float weight;
        const char* text;
    };
    // The limit falls at the last row: 1e27f needs 27 digits, a point and three decimals, 31
    // characters in all. 0.0005f is stored slightly above 0.0005, so it rounds up to 0.001.
    const Case cases[] = {
        {0.0f, "0.000"},
        {-10.0f, "-10.000"},
        {2.5f, "2.500"},
        {-0.125f, "-0.125"},
        {0.0005f, "0.001"},
        {1e27f, "999999988484154753734934528.000"},  // 27 digits: 31 characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weightText(c.weight), c.text);
    }
}

TEST(BorderWeightText, LongerTextsBecomeTheShortestGeneralTextThatReadsBack) {
    struct Case {
        float weight;
        const char* text;
    };
    const Case cases[] = {
        {1e28f, "1e+28"},    // 28 digits before the point
        {-1e27f, "-1e+27"},  // 27 digits and a sign
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {-1.5e30f, "-1.5e+30"},
    };
    for (const Case& c : cases) {
        // Guards the table: a weight whose fixed text still fitted would not exercise the general
        // form.
        ASSERT_GT(formatFixed3(static_cast<double>(c.weight)).size(), kWeightTextLimit);
        EXPECT_EQ(weightText(c.weight), c.text);
        EXPECT_EQ(weightFromText(weightText(c.weight)), c.weight);
    }
}

TEST(BorderWeightText, ReadingRoundsToSinglePrecisionAndOverflowsToInfinity) {
    EXPECT_EQ(weightFromText("0.1"), 0.1f);
    EXPECT_EQ(weightFromText("3.4028235e38"), std::numeric_limits<float>::max());
    EXPECT_EQ(weightFromText("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(weightFromText("-1e39"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(weightFromText("1e-50"), 0.0f);
    EXPECT_TRUE(std::isnan(weightFromText("nan")));
    // Leading blanks are skipped, and reading stops at the first character that cannot continue
    // the number.
    EXPECT_EQ(weightFromText("  -2.5e1xyz"), -25.0f);
}

}  // namespace
}  // namespace morvane
