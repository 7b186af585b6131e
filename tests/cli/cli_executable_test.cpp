// The real program, started as a user would start it.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "common/version.h"

namespace morvane {
namespace {

using testing::readBack;
using testing::WorkingFolder;

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string contents(const char* fileName) {
    std::ifstream file(fileName);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// environment: "NAME=value ..." for this run only.
ProgramRun runProgram(const std::string& arguments, const std::string& environment = "") {
    const std::string command =
        environment + " '" + std::string(MORVANE_CLI_PATH) + "' " + arguments + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = contents("out.txt");
    run.err = contents("err.txt");
    std::remove("out.txt");
    std::remove("err.txt");
    return run;
}

TEST(CliExecutable, BuildsInspectsAndFails) {
    WorkingFolder folder;
    const ProgramRun build = runProgram("build --face 'DejaVu Serif' --weight 'Bold (700)' --height=30 --output x.fon2");
    ASSERT_EQ(build.status, 0) << build.err;
    const std::uint16_t height = readBack("x.fon2").height;
    EXPECT_EQ(build.out.rfind("x.fon2: 161 characters, height " + std::to_string(height) + ", ", 0), 0u) << build.out;
    EXPECT_NE(build.out.find("DejaVu Serif"), std::string::npos);

    const ProgramRun inspect = runProgram("inspect x.fon2");
    EXPECT_EQ(inspect.status, 0) << inspect.err;
    EXPECT_NE(inspect.out.find("height: " + std::to_string(height) + "\n"), std::string::npos);

    const ProgramRun wrong = runProgram("build --height 2x");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "morvane-cli build: --height: \"2x\" is not a whole number\n");
    const ProgramRun missing = runProgram("inspect nothing.fon2");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "morvane-cli inspect: cannot read nothing.fon2: it does not exist\n");
}

// Standard output as the output, redirected to a file or into a pipe: it
// carries the file's bytes and nothing else; the summary goes to the error
// stream, and the redirected file is the one the shell opened.
TEST(CliExecutable, StandardOutputCarriesTheFileAndNothingElse) {
    WorkingFolder folder;
    testing::writeText("chars.txt", "AB");
    ASSERT_EQ(runProgram("build --face 'DejaVu Sans' --output font.fon2").status, 0);
    const std::string font = contents("font.fon2");
    const struct {
        const char* name;
        std::string arguments;
        std::string expected;    // what reaches the program's standard output
        std::string errorsFile;  // where the program's own error stream went; "" for err.txt
        std::string summary;
    } cases[] = {
        {"build into a file", "build --face 'DejaVu Sans' --output /dev/stdout", font, "",
         "/dev/stdout: 2 characters"},
        {"build into a pipe", "build --face 'DejaVu Sans' --output /dev/stdout 2>piped-err.txt | cat", font,
         "piped-err.txt", "/dev/stdout: 2 characters"},
        {"inspect --png into a file", "inspect font.fon2 --png /dev/stdout", "\x89PNG", "", "file: font.fon2\n"},
        {"build --preview into a file", "build --face 'DejaVu Sans' --output p.fon2 --preview /dev/stdout", "\x89PNG",
         "", "p.fon2: 2 characters"},
        {"build --pk3 into a file", "build --face 'DejaVu Sans' --pk3 /dev/stdout", "PK\x03\x04", "",
         "/dev/stdout: fonts/bigfont/"},
        {"build --engines into a file", "build --face 'DejaVu Sans' --output /dev/stdout --engines", font, "",
         "\nwoof: "},
        {"inspect --engines --png into a file", "inspect font.fon2 --engines --png /dev/stdout", "\x89PNG", "",
         "\nzdoom2: "},
        {"sample --png into a file", "sample font.fon2 --engine all --text AB --png /dev/stdout", "\x89PNG", "",
         "woof\tU+0042 0x42\t0x42\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runProgram(c.arguments);
        const std::string err = c.errorsFile.empty() ? run.err : contents(c.errorsFile.c_str());
        EXPECT_EQ(run.status, 0) << err;
        if (c.expected == font) {
            EXPECT_EQ(run.out, font);
        } else {
            EXPECT_EQ(run.out.rfind(c.expected, 0), 0u);
            EXPECT_EQ(run.out.find("file: "), std::string::npos);
            EXPECT_EQ(run.out.find(c.summary), std::string::npos);
        }
        EXPECT_NE(err.find(c.summary), std::string::npos) << err;
    }
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"chars.txt", "font.fon2", "p.fon2", "piped-err.txt"}));
}

