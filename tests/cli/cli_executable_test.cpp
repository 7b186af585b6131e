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
    EXPECT_EQ(missing.err, "morvane-cli inspect: cannot read nothing.fon2\n");
}

// fontconfig names each configuration file it loads at this debug level.
constexpr const char* kLoadTrace = "FC_DEBUG=1024";
constexpr const char* kLoadLine = "Loading config file";

TEST(CliExecutable, ALaterBuildTakesTheFaceFromTheCacheWithoutLoadingFontconfig) {
    WorkingFolder folder;
    const std::string environment = std::string(kLoadTrace) + " XDG_CACHE_HOME='" + folder.path().string() + "/cache'";
    const std::string build = "build --face 'DejaVu Serif' --weight 700 --charset RUSSIAN_CHARSET --output ";

    const ProgramRun uncached = runProgram(build + "a.fon2 --no-face-cache", environment);
    ASSERT_EQ(uncached.status, 0) << uncached.err;
    EXPECT_NE(uncached.out.find(kLoadLine), std::string::npos) << uncached.out;
    EXPECT_FALSE(std::filesystem::exists("cache")) << "--no-face-cache wrote a cache";
    const ProgramRun fromFile = runProgram(
        "build --font-file /usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf --output f.fon2", environment);
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_FALSE(std::filesystem::exists("cache")) << "a build from a font file used the cache";

    const ProgramRun first = runProgram(build + "b.fon2", environment);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find(kLoadLine), std::string::npos) << first.out;
    EXPECT_TRUE(std::filesystem::is_regular_file("cache/morvane/face-matches"));

    const ProgramRun second = runProgram(build + "c.fon2", environment);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out.find(kLoadLine), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("DejaVu Serif (/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf)"),
              std::string::npos)
        << second.out;
    EXPECT_EQ(testing::readBytes("a.fon2"), testing::readBytes("b.fon2"));
    EXPECT_EQ(testing::readBytes("a.fon2"), testing::readBytes("c.fon2"));
}

TEST(CliExecutable, BuildsStartedTogetherAllGetTheFaceAndLeaveAGoodCache) {
    WorkingFolder folder;
    const std::string environment = "XDG_CACHE_HOME='" + folder.path().string() + "/cache'";
    std::string together = "(";
    for (int i = 0; i < 4; ++i) {
        together += environment + " '" + MORVANE_CLI_PATH + "' build --face 'Liberation Serif' --output " +
                    std::to_string(i) + ".fon2 >/dev/null 2>&1 & ";
    }
    ASSERT_EQ(std::system((together + "wait)").c_str()), 0);
    const ProgramRun alone = runProgram("build --face 'Liberation Serif' --output alone.fon2 --no-face-cache");
    ASSERT_EQ(alone.status, 0) << alone.err;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(testing::readBytes(std::to_string(i) + ".fon2"), testing::readBytes("alone.fon2")) << i;
    }
    const ProgramRun after = runProgram("build --face 'Liberation Serif' --output after.fon2",
                                        environment + " " + kLoadTrace);
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out.find(kLoadLine), std::string::npos) << after.out;
    EXPECT_EQ(testing::readBytes("after.fon2"), testing::readBytes("alone.fon2"));
    const std::vector<std::string> cacheFolder = [] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("cache/morvane")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }();
    EXPECT_EQ(cacheFolder, std::vector<std::string>{"face-matches"}) << "a temporary file was left behind";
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

}  // namespace
}  // namespace morvane
