/*
 * Checks how lists of distinct characters are read from UTF-8 text, code point ranges, language
 * lumps and code page files, and how such lists are combined. Many tests are table-driven: a case
 * gives the input and either the characters in ascending order or the fragments that the error
 * must contain. The fragments matter as much as the refusal, because they fix the line, column and
 * byte offset that an error names.
 */
#include "glyphs/character_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace morvane {
namespace {

using Characters = std::vector<char32_t>;

// Sorting has to come first, because std::unique drops only equal neighbours.
Characters distinct(const std::u32string& text) {
    Characters characters(text.begin(), text.end());
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    return characters;
}

bool holds(const Characters& characters, char32_t c) {
    return std::find(characters.begin(), characters.end(), c) != characters.end();
}

void expectErrorHolds(const std::string& error, const std::vector<std::string>& parts, const std::string& input) {
    for (const std::string& part : parts) {
        EXPECT_NE(error.find(part), std::string::npos) << "input: " << input << "\nerror: " << error << "\nlacks: " << part;
    }
}

TEST(CharactersOfText, GivesTheDistinctCharactersAscending) {
    Characters characters;
    ASSERT_TRUE(charactersOfText("дДa a\xF0\x9F\x98\x80", characters, nullptr));  // … and U+1F600
    EXPECT_EQ(characters, (Characters{U' ', U'a', U'Д', U'д', U'\U0001F600'}));
    // The same vector is passed again, so this also shows that earlier contents are replaced
    // rather than added to.
    ASSERT_TRUE(charactersOfText("", characters, nullptr));
    EXPECT_TRUE(characters.empty());
}

TEST(CharactersOfText, InvalidUtf8NamesThePlace) {
    struct Case {
        std::string text;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"ab\xFF", {"column 3", "0xFF", "offset 2"}},
        {"д\xC3", {"column 2", "0xC3", "offset 2"}},            // cut short
        {"\xC0\xAF", {"column 1", "0xC0"}},                      // overlong '/'
        {"x\xED\xA0\x80", {"column 2", "0xED"}},                 // a surrogate
        {"\xF4\x90\x80\x80", {"column 1", "0xF4"}},              // past U+10FFFF
        {"ab\ncд\x80", {"line 2, column 3", "0x80", "offset 6"}},  // a stray continuation byte
    };
    for (const Case& c : cases) {
        // A marker value: a refused text must leave the caller's list as it was.
        Characters characters{U'z'};
        std::string error;
        EXPECT_FALSE(charactersOfText(c.text, characters, &error)) << c.text;
        EXPECT_EQ(characters, Characters{U'z'});
        expectErrorHolds(error, c.parts, c.text);
    }
}

TEST(CharactersOfRanges, ReadsCodePointsAndRanges) {
    struct Case {
        std::string list;
        Characters characters;
    };
    // Prefixes are U+ or 0x in either case, ranges use - or .., spaces around entries are ignored,
    // and overlaps collapse. U+D7FF and U+E000 lie on either side of the surrogates, so both are
    // accepted.
    const Case cases[] = {
        {"U+0041", {U'A'}},
        {"U+0041-U+0043", {U'A', U'B', U'C'}},
        {"u+41..0x43", {U'A', U'B', U'C'}},
        {" U+0044 , U+0041 - U+0042,0X43 ", {U'A', U'B', U'C', U'D'}},
        {"U+0041-U+0043,U+0042,U+0041", {U'A', U'B', U'C'}},
        {"U+10FFFF,U+D7FF,U+E000", {U'\uD7FF', U'\uE000', U'\U0010FFFF'}},
        {"U+0410-U+0410", {U'А'}},
    };
    for (const Case& c : cases) {
        Characters characters;
        std::string error;
        ASSERT_TRUE(charactersOfRanges(c.list, characters, &error)) << c.list << ": " << error;
        EXPECT_EQ(characters, c.characters) << c.list;
    }
    Characters characters;
    ASSERT_TRUE(charactersOfRanges("U+0020-U+007E,U+00A0-U+017F,U+0400-U+045F,U+2026", characters, nullptr));
    // Both ends of a range count: 0x7E - 0x20 + 1 = 95, 0x17F - 0xA0 + 1 = 224, 0x45F - 0x400 + 1
    // = 96, and U+2026 adds one.
    EXPECT_EQ(characters.size(), 95u + 224u + 96u + 1u);
    EXPECT_TRUE(std::is_sorted(characters.begin(), characters.end()));
}

