/*
 * Covers the text form of a filter chain, one filter a line, in both directions. Parsing yields a
 * chain or an error naming the file and line; writing yields text or an error. The characters of
 * an "in" text are converted through the code page of a real font surface, opened once per
 * character set and shared by the tests. Writer tests build a chain, write it, parse the result
 * and compare the two by a textual description that keeps weights to the bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "filters/filter_file.h"
#include "platform/font_surface.h"
#include "filters/border_filter.h"
#include "filters/threshold_filter.h"

namespace morvane {
namespace {

// The code page a build with this character set draws with, as the platform's
// own font surface reports it (1252 for ANSI_CHARSET on Linux and under Wine).
CodePageCharacters drawnCodePage(std::uint32_t charset) {
    // A surface that cannot be opened is reported as a failure without stopping, and an empty code
    // page is returned, so later failures in tests using it may just follow from this one.
    FontRequest request;
    request.faceName = "DejaVu Sans";
    request.height = 12;
    request.charset = charset;
    std::string error;
    const auto opened = openFontSurface(request, &error);
    EXPECT_NE(opened, nullptr) << error;
    return opened != nullptr ? opened->codePage() : CodePageCharacters{};
}

const CodePageCharacters& ansi() {
    // Opened on first use and kept for the rest of the run. The case tables below hold references
    // to this object, which the static storage keeps valid.
    static const CodePageCharacters codePage = drawnCodePage(kAnsiCharset);
    return codePage;
}

const CodePageCharacters& russian() {
    static const CodePageCharacters codePage = drawnCodePage(kRussianCharset);
    return codePage;
}

TEST(FilterFile, ReadsBothKindsTheirParametersAndConditions) {
    // The text mixes what the reader has to tolerate: a CRLF ending, blank lines, indentation,
    // runs of spaces and trailing comments. The '#' inside the quoted text belongs to the text and
    // starts no comment.
    const std::string text =
        "# outline, then thresholds\n"
        "Border 1 2 3 4 5  6 7 8 9 10  11 12 13 14  15 16 17 18 19  20 21 22 23 -0.25 when upper char\r\n"
        "\n"
        "Threshold low 3 high 28   # the defaults are 0 and 31\n"
        "  Threshold high 20 when in \"a\\\"b\\\\\\xC0#\"\n"
        "Border\n"
        "Threshold when odd dight\n";
    std::string error;
    const auto chain = parseFilterText(text, "f.txt", ansi(), &error);
    ASSERT_TRUE(chain) << error;
    ASSERT_EQ(chain->count(), 5);

    const auto* border = dynamic_cast<const BorderFilter*>(chain->at(0));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->conditionKind, conditionUpperChar);
    EXPECT_EQ(border->kernel[0][0], 1.0f);
    // Weights fill the grid row by row: kernel[2][1] is cell 2 * 5 + 1 = 11 counted from zero,
    // hence the twelfth weight.
    EXPECT_EQ(border->kernel[2][1], 12.0f);
    EXPECT_EQ(border->kernel[2][3], 13.0f);  // the centre is skipped
    EXPECT_EQ(border->kernel[4][4], -0.25f);

    const auto* first = dynamic_cast<const ThresholdFilter*>(chain->at(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->low, 3);
    EXPECT_EQ(first->high, 28);
    EXPECT_EQ(first->conditionKind, conditionAlways);

    const auto* second = dynamic_cast<const ThresholdFilter*>(chain->at(2));
    ASSERT_NE(second, nullptr);
    // The line gave only "high 20", so the low level keeps its default.
    EXPECT_EQ(second->low, 0);
    EXPECT_EQ(second->high, 20);
    EXPECT_EQ(second->conditionKind, conditionIn);
    EXPECT_EQ(second->conditionText, "a\"b\\\xC0#");

    const auto* fresh = dynamic_cast<const BorderFilter*>(chain->at(3));
    ASSERT_NE(fresh, nullptr);
    // A Border line without weights gives the same parameters as a newly made Border.
    EXPECT_EQ(fresh->parametersText(), BorderFilter().parametersText());
    EXPECT_EQ(chain->at(4)->conditionKind, conditionOddDight);
}

TEST(FilterFile, AByteOrderMarkAndPlusSignsAreTaken) {
    std::string error;
    // The literal is split after the byte order mark because a hex escape takes every hex digit
    // that follows, and the 'B' of Border is one.
    const auto chain = parseFilterText("\xEF\xBB\xBF" "Border +1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 +.5\n",
                                       "f.txt", ansi(), &error);
    ASSERT_TRUE(chain) << error;
    const auto* border = dynamic_cast<const BorderFilter*>(chain->at(0));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->kernel[0][0], 1.0f);
    EXPECT_EQ(border->kernel[4][4], 0.5f);
}

TEST(FilterFile, AnEmptyOrCommentOnlyTextIsAnEmptyChain) {
    // Passing no error string is allowed. An empty chain is a success and differs from the empty
    // optional that reports a failure.
    const auto chain = parseFilterText("# nothing yet\n\n   \n", "f.txt", ansi(), nullptr);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->count(), 0);
}

TEST(FilterFile, ALineThatDoesNotParseIsNamedWithWhatWasExpected) {
    // Line numbers start at 1 and count blank lines. Weights are also numbered from 1, without the
    // centre, so the thirteenth weight is the one that would go to kernel[2][3].
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Threshold\nBorderr 1\n", "f.txt:2: unknown filter kind \"Borderr\"; expected Border or Threshold"},
        {"Border 1 2 3\n", "f.txt:1: Border takes 24 weights (the 5x5 grid row by row, the centre left out) or none; "
                           "found 3"},
        {"Border 1 2 3 4 5 6 7 8 9 10 11 12 x 14 15 16 17 18 19 20 21 22 23 24\n",
         "f.txt:1: weight 13 of Border: \"x\" is not a finite number"},
        {"Border 1 2 3 4 5 6 7 8 9 10 11 12 nan 14 15 16 17 18 19 20 21 22 23 24\n",
         "f.txt:1: weight 13 of Border: \"nan\" is not a finite number"},
        {"Threshold low 32\n", "f.txt:1: expected a level 0..31 after \"low\", found \"32\""},
        {"Threshold low\n", "f.txt:1: expected a level 0..31 after \"low\""},
        {"Threshold middle 3\n", "f.txt:1: Threshold takes \"low N\" and \"high N\"; found \"middle\""},
        {"Threshold low 20 high 10\n", "f.txt:1: Threshold's low level 20 is above its high level 10"},
        {"Threshold when\n", "f.txt:1: expected a condition after \"when\"; expected one of: always, never, char, "
                             "dight, upper char, lower char, odd dight, sign, even dight, in"},
        {"Threshold when digits\n", "f.txt:1: unknown condition \"digits\"; expected one of:"},
        {"Threshold when in\n", "f.txt:1: \"in\" takes one quoted text of characters"},
        {"Threshold when char \"ab\"\n", "f.txt:1: only the condition \"in\" takes a text; \"char\" does not"},
        {"\n\nThreshold when in \"ab\n", "f.txt:3: a quoted text is not closed (expected \")"},
        {"Threshold when in \"a\\q\"\n", "f.txt:1: unknown escape \\q in a quoted text"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseFilterText(c.text, "f.txt", ansi(), &error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: an expected text may stop early, as the one ending in "expected one of:" does.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// A long generated chain is ordinary input: every line is read once, and
// the filters keep the parameters and conditions of their own lines.
TEST(FilterFile, A200000LineFileIsReadWhole) {
    const struct {
        const char* line;
        std::int32_t condition;
        const char* conditionText;
    } kinds[] = {
        {"Border 1 0 0 0 0  0 -3 -3 -3 0  0 -3 -3 0  0 -3 -3 -3 0  0 0 0 0 0.5 when upper char\n", conditionUpperChar, ""},
        {"Threshold low 2 high 28 when in \"aeiou\\xC0\"  # vowels\n", conditionIn, "aeiou\xC0"},
        {"Threshold\n", conditionAlways, ""},
    };
    constexpr std::size_t kLines = 200000;
    std::string text;
    // The three lines repeat in turn, so line i, counted from zero, must come back as kinds[i %
    // 3].
    for (std::size_t i = 0; i < kLines; ++i) {
        text += kinds[i % 3].line;
    }
    std::string error;
    const auto chain = parseFilterText(text, "long.txt", ansi(), &error);
    ASSERT_TRUE(chain.has_value()) << error;
    ASSERT_EQ(chain->count(), static_cast<std::int32_t>(kLines));
    std::size_t i = 0;
    for (const auto& filter : chain->filters) {
        // The increment happens here, so the i printed by a failure is the line number counted
        // from 1. The assertions stop at the first mismatch instead of reporting up to 200000 of
        // them.
        const auto& kind = kinds[i++ % 3];
        ASSERT_EQ(filter->conditionKind, kind.condition) << i;
        ASSERT_EQ(filter->conditionText, kind.conditionText) << i;
    }
    const auto* border = dynamic_cast<const BorderFilter*>(chain->filters.front().get());
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->kernel[0][0], 1.0f);
    EXPECT_EQ(border->kernel[4][4], 0.5f);
    // 199999 = 3 * 66666 + 1, so the last line is kinds[1]. Changing kLines to a count that ends
    // on another kind would break the checks on the last filter, and this stops the build first.
    static_assert((kLines - 1) % 3 == 1, "the last line is a Threshold with levels");
    const auto* threshold = dynamic_cast<const ThresholdFilter*>(chain->filters.back().get());
    ASSERT_NE(threshold, nullptr);
    EXPECT_EQ(threshold->low, 2);
    EXPECT_EQ(threshold->high, 28);
}

// The text of "in" is UTF-8: each character stands for its byte in the code
// page the font is drawn with; an escape is a byte as it is.
TEST(FilterFile, TheTextOfInBecomesTheBytesOfTheDrawnCodePage) {
    // The last rows are malformed in different ways: a lead byte without its continuation, an
    // overlong form (C0 AF), a surrogate (ED A0 80), a value above U+10FFFF (F4 90 80 80) and a
    // lone continuation byte. Columns count from 1 at the start of the line: the opening quote is
    // column 19, so the byte after the 'a' is at 21.
    const struct {
        const char* text;
        const CodePageCharacters& codePage;
        const char* bytes;  // nullptr: an error starting with `error`
        const char* error;
    } cases[] = {
        {"Threshold when in \"aeiou AZ~\"\n", ansi(), "aeiou AZ~", nullptr},
        {"Threshold when in \"aeiou\"\n", russian(), "aeiou", nullptr},
        {"Threshold when in \"Жж\"\n", russian(), "\xC6\xE6", nullptr},
        {"Threshold when in \"ЁАЯёая\"\n", russian(), "\xA8\xC0\xDF\xB8\xE0\xFF", nullptr},
        {"Threshold when in \"é€\"\n", ansi(), "\xE9\x80", nullptr},
        {"Threshold when in \"\\xC6\\x01\\xff\"\n", ansi(), "\xC6\x01\xFF", nullptr},
        {"Threshold when in \"Ж\\xC6\"\n", russian(), "\xC6\xC6", nullptr},
        {"\nThreshold when in \"aЖ\"\n", ansi(), nullptr,
         "f.txt:2: \"Ж\" (U+0416) is not in code page 1252, which the font is drawn with; write its byte as \\xHH"},
        {"Threshold when in \"é\"\n", russian(), nullptr,
         "f.txt:1: \"é\" (U+00E9) is not in code page 1251, which the font is drawn with"},
        {"Threshold when in \"😀\"\n", russian(), nullptr, "f.txt:1: \"😀\" (U+1F600) is not in code page 1251"},
        // Raw Windows-1251 bytes, as an editor that is not UTF-8 would save them.
        {"Threshold when in \"a\xC6\xE6\"\n", russian(), nullptr,
         "f.txt:1: a quoted text is not UTF-8 (byte 0xC6 at column 21); write a byte of its own as \\xHH"},
        {"Threshold when in \"\xD0\"\n", russian(), nullptr, "f.txt:1: a quoted text is not UTF-8 (byte 0xD0 at column 20)"},
        {"Threshold when in \"\xC0\xAF\"\n", ansi(), nullptr, "f.txt:1: a quoted text is not UTF-8 (byte 0xC0"},
        {"Threshold when in \"\xED\xA0\x80\"\n", ansi(), nullptr, "f.txt:1: a quoted text is not UTF-8 (byte 0xED"},
        {"Threshold when in \"\xF4\x90\x80\x80\"\n", ansi(), nullptr, "f.txt:1: a quoted text is not UTF-8 (byte 0xF4"},
        {"Threshold when in \"\x80\"\n", ansi(), nullptr, "f.txt:1: a quoted text is not UTF-8 (byte 0x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto chain = parseFilterText(c.text, "f.txt", c.codePage, &error);
        // A row has either bytes or an error; the other pointer is null and must not be read,
        // hence the early continue.
        if (c.bytes == nullptr) {
            EXPECT_FALSE(chain);
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            continue;
        }
        ASSERT_TRUE(chain) << error;
        ASSERT_EQ(chain->count(), 1);
        EXPECT_EQ(chain->at(0)->conditionKind, conditionIn);
        EXPECT_EQ(chain->at(0)->conditionText, c.bytes);
    }
}

// Weights are read as the Border dialog reads its fields: atof, then a float.
// For a font of characters beyond the code page, an "in" text may name any
// character: those the code page has are bytes, the others characters.
TEST(FilterFile, ForAnyCharactersTheInTextKeepsThoseTheCodePageLacks) {
    std::string error;
    const std::string text = "Threshold low 3 when in \"aЖ\\x41😀é\"\n";
    // The last argument lets "in" name characters the code page lacks. Here 'a', the escape \x41
    // and é (0xE9 in 1252) go to conditionText, while Ж and the emoji go to conditionCharacters,
    // each list in the order of the text.
    const auto chain = parseFilterText(text, "f.txt", ansi(), &error, true);
    ASSERT_TRUE(chain.has_value()) << error;
    const Filter* filter = chain->at(0);
    EXPECT_EQ(filter->conditionText, "aA\xE9");
    EXPECT_EQ(filter->conditionCharacters, U"\u0416\U0001F600");
    // Without that argument the same text is refused, and the error names the first character that
    // has no byte.
    EXPECT_FALSE(parseFilterText(text, "f.txt", ansi(), &error).has_value());
    EXPECT_NE(error.find("\"Ж\" (U+0416) is not in code page 1252"), std::string::npos) << error;
}

TEST(FilterFile, WeightsAreReadAsTheBorderDialogReadsThem) {
    // Values too small or too large for a float are accepted: they become a zero that keeps its
    // sign, or an infinity. 1e-400 and -1e400 are already out of range for a double.
    const struct {
        const char* weight;
        float value;
    } cases[] = {
        {"1e-50", 0.0f},
        {"-1e-50", -0.0f},
        {"1e-400", 0.0f},
        {"0.1", 0.1f},
        {"+2.5e1", 25.0f},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"1e39", std::numeric_limits<float>::infinity()},
        {"-1e400", -std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        const std::string text = std::string("Border ") + c.weight + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
        std::string error;
        const auto chain = parseFilterText(text, "f.txt", ansi(), &error);
        ASSERT_TRUE(chain) << error;
        const float read = static_cast<const BorderFilter*>(chain->at(0))->kernel[0][0];
        EXPECT_EQ(read, c.value);
        // -0.0f equals 0.0f, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(read), std::signbit(c.value));
    }
    // The whole word has to be a decimal number. atof would take 2 from "2x" and 1 from "1e", but
    // the file reader refuses both. Infinity can be reached by an overflowing number and not by
    // the word "inf".
    for (const char* wrong : {"inf", "-nan", "1e", "0x10", "2x", "."}) {
        SCOPED_TRACE(wrong);
        const std::string text = std::string("Border ") + wrong + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
        std::string error;
        EXPECT_FALSE(parseFilterText(text, "f.txt", ansi(), &error));
        EXPECT_EQ(error, std::string("f.txt:1: weight 1 of Border: \"") + wrong + "\" is not a finite number");
    }
}

// Every filter's kind, parameters and condition as the reader holds them:
// weights by their bits, so -0 and 0 differ.
std::string describe(const Filter& filter) {
    std::string text = filter.name;
    text.append(" ").append(std::to_string(filter.conditionKind));
    // The text is included only for "in", because the writer drops the text of other conditions
    // and a comparison would otherwise fail after reading back.
    if (filter.conditionKind == conditionIn) {
        text.append(" [").append(filter.conditionText).append("]");
    }
    if (const auto* border = dynamic_cast<const BorderFilter*>(&filter)) {
        // All 25 cells are described, the centre included. The file does not carry the centre, so
        // a chain to be compared must hold 0 there, as a Border read from a file does.
        for (const auto& row : border->kernel) {
            for (const float weight : row) {
                text.append(" ").append(std::to_string(std::bit_cast<std::uint32_t>(weight)));
            }
        }
    } else if (const auto* threshold = dynamic_cast<const ThresholdFilter*>(&filter)) {
        text.append(" ").append(std::to_string(threshold->low)).append(" ").append(std::to_string(threshold->high));
    }
    return text;
}

std::vector<std::string> describe(const FilterChain& chain) {
    std::vector<std::string> lines;
    for (const auto& filter : chain.filters) {
        lines.push_back(describe(*filter));
    }
    return lines;
}

BorderFilter& addBorder(FilterChain& chain) {
    addFilter(chain, 0);
    // Kind 0 makes a Border, so the unchecked cast fits. The chain holds the filter through a
    // pointer, so the reference stays valid when more filters are added, for as long as this one
    // remains in the chain.
    return static_cast<BorderFilter&>(*chain.filters.back());
}

ThresholdFilter& addThreshold(FilterChain& chain, std::int32_t low, std::int32_t high) {
    addFilter(chain, 1);
    auto& threshold = static_cast<ThresholdFilter&>(*chain.filters.back());
    threshold.low = low;
    threshold.high = high;
    return threshold;
}

// What the writer gives reads back to the same chain, and writing that
// again gives the same text.
void expectRoundTrip(const FilterChain& chain, const CodePageCharacters& codePage) {
    std::string error;
    const auto text = filterFileText(chain, codePage, &error);
    // A failed assertion here leaves only this helper; the calling test carries on with its next
    // code page.
    ASSERT_TRUE(text) << error;
    const auto read = parseFilterText(*text, "saved.txt", codePage, &error);
    ASSERT_TRUE(read) << error << "\n" << *text;
    EXPECT_EQ(describe(*read), describe(chain)) << *text;
    // Both sides are optionals, so a second writing that fails is caught as well as one that gives
    // other text.
    EXPECT_EQ(filterFileText(*read, codePage, nullptr), text);
}

TEST(FilterFileWriter, EveryKindConditionAndTrickyWeightReadsBack) {
    NameTable kinds = makeFilterKindTable();
    NameTable conditions = makeConditionTable();
    FilterChain chain = createFilterChain(kinds, conditions);
    // Chosen for the edges: both zeros, the smallest subnormal and normal values, the largest
    // values and the infinities. 16777217 has no exact float and is stored as 16777216. The reader
    // refuses "inf", so an infinity has to be written as a number that overflows.
    const float weights[] = {0.1f, -0.0f, 0.0f, 1.0f / 3.0f, std::numeric_limits<float>::denorm_min(),
                             std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 16777217.0f, -3.0f, 1e-38f, 7.0e22f};
    for (std::int32_t condition = conditionAlways; condition <= conditionIn; ++condition) {
        BorderFilter& border = addBorder(chain);
        // Each Border starts one weight later in the list. With condition 0 the centre takes
        // weights[12], 1e-38f, which is then overwritten; the Border of condition 1 has that
        // weight at kernel[2][1], so it is still tested.
        int next = condition;
        for (auto& row : border.kernel) {
            for (float& weight : row) {
                weight = weights[next++ % std::size(weights)];
            }
        }
        border.kernel[2][2] = 0.0f;  // not part of the filter, so never written
        border.conditionKind = condition;
        // With conditions 0 to 9 the levels run from 0 and 31 to 9 and 22, so the low level stays
        // below the high one, as the reader demands.
        addThreshold(chain, condition, 31 - condition).conditionKind = condition;
    }
    // Each condition added a Border and a Threshold, so those of conditionIn (9) sit at 2 * 9 = 18
    // and 19. The first text holds the characters that would otherwise end the quote, begin an
    // escape or look like a comment.
    chain.at(18)->conditionText = "aeiou \"q\" \\ #";
    chain.at(19)->conditionText = "x";
    for (const CodePageCharacters* codePage : {&ansi(), &russian()}) {
        SCOPED_TRACE(codePage->name);
        expectRoundTrip(chain, *codePage);
    }
}

// Every byte of an "in" text survives, whichever code page the font is
// drawn with: a character where the byte has one, else an escape.
TEST(FilterFileWriter, EveryByteOfAnInTextReadsBack) {
    NameTable kinds = makeFilterKindTable();
    NameTable conditions = makeConditionTable();
    FilterChain chain = createFilterChain(kinds, conditions);
    std::string everyByte;
    // Appending byte by byte keeps the zero byte, which would cut a C string short. The newline,
    // quote and backslash are in the text too and have to be escaped to stay within one quoted
    // line.
    for (int byte = 0; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    addThreshold(chain, 0, 31);
    setFilterCondition(chain, 0, conditionIn, everyByte);
    for (const CodePageCharacters* codePage : {&ansi(), &russian()}) {
        SCOPED_TRACE(codePage->name);
        expectRoundTrip(chain, *codePage);
    }
}

TEST(FilterFileWriter, WritesTheDialogsSpellingsOneFilterALine) {
    NameTable kinds = makeFilterKindTable();
    NameTable conditions = makeConditionTable();
    FilterChain chain = createFilterChain(kinds, conditions);
    addThreshold(chain, 4, 27);
    BorderFilter& border = addBorder(chain);
    // kernel[1][1] is the seventh weight, the second of the second group below. The writer
    // separates the grid's rows by two spaces, and the middle row has four weights.
    border.kernel[1][1] = -3.0f;
    border.kernel[4][4] = 0.5f;
    border.conditionKind = conditionOddDight;
    addThreshold(chain, 0, 31).conditionKind = conditionEvenDight;
    addThreshold(chain, 2, 9);
    // In code page 1251 0xC6 and 0xB8 are Ж and ё and are written as UTF-8. 0x98 has no character
    // there and becomes an escape, as does the newline, which would otherwise end the line.
    setFilterCondition(chain, 3, conditionIn, "\xC6\xB8\"\\\x98\n");
    addThreshold(chain, 1, 2);
    setFilterCondition(chain, 4, conditionUpperChar, "kept, but nothing reads it");
    std::string error;
    // The condition "always" is left out of the line, the levels are written even when they are
    // the defaults, and the text given with "upper char" does not appear.
    EXPECT_EQ(filterFileText(chain, russian(), &error),
              "Threshold low 4 high 27\n"
              "Border 0 0 0 0 0  0 -3 0 0 0  0 0 0 0  0 0 0 0 0  0 0 0 0 0.5 when odd dight\n"
              "Threshold low 0 high 31 when even dight\n"
              "Threshold low 2 high 9 when in \"Жё\\\"\\\\\\x98\\x0A\"\n"
              "Threshold low 1 high 2 when upper char\n")
        << error;
}

// A shortest text that reads back through a double to another float would
// silently change a weight; many floats of every size are tried.
TEST(FilterFileWriter, RandomWeightsReadBackBitForBit) {
    NameTable kinds = makeFilterKindTable();
    NameTable conditions = makeConditionTable();
    FilterChain chain = createFilterChain(kinds, conditions);
    // The fixed seed gives the same sequence on every run, since the standard defines this
    // generator's output. 400 filters of 24 written weights make 9600 values.
    std::mt19937 random(2027);
    for (int filter = 0; filter < 400; ++filter) {
        for (auto& row : addBorder(chain).kernel) {
            for (float& weight : row) {
                // Taking the random bits as a float spreads the values over all exponents,
                // subnormals included. NaN patterns are drawn again because the writer refuses
                // them; infinities may stay.
                do {
                    weight = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
                } while (std::isnan(weight));
            }
        }
        // The loop filled the centre too. It is not written, so a value left there would make the
        // comparison after reading back fail.
        static_cast<BorderFilter&>(*chain.filters.back()).kernel[2][2] = 0.0f;
    }
    expectRoundTrip(chain, ansi());
}

TEST(FilterFileWriter, RefusesWhatNoFilterFileHolds) {
    NameTable kinds = makeFilterKindTable();
    NameTable conditions = makeConditionTable();
    FilterChain chain = createFilterChain(kinds, conditions);
    addThreshold(chain, 0, 31);
    addBorder(chain).kernel[3][1] = std::numeric_limits<float>::quiet_NaN();
    std::string error;
    EXPECT_FALSE(filterFileText(chain, ansi(), &error));
    EXPECT_EQ(error, "weight 16 of the Border filter on line 2 is not a number; a filter file cannot hold it");
}

}  // namespace
}  // namespace morvane
