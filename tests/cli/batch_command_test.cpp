/*
 * Runs the batch command on a batch file and compares each font it leaves, byte for byte, with the
 * one a separate build command writes from the same options. A table gives the batch text, the
 * exit status, the files that must and must not exist, and the wording expected in err. For each
 * row the single builds run first in a folder of their own and their bytes are kept. The batch
 * then runs in a second folder that holds the same filter files. A second test covers wrong
 * command lines and a batch file that does not exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_test_support.h"

namespace morvane {
namespace {

using testing::CliRun;
using testing::readBytes;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

using namespace std::string_literals;

// One row of the table. The batch is a std::string rather than a C string because some rows hold
// NUL bytes, which would cut a C string short.
struct BatchCase {
    const char* name;
    std::string batch;                     // the batch file's bytes
    int status;
    std::vector<std::string> written;      // files the batch must leave, each as `build` writes it alone
    // Parallel to written, so both lists need the same length: builds[i] must name written[i] as
    // its output. The leading "build" word is left out here and added by the test.
    std::vector<std::vector<std::string>> builds;  // for each written file, the build that makes it
    std::vector<std::string> notWritten;
    std::vector<std::string> messages;     // in err, in this order
    // Has a default, so rows that forbid no text can end after messages.
    std::vector<std::string> absent = {};  // never in err
};

// A build that fails gives kExitFailure and the other lines are still built, while a line that
// cannot be split or holds a forbidden byte or option gives kExitUsage and stops the whole batch
// before its first build. Columns count from 1: "--face " fills 7 columns, so the unclosed quote
// is at 8. A line over 64 KiB (65536 bytes, here 70000 and more) also builds nothing, but counts
// as a read failure. Rows with embedded NULs need the s suffix, since a plain literal would end at
// the first one.
const BatchCase kCases[] = {
    {"good lines, comments, blank and Windows lines",
     "# the mod's fonts\n"
     "--face 'Liberation Sans' --output big.fon2\n"
     "\n"
     "   \t\n"
     "  # indented comment\n"
     "--face 'Liberation Sans' --height 12 --weight 700 --filters thin.txt --output small.fon2\r\n"
     "--face \"DejaVu Sans\" --italic --kerning -2 --output=console.fon2",
     kExitOk,
     {"big.fon2", "small.fon2", "console.fon2"},
     {{"--face", "Liberation Sans", "--output", "big.fon2"},
      {"--face", "Liberation Sans", "--height", "12", "--weight", "700", "--filters", "thin.txt", "--output",
       "small.fon2"},
      {"--face", "DejaVu Sans", "--italic", "--kerning", "-2", "--output", "console.fon2"}},
     {},
     {}},
    {"failing lines among good ones",
     "--face 'Liberation Sans' --output first.fon2\n"
     "--face 'Liberation Sans' --chars missing.txt --output unread.fon2\n"
     "--face 'Liberation Sans' --height 2x --output wrong.fon2\n"
     "--face 'Liberation Sans' --filters broken.txt --output unfiltered.fon2\n"
     "--face 'Liberation Sans' --height 30 --output last.fon2\n",
     kExitFailure,
     {"first.fon2", "last.fon2"},
     {{"--face", "Liberation Sans", "--output", "first.fon2"},
      {"--face", "Liberation Sans", "--height", "30", "--output", "last.fon2"}},
     {"unread.fon2", "wrong.fon2", "unfiltered.fon2"},
     {"morvane-cli batch: fonts.txt line 2: cannot read the chars file missing.txt: it does not exist\n",
      "morvane-cli batch: fonts.txt line 3: --height: \"2x\" is not a whole number\n",
      "morvane-cli batch: fonts.txt line 4: ",
      "morvane-cli batch: fonts.txt: 3 of 5 builds failed (lines 2, 3, 4)\n"}},
    // Names that every file system takes; splitOptionWords' own test has the rest.
    {"quoting",
     "--face \"Liberation Sans\" --output 'with space.fon2'\n"
     "--face Liberation' 'Sans --filters \"my filters.txt\" --output \"it's.fon2\"\n",
     kExitOk,
     {"with space.fon2", "it's.fon2"},
     {{"--face", "Liberation Sans", "--output", "with space.fon2"},
      {"--face", "Liberation Sans", "--filters", "my filters.txt", "--output", "it's.fon2"}},
     {},
     {}},
    {"an unclosed quote: nothing is built",
     "--face 'Liberation Sans' --output first.fon2\n"
     "# a comment\n"
     "--face \"Liberation Sans --output second.fon2\n"
     "--face 'Liberation Sans' --output third.fon2\n",
     kExitUsage,
     {},
     {},
     {"first.fon2", "second.fon2", "third.fon2"},
     {"morvane-cli batch: fonts.txt line 3: the quote \" at column 8 is not closed\n"}},
    {"nothing to build", "# only a comment\n\n", kExitOk, {}, {}, {}, {}},
    {"lines as the program's command copy writes them",
     "morvane-cli build --face 'Liberation Sans' --output copied.fon2\nmorvane-cli.exe build --face 'Liberation Sans' "
     "--height 12 --output copied-exe.fon2\n",
     kExitOk, {"copied.fon2", "copied-exe.fon2"},
     {{"--face", "Liberation Sans", "--output", "copied.fon2"},
      {"--face", "Liberation Sans", "--height", "12", "--output", "copied-exe.fon2"}}, {}, {}},
    {"a UTF-8 mark before the first line", "\xEF\xBB\xBF--face 'Liberation Sans' --output marked.fon2\n", kExitOk,
     {"marked.fon2"}, {{"--face", "Liberation Sans", "--output", "marked.fon2"}}, {}, {}},
    // A byte no name holds makes the file malformed: nothing is built, not
    // even the good line before it, and the name is never cut at the NUL.
    {"a NUL in a name",
     "--face 'Liberation Sans' --output first.fon2\n--face 'Liberation Sans' --output nul2\0.fon2\n"s, kExitUsage, {},
     {}, {"first.fon2", "nul2"},
     {"morvane-cli batch: fonts.txt line 2, column 39: the byte 0x00 (NUL) cannot be part of a name or an option\n"}},
    {"a control character", "--face 'Liberation Sans' --output es\x1B.fon2\n", kExitUsage, {}, {}, {"es\x1B.fon2"},
     {"fonts.txt line 1, column 37: the byte 0x1B (a control character) cannot be part of a name or an option\n"}},
    {"a carriage return inside a line", "--face 'Liberation Sans'\r--output cr.fon2\r\n", kExitUsage, {}, {},
     {"cr.fon2", "dbigfont.fon2"}, {"fonts.txt line 1, column 25: the byte 0x0D"}},
    {"--help on a line", "--face 'Liberation Sans' --output first.fon2\n--output help.fon2 --help\n", kExitUsage, {},
     {}, {"first.fon2", "help.fon2"}, {"morvane-cli batch: fonts.txt line 2: --help has no place in a batch line\n"}},
    {"-h on a line", "-h\n", kExitUsage, {}, {}, {"dbigfont.fon2"},
     {"fonts.txt line 1: --help has no place in a batch line\n"}},
    {"--version on a line", "--face 'Liberation Sans' --output first.fon2\n\n--version\n", kExitUsage, {}, {},
     {"first.fon2", "dbigfont.fon2"}, {"morvane-cli batch: fonts.txt line 3: --version has no place in a batch line\n"}},
    {"a line too long", "--face 'Liberation Sans' --output first.fon2\n--output " + std::string(70000, 'a') + "\n",
     kExitFailure, {}, {}, {"first.fon2"},
     {"morvane-cli batch: cannot read the batch file fonts.txt: its line 2 is longer than 64 KiB, the most a batch "
      "line may hold\n"}},
    {"UTF-16 with its mark", "\xFF\xFE-\0-\0h\0e\0l\0p\0\r\0\n\0"s, kExitUsage, {}, {}, {"dbigfont.fon2"},
     {"morvane-cli batch: fonts.txt is UTF-16 text; a batch file is UTF-8 or ASCII text: save it as UTF-8\n"},
     {"\0"s}},
    {"UTF-16 without a mark", "\0-\0-\0i\0t\0a\0l\0i\0c\0\n"s, kExitUsage, {}, {}, {"dbigfont.fon2"},
     {"fonts.txt is UTF-16 text"}, {"\0"s}},
    {"UTF-16 without a mark, a blank first line", "\n\0-\0-\0i\0t\0a\0l\0i\0c\0\n\0"s, kExitUsage, {}, {},
     {"dbigfont.fon2"}, {"fonts.txt is UTF-16 text"}, {"\0"s}},
    {"UTF-32 with its mark", "\xFF\xFE\0\0-\0\0\0"s, kExitUsage, {}, {}, {"dbigfont.fon2"},
     {"fonts.txt is UTF-32 text"}, {"\0"s}},
    // The same reason on line after line is said once, then counted.
    {"the same message on many lines", "x\nx\n# between\nx\nx\nx\n", kExitFailure, {}, {}, {"dbigfont.fon2"},
     {"morvane-cli batch: fonts.txt line 1: unexpected argument \"x\" (see morvane-cli build --help)\n",
      "morvane-cli batch: fonts.txt: ... (and 4 more lines with the same message, the last line 6)\n",
      "morvane-cli batch: fonts.txt: 5 of 5 builds failed (lines 1, 2, 4, 5, 6)\n"},
     {"line 2:", "line 6:"}},
    {"messages that differ are each said",
     "x\nx\n--height 2x\nx\n", kExitFailure, {}, {}, {},
     {"fonts.txt line 1: unexpected argument \"x\"", "fonts.txt: ... (and 1 more line with the same message, the last line 2)\n",
      "fonts.txt line 3: --height: \"2x\" is not a whole number\n", "fonts.txt line 4: unexpected argument \"x\""}},
    {"a long list of failed lines is cut", "x\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\n", kExitFailure, {}, {}, {},
     {"fonts.txt: 12 of 12 builds failed (lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ... and 2 more)\n"}},
};

TEST(BatchCommand, BuildsEveryLineAsBuildWould) {
    for (const BatchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::uint8_t>> expected;
        {
            // The inner scope ends this folder object before the batch's folder is made. Only the
            // bytes in expected outlive it, so the batch cannot pass by finding files that the
            // single builds left.
            WorkingFolder alone;
            writeText("thin.txt", "Threshold low 4 high 20\n");
            writeText("my filters.txt", "Border 0 0 0 0 0  0 -3 -3 -3 0  0 -3 -3 0  0 -3 -3 -3 0  0 0 0 0 0\n");
            // Rows that build nothing have an empty builds list and skip this loop, which leaves
            // expected empty too.
            for (std::size_t i = 0; i < c.builds.size(); ++i) {
                std::vector<std::string> build = {"build"};
                build.insert(build.end(), c.builds[i].begin(), c.builds[i].end());
                const CliRun run = runCli(build);
                // A reference build that fails ends the whole test, since there would be nothing
                // to compare the batch with.
                ASSERT_EQ(run.status, kExitOk) << run.err;
                expected.push_back(readBytes(c.written[i]));
            }
        }
        WorkingFolder folder;
        // The filter files must have the same text as in the first folder, or the two sets of
        // fonts would differ for a reason that has nothing to do with batch.
        writeText("thin.txt", "Threshold low 4 high 20\n");
        writeText("my filters.txt", "Border 0 0 0 0 0  0 -3 -3 -3 0  0 -3 -3 0  0 -3 -3 -3 0  0 0 0 0 0\n");
        writeText("broken.txt", "Sharpen 3\n");
        writeText("fonts.txt", c.batch);
        const CliRun run = runCli({"batch", "fonts.txt"});
        EXPECT_EQ(run.status, c.status) << run.err;
        for (std::size_t i = 0; i < c.written.size(); ++i) {
            // Compares whole files, so a difference in header, widths, palette or pixels shows up
            // alike.
            EXPECT_EQ(readBytes(c.written[i]), expected[i]) << c.written[i];
        }
        for (const std::string& file : c.notWritten) {
            EXPECT_FALSE(std::filesystem::exists(file)) << file;
        }
        // Each search starts where the previous message was found, which is what checks the order.
        // Text between two expected messages is allowed.
        std::size_t at = 0;
        for (const std::string& message : c.messages) {
            at = run.err.find(message, at);
            ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << message << "\nin:\n" << run.err;
        }
        // Searches err from its start, unlike the ordered search above. For the UTF-16 and UTF-32
        // rows the forbidden text is a single NUL byte, so the file's raw bytes must not leak into
        // the message.
        for (const std::string& message : c.absent) {
            EXPECT_EQ(run.err.find(message), std::string::npos) << message << "\nin:\n" << run.err;
        }
        // A usage error is found before the first build, so no progress or summary may appear in
        // out. Rows ending in kExitFailure get no check of out.
        if (c.status == kExitUsage) {
            EXPECT_EQ(run.out, "");
        }
        // A batch without failures must leave err empty, which also rules out warnings and notes.
        if (c.status == kExitOk) {
            EXPECT_EQ(run.err, "");
            // The text stops at "font" so that it matches one font as well as several. The batch
            // of comments alone must still report "fonts.txt: 0 font".
            EXPECT_NE(run.out.find("fonts.txt: " + std::to_string(c.written.size()) + " font"), std::string::npos)
                << run.out;
        }
    }
}

TEST(BatchCommand, WrongCommandLinesAndUnreadableFiles) {
    WorkingFolder folder;
    // A valid line without --output, so running it would write the default dbigfont.fon2. The
    // check at the end of the test relies on that.
    writeText("fonts.txt", "--face 'Liberation Sans'\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // A wrong number of operands or an option that batch does not take is a usage error; a
    // well-formed command whose file is missing is a failure. The name more.txt does not exist
    // either, yet the operand count is what must be reported.
    const Case cases[] = {
        {{"batch"}, kExitUsage, "expected one batch file"},
        {{"batch", "fonts.txt", "more.txt"}, kExitUsage, "expected one batch file"},
        {{"batch", "--height", "3", "fonts.txt"}, kExitUsage, "--height"},
        {{"batch", "missing.txt"}, kExitFailure, "cannot read the batch file missing.txt: it does not exist"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.size();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Checked once after the loop, because none of the four commands may have built the line in
    // fonts.txt.
    EXPECT_FALSE(std::filesystem::exists("dbigfont.fon2"));
}

}  // namespace
}  // namespace morvane
