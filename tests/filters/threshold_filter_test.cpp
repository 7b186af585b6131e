#include "filters/threshold_filter.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every byte a glyph can hold, plus two it cannot.
const Bytes kSample = {0, 80, 81, 95, 96, 110, 111, 1, 200};

TEST(ThresholdFilter, LevelsAsTheyStand) {
    struct Case {
        std::int32_t low, high;
        Bytes expected;
    };
    const Case cases[] = {
        {0, 31, {0, 80, 81, 95, 96, 110, 0, 80, 80}},   // the default erases the darkest shade
        {15, 15, {0, 80, 80, 80, 0, 0, 0, 80, 80}},
        {31, 31, {0, 0, 0, 0, 0, 0, 0, 80, 80}},        // every shade erased; 1 and 200 have levels >= 32
        {0, 0, {0, 80, 80, 80, 80, 80, 0, 80, 80}},
        {20, 5, {0, 80, 80, 0, 0, 0, 0, 80, 80}},       // erase test first
        {-1, 40, {0, 80, 81, 95, 96, 110, 111, 80, 80}},
    };
    for (const Case& c : cases) {
        ThresholdFilter filter;
        filter.low = c.low;
        filter.high = c.high;
        Glyph glyph{'q', 'q', 1, static_cast<std::int32_t>(kSample.size()), kSample};
        filter.apply(glyph);
        EXPECT_EQ(glyph.pixels, c.expected) << c.low << "/" << c.high;
    }
}

TEST(ThresholdFilter, DefaultsAndParametersText) {
    ThresholdFilter filter;
    EXPECT_EQ(filter.low, 0);
    EXPECT_EQ(filter.high, 31);
    EXPECT_EQ(filter.parametersText(), "031");
    filter.low = 10;
    filter.high = 7;
    EXPECT_EQ(filter.parametersText(), "107");
    Glyph empty{'q', 'q', 0, 3, {}};
    filter.apply(empty);
    EXPECT_TRUE(empty.pixels.empty());
}

}  // namespace
}  // namespace morvane
