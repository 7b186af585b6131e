/*
 * Checks how the words of a command line or a batch line turn into options, whole numbers and
 * finally a build's settings. The path runs from raw text through splitOptionWords or straight to
 * parseOptions, whose result buildSettingsFromOptions turns into a font request plus kerning and
 * file names. Most tests are tables of inputs with the exact value or message expected, so a
 * reworded message has to be changed here too. The last test leaves the single functions and runs
 * whole commands in a folder of its own, to see that a bad code page stops them before they touch
 * a file.
 */
#include <gtest/gtest.h>

#include "cli/build_settings.h"
#include "cli/command_options.h"
#include "platform/png/png_encoder.h"
#include "cli_test_support.h"
#include "glyphs/font_tables.h"

namespace morvane {
namespace {

// The flag says whether the option takes a value: face and height do, italic stands alone. The
// parser tests use this small set, so they do not depend on the options of a real command.
const std::vector<OptionRule> kSpecs = {{"face", true}, {"italic", false}, {"height", true}};

TEST(ParseOptions, TakesValuesInBothSpellingsAndKeepsOperands) {
    std::string error;
    // The word after "--" is an operand even though it is spelled like an option; read as an
    // option, the final --face would fail for lack of a value. Operands from before and after the
    // options end up in one list, in order.
    const auto parsed =
        parseOptions({"in.fon2", "--face", "DejaVu Sans", "--height=-20", "--italic", "--", "--face"}, kSpecs, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->value("face"), "DejaVu Sans");
    EXPECT_EQ(parsed->value("height"), "-20");
    EXPECT_TRUE(parsed->has("italic"));
    EXPECT_EQ(parsed->operands, (std::vector<std::string>{"in.fon2", "--face"}));
}

// The two spellings count as the same option, so --height=12 replaces the earlier 10. A null error
// pointer is accepted here.
TEST(ParseOptions, LastOfARepeatedOptionWins) {
    const auto parsed = parseOptions({"--height", "10", "--height=12"}, kSpecs, nullptr);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->value("height"), "12");
}

// In the third row --italic is not swallowed as the value of --face. A single dash is different:
// the settings tests below pass -30 after --height and get it as the value.
TEST(ParseOptions, RefusesWhatDoesNotFit) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--colour", "red"}, "unknown option --colour"},
        {{"--height"}, "--height needs a value"},
        {{"--face", "--italic"}, "--face needs a value"},
        {{"--italic=yes"}, "--italic takes no value"},
        {{"-x"}, "unknown option -x"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, kSpecs, &error)) << c.args.front();
        EXPECT_EQ(error, c.error);
    }
}

// A batch file's line, split as a shell would split it.
TEST(SplitOptionWords, QuotesJoinAndOnlyDoubleQuotesEscape) {
    // Inside double quotes a backslash is dropped only before a quote or another backslash, so
    // "a\\b" becomes a\b while the path C:\fonts\x.ttf keeps its backslashes. In single quotes and
    // outside quotes it is an ordinary character. Quotes glue to the text beside them, and an
    // empty pair still makes a word, which is how an empty value can be given.
    const struct {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {" \t ", {}},
        {"  --height\t30  --italic ", {"--height", "30", "--italic"}},
        {"--face \"DejaVu Sans\"", {"--face", "DejaVu Sans"}},
        {"--face 'DejaVu Sans'", {"--face", "DejaVu Sans"}},
        {"--face=\"DejaVu Sans\"", {"--face=DejaVu Sans"}},
        {"Liberation' 'Sans", {"Liberation Sans"}},
        {"'' x", {"", "x"}},
        {R"("say \"hi\"")", {"say \"hi\""}},
        {R"("a\\b")", {R"(a\b)"}},
        {R"("C:\fonts\x.ttf")", {R"(C:\fonts\x.ttf)"}},
        {R"(C:\fonts\x.ttf)", {R"(C:\fonts\x.ttf)"}},
        {R"('it\')", {R"(it\)"}},
        {R"("it's")", {"it's"}},
        {R"('say "hi"')", {"say \"hi\""}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto words = splitOptionWords(c.line, &error);
        ASSERT_TRUE(words) << c.line << ": " << error;
        EXPECT_EQ(*words, c.words) << c.line;
    }
}

