/*
 * Pins down how a table from names to numbers tells reading from adding. The tests fill a fresh
 * NameTable through assign and lookup, then read it back through find, size and listing, so a find
 * that added a name would show in the size.
 */
#include "common/name_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace morvane {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(NameTable, LookupAddsMissingNameWithZeroAndFindAddsNothing) {
    NameTable table;
    EXPECT_EQ(table.find("x"), std::nullopt);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.lookup("x"), 0);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.find("x"), 0);
    table.assign("x", 7);
    EXPECT_EQ(table.lookup("x"), 7);
    EXPECT_EQ(table.size(), 1u);
}

TEST(NameTable, NamesMatchExactly) {
    NameTable table;
    table.assign("RUSSIAN_CHARSET", 204);
    EXPECT_EQ(table.find("RUSSIAN_CHARSET"), 204);
    EXPECT_EQ(table.find("russian_charset"), std::nullopt);
    EXPECT_EQ(table.find("RUSSIAN_CHARSET "), std::nullopt);
    EXPECT_EQ(table.find(""), std::nullopt);
}

// The constructor's order wins over the order of assigning. "zz" and the empty name are outside
// it, so they follow in the order they were looked up, with 0.
TEST(NameTable, ListsInOwnersOrderWhateverTheAssignmentOrderThenLookedUpNames) {
    NameTable table({"b", "a", "c"});
    table.assign("a", 1);
    table.lookup("zz");
    table.assign("c", 3);
    table.assign("b", 2);
    table.lookup("");
    EXPECT_THAT(table.listing(), ElementsAre(Pair("b", 2), Pair("a", 1), Pair("c", 3), Pair("zz", 0), Pair("", 0)));
}

TEST(NameTable, ListedNamesNotYetPresentAreNotListed) {
    NameTable table({"a", "b"});
    table.assign("b", 5);
    EXPECT_THAT(table.listing(), ElementsAre(Pair("b", 5)));
}

}  // namespace
}  // namespace morvane
