/*
 * Exercises the ordered list of filters: filling the name tables, adding, moving and removing
 * filters, setting their conditions, and running the list over a glyph. Edits address a filter by
 * its zero-based position and report by their result whether the position or kind was accepted; a
 * refused edit leaves the chain as it was. Running passes one glyph through the filters in order,
 * changing its pixels in place, so each filter works on what the previous one left.
 */
#include "filters/filter_chain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "filters/border_filter.h"
#include "filters/threshold_filter.h"

namespace morvane {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Filters told apart by a letter kept in their condition text.
std::string order(const FilterChain& chain) {
    std::string letters;
    for (const auto& f : chain.filters) {
        letters += f->conditionText;
    }
    return letters;
}

// Builds one filter per letter, alternating Border and Threshold, so "ABCD" gives kinds 0, 1, 0,
// 1. The condition text is stored even though conditionNever makes no use of it, which is what
// lets order() read the letters back.
FilterChain chainOf(const std::string& letters) {
    FilterChain chain;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_TRUE(addFilter(chain, static_cast<std::int32_t>(i % 2)));
        setFilterCondition(chain, static_cast<std::int32_t>(i), conditionNever, letters.substr(i, 1));
    }
    return chain;
}

TEST(FilterChainCreation, FillsBothTablesInTheirListingOrder) {
    NameTable kinds = makeFilterKindTable();
    NameTable conditions = makeConditionTable();
    // The tables are filled through the references passed in. The listing order is not the numeric
    // order: upper char (5) comes before lower char (4), and sign (8) before even dight (7), so a
    // row number cannot stand in for the condition value.
    const FilterChain chain = createFilterChain(kinds, conditions);
    EXPECT_EQ(chain.count(), 0);
    EXPECT_THAT(kinds.listing(), ElementsAre(Pair("Border", 0), Pair("Threshold", 1)));
    EXPECT_THAT(conditions.listing(),
                ElementsAre(Pair("always", 0), Pair("never", 1), Pair("char", 2), Pair("dight", 3),
                            Pair("upper char", 5), Pair("lower char", 4), Pair("odd dight", 6), Pair("sign", 8),
                            Pair("even dight", 7), Pair("in", 9)));
    EXPECT_EQ(kinds.lookup("Threshold"), 1);
    EXPECT_EQ(conditions.lookup("in"), 9);
    EXPECT_EQ(conditions.lookup("upper char"), 5);
    EXPECT_EQ(kinds.lookup(""), 0);
    EXPECT_EQ(kinds.size(), 3u);
}

TEST(FilterChainEditing, AddMakesTheKindAndRefusesOthers) {
    FilterChain chain;
    EXPECT_TRUE(addFilter(chain, 1));
    ASSERT_EQ(chain.count(), 1);
    EXPECT_NE(dynamic_cast<ThresholdFilter*>(chain.at(0)), nullptr);
    EXPECT_EQ(chain.at(0)->name, "Threshold");
    EXPECT_EQ(chain.at(0)->conditionKind, conditionAlways);
    EXPECT_FALSE(addFilter(chain, 2));
    EXPECT_FALSE(addFilter(chain, -1));
    EXPECT_EQ(chain.count(), 1);
    EXPECT_TRUE(addFilter(chain, 0));
    EXPECT_NE(dynamic_cast<BorderFilter*>(chain.at(1)), nullptr);
}