TEST(SplitOptionWords, NamesTheQuoteThatIsNotClosed) {
    // Columns count from 1 and point at the opening quote: "--face " is seven characters, so the
    // quote is at 8. In the third row the last quote is escaped and closes nothing. In the fourth
    // the doubled backslash is one character, the quote at 7 closes, and the open one is at 9.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"--face 'open", "the quote ' at column 8 is not closed"},
        {"a \"b", "the quote \" at column 3 is not closed"},
        {R"("end\")", "the quote \" at column 1 is not closed"},
        {R"(x "a\\" 'b)", "the quote ' at column 9 is not closed"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(splitOptionWords(c.line, &error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
    // The caller may pass no place for the message; the failure then shows only in the empty
    // result.
    EXPECT_FALSE(splitOptionWords("'", nullptr));
}

TEST(ParseWholeNumber, StrtolValuesForWholeNumbersOnly) {
    EXPECT_EQ(parseWholeNumber("24")->value, 24);
    EXPECT_EQ(parseWholeNumber("+7")->value, 7);
    EXPECT_EQ(parseWholeNumber("-2")->value, -2);
    // A number too large for 32 bits is still a result, held at the nearest limit with outOfRange
    // set, so each caller decides whether to accept or refuse it.
    const auto high = parseWholeNumber("99999999999");
    ASSERT_TRUE(high);
    EXPECT_EQ(high->value, 2147483647);
    EXPECT_TRUE(high->outOfRange);
    // The lowest value is written as a subtraction because 2147483648 does not fit in an int.
    EXPECT_EQ(parseWholeNumber("-99999999999")->value, -2147483647 - 1);
    // strtol alone would skip the leading space and stop quietly at the first character it cannot
    // use, reading "2x" as 2. Here the whole text has to be the number, or there is no result.
    for (const char* text : {"", "-", "2x", " 24", "24 ", "0x10", "1e3"}) {
        EXPECT_FALSE(parseWholeNumber(text)) << '"' << text << '"';
    }
}

// Flattens a table into "name=value" strings without sorting, so one comparison covers the labels,
// the numbers and their order.
std::vector<std::string> names(const NameTable& table) {
    std::vector<std::string> listed;
    for (const auto& entry : table.listing()) {
        listed.push_back(entry.first + "=" + std::to_string(entry.second));
    }
    return listed;
}

TEST(FontTables, ListTheMainWindowsRowsInItsOrder) {
    // The labels are also what a user types: a case below passes "Thiny (100)" to --weight and
    // expects 100. Changing a label therefore changes what the option accepts.
    EXPECT_EQ(names(makeWeightTable()),
              (std::vector<std::string>{"Medium (500)=500", "Normal (400)=400", "Thiny (100)=100", "Don't Care (0)=0",
                                        "Ultra light (200)=200", "Ultra Bold (800)=800", "Light (300)=300",
                                        "Semi bold (600)=600", "Bold (700)=700", "Heavy (900)=900"}));
    EXPECT_EQ(names(makeCharsetTable()),
              (std::vector<std::string>{"ANSI_CHARSET=0", "BALTIC_CHARSET=186", "GREEK_CHARSET=161",
                                        "DEFAULT_CHARSET=1", "HANGUL_CHARSET=129", "EASTEUROPE_CHARSET=238",
                                        "GB2312_CHARSET=134", "OEM_CHARSET=255", "MAC_CHARSET=77",
                                        "RUSSIAN_CHARSET=204", "SHIFTJIS_CHARSET=128", "SYMBOL_CHARSET=2",
                                        "TURKISH_CHARSET=162"}));
}

// Runs both steps as a command would, with the real build rules. A parse failure skips the second
// step, and either step reports through the same error string.
std::optional<BuildSettings> settingsOf(const std::vector<std::string>& args, std::string* error = nullptr) {
    const auto parsed = parseOptions(args, buildOptionRules(), error);
    return parsed ? buildSettingsFromOptions(*parsed, error) : std::nullopt;
}

// Output and character file names do not count as font options, so the request keeps the start-up
// values, weight included.
TEST(BuildSettings, NoFontOptionGivesTheStartUpFont) {
    const auto settings = settingsOf({"--output", "x.fon2", "--chars", "c.txt"});
    ASSERT_TRUE(settings);
    const FontRequest expected = startupFontRequest();
    EXPECT_EQ(settings->font.height, 24);
    EXPECT_EQ(settings->font.weight, expected.weight);
    EXPECT_EQ(settings->font.quality, expected.quality);
    EXPECT_EQ(settings->font.pitchAndFamily, expected.pitchAndFamily);
    EXPECT_EQ(settings->font.outPrecision, expected.outPrecision);
    EXPECT_EQ(settings->font.faceName, "");
    EXPECT_EQ(settings->kerning, 0);
    EXPECT_EQ(settings->output, "x.fon2");
    EXPECT_EQ(settings->charsFile, "c.txt");
    EXPECT_FALSE(settings->filtersFile);
}

TEST(BuildSettings, EachMainWindowOptionGivesTheCreateActionsRequest) {
    // Giving even one of these options replaces the start-up font as the base: --kerning 0 changes
    // no number, yet the weight becomes 500 instead of the start-up 900. The fields a row does not
    // name stay at the new base's values. A height beyond 32 bits is held at the limit and
    // accepted, and kerning 65537 arrives without being cut to 16 bits.
    const struct {
        std::vector<std::string> args;
        std::int32_t height, weight;
        std::uint32_t italic, charset;
        std::int32_t kerning;
        const char* face;
    } cases[] = {
        {{"--kerning", "0"}, 24, 500, 0, 0, 0, ""},
        {{"--height", "-30"}, -30, 500, 0, 0, 0, ""},
        {{"--height", "99999999999"}, 2147483647, 500, 0, 0, 0, ""},
        {{"--weight", "Thiny (100)"}, 24, 100, 0, 0, 0, ""},
        {{"--weight=650"}, 24, 650, 0, 0, 0, ""},
        {{"--italic"}, 24, 500, 1, 0, 0, ""},
        {{"--charset", "RUSSIAN_CHARSET"}, 24, 500, 0, 204, 0, ""},
        {{"--charset", "161"}, 24, 500, 0, 161, 0, ""},
        {{"--kerning=-2"}, 24, 500, 0, 0, -2, ""},
        {{"--kerning", "65537"}, 24, 500, 0, 0, 65537, ""},
        {{"--face", "DejaVu Sans"}, 24, 500, 0, 0, 0, "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto settings = settingsOf(c.args, &error);
        ASSERT_TRUE(settings) << c.args.front() << ": " << error;
        EXPECT_EQ(settings->font.height, c.height) << c.args.front();
        EXPECT_EQ(settings->font.weight, c.weight) << c.args.front();
        EXPECT_EQ(settings->font.italic, c.italic) << c.args.front();
        EXPECT_EQ(settings->font.charset, c.charset) << c.args.front();
        EXPECT_EQ(settings->kerning, c.kerning) << c.args.front();
        EXPECT_EQ(settings->font.faceName, c.face) << c.args.front();
        EXPECT_EQ(settings->font.outPrecision, kOutTtPrecis) << c.args.front();
        EXPECT_EQ(settings->font.quality, kProofQuality) << c.args.front();
        EXPECT_EQ(settings->font.pitchAndFamily, 0u) << c.args.front();
    }
}

// These two options set their own fields without switching to the base used in the test above,
// where the weight would be 500.
TEST(BuildSettings, FontFileAndCodePageReachTheRequest) {
    const auto settings = settingsOf({"--font-file", "/fonts/x.ttf", "--codepage=1251"});
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->font.fontFile, "/fonts/x.ttf");
    EXPECT_EQ(settings->font.ansiCodePage, 1251u);
    EXPECT_EQ(settings->font.weight, 900);  // still the start-up font
}

TEST(BuildSettings, ValuesOutOfRangeOrNotNumbersAreNamed) {
    // Unlike height, weight and charset refuse a number outside their range, and the message
    // quotes the text as typed: 99999999999, not the held value 2147483647. A code page has two
    // separate refusals: 0 is no code page number at all, while 9999 is in range but unknown.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--height", "2x"}, "--height: \"2x\" is not a whole number"},
        {{"--kerning", ""}, "--kerning: \"\" is not a whole number"},
        {{"--weight", "1001"}, "--weight: 1001 is out of range (0..1000)"},
        {{"--weight", "boldest"}, "--weight: \"boldest\" is neither a number 0..1000 nor a weight name (\"Medium (500)\""},
        {{"--charset", "russian_charsets"}, "--charset: \"russian_charsets\" is neither a number 0..255"},
        {{"--codepage", "9999"}, "--codepage: code page 9999 is not known here"},
        {{"--scale", "2"}, "--scale goes with --preview"},
        {{"--preview", "p.png", "--scale", "17"}, "--scale \"17\": expected a whole number 1..16"},
        {{"--charset", "256"}, "--charset: 256 is out of range (0..255)"},
        {{"--charset", "99999999999"}, "--charset: 99999999999 is out of range (0..255)"},
        {{"--codepage", "0"}, "--codepage: \"0\" is not a code page number (1..65535)"},
        {{"--output="}, "--output needs a value"},
        {{"--preview", "a.fon2", "--output", "a.fon2"}, "--preview and --output name the same file"},
        // Neither exists yet: one name in two spellings.
        {{"--preview", "./a.fon2", "--output", "a.fon2"}, "--preview and --output name the same file"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(settingsOf(c.args, &error)) << c.args.front();
        // Only the start of the message is compared, because some go on after the part listed
        // here; the weight row, for one, stops inside an open parenthesis.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// Every command that takes --codepage reads it alike and says the same.
TEST(CodePageOption, EveryCommandRefusesTheSameValuesWithTheSameMessage) {
    testing::WorkingFolder folder;
    // The input fonts do not exist, so a usage status proves that the option is checked before the
    // file is opened; a failed read would end with another status. build has to stay first, since
    // the second loop skips it by index.
    const std::vector<std::vector<std::string>> commands = {
        {"build", "--output", "x.fon2"},
        {"inspect", "missing.fon2", "--engines"},
        {"sample", "missing.fon2", "--engine", "woof", "--text", "A", "--png", "x.png"},
        {"export", "missing.fon2", "--folder-font", "out"},
    };
    const struct {
        const char* value;
        const char* message;
    } cases[] = {
        {"0", "--codepage: \"0\" is not a code page number (1..65535)"},
        {"65536", "--codepage: \"65536\" is not a code page number (1..65535)"},
        {"99999999999", "--codepage: \"99999999999\" is not a code page number (1..65535)"},
        {"-1251", "--codepage: \"-1251\" is not a code page number (1..65535)"},
        {"1251x", "--codepage: \"1251x\" is not a code page number (1..65535)"},
        {"", "--codepage: \"\" is not a code page number (1..65535)"},
    };
    for (const auto& command : commands) {
        for (const auto& c : cases) {
            SCOPED_TRACE(command.front() + " --codepage \"" + c.value + "\"");
            // Each case works on its own copy, so options from earlier cases do not pile up.
            std::vector<std::string> args = command;
            args.insert(args.end(), {"--codepage", c.value});
            const testing::CliRun run = testing::runCli(args);
            EXPECT_EQ(run.status, kExitUsage);
            // Searched for anywhere in the text, since the command puts its own name in front of
            // the message.
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
    }
    // Without PNG support the test ends here, with the malformed numbers checked for all four
    // commands.
    if (!pngSupported()) {
        return;
    }
    // A number no converter knows: the three commands that read bytes through it.
    for (std::size_t i = 1; i < commands.size(); ++i) {
        std::vector<std::string> args = commands[i];
        // 4242 lies within 1..65535, so it passes the number check and is refused only when the
        // code page is looked up, hence the different message.
        args.insert(args.end(), {"--codepage", "4242"});
        const testing::CliRun run = testing::runCli(args);
        EXPECT_EQ(run.status, kExitUsage) << args.front();
        EXPECT_NE(run.err.find("--codepage: code page 4242 is not known here"), std::string::npos) << run.err;
    }
    // x.fon2, x.png or out would show up here if a refused command had begun writing its output.
    EXPECT_TRUE(folder.files().empty());
}

}  // namespace
}  // namespace morvane
