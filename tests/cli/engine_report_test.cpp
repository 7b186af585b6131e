/*
 * Builds small fonts through the command line tool and checks what the --engines option reports
 * about them for gzdoom, zdoom2 and woof. Each test holds a WorkingFolder for its whole body,
 * since the character lists and fonts are named by relative paths. Output captured by runCli
 * passes through linesOf, which keeps one engine's lines, and then anyHolds, which looks for a
 * phrase in them. The reports come from build, from inspect on the finished file, and from sample
 * as a warning on standard error.
 */
#include <gtest/gtest.h>

#include "cli_test_support.h"

namespace morvane {
namespace {

using testing::CliRun;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

// Keeps the lines that begin with the engine's name, a colon and a space, so a line that only
// mentions the engine further on is left out. Empty text gives an empty list.
std::vector<std::string> linesOf(const std::string& text, const std::string& engine) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // On a last line without a newline, end is npos and the length wraps to a huge number;
        // substr cuts it to what remains.
        const std::string line = text.substr(at, end - at);
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        if (line.rfind(engine + ": ", 0) == 0) {
            lines.push_back(line);
        }
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// An empty list gives false, so an EXPECT_FALSE on this also passes when the engine printed no
// line.
bool anyHolds(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(EngineReport, BuildKnowsTheCodePageItDrewThrough) {
    WorkingFolder folder;
    writeText("chars.txt", "ABC\xC0\xC1\xE0");  // A B C and Cyrillic А Б а
    const CliRun run = runCli({"build", "--face", "DejaVu Sans", "--charset", "RUSSIAN_CHARSET", "--output", "ru.fon2",
                               "--engines"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // The message pairs bytes with characters: 0xC0 is U+0410 in code page 1251, but this engine
    // looks the glyph up as Latin-1, so the Cyrillic letter falls back to the Latin A at 0x41.
    const auto gzdoom = linesOf(run.out, "gzdoom");
    EXPECT_TRUE(anyHolds(gzdoom, "glyphs 0xC0, 0xC1, 0xE0 are drawn for U+0000..U+00FF (Latin-1), not for their code page 1251 characters; 3 characters of the font come out wrong: U+0410 \xD0\x90 as 0x41 'A', U+0411 \xD0\x91 as a blank of"))
        << run.out;
    EXPECT_TRUE(anyHolds(linesOf(run.out, "zdoom2"), "code page 1251")) << run.out;
    EXPECT_TRUE(anyHolds(linesOf(run.out, "woof"), "glyphs 0xC0, 0xC1, 0xE0 are never drawn")) << run.out;
}

// What holds for every font the builder makes is left to the help, once;
// inspect, asked about one file, says it.
TEST(EngineReport, BuildLeavesOutWhatHoldsForEveryFont) {
    WorkingFolder folder;
    writeText("chars.txt", "AB");
    const CliRun build = runCli({"build", "--output", "f.fon2", "--engines"});
    ASSERT_EQ(build.status, kExitOk) << build.err;
    const CliRun inspect = runCli({"inspect", "f.fon2", "--engines"});
    ASSERT_EQ(inspect.status, kExitOk) << inspect.err;
    // Each phrase must be missing from the build's report and present in inspect's report on the
    // same font, so dropping it from both would fail here.
    for (const char* standing : {"coloured text reaches ramp positions", "menus in Russian"}) {
        EXPECT_FALSE(anyHolds(linesOf(build.out, "gzdoom"), standing)) << build.out;
        EXPECT_TRUE(anyHolds(linesOf(inspect.out, "gzdoom"), standing)) << inspect.out;
    }
    EXPECT_TRUE(anyHolds(linesOf(build.out, "woof"), "is more than 16")) << build.out;
    // The newline and the indent are part of the searched text, so rewrapping this paragraph of
    // the help breaks the match.
    EXPECT_NE(runCli({"build", "--help"}).out.find("what holds for\n                      every font built here is said once"),
              std::string::npos);
}

TEST(EngineReport, InspectTakesTheCodePageOfTheFontsBytes) {
    WorkingFolder folder;
    // Byte 0xC0 is a letter in both 1252 and 1251, so one file can be reported under either code
    // page; without --codepage the report speaks of 1252.
    writeText("chars.txt", "AB\xC0");
    ASSERT_EQ(runCli({"build", "--output", "f.fon2"}).status, kExitOk);
    const CliRun latin = runCli({"inspect", "f.fon2", "--engines"});
    ASSERT_EQ(latin.status, kExitOk) << latin.err;
    EXPECT_FALSE(anyHolds(linesOf(latin.out, "gzdoom"), "not for their code page")) << latin.out;
    EXPECT_TRUE(anyHolds(linesOf(latin.out, "zdoom2"), "code page 1252")) << latin.out;
    const CliRun cyrillic = runCli({"inspect", "f.fon2", "--engines", "--codepage", "1251"});
    ASSERT_EQ(cyrillic.status, kExitOk) << cyrillic.err;
    EXPECT_TRUE(anyHolds(linesOf(cyrillic.out, "gzdoom"), "U+0410 \xD0\x90 as 0x41 'A'")) << cyrillic.out;
    // Without --engines, inspect prints no line for the engine.
    EXPECT_TRUE(linesOf(runCli({"inspect", "f.fon2"}).out, "gzdoom").empty());

    // An unknown code page is a usage error, and standard output stays empty, so no partial report
    // comes before the message.
    const CliRun unknown = runCli({"inspect", "f.fon2", "--engines", "--codepage", "9999"});
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_NE(unknown.err.find("morvane-cli inspect: --codepage: code page 9999 is not known here"), std::string::npos)
        << unknown.err;
    EXPECT_EQ(unknown.out, "");

    const CliRun alone = runCli({"inspect", "f.fon2", "--codepage", "1251"});
    EXPECT_EQ(alone.status, kExitUsage);
    EXPECT_NE(alone.err.find("--codepage goes with --engines"), std::string::npos) << alone.err;
}

// A file the reader refuses still gets the engines' view of it: what each
// does while loading, and, where only bytes after the glyphs are wrong, the
// warnings on the font the engines do load.
TEST(EngineReport, InspectTellsWhatTheEnginesMakeOfAFileItRefuses) {
    WorkingFolder folder;
    writeText("chars.txt", "AB\xC0");
    ASSERT_EQ(runCli({"build", "--output", "f.fon2"}).status, kExitOk);
    const std::vector<std::uint8_t> read = testing::readBytes("f.fon2");
    const std::string bytes(read.begin(), read.end());
    // Twenty bytes end inside the width table, as the expected fault says, so no engine gets as
    // far as a glyph.
    writeText("cut.fon2", bytes.substr(0, 20));
    // The glyphs stay whole and four bytes follow them, which is the 4 in the zdoom2 message
    // below.
    writeText("tail.fon2", bytes + "tail");

    const CliRun cut = runCli({"inspect", "cut.fon2", "--engines"});
    EXPECT_EQ(cut.status, kExitFailure);
    EXPECT_NE(cut.err.find("cut.fon2: not a readable FON2 file"), std::string::npos) << cut.err;
    for (const char* engine : {"gzdoom", "zdoom2", "woof"}) {
        EXPECT_TRUE(anyHolds(linesOf(cut.out, engine), std::string(engine) + ": fault: the file ends inside the width "
                                                                            "table: the engine reads past its end"))
            << cut.out;
    }

    const CliRun tail = runCli({"inspect", "tail.fon2", "--engines"});
    EXPECT_EQ(tail.status, kExitFailure);
    EXPECT_TRUE(anyHolds(linesOf(tail.out, "zdoom2"), "the 4 bytes after the last glyph's data are ignored"))
        << tail.out;
    EXPECT_TRUE(anyHolds(linesOf(tail.out, "woof"), "glyphs 0xC0 are never drawn")) << tail.out;

    // The refused file gives nothing on standard output unless the engines' view is asked for.
    EXPECT_EQ(runCli({"inspect", "cut.fon2"}).out, "");
    // sample reports the same fault on standard error, with the command's name in front, and still
    // fails.
    const CliRun sample =
        runCli({"sample", "cut.fon2", "--engine", "woof", "--text", "A", "--png", "cut.png"});
    EXPECT_EQ(sample.status, kExitFailure);
    EXPECT_NE(sample.err.find("morvane-cli sample: warning: woof: fault: the file ends inside the width table"),
              std::string::npos)
        << sample.err;
}

}  // namespace
}  // namespace morvane
