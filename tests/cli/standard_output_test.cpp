/*
 * Runs the command line against an output stream that takes no bytes and checks the exit status
 * and the last words on the error stream. The table sets commands that have something to print,
 * which must end in failure, beside two inspect runs that fail for a reason of their own and must
 * keep their status and message. The font and the batch list the cases read are made first,
 * through the test helper.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "tests/cli/cli_test_support.h"

namespace morvane {
namespace {

using testing::WorkingFolder;
using testing::writeText;

// Standard output on a full disk: every byte refused.
class FullDevice : public std::streambuf {
protected:
    // End of file from overflow tells the stream that the character was not taken, so it goes bad
    // and later writes fail too.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// A report, a list or a help that never reached standard output is a
// failure said on the error stream, whatever the command; a command that
// wrote nothing there keeps its own status.
TEST(StandardOutput, WhatCannotBeWrittenIsAFailure) {
    WorkingFolder folder;
    writeText("chars.txt", "AB");
    // Several cases below read this font, so the test stops here if it cannot be built.
    ASSERT_EQ(testing::runCli({"build", "--face", "Liberation Sans", "--output", "font.fon2"}).status, kExitOk);
    writeText("fonts.txt", "--face 'Liberation Sans' --output batch.fon2\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;  // the end of the error stream
    } cases[] = {
        {{"--help"}, kExitFailure, "morvane-cli: cannot write standard output\n"},
        {{"--version"}, kExitFailure, "morvane-cli: cannot write standard output\n"},
        {{"build", "--help"}, kExitFailure, "morvane-cli build: cannot write standard output\n"},
        {{"inspect", "font.fon2"}, kExitFailure, "morvane-cli inspect: cannot write standard output\n"},
        {{"sample", "font.fon2", "--engine", "gzdoom", "--text", "AB", "--png", "s.png"}, kExitFailure,
         "morvane-cli sample: cannot write standard output\n"},
        {{"export", "font.fon2", "--codepage", "1252", "--folder-font", "ff"}, kExitFailure,
         "morvane-cli export: cannot write standard output\n"},
        {{"build", "--face", "Liberation Sans", "--output", "again.fon2"}, kExitFailure,
         "morvane-cli build: cannot write standard output\n"},
        {{"batch", "fonts.txt"}, kExitFailure, "morvane-cli batch: cannot write standard output\n"},
        {{"codepages"}, kExitFailure, "morvane-cli codepages: cannot write standard output\n"},
        {{"inspect", "missing.fon2"}, kExitFailure, "morvane-cli inspect: cannot read missing.fon2: it does not exist\n"},
        {{"inspect", "--bogus", "font.fon2"}, kExitUsage, "(see morvane-cli inspect --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        // A fresh buffer and stream for each case: the error state left by one command would
        // otherwise pass to the next.
        FullDevice full;
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(runCli(c.args, out, err), c.status);
        const std::string said = err.str();
        // Without this check a shorter message would make the subtraction below wrap round, and
        // substr would throw instead of showing what was said.
        ASSERT_GE(said.size(), c.err.size()) << said;
        EXPECT_EQ(said.substr(said.size() - c.err.size()), c.err) << said;
    }
}

}  // namespace
}  // namespace morvane