TEST(CharactersOfRanges, MalformedListsNameThePlace) {
    struct Case {
        std::string list;
        std::vector<std::string> parts;
    };
    // Columns count from 1, so after the six characters of U+0041 and a comma an absent entry is
    // at column 8. A surrogate given as a range's end is blamed on that end, whereas U+D000-U+E000
    // has two valid ends with surrogates between them, so the range is named from column 1.
    const Case cases[] = {
        {"", {"no code point or range is given"}},
        {"U+0041,", {"column 8"}},
        {"U+0041,,U+0042", {"column 8"}},
        {"U+00G0", {"\"U+00G0\" at column 1", "not a code point"}},
        {"U+0041,0041", {"\"0041\" at column 8", "not a code point"}},
        {"U+0041,0+41", {"\"0+41\" at column 8", "not a code point"}},
        {"U+", {"\"U+\" at column 1"}},
        {"U+0043-U+0041", {"\"U+0043-U+0041\" at column 1", "runs backwards"}},
        {"U+0020, U+110000", {"\"U+110000\" at column 9", "past U+10FFFF"}},
        {"U+1234567", {"more than six"}},
        {"U+0041-U+DFFF", {"\"U+DFFF\" at column 8", "surrogate"}},
        {"U+D000-U+E000", {"at column 1", "surrogates", "U+D7FF"}},
        {"U+0041-", {"no end"}},
        {"U+0041 U+0042", {"unexpected \"U\" at column 8", "commas"}},
        {"U+0041;U+0042", {"unexpected \";\" at column 7"}},
        {"U+0041Ж", {"unexpected \"Ж\" at column 7"}},
        {"Ж,U+00x1", {"\"Ж\" at column 1"}},
        {"U+0041,Ж", {"at column 8"}},
    };
    for (const Case& c : cases) {
        Characters characters;
        std::string error;
        EXPECT_FALSE(charactersOfRanges(c.list, characters, &error)) << c.list;
        EXPECT_FALSE(error.empty()) << c.list;
        expectErrorHolds(error, c.parts, c.list);
    }
}

