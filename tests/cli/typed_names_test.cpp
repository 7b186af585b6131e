/*
 * Runs whole commands in a scratch folder and checks how names, faults and lists look to someone
 * at the command line. Names are tested by building two fonts, one from the typed and one from the
 * listed spelling, and comparing the files byte for byte. Faults are tested by exit status, by a
 * piece of the message and by the files left behind. The face, list and preview tests depend on
 * the fonts installed, with DejaVu Sans and Liberation Sans expected among them.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/commands.h"
#include "cli_test_support.h"
#include "glyphs/font_tables.h"
#include "tests/png/png_reading.h"

namespace morvane {
namespace {

using testing::CliRun;
using testing::readBytes;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

// The same font built from a name as people type it and from the name the
// program lists gives the same file, byte for byte.
TEST(TypedNames, EachAliasBuildsTheSameFileAsTheListedName) {
    // The output names are reused from pass to pass, so both builds are asserted to succeed before
    // their files are compared; a failed build could otherwise leave the files of the pass before
    // to be compared.
    WorkingFolder folder;
    // The typed forms differ from the listed ones in case, spaces, hyphens, a missing number or a
    // missing _CHARSET, and some are other words for the same weight, as "black" is for "Heavy
    // (900)".
    const struct {
        const char* option;
        const char* typed;
        const char* listed;
    } options[] = {
        {"--weight", "bold", "Bold (700)"},
        {"--weight", "BOLD (700)", "Bold (700)"},
        {"--weight", "thin", "Thiny (100)"},
        {"--weight", "Thin (100)", "Thiny (100)"},
        {"--weight", "semibold", "Semi bold (600)"},
        {"--weight", "Semi-Bold", "Semi bold (600)"},
        {"--weight", "extralight", "Ultra light (200)"},
        {"--weight", "regular", "Normal (400)"},
        {"--weight", "black", "Heavy (900)"},
        {"--weight", "dontcare", "Don't Care (0)"},
        {"--charset", "russian_charset", "RUSSIAN_CHARSET"},
        {"--charset", "Russian", "RUSSIAN_CHARSET"},
        {"--charset", "greek_CHARSET", "GREEK_CHARSET"},
    };
    for (const auto& c : options) {
        SCOPED_TRACE(std::string(c.option) + " " + c.typed);
        const std::vector<std::string> base = {"build", "--face", "DejaVu Sans", "--height", "14"};
        std::vector<std::string> typed = base;
        // Both command lines share the base and differ in the option's value and the output name,
        // so a difference between the files can come from the name alone.
        typed.insert(typed.end(), {c.option, c.typed, "--output", "typed.fon2"});
        std::vector<std::string> listed = base;
        listed.insert(listed.end(), {c.option, c.listed, "--output", "listed.fon2"});
        const CliRun typedRun = runCli(typed);
        ASSERT_EQ(typedRun.status, kExitOk) << typedRun.err;
        ASSERT_EQ(runCli(listed).status, kExitOk);
        EXPECT_EQ(readBytes("typed.fon2"), readBytes("listed.fon2"));
    }
    const struct {
        const char* typed;
        const char* listed;
    } filters[] = {
        {"threshold LOW 4 High 20 WHEN digit\n", "Threshold low 4 high 20 when dight\n"},
        {"Threshold low 9 when odd digit\n", "Threshold low 9 when odd dight\n"},
        {"THRESHOLD low 9 when Even Digit\n", "Threshold low 9 when even dight\n"},
        {"threshold low 12 when Upper Char\n", "Threshold low 12 when upper char\n"},
        {"border 0 0 0 0 0  0 -3 -3 -3 0  0 -3 -3 0  0 -3 -3 -3 0  0 0 0 0 0 when SIGN\n",
         "Border 0 0 0 0 0  0 -3 -3 -3 0  0 -3 -3 0  0 -3 -3 -3 0  0 0 0 0 0 when sign\n"},
        {"Threshold low 9 when IN \"aeiou\"\n", "Threshold low 9 when in \"aeiou\"\n"},
    };
    for (const auto& c : filters) {
        SCOPED_TRACE(c.typed);
        // Filters reach the build through a file, so each spelling gets its own, rewritten on
        // every pass.
        writeText("typed.txt", c.typed);
        writeText("listed.txt", c.listed);
        const std::vector<std::string> base = {"build", "--face", "DejaVu Sans", "--height", "14"};
        std::vector<std::string> typed = base;
        typed.insert(typed.end(), {"--filters", "typed.txt", "--output", "typed.fon2"});
        std::vector<std::string> listed = base;
        listed.insert(listed.end(), {"--filters", "listed.txt", "--output", "listed.fon2"});
        const CliRun typedRun = runCli(typed);
        ASSERT_EQ(typedRun.status, kExitOk) << typedRun.err;
        ASSERT_EQ(runCli(listed).status, kExitOk);
        EXPECT_EQ(readBytes("typed.fon2"), readBytes("listed.fon2"));
    }
}

// The aliases must not leak into what is listed: "Thiny (100)" stays the one shown, though "Thin
// (100)" is accepted when typed.
TEST(TypedNames, ListsKeepTheProgramsSpellings) {
    std::vector<std::string> weights;
    for (const auto& entry : makeWeightTable().listing()) {
        weights.push_back(entry.first);
    }
    EXPECT_NE(std::find(weights.begin(), weights.end(), "Thiny (100)"), weights.end());
    EXPECT_EQ(std::find(weights.begin(), weights.end(), "Thin (100)"), weights.end());
    // Accepting aliases has limits: a bare number, a word that merely begins with a weight's name,
    // and the suffix CHARSET with nothing before it are not names and give no value.
    EXPECT_FALSE(weightNamed("700"));
    EXPECT_FALSE(weightNamed("boldest"));
    EXPECT_FALSE(charsetNamed("CHARSET"));
    // A charset typed without its suffix gives the charset's number, here 2, the same number the
    // codepages list shows for SYMBOL_CHARSET.
    EXPECT_EQ(charsetNamed("symbol"), std::optional<std::uint32_t>(2));
}

// One rule in every command: a wrong command line is 2, a failed input or
// output 1; and a message about a file says why.
TEST(ExitStatus, UsageErrorsAreTwoAndFileFailuresOneInEveryCommand) {
    WorkingFolder folder;
    // A folder standing where a file is expected, used below both as an input and as an output.
    std::filesystem::create_directory("dir");
    const struct {
        std::vector<std::string> args;
        int status;
        // A part of the message, searched for anywhere in the error text, so that a case can leave
        // out the command's prefix or the closing hint.
        const char* message;
    } cases[] = {
        {{"build", "--codepage", "9999"}, kExitUsage, "morvane-cli build: --codepage: code page 9999 is not known here"},
        {{"inspect", "x.fon2", "--engines", "--codepage", "9999"}, kExitUsage, "code page 9999 is not known here"},
        {{"export", "x.fon2", "--codepage", "9999", "--folder-font", "d"}, kExitUsage, "9999 is not known here"},
        {{"sample", "x.fon2", "--engine", "gzdoom", "--text", "a", "--png", "a.png", "--codepage", "9999"},
         kExitUsage, "9999 is not known here"},
        {{"fonts", "--charset", "klingon"}, kExitUsage, "morvane-cli fonts: --charset: \"klingon\""},
        {{"codepages", "extra"}, kExitUsage, "morvane-cli codepages: unexpected argument \"extra\""},
        {{"inspect", "x.fon2", "--scale", "2"}, kExitUsage, "--scale goes with --png"},
        {{"inspect", "x.fon2", "--png", "a.png", "--scale", "0"}, kExitUsage, "--scale \"0\": expected a whole number 1..16"},
        {{"batch", "--bogus", "f.txt"}, kExitUsage, "morvane-cli batch: unknown option --bogus (see morvane-cli batch --help)"},
        {{"fonts", "--bogus"}, kExitUsage, "(see morvane-cli fonts --help)"},
        {{"inspect", "missing.fon2"}, kExitFailure, "morvane-cli inspect: cannot read missing.fon2: it does not exist"},
        {{"inspect", "dir"}, kExitFailure, "morvane-cli inspect: cannot read dir: it is a folder"},
        {{"export", "missing.fon2", "--codepage", "1252", "--folder-font", "d"}, kExitFailure,
         "cannot read missing.fon2: it does not exist"},
        {{"build", "--output", "dir"}, kExitFailure, "morvane-cli build: cannot write dir: it is a folder"},
        {{"build", "--output", "nowhere/a.fon2"}, kExitFailure,
         "morvane-cli build: cannot write nowhere/a.fon2: its folder nowhere does not exist"},
        {{"batch", "missing.txt"}, kExitFailure, "cannot read the batch file missing.txt: it does not exist"},
    };
    for (const auto& c : cases) {
        // The first and last arguments are enough to tell most cases apart in a failure report.
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Checked once after all the cases: no refused or failed command may leave a file, not even
    // those that name an output such as a.png or the folder d.
    EXPECT_EQ(folder.files(), std::vector<std::string>{"dir"});
}

#ifndef _WIN32
// A face name fontconfig has no family for is drawn with its substitute; the
// build says so, and --exact-face refuses it.
TEST(FaceCheck, ASubstitutedFaceIsNamedAndExactFaceRefusesIt) {
    // The four runs write to different names, a to d, so the listing at the end shows which of
    // them produced a font.
    WorkingFolder folder;
    const CliRun warned = runCli({"build", "--face", "No Such Face", "--output", "a.fon2"});
    EXPECT_EQ(warned.status, kExitOk);
    EXPECT_NE(warned.err.find("morvane-cli build: warning: the face \"No Such Face\" is not installed"),
              std::string::npos)
        << warned.err;
    EXPECT_NE(warned.err.find("Liberation Sans"), std::string::npos) << warned.err;

    // "DejaVu" begins the name of an installed family but is not one itself. With --exact-face the
    // substitution that was a warning above becomes a failure.
    const CliRun refused = runCli({"build", "--face", "DejaVu", "--exact-face", "--output", "b.fon2"});
    EXPECT_EQ(refused.status, kExitFailure);
    EXPECT_NE(refused.err.find("the face \"DejaVu\" is not installed"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--exact-face refuses it"), std::string::npos) << refused.err;

    // A name in another case is the same face: nothing to say.
    const CliRun same = runCli({"build", "--face", "dejavu sans", "--exact-face", "--output", "c.fon2"});
    EXPECT_EQ(same.status, kExitOk) << same.err;
    EXPECT_EQ(same.err, "");

    // The same warning from a batch run must also carry the list's name and line number, since one
    // list can hold many builds.
    const CliRun batch = [] {
        writeText("fonts.txt", "--face 'No Such Face' --output d.fon2\n");
        return runCli({"batch", "fonts.txt"});
    }();
    EXPECT_EQ(batch.status, kExitOk);
    EXPECT_NE(batch.err.find("morvane-cli batch: fonts.txt line 1: warning: the face \"No Such Face\""),
              std::string::npos)
        << batch.err;
    // b.fon2 is missing from the list because the refused build must write nothing; the warned
    // builds still leave their fonts.
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"a.fon2", "c.fon2", "d.fon2", "fonts.txt"}));
}

// The height in the note has to be the one in the font, so the test reads the written file back
// instead of expecting a fixed number that would depend on the font services.
TEST(FaceCheck, HeightZeroSaysWhichHeightItGave) {
    WorkingFolder folder;
    const CliRun run = runCli({"build", "--font-file", testing::kDejaVuSansFile, "--height", "0"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // With no --output the build writes dbigfont.fon2, which is why that name is read here.
    const std::string height = std::to_string(testing::readBack("dbigfont.fon2").height);
    EXPECT_NE(run.err.find("note: --height 0 leaves the height to the font services; they gave " + height + "\n"),
              std::string::npos)
        << run.err;
}
#endif

TEST(Lists, FontsAndCodePagesListWhatCanBeChosen) {
    const CliRun fonts = runCli({"fonts"});
    ASSERT_EQ(fonts.status, kExitOk) << fonts.err;
    // One family a line: family, styles, code pages, tab-separated.
    const std::size_t line = fonts.out.find("Liberation Sans\t");
    ASSERT_NE(line, std::string::npos) << fonts.out;
    // Cut at the end of the line, so that "Bold" and the code page must belong to this family and
    // not to one listed further down.
    const std::string entry = fonts.out.substr(line, fonts.out.find('\n', line) - line);
    EXPECT_NE(entry.find("Bold"), std::string::npos) << entry;
    EXPECT_NE(entry.find(" 1251"), std::string::npos) << entry;

    const CliRun cyrillic = runCli({"fonts", "--charset", "russian"});
    ASSERT_EQ(cyrillic.status, kExitOk);
    EXPECT_NE(cyrillic.out.find("DejaVu Sans\t"), std::string::npos);
    // The charset must filter the list: a family without Japanese characters may not appear, while
    // the Russian list above must still hold DejaVu Sans.
    const CliRun far = runCli({"fonts", "--charset", "SHIFTJIS_CHARSET"});
    ASSERT_EQ(far.status, kExitOk);
    EXPECT_EQ(far.out.find("Liberation Sans\t"), std::string::npos);

    const CliRun pages = runCli({"codepages"});
    ASSERT_EQ(pages.status, kExitOk);
    EXPECT_NE(pages.out.find("  RUSSIAN_CHARSET\t204\t1251\n"), std::string::npos) << pages.out;
    EXPECT_NE(pages.out.find("  SYMBOL_CHARSET\t2\t"), std::string::npos) << pages.out;
    // The search for numbers starts at the part about --codepage, because the charset table before
    // it also holds code page numbers and could satisfy the checks by itself.
    const std::string numbers = pages.out.substr(pages.out.find("--codepage"));
    // The leading space keeps a number from being found as the tail of a longer one.
    for (const char* number : {" 1250", " 1251", " 1252", " 437"}) {
        EXPECT_NE(numbers.find(number), std::string::npos) << number;
    }
}

// --scale enlarges every pixel of the sheet, in build's preview as in inspect's.
TEST(PreviewScale, EveryPixelBecomesAnNByNSquare) {
    // The unscaled preview is the reference. The two enlarged sheets come from different commands,
    // build with --scale 3 and inspect with --scale=2, which also covers both ways of writing the
    // value.
    WorkingFolder folder;
    const CliRun built = runCli({"build", "--face", "DejaVu Sans", "--height", "12", "--preview",
                                 "one.png"});
    ASSERT_EQ(built.status, kExitOk) << built.err;
    ASSERT_EQ(runCli({"build", "--face", "DejaVu Sans", "--height", "12", "--preview", "three.png",
                      "--scale", "3"})
                  .status,
              kExitOk);
    // Reads the font the builds above wrote under the default name; both used the same face and
    // height, so it matches the reference sheet.
    ASSERT_EQ(runCli({"inspect", "dbigfont.fon2", "--png", "two.png", "--scale=2"}).status, kExitOk);
    const testing::RgbImage one = testing::readPng("one.png");
    // Two empty images would agree at any scale, so the reference must have pixels.
    ASSERT_GT(one.width, 0u);
    for (const auto& [file, scale] : {std::pair<const char*, std::uint32_t>{"two.png", 2}, {"three.png", 3}}) {
        SCOPED_TRACE(file);
        const testing::RgbImage big = testing::readPng(file);
        ASSERT_EQ(big.width, one.width * scale);
        ASSERT_EQ(big.height, one.height * scale);
        // The loops stop at the first wrong pixel, giving one failure for a sheet instead of one
        // for each pixel.
        bool same = true;
        for (std::uint32_t y = 0; y < big.height && same; ++y) {
            for (std::uint32_t x = 0; x < big.width && same; ++x) {
                // Whole-number division maps a block back to its source: at scale 3 the pixels
                // with x from 3 to 5 and y from 0 to 2 all come from pixel (1, 0).
                same = big.at(x, y) == one.at(x / scale, y / scale);
            }
        }
        EXPECT_TRUE(same);
    }
}

}  // namespace
}  // namespace morvane
