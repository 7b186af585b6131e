/*
 * Pins down which glyphs a filter's condition selects. Conditions are tried first on bare byte
 * codes, then on glyphs, where the byte decides if there is one and the character itself counts
 * only for a glyph without a byte. The condition kind and its text are plain fields, so one filter
 * object is reused and reset before each check. Both filter classes appear because the matching is
 * reached through their common base.
 */
#include <gtest/gtest.h>

#include <string>

#include "filters/border_filter.h"
#include "filters/threshold_filter.h"

namespace morvane {
namespace {

// One row of telling codes, and for each condition the codes it holds for.
const std::uint8_t kCodes[] = {'a', 'z', 'A', 'Z', '0', '5', '7', '+', '.', ' ', 0xC6, 0xE6, 0xFF};

// Gives one mark per entry of kCodes, in its order, so a whole condition can be compared with a
// 13-character string and a failure shows which code differs.
std::string holdsFor(const Filter& filter) {
    std::string result;
    for (std::uint8_t code : kCodes) {
        result += filter.matchesCondition(code) ? 'x' : '-';
    }
    return result;
}

TEST(CharCondition, EveryConditionAgainstTellingCodes) {
    struct Case {
        std::int32_t kind;
        std::string text;
        std::string expected;  // a z A Z 0 5 7 + . sp Ж ж я
    };
    // A text counts as a set for "in", so the repeated 'a' in "a.a" changes nothing, and the empty
    // text matches no code. The kinds 10 and -1 lie outside the known range and hold for nothing,
    // although their text contains 'a'.
    const Case cases[] = {
        {conditionAlways, "", "xxxxxxxxxxxxx"},
        {conditionNever, "", "-------------"},
        {conditionChar, "", "xxxx---------"},
        {conditionDight, "", "----xxx------"},
        {conditionLowerChar, "", "xx-----------"},
        {conditionUpperChar, "", "--xx---------"},
        {conditionOddDight, "", "-----xx------"},
        {conditionEvenDight, "", "----x--------"},
        {conditionSign, "", "----xxx------"},
        {conditionIn, "", "-------------"},
        {conditionIn, "\xC6\xFF", "----------x-x"},
        {conditionIn, "a.a", "x-------x----"},
        {conditionIn, "A", "--x----------"},
        {10, "abc", "-------------"},
        {-1, "abc", "-------------"},
    };
    ThresholdFilter filter;
    for (const Case& c : cases) {
        filter.conditionKind = c.kind;
        filter.conditionText = c.text;
        EXPECT_EQ(holdsFor(filter), c.expected) << "kind " << c.kind << " text '" << c.text << "'";
    }
}

TEST(CharCondition, NoCodeAbove0x7FIsALetterOrDigit) {
    BorderFilter filter;
    // Relies on the kinds being numbered without gaps: conditionChar is 2 and conditionSign is 8,
    // so the loop covers the letter, digit and sign kinds but leaves out always, never and in.
    for (std::int32_t kind = conditionChar; kind <= conditionSign; ++kind) {
        filter.conditionKind = kind;
        for (int code = 0x80; code <= 0xFF; ++code) {
            EXPECT_FALSE(filter.matchesCondition(static_cast<std::uint8_t>(code))) << kind << " " << code;
        }
    }
}

TEST(CharCondition, AGlyphIsJudgedByItsByteAndWithoutOneOnlyAlwaysHolds) {
    ThresholdFilter filter;
    // The text holds just the byte 0xC0, so under "in" the first glyph matches and the digit does
    // not; both outcomes are compared with the byte overload.
    filter.conditionText = std::string(1, static_cast<char>(0xC0));
    const Glyph cyrillicA{U'\u0410', 0xC0, 1, 1, {80}};
    const Glyph digitOne{U'1', '1', 1, 1, {80}};
    const Glyph withoutByte{U'1', std::nullopt, 1, 1, {80}};
    for (std::int32_t kind = conditionAlways; kind <= conditionIn; ++kind) {
        filter.conditionKind = kind;
        EXPECT_EQ(filter.matchesCondition(cyrillicA), filter.matchesCondition(std::uint8_t{0xC0})) << kind;
        EXPECT_EQ(filter.matchesCondition(digitOne), filter.matchesCondition(std::uint8_t{'1'})) << kind;
        // The character is '1', yet the digit conditions fail, because they look at the missing
        // byte and not at the character. "in" fails too, as conditionCharacters is empty here.
        EXPECT_EQ(filter.matchesCondition(withoutByte), kind == conditionAlways) << kind;
    }
}

// A glyph without a byte is a character beyond the code page, and beyond
// ASCII: no letter or digit condition holds for it, and "in" holds when its
// text named the character.
TEST(CharCondition, AGlyphWithoutAByteMeetsAlwaysAndTheInTextsCharacters) {
    ThresholdFilter filter;
    filter.conditionCharacters = U"\u0104\U0001F600";
    const Glyph named{U'\u0104', std::nullopt, 1, 1, {80}};
    const Glyph above{U'\U0001F600', std::nullopt, 1, 1, {80}};
    const Glyph other{U'\u0105', std::nullopt, 1, 1, {80}};
    for (std::int32_t kind = conditionAlways; kind <= conditionIn; ++kind) {
        filter.conditionKind = kind;
        EXPECT_EQ(filter.matchesCondition(named), kind == conditionAlways || kind == conditionIn) << kind;
        EXPECT_EQ(filter.matchesCondition(above), kind == conditionAlways || kind == conditionIn) << kind;
        EXPECT_EQ(filter.matchesCondition(other), kind == conditionAlways) << kind;
    }
    // A glyph with a byte is judged by the byte alone, as in a code-page build.
    const Glyph withByte{U'\u0104', 0xA5, 1, 1, {80}};
    filter.conditionKind = conditionIn;
    // The character U+0104 is still in conditionCharacters, but the glyph has the byte 0xA5 and
    // conditionText is empty, so "in" does not hold.
    EXPECT_FALSE(filter.matchesCondition(withByte));
}

TEST(CharCondition, NewFiltersApplyToEveryGlyph) {
    const BorderFilter border;
    const ThresholdFilter threshold;
    for (const Filter* f : {static_cast<const Filter*>(&border), static_cast<const Filter*>(&threshold)}) {
        EXPECT_EQ(f->conditionKind, conditionAlways);
        EXPECT_TRUE(f->conditionText.empty());
        EXPECT_TRUE(f->matchesCondition(' '));
        EXPECT_TRUE(f->matchesCondition(0xFF));
    }
    EXPECT_EQ(border.name, "Border");
    EXPECT_EQ(threshold.name, "Threshold");
}

}  // namespace
}  // namespace morvane