// A batch line whose font goes to standard output leaves it the font's
// bytes alone: batch's own lines go to the error stream, and the summary
// counts the bytes written into the stream.
TEST(CliExecutable, ABatchLineIntoStandardOutputKeepsItForTheFont) {
    WorkingFolder folder;
    testing::writeText("chars.txt", "AB");
    ASSERT_EQ(runProgram("build --face 'DejaVu Sans' --output font.fon2").status, 0);
    const std::string font = contents("font.fon2");
    testing::writeText("fonts.txt", "--face 'DejaVu Sans' --output other.fon2\n--face 'DejaVu Sans' --output /dev/stdout\n");
    const ProgramRun run = runProgram("batch fonts.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, font);
    for (const std::string& line : {std::string("other.fon2: 2 characters"), "/dev/stdout: 2 characters, height " +
                                        std::to_string(readBack("font.fon2").height) + ", " +
                                        std::to_string(font.size()) + " bytes, ",
                                    std::string("fonts.txt: 2 fonts built\n")}) {
        EXPECT_NE(run.err.find(line), std::string::npos) << line << "\nin:\n" << run.err;
    }
}

// A pipe is read once: its lines are checked whole, kept, then built.
TEST(CliExecutable, ABatchFromAPipeIsCheckedWholeThenBuilt) {
    WorkingFolder folder;
    testing::writeText("chars.txt", "AB");
    const struct {
        const char* lines;
        int status;
        std::vector<std::string> files;
    } cases[] = {
        {"--face 'DejaVu Sans' --output a.fon2\n--face 'DejaVu Sans' --height 30 --output b.fon2\n", 0,
         {"a.fon2", "b.fon2", "chars.txt", "fonts.txt"}},
        {"--face 'DejaVu Sans' --output c.fon2\n--help\n", 2, {"chars.txt", "fonts.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        testing::writeText("fonts.txt", c.lines);
        const std::string command =
            "cat fonts.txt | '" + std::string(MORVANE_CLI_PATH) + "' batch /dev/stdin >/dev/null 2>/dev/null";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status);
        EXPECT_EQ(folder.files(), c.files);
        for (const char* file : {"a.fon2", "b.fon2"}) {
            std::filesystem::remove(file);
        }
    }
}

// Standard output on a full device: the report, the list, the help are not
// written, and the command says so with the system's reason, status 1.
TEST(CliExecutable, AReportThatCannotBeWrittenIsAFailure) {
    WorkingFolder folder;
    testing::writeText("chars.txt", "AB");
    ASSERT_EQ(runProgram("build --face 'DejaVu Sans' --output font.fon2").status, 0);
    testing::writeText("fonts.txt", "--face 'DejaVu Sans' --output b.fon2\n");
    const struct {
        const char* arguments;
        const char* speaker;
    } cases[] = {
        {"--help", "morvane-cli"},
        {"--version", "morvane-cli"},
        {"sample --help", "morvane-cli sample"},
        {"inspect font.fon2", "morvane-cli inspect"},
        {"sample font.fon2 --engine all --text AB --png s.png", "morvane-cli sample"},
        {"export font.fon2 --codepage 1252 --folder-font ff", "morvane-cli export"},
        {"build --face 'DejaVu Sans' --output again.fon2", "morvane-cli build"},
        {"batch fonts.txt", "morvane-cli batch"},
        {"codepages", "morvane-cli codepages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string command = "'" + std::string(MORVANE_CLI_PATH) + "' " + c.arguments + " >/dev/full 2>err.txt";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
        EXPECT_NE(contents("err.txt").find(std::string(c.speaker) +
                                           ": cannot write standard output: No space left on device\n"),
                  std::string::npos)
            << contents("err.txt");
    }
    // A picture into the full device is refused with the same reason.
    const std::string picture = "'" + std::string(MORVANE_CLI_PATH) +
                                "' sample font.fon2 --engine gzdoom --text AB --png /dev/full 2>err.txt";
    const int raw = std::system(picture.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_EQ(contents("err.txt"), "morvane-cli sample: cannot write /dev/full: No space left on device\n");
}

// Write faults the shell causes end in a message and status 1, never in a
// signal: a file size limit (the old file stays, no temporary is left), a
// reader that leaves the pipe.
TEST(CliExecutable, AFailedWriteIsAMessageNotASignal) {
    WorkingFolder folder;
    testing::writeText("dbigfont.fon2", "old");
    const ProgramRun limited = runProgram("build --face 'DejaVu Sans' --height 60", "ulimit -f 8;");
    EXPECT_EQ(limited.status, 1) << limited.err;
    EXPECT_NE(limited.err.find("morvane-cli build: cannot write dbigfont.fon2: File too large"),
              std::string::npos)
        << limited.err;
    EXPECT_EQ(contents("dbigfont.fon2"), "old");
    EXPECT_EQ(folder.files(), std::vector<std::string>{"dbigfont.fon2"}) << "no temporary left";
    // The font is larger than a pipe holds, and head leaves after a byte.
    const std::string command = "('" + std::string(MORVANE_CLI_PATH) +
                                "' build --face 'DejaVu Sans' --height 120 --output /dev/stdout 2>pipe-err.txt; "
                                "echo $? >status.txt) | head -c 1 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(contents("status.txt"), "1\n") << contents("pipe-err.txt");
    EXPECT_NE(contents("pipe-err.txt").find("morvane-cli build: cannot write /dev/stdout: Broken pipe"),
              std::string::npos)
        << contents("pipe-err.txt");
}

// fontconfig names each configuration file it loads at this debug level.
constexpr const char* kLoadTrace = "FC_DEBUG=1024";
constexpr const char* kLoadLine = "Loading config file";

// A batch loads fontconfig's configuration once for all its fonts, as one
// build does.
TEST(CliExecutable, ABatchLoadsFontconfigOnce) {
    WorkingFolder folder;
    const ProgramRun one = runProgram("build --face 'DejaVu Serif' --output one.fon2", kLoadTrace);
    ASSERT_EQ(one.status, 0) << one.err;
    {
        std::ofstream batch("fonts.txt");
        batch << "--face 'DejaVu Serif' --output a.fon2\n"
                 "--face 'DejaVu Sans' --height 30 --output b.fon2\n"
                 "--face 'Liberation Serif' --italic --output c.fon2\n";
    }
    const ProgramRun batch = runProgram("batch fonts.txt", kLoadTrace);
    ASSERT_EQ(batch.status, 0) << batch.err;
    const auto loads = [](const std::string& out) {
        std::size_t count = 0;
        for (std::size_t at = out.find(kLoadLine); at != std::string::npos; at = out.find(kLoadLine, at + 1)) {
            ++count;
        }
        return count;
    };
    EXPECT_GT(loads(one.out), 0u) << one.out;
    EXPECT_EQ(loads(batch.out), loads(one.out)) << batch.out;
    EXPECT_EQ(testing::readBytes("a.fon2"), testing::readBytes("one.fon2"));
    EXPECT_TRUE(std::filesystem::is_regular_file("b.fon2"));
    EXPECT_TRUE(std::filesystem::is_regular_file("c.fon2"));
}

TEST(CliExecutable, HelpGoesToStandardOutput) {
    WorkingFolder folder;
    const ProgramRun help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage:\n", 0), 0u);
    EXPECT_EQ(help.err, "");
}

TEST(CliExecutable, VersionNamesTheProgramAndItsVersion) {
    WorkingFolder folder;
    const ProgramRun version = runProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "morvane-cli (Morvane) " MORVANE_VERSION "\n");
    EXPECT_EQ(version.err, "");
    // The About box shows the same: "Morvane, версия 1.0".
    EXPECT_STREQ(MORVANE_VERSION, "1.0");
}

// The whole program, as a user starts it, writes a folder font and its pk3.
TEST(CliExecutable, ExportsAFolderFontAndAPk3) {
    WorkingFolder folder;
    ASSERT_EQ(runProgram("build --face 'DejaVu Sans' --charset RUSSIAN_CHARSET --output ru.fon2").status, 0);
    const ProgramRun run = runProgram("export ru.fon2 --codepage 1251 --folder-font cyrbig --pk3 cyrbig.pk3");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "cyrbig: 161 glyphs and font.inf\n"
              "cyrbig.pk3: fonts/bigfont/ and fonts/bigupper/, 161 glyphs and font.inf each\n");
    EXPECT_TRUE(std::filesystem::exists("cyrbig/0410.png"));
    EXPECT_GT(std::filesystem::file_size("cyrbig.pk3"), 161u * 2 * 800);  // PLTE alone is 768 bytes a picture
}

}  // namespace
}  // namespace morvane