TEST(LanguageLump, IsToldFromOtherTexts) {
    struct Case {
        std::string text;
        bool lump;
    };
    // A lump needs a closed header with a name in it, followed by an entry with a name, = and a
    // string; comments and a byte-order mark may come before the header. A header alone, or an
    // entry that stands before it, is not enough.
    const Case cases[] = {
        {"[enu default]\nTXT_A = \"a\";", true},
        {"// strings\n/* of the mod */ [ru]\n\tTXT_A\t=\t\"б\";", true},
        {"\xEF\xBB\xBF[enu]\r\nA=\"b\";", true},
        {"[enu]\n$ifgame(doom) A = \"b\";", true},
        {"[enu]\n// nothing yet\nA = \"b\"", true},  // detected; the missing ; is then an error
        {"АБВГДабвгд", false},
        {"[abc]", false},
        {"[]\nA = \"b\";", false},
        {"[enu]\nhello world", false},
        {"[enu\nA = \"b\";", false},
        {"[A] = B", false},
        {"A = \"b\";\n[enu]", false},
        {"/* [enu]\nA = \"b\";", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(looksLikeLanguageLump(c.text), c.lump) << c.text;
    }
}

// C++ escaping lies on top of the lump's own: \\n here is a backslash and n in the lump, which the
// reader turns into a line feed. The samples include one value in two string pieces, colour
// escapes by letter, by bracketed name and cut short by the closing quote, and a header with two
// languages.
constexpr const char* kLanguageLump =
    "// Ωmega in a comment draws nothing\n"
    "[enu default]\n"
    "TXT_A = \"Hi\\n\"\n"
    "        \"\\\"q\\\"\";  /* Ж */\n"
    "TXT_B = \"\\cDred \\c[Gold]gold\\\\\\c\";\n"
    "[rus]\n"
    "TXT_A = \"Привет\";\n"
    "$ifgame(doom) TXT_C = \"ё\";\n"
    "[pl cz]\n"
    "TXT_A = // the city\n"
    "  \"Łódź\";\n";

TEST(LanguageLump, GivesOnlyWhatItsStringsDraw) {
    TextFileCharacters result;
    std::string error;
    // An empty language list keeps the strings of all three sections. The Ω and Ж occur only in
    // comments, so taking the raw text would fail the comparison below.
    ASSERT_TRUE(charactersOfTextFile(kLanguageLump, {}, result, &error)) << error;
    EXPECT_TRUE(result.languageLump);
    // Names, comments and colour escapes draw nothing.
    EXPECT_EQ(result.characters, distinct(U"Hi\n\"q\"red gold\\ПриветёŁódź"));
    EXPECT_TRUE(result.notes.empty());
}

TEST(LanguageLump, KeepsTheChosenLanguagesSections) {
    struct Case {
        std::vector<std::string> languages;
        std::u32string characters;
        std::vector<std::string> notes;
    };
    // Languages match without regard to case, and default is matched like a code in its header.
    // Either code of [pl cz] selects that section. A language without a section yields a note
    // here, not a failure.
    const Case cases[] = {
        {{"RUS"}, U"Приветё", {}},
        {{"cz"}, U"Łódź", {}},
        {{"default", "pl"}, U"Hi\n\"q\"red gold\\Łódź", {}},
        {{"rus", "xx"}, U"Приветё", {"\"xx\""}},
    };
    for (const Case& c : cases) {
        TextFileCharacters result;
        std::string error;
        ASSERT_TRUE(charactersOfTextFile(kLanguageLump, c.languages, result, &error)) << error;
        EXPECT_EQ(result.characters, distinct(c.characters)) << c.languages.front();
        ASSERT_EQ(result.notes.size(), c.notes.size());
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            EXPECT_NE(result.notes[i].find(c.notes[i]), std::string::npos) << result.notes[i];
        }
    }
}

TEST(LanguageLump, FaultsNameThePlace) {
    struct Case {
        std::string text;
        std::vector<std::string> languages;
        std::vector<std::string> parts;
    };
    // An unclosed string or comment is placed at its opening mark, a forgotten ; at the next
    // token. In the invalid UTF-8 case the quote is at column 5 and the two letters at 6 and 7, so
    // 0xFF is at column 8. The last text is refused because a language was asked for; with an
    // empty list such text is read whole.
    const Case cases[] = {
        {"[enu]\nA = \"abc", {}, {"line 2, column 5", "not closed"}},
        {"[enu]\nA = \"b\"\nB = \"c\";", {}, {"line 3, column 1", "expected ;"}},
        {"[enu]\nA = \"b\";\nB \"c\";", {}, {"line 3, column 3", "expected ="}},
        {"[enu]\nA = ;", {}, {"line 2, column 5", "expected a string"}},
        {"[enu]\nA = \"b\"; /* open", {}, {"line 2, column 10", "comment"}},
        {"[enu]\nA = \"\\c[Gold b\";", {}, {"line 2, column 8", "colour name"}},
        {"[enu]\nA = \"b\";\n[ ]\n", {}, {"line 3, column 1", "no language"}},
        {"[enu]\nA = \"b\";\n[ru\nB = \"c\";", {}, {"line 3, column 1", "not closed with ]"}},
        {"[enu]\nA = \"b\";\n$if(doom) B = \"c\";", {}, {"line 3, column 1", "$ifgame"}},
        {"[enu]\nA = \"b\";\n= \"c\";", {}, {"line 3, column 1"}},
        {"[enu]\nA = \"дé\xFF\";", {}, {"line 2, column 8", "invalid UTF-8", "0xFF"}},
        {"\xEF\xBB\xBF[enu]\nA = \"b", {}, {"line 2, column 5"}},
        {"\xEF\xBB\xBF[enu] A = \"b", {}, {"line 1, column 11"}},  // the mark is no column
        {"АБВ", {"rus"}, {"not a LANGUAGE lump"}},
    };
    for (const Case& c : cases) {
        TextFileCharacters result;
        std::string error;
        EXPECT_FALSE(charactersOfTextFile(c.text, c.languages, result, &error)) << c.text;
        expectErrorHolds(error, c.parts, c.text);
    }
}

