/*
 * Checks that UTF-8 decoding is all or nothing over a whole text, and that the one-character
 * reader moves its position only when it succeeds.
 */
#include <gtest/gtest.h>

#include "common/text.h"

namespace morvane {
namespace {

TEST(Utf8Text, DecodesWellFormedTextAndRefusesEveryMalformedSequence) {
    const struct {
        const char* what;
        std::string text;
        // No value means refusal; an empty vector is a successful decode of no characters, so the
        // "empty" row must not give nullopt.
        std::optional<std::vector<char32_t>> characters;
    } cases[] = {
        {"empty", "", std::vector<char32_t>{}},
        {"one to four bytes", "A\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80", std::vector<char32_t>{0x41, 0x416, 0x20AC, 0x1F600}},
        {"the last code point", "\xF4\x8F\xBF\xBF", std::vector<char32_t>{0x10FFFF}},
        {"overlong two bytes", "\xC0\x80", std::nullopt},
        {"overlong three bytes", "\xE0\x80\x80", std::nullopt},
        {"surrogate", "\xED\xA0\x80", std::nullopt},
        {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
        {"cut short", "A\xE2\x82", std::nullopt},
        {"stray continuation byte", "\x80", std::nullopt},
        {"lead byte not followed by a continuation", "\xD0" "A", std::nullopt},
        {"no such lead byte", "\xF8\x80\x80\x80\x80", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8Characters(c.text), c.characters);
    }
}

TEST(Utf8Text, ReadingMovesPastOneCharacterAndStaysOnAMalformedOne) {
    // 0xD0 0x96 decodes as 0x10 * 64 + 0x16 = 0x416; 0xC0 can only begin an overlong form, so the
    // second read fails at 2.
    const std::string text = "\xD0\x96\xC0\x80";
    std::size_t pos = 0;
    EXPECT_EQ(readUtf8(text, pos), char32_t{0x416});
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(readUtf8(text, pos), std::nullopt);
    EXPECT_EQ(pos, 2u);
}

}  // namespace
}  // namespace morvane
