/*
 * Fixes how text becomes numbers and numbers become text, independent of the platform's long and
 * of the locale. The two parsers take the longest numeric prefix and give 0 when there is none;
 * the formatter is checked against exact strings.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morvane {
namespace {

TEST(ParseDecimal32, StrtolOnA32BitLong) {
    struct Case {
        const char* text;
        std::int32_t value;
        bool outOfRange;
    };
    // A sign counts only with a digit right after it, so "- 5" gives 0. One past either end is
    // clamped and flagged: 2147483648 gives 2147483647 with outOfRange set, while 2147483647
    // itself is in range.
    const Case cases[] = {
        {"24", 24, false},
        {"", 0, false},
        {"abc", 0, false},
        {"  -12", -12, false},
        {"+7", 7, false},
        {" 161abc", 161, false},
        {"12 34", 12, false},
        {"- 5", 0, false},
        {"2147483647", 2147483647, false},
        {"2147483648", 2147483647, true},
        {"-2147483648", -2147483648, false},
        {"-2147483649", -2147483648, true},
        {"99999999999999999999999", 2147483647, true},
        {"\t\n\v\f\r9", 9, false},
    };
    for (const Case& c : cases) {
        const Decimal32 d = parseDecimal32(c.text);
        EXPECT_EQ(d.value, c.value) << c.text;
        EXPECT_EQ(d.outOfRange, c.outOfRange) << c.text;
    }
}

TEST(ParseAtof, LongestNumericPrefixInTheCLocale) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"abc", 0.0},    {"1,5", 1.0},     {" 2.5e1", 25.0},  {"-0.125", -0.125}, {"0.0", 0.0},
        {"+3", 3.0},     {".5", 0.5},      {"5.", 5.0},       {"1e", 1.0},        {"1e+", 1.0},
        {"-", 0.0},      {"", 0.0},        {"2.5x", 2.5},     {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL},
        {"inf", HUGE_VAL}, {"-Infinity", -HUGE_VAL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseAtof(c.text), c.value) << c.text;
    }
    // NaN is unequal even to itself, so these cases cannot go through the EXPECT_EQ table above.
    EXPECT_TRUE(std::isnan(parseAtof("nan")));
    EXPECT_TRUE(std::isnan(parseAtof(" NaN(1)")));
}

TEST(FormatFixed3, ThreeDecimalsAndAFullStop) {
    EXPECT_EQ(formatFixed3(0.0), "0.000");
    EXPECT_EQ(formatFixed3(-10.0), "-10.000");
    EXPECT_EQ(formatFixed3(2.5), "2.500");
    // 0.1f widened to double is slightly more than 0.1; three decimals round that away.
    EXPECT_EQ(formatFixed3(static_cast<double>(0.1f)), "0.100");
    EXPECT_EQ(formatFixed3(-0.125), "-0.125");
    EXPECT_EQ(formatFixed3(1e20), "100000000000000000000.000");
}

}  // namespace
}  // namespace morvane