// Texts pieced together from the lump's own tokens, cut anywhere: every one
// is read or refused with a reason, and never read past its end.
TEST(LanguageLump, EveryPieceOfALumpIsReadOrRefused) {
    const std::string pieces[] = {"[", "]", "enu", " ", "\n", "\"", "\\", "\\c", "\\c[", "=", ";", "$ifgame",
                                  "(", ")", "//", "/*", "*/", "A", "д", "\xEF\xBB\xBF", "\xFF"};
    std::uint32_t state = 12345;
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds begin inside an open string, which random pieces alone would reach less
        // often; even rounds start from nothing.
        std::string text = round % 2 ? "[enu]\nA = \"" : "";
        for (int i = 0; i < 12; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The piece is
            // chosen from the high half, because the low bits of such a generator repeat after
            // short cycles.
            state = state * 1664525u + 1013904223u;
            text += pieces[(state >> 16) % std::size(pieces)];
        }
        TextFileCharacters result;
        std::string error;
        if (!charactersOfTextFile(text, {}, result, &error)) {
            EXPECT_FALSE(error.empty()) << text;
        }
        if (!charactersOfTextFile(text, {"enu"}, result, &error)) {
            EXPECT_FALSE(error.empty()) << text;
        }
    }
}

TEST(TextFile, OtherTextsGiveEveryCharacterButTheByteOrderMark) {
    struct Case {
        std::string bytes;
        Characters characters;
    };
    // The second literal is split because a hex escape takes in the hex digits after it, and b and
    // a are such digits. [enu] followed by a bare word is no lump, so its brackets count as
    // characters.
    const Case cases[] = {
        {"ba\nв", {U'\n', U'a', U'b', U'в'}},
        {"\xEF\xBB\xBF" "ba", {U'a', U'b'}},
        {"[enu]\nhello", {U'\n', U'[', U']', U'e', U'h', U'l', U'n', U'o', U'u'}},
        {"", {}},
    };
    for (const Case& c : cases) {
        TextFileCharacters result;
        std::string error;
        ASSERT_TRUE(charactersOfTextFile(c.bytes, {}, result, &error)) << error;
        EXPECT_FALSE(result.languageLump);
        EXPECT_EQ(result.characters, c.characters) << c.bytes;
    }
}

// Enough of code page 1251 for the tests: ASCII, Cyrillic letters, a few
// signs, and 0x98 left undefined as there.
CodePageCharacters cyrillicCodePage() {
    CodePageCharacters codePage;
    codePage.name = "code page 1251";
    for (char32_t b = 0; b < 0x80; ++b) {
        codePage.characters[b] = b;
    }
    for (char32_t b = 0x80; b < 0xC0; ++b) {
        codePage.characters[b] = U'\u2000' + b;
    }
    // The exceptions come after the loop, which would otherwise overwrite them.
    codePage.characters[0x98] = std::nullopt;
    codePage.characters[0xA8] = U'Ё';
    codePage.characters[0xB8] = U'ё';
    for (char32_t b = 0xC0; b <= 0xFF; ++b) {
        // The letters run in order from U+0410: 0xE0 gives U+0410 + 0x20 = U+0430, and 0xFF gives
        // U+044F.
        codePage.characters[b] = U'А' + (b - 0xC0);
    }
    return codePage;
}

TEST(CharsFile, ReadsCodePageBytesUnlessItBeginsWithTheByteOrderMark) {
    struct Case {
        std::string bytes;
        bool asUtf8;
        Characters characters;
    };
    const Case cases[] = {
        {"\xC0\xC1\xE0 A\xA8", false, {U' ', U'A', U'Ё', U'А', U'Б', U'а'}},
        {"\xEF\xBB\xBF\xD0\x90\xD0\x91 A", true, {U' ', U'A', U'А', U'Б'}},
        {"\xEF\xBB\xBF", true, {}},
        {"AB\r\n", false, {U'\n', U'\r', U'A', U'B'}},
    };
    for (const Case& c : cases) {
        CharsFileCharacters result;
        std::string error;
        ASSERT_TRUE(charactersOfCharsFile(c.bytes, cyrillicCodePage(), "chars.txt", result, &error)) << error;
        EXPECT_EQ(result.readAsUtf8, c.asUtf8);
        EXPECT_EQ(result.characters, c.characters);
        EXPECT_TRUE(result.warning.empty()) << result.warning;
        EXPECT_TRUE(result.notes.empty());
    }
}