TEST(FilterChainEditing, MovesRemovalsAndBounds) {
    struct Case {
        const char* start;
        // The enumerators print as numbers in the failure messages: 0 is up, 1 is down and 2 is
        // remove.
        enum { up, down, remove } operation;
        std::int32_t position;
        bool result;
        const char* after;
    };
    // Moving swaps a filter with its neighbour: up at 2 turns ABCD into ACBD. The first filter
    // cannot go up, the last cannot go down, and a position equal to the count is already out of
    // range.
    const Case cases[] = {
        {"ABCD", Case::up, 2, true, "ACBD"},   {"ABCD", Case::up, 0, false, "ABCD"},
        {"ABCD", Case::up, 4, false, "ABCD"},  {"ABCD", Case::up, -1, false, "ABCD"},
        {"ABCD", Case::down, 3, false, "ABCD"}, {"ABCD", Case::down, 0, true, "BACD"},
        {"ABCD", Case::down, -1, false, "ABCD"}, {"A", Case::up, 0, false, "A"},
        {"A", Case::down, 0, false, "A"},       {"", Case::down, 0, false, ""},
        {"ABC", Case::remove, 1, true, "AC"},   {"ABC", Case::remove, 3, false, "ABC"},
        {"ABC", Case::remove, -1, false, "ABC"},
    };
    for (const Case& c : cases) {
        FilterChain chain = chainOf(c.start);
        bool result = false;
        switch (c.operation) {
            case Case::up: result = moveFilterUp(chain, c.position); break;
            case Case::down: result = moveFilterDown(chain, c.position); break;
            case Case::remove: result = removeFilter(chain, c.position); break;
        }
        EXPECT_EQ(result, c.result) << c.start << " op " << c.operation << " at " << c.position;
        EXPECT_EQ(order(chain), c.after) << c.start << " op " << c.operation << " at " << c.position;
    }
}

TEST(FilterChainEditing, ConditionStaysWithItsFilterThroughMoves) {
    FilterChain chain;
    addFilter(chain, 1);
    addFilter(chain, 0);
    auto* threshold = dynamic_cast<ThresholdFilter*>(chain.at(0));
    threshold->low = 7;
    setFilterCondition(chain, 0, conditionIn, "xyz");
    // Position 5 is past the two filters; the checks below show that neither filter took this
    // condition.
    setFilterCondition(chain, 5, conditionNever, "ignored");
    EXPECT_TRUE(moveFilterDown(chain, 0));
    // The same object is now at position 1, so a move reorders the owned filters without copying
    // them, and pointers into the chain stay usable.
    EXPECT_EQ(chain.at(1), threshold);
    EXPECT_EQ(threshold->name, "Threshold");
    EXPECT_EQ(threshold->low, 7);
    EXPECT_EQ(threshold->conditionKind, conditionIn);
    EXPECT_TRUE(threshold->matchesCondition('y'));
    EXPECT_FALSE(threshold->matchesCondition('a'));
    EXPECT_EQ(chain.at(0)->conditionKind, conditionAlways);
}

TEST(RunFilterChain, RunsMatchingFiltersInOrderEachSeeingTheLastResult) {
    // Threshold (low = high = 15) turns 96..111 into 0 and 80..95 into 80;
    // then a Border whose every weight is -1 darkens what is left.
    FilterChain chain;
    addFilter(chain, 1);
    addFilter(chain, 0);
    auto* threshold = dynamic_cast<ThresholdFilter*>(chain.at(0));
    threshold->low = threshold->high = 15;
    auto* border = dynamic_cast<BorderFilter*>(chain.at(1));
    // This fills the centre weight as well, but it has no effect: 80 becomes 104, one step for
    // each of the 24 neighbours and not 25.
    for (auto& row : border->kernel) {
        row.fill(-1.0f);
    }
    Glyph a{'a', 'a', 1, 2, {90, 100}};
    runFilterChain(chain, a);
    // 90 falls in 80..95 and becomes 80, then the Border adds 24. The neighbours outside the
    // one-by-two glyph count as open too. 100 becomes 0 in the first step and the Border leaves it
    // at 0.
    EXPECT_EQ(a.pixels, (std::vector<std::uint8_t>{104, 0}));  // 80 darkened by its 24 open neighbours

    setFilterCondition(chain, 1, conditionUpperChar, "");
    Glyph b{'b', 'b', 1, 2, {90, 100}};
    runFilterChain(chain, b);
    EXPECT_EQ(b.pixels, (std::vector<std::uint8_t>{80, 0}));  // the Border skips 'b'

    Glyph unchanged{'b', 'b', 1, 2, {90, 100}};
    runFilterChain(FilterChain{}, unchanged);
    EXPECT_EQ(unchanged.pixels, (std::vector<std::uint8_t>{90, 100}));
}

}  // namespace
}  // namespace morvane
