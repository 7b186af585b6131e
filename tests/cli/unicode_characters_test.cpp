// Characters given as Unicode to build: every way of naming the same
// characters writes the same file as their code-page bytes, and a FON2 font
// is refused where the code page cannot hold them.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_test_support.h"

namespace morvane {
namespace {

using testing::CliRun;
using testing::readBytes;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

// No --output here, so a build that adds none writes to dbigfont.fon2, the name that the refusals
// further down mention.
const std::vector<std::string> kRussian = {"build", "--face", "DejaVu Sans", "--charset", "RUSSIAN_CHARSET"};

// The arguments are taken by value, so the shared base stays as it is and calls can be nested.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// "АБВГДабвгд!" in code page 1251, and the same characters in UTF-8.
const std::string kBytes1251 = "\xC0\xC1\xC2\xC3\xC4\xE0\xE1\xE2\xE3\xE4!";
// Eleven characters in 21 bytes: the ten letters take two bytes each in UTF-8 and the exclamation
// mark one.
const std::string kUtf8 = "АБВГДабвгд!";

// The font built from the code-page bytes is the reference. Each other source must come down to
// the same eleven characters, whatever their order, repeats or line breaks.
TEST(UnicodeCharacters, EveryWayOfNamingTheCharactersWritesTheFileOfTheirBytes) {
    WorkingFolder folder;
    writeText("bytes.txt", kBytes1251);
    writeText("bom.txt", "\xEF\xBB\xBF" + kUtf8);
    writeText("story.txt", "гд!ДГ\nабвАБВ\n");
    // Three things here must not reach the font: the letters in the comment, the text of the other
    // section, and the colour code \cG inside the string. Any of them would add a character and
    // change the file.
    writeText("language.txt",
              "// comments draw nothing: ЖЖЖ\n[enu default]\nGREET = \"Hello\";\n"
              "[rus]\nGREET = \"\\cGАБВГД\" \"абвгд!\";\n");
    ASSERT_EQ(runCli(with(kRussian, {"--chars", "bytes.txt", "--output", "bytes.fon2"})).status, kExitOk);
    const std::vector<std::uint8_t> expected = readBytes("bytes.fon2");
    // An empty reference would let a build that writes an empty file pass.
    ASSERT_FALSE(expected.empty());
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // The ranges show three notations at once: U+0410-U+0414 gives the five capitals, 0x430..0x434
    // the five small letters and U+0021 the exclamation mark.
    const Case cases[] = {
        {"a text", {"--chars-text", kUtf8}},
        {"a text with repeats and a control character", {"--chars-text", kUtf8 + "\tАА!"}},
        {"ranges", {"--ranges", "U+0410-U+0414, 0x430..0x434,U+0021"}},
        {"a chars file with the byte-order mark", {"--chars", "bom.txt"}},
        {"a text file", {"--chars-from", "story.txt"}},
        {"a LANGUAGE lump's section", {"--chars-from", "language.txt", "--language", "rus"}},
        {"the union of sources", {"--chars-text", "АБВГД!", "--ranges", "U+0430-U+0434"}},
        {"a code-page chars file with a Unicode source", {"--chars", "bytes.txt", "--chars-text", "Б!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The inner call adds the output name to the case's arguments and the outer one puts the
        // base in front. The output is overwritten on each pass, so the status is asserted before
        // it is read.
        const CliRun run = runCli(with(kRussian, with(c.args, {"--output", "unicode.fon2"})));
        ASSERT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(readBytes("unicode.fon2"), expected);
    }
}

TEST(UnicodeCharacters, ControlCharactersAreLeftOutWithANote) {
    WorkingFolder folder;
    // Four characters go in, and the tab and U+007F are dropped; the report must then count the
    // two that are left, A and B.
    const CliRun run = runCli(with(kRussian, {"--chars-text", "A\tB\x7F"}));
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.err.find("note: left out 2 control characters, which draw nothing: U+0009, U+007F"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find(": 2 characters"), std::string::npos) << run.out;
}

TEST(UnicodeCharacters, AUtf8CharsFileWithoutTheMarkKeepsItsBytesAndIsWarnedOf) {
    WorkingFolder folder;
    // Without the mark each byte counts as a character. The ten letters share the lead byte 0xD0
    // and have ten different second bytes, which with the exclamation mark makes 12, against 11
    // when read as UTF-8.
    writeText("utf8.txt", kUtf8);
    const CliRun run = runCli(with(kRussian, {"--chars", "utf8.txt"}));
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.err.find("warning: utf8.txt is read as code page 1251 bytes, giving 12 characters"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("valid UTF-8, which gives 11 characters \"АБВГДабвгд!\""), std::string::npos) << run.err;
    // The file's bytes build as they always have: 12 distinct bytes, 0xD0 among them.
    EXPECT_NE(run.out.find(": 12 characters"), std::string::npos) << run.out;
}

TEST(UnicodeCharacters, FaultsExitWithTheirStatusAndWriteNothing) {
    WorkingFolder folder;
    writeText("bad.txt", "abc\n\xD0\n");
    // The literal is split because a hexadecimal escape runs on through following hex digits, so
    // "ab" would be taken into \xBF. After the mark, a and b are columns 1 and 2, which puts the
    // bad byte at column 3.
    writeText("badbom.txt", "\xEF\xBB\xBF" "ab\xC0");
    // Taken before the runs, so that the comparison in the loop shows any file a failed build
    // left.
    const std::vector<std::string> inputs = folder.files();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // In the first case "U+0020-U+007E," takes 14 characters, so the faulty part starts at column
    // 15. Where a case gives its own --charset it follows the one in the base and replaces it, as
    // the message about code page 1252 shows.
    const Case cases[] = {
        {"malformed range", {"--ranges", "U+0020-U+007E,U+0400x"}, kExitUsage,
         "--ranges: \"U+0400x\" at column 15 is not a code point"},
        {"backward range", {"--ranges", "U+0450-U+0400"}, kExitUsage, "--ranges: "},
        {"invalid UTF-8 text", {"--chars-text", "ab\xFF"}, kExitUsage, "--chars-text: "},
        {"invalid UTF-8 file", {"--chars-from", "bad.txt"}, kExitUsage, "bad.txt: "},
        {"invalid UTF-8 after the mark", {"--chars", "badbom.txt"}, kExitUsage,
         "badbom.txt begins with the UTF-8 byte-order mark but holds invalid UTF-8 at line 1, column 3"},
        {"unreadable text file", {"--chars-from", "none.txt"}, kExitFailure, "cannot read the text file none.txt"},
        {"--language alone", {"--language", "rus"}, kExitUsage, "--language goes with --chars-from"},
        {"empty language", {"--chars-from", "bad.txt", "--language", "rus,"}, kExitUsage,
         "--language: \"rus,\" has an empty language name"},
        {"FON2 of characters the code page lacks", {"--chars-text", "AĄĆЖ", "--charset", "ANSI_CHARSET"}, kExitFailure,
         "dbigfont.fon2: a FON2 font holds the characters of one code page, and code page 1252 has no byte for 3 of "
         "the 4 characters asked for: U+0104 'Ą' U+0106 'Ć' U+0416 'Ж'; no --charset's code page holds them all"},
        {"FON2 that another code page holds", {"--chars-text", "ĄĆł"}, kExitFailure,
         "dbigfont.fon2: a FON2 font holds the characters of one code page, and code page 1251 has no byte for 3 of the 3 characters asked for: U+0104 'Ą' U+0106 'Ć' U+0142 'ł'; "
         "--charset BALTIC_CHARSET (code page 1257) or EASTEUROPE_CHARSET (code page 1250) holds them all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli(with(kRussian, c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find("morvane-cli build: " + std::string(c.message)), std::string::npos) << run.err;
        // A refused build reports on the error stream alone, so a script reading standard output
        // gets nothing that looks like a result.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(folder.files(), inputs);
    }
}

}  // namespace
}  // namespace morvane