TEST(CharsFile, WarnsWhenTheBytesAreAlsoUtf8BeyondAscii) {
    CharsFileCharacters result;
    ASSERT_TRUE(charactersOfCharsFile("АБВГДабвгд", cyrillicCodePage(), "my chars.txt", result, nullptr));
    EXPECT_EQ(result.characters.size(), 11u);  // 0xD0 and ten second bytes, five of them shared
    // The UTF-8 lead byte 0xD0, read by the code page, becomes U+0410 + 0x10 = U+0420, a letter
    // that the text itself does not contain.
    EXPECT_TRUE(holds(result.characters, U'Р'));
    expectErrorHolds(result.warning,
                     {"my chars.txt", "code page 1251", "11 characters", "10 characters \"АБВГДабвгд\"",
                      "byte-order mark", "UTF-8 text file"},
                     "АБВГДабвгд");
    // Not UTF-8 (a lone 0xC0), or ASCII only: the code-page reading stands alone.
    for (const std::string bytes : {"\xC0\xC1 A", "plain ASCII\n"}) {
        // The result still holds the warning from the call before, so an empty one also shows that
        // the call clears it.
        ASSERT_TRUE(charactersOfCharsFile(bytes, cyrillicCodePage(), "chars.txt", result, nullptr));
        EXPECT_TRUE(result.warning.empty()) << bytes;
    }
}

TEST(CharsFile, SaysWhichBytesTheCodePageLeavesOut) {
    CharsFileCharacters result;
    ASSERT_TRUE(charactersOfCharsFile("A\x98\x98" "B", cyrillicCodePage(), "chars.txt", result, nullptr));
    EXPECT_EQ(result.characters, (Characters{U'A', U'B'}));
    ASSERT_EQ(result.notes.size(), 1u);
    expectErrorHolds(result.notes[0], {"chars.txt", "0x98", "code page 1251"}, "A 0x98 B");
}

TEST(CharsFile, InvalidUtf8AfterTheByteOrderMarkNamesThePlace) {
    CharsFileCharacters result;
    std::string error;
    // 0xE0 would be a letter in this code page, yet the mark has settled on UTF-8, so the file is
    // refused without falling back.
    EXPECT_FALSE(charactersOfCharsFile("\xEF\xBB\xBF" "ab\ncd\xE0", cyrillicCodePage(), "chars.txt", result, &error));
    expectErrorHolds(error, {"chars.txt", "byte-order mark", "line 2, column 3", "0xE0"}, "chars.txt");
}

TEST(CombineCharacters, UnitesListsLeavingOutControlCharactersWithANote) {
    // The controls in these lists lie below U+0020 or from U+007F to U+009F; U+00A0 is the first
    // character past them and stays. The b found in two lists comes out once.
    const CombinedCharacters combined = combineCharacters(
        {{U'\n', U'b', U'д', U'\x1F', U'~'}, {U'a', U'\x7F', U'\x85', U' ', U'b', U'\x9F', U'\xA0'}, {}});
    EXPECT_EQ(combined.characters, (Characters{U' ', U'a', U'b', U'~', U'\xA0', U'д'}));
    ASSERT_EQ(combined.notes.size(), 1u);
    expectErrorHolds(combined.notes[0], {"5 control characters", "U+000A, U+001F, U+007F, U+0085, U+009F"}, "");

    // A value past U+10FFFF is dropped without a note, unlike control characters.
    const CombinedCharacters plain = combineCharacters({{U'\xA0', char32_t{0x110000}}, {U'~'}});
    EXPECT_EQ(plain.characters, (Characters{U'~', U'\xA0'}));
    EXPECT_TRUE(plain.notes.empty());
}

}  // namespace
}  // namespace morvane
