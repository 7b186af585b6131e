/*
 * Checks how font folders and pk3 archives fare as input to sample and inspect, and what --engines
 * says about them for GZDoom. Fonts are first built by the tool itself in a WorkingFolder and then
 * read back by a second command. One test compares sample's output line by line and its picture
 * byte by byte with those of the matching FON2 font, using linesStarting and asFolderFontLine to
 * bring the two listings to one form. The others pin the fault and missing-character messages, and
 * the status and reason for each wrong input.
 */
#include <gtest/gtest.h>

#include "cli_test_support.h"

namespace morvane {
namespace {

using testing::CliRun;
using testing::readBytes;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

// Returns the matching lines without their newlines; the prefix itself is kept.
std::vector<std::string> linesStarting(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        // For a last line without a newline, find gives npos and min turns it into the text's
        // size. The step past it then exceeds the size and ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, start.size(), start) == 0) {
            lines.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    return lines;
}

// "gzdoom\tU+0051\t0x51\t0" with the glyph as the folder font names it: "U+0051".
std::string asFolderFontLine(std::string line) {
    // Searching from 7 skips the engine's name and its tab, six characters and one. A line without
    // a byte column comes back unchanged.
    const std::size_t glyph = line.find("\t0x", 7);
    if (glyph != std::string::npos) {
        // Two zeros before the byte give its code point only where the two are equal, as for 0xC7
        // and U+00C7. Bytes 0x80 to 0x9F of code page 1252 would mostly need a real conversion, so
        // the sample text must avoid them.
        line.replace(glyph, 3, "\tU+00");
    }
    return line;
}

// A folder font and a pk3 exported from a FON2 font are drawn by GZDoom as
// the FON2 font is: the same glyphs at the same pens, the same picture.
TEST(FolderFontEngines, SampleDrawsTheFolderFontAsTheFon2FontItWasMadeFrom) {
    WorkingFolder folder;
    const CliRun build = runCli({"build", "--height", "14", "--kerning", "-1", "--output", "f.fon2", "--folder-font",
                                 "ff", "--pk3", "f.pk3"});
    ASSERT_EQ(build.status, kExitOk) << build.err;
    // Has two accented letters, spaces, a line break and a character that is no letter or digit,
    // so more than plain advances is compared.
    const std::string text = "Quiz \xC3\x87\xC3\xA0 1\n#A";
    const CliRun fon2 = runCli({"sample", "f.fon2", "--engine", "gzdoom", "--text", text, "--png", "fon2.png"});
    ASSERT_EQ(fon2.status, kExitOk) << fon2.err;
    std::string expected;
    for (const std::string& line : linesStarting(fon2.out, "gzdoom\t")) {
        expected += asFolderFontLine(line) + "\n";
    }
    // If no line matched, the comparison below would be against an empty text and say little.
    ASSERT_FALSE(expected.empty());
    for (const char* font : {"ff", "f.pk3"}) {
        SCOPED_TRACE(font);
        const CliRun run = runCli({"sample", font, "--engine", "gzdoom", "--text", text, "--png", "folder.png"});
        ASSERT_EQ(run.status, kExitOk) << run.err;
        // Compares all of standard output, so an additional line for the folder or the archive
        // fails too.
        EXPECT_EQ(run.out, expected);
        // Both fonts write to the same picture name, so the comparison has to happen before the
        // next round.
        EXPECT_EQ(readBytes("folder.png"), readBytes("fon2.png"));
    }
}

// A partial Cyrillic set: the engine fault, through build and inspect, and the
// characters of a LANGUAGE lump's chosen sections the font lacks.
TEST(FolderFontEngines, InspectAndBuildNameTheFaultsAndWhatTheTextsLack) {
    WorkingFolder folder;
    // Eleven capitals, seven small letters, the space and seven Cyrillic letters make the 26
    // glyphs reported below. The last byte, 0xC6, is U+0416, the upper end of the range; the
    // look-alike U+041F lies beyond it, which triggers the fault.
    writeText("chars.txt", "ABCEHKMOPTXaceoptx \xC0\xC1\xC2\xC3\xC4\xC5\xC6");  // Latin look-alikes and А..Ж in 1251
    const CliRun build = runCli({"build", "--charset", "RUSSIAN_CHARSET", "--chars", "chars.txt", "--pk3", "ru.pk3",
                                 "--font-name", "SmallFont", "--engines"});
    ASSERT_EQ(build.status, kExitOk) << build.err;
    const std::string fault = "gzdoom: fault: characters without a glyph whose look-alike lies above the last glyph "
                              "U+0416: the engine reads past its glyph table for each: U+03A0 \xCE\xA0 (look-alike "
                              "U+041F \xD0\x9F)";
    EXPECT_NE(build.out.find("folder font: " + fault), std::string::npos) << build.out;

    // The colour code in the text must not count as characters: the font has no G, l or d, and the
    // lists below do not name them.
    writeText("language.txt", "// a mod's texts\n[enu default]\nHELLO = \"Zebra\";\n[rus]\nHELLO = \"\\c[Gold]\xD0\x96"
                              "\xD1\x83\xD0\xBA \xD1\x91\" \"\xD0\x90\";\n");
    // The name is given in small letters here and as SmallFont to the build; both reach the same
    // folder.
    const CliRun inspect = runCli({"inspect", "ru.pk3", "--font-name", "smallfont", "--engines", "--chars-from",
                                   "language.txt", "--language", "rus"});
    ASSERT_EQ(inspect.status, kExitOk) << inspect.err;
    EXPECT_NE(inspect.out.find("folder font: 26 glyphs, U+0020..U+0416"), std::string::npos) << inspect.out;
    EXPECT_NE(inspect.out.find(fault), std::string::npos) << inspect.out;
    // к tries k, which the font lacks, then К (also missing), then K; у has no look-alike.
    EXPECT_NE(inspect.out.find("gzdoom: characters of the texts without a glyph, drawn as look-alikes: U+043A "
                               "\xD0\xBA as U+004B K, U+0451 \xD1\x91 as U+0065 e; give them glyphs of their own"),
              std::string::npos)
        << inspect.out;
    // The blank's width follows in the message and is left open here. The position is kept so that
    // the next search starts behind this phrase and cannot match the look-alike list.
    const std::size_t blanks = inspect.out.find("without a glyph or look-alike, drawn as blanks of ");
    EXPECT_NE(blanks, std::string::npos) << inspect.out;
    EXPECT_NE(inspect.out.find(" px: U+0443 \xD1\x83; give them glyphs", blanks), std::string::npos) << inspect.out;
    EXPECT_EQ(inspect.out.find("U+005A"), std::string::npos);  // "Zebra" of [enu] is not asked for
    EXPECT_EQ(inspect.out.find("U+0062"), std::string::npos);

    // The build from the same texts says the same of the characters the face
    // lacked: DejaVu Sans has no 一, so GZDoom draws a blank for it.
    writeText("texts.txt", "[enu default]\nHELLO = \"Hi \xE4\xB8\x80\";\n");
    // This time the texts supply the characters to build, not only the ones to check.
    const CliRun fromTexts = runCli({"build", "--face", "DejaVu Sans", "--chars-from", "texts.txt", "--folder-font",
                                     "hi", "--engines"});
    ASSERT_EQ(fromTexts.status, kExitOk) << fromTexts.err;
    EXPECT_NE(fromTexts.out.find("folder font: gzdoom: characters of the texts without a glyph or look-alike"),
              std::string::npos)
        << fromTexts.out;
    EXPECT_NE(fromTexts.out.find("U+4E00"), std::string::npos) << fromTexts.out;
}

TEST(FolderFontEngines, MistakesGiveTheirReasonAndStatus) {
    WorkingFolder folder;
    ASSERT_EQ(runCli({"build", "--output", "f.fon2", "--folder-font", "ff", "--pk3", "f.pk3"}).status, kExitOk);
    const std::vector<std::uint8_t> pk3 = readBytes("f.pk3");
    // A zip is read from the record at its end, so the first 200 bytes, though intact, no longer
    // make an archive.
    writeText("cut.pk3", std::string(pk3.begin(), pk3.begin() + 200));
    std::filesystem::create_directory("empty");
    // A folder with only font.inf is readable and its lack of glyphs is reported as a fault with
    // exit 0, whereas the folder with neither is refused.
    writeText("empty/font.inf", "FontHeight 12\n");
    std::filesystem::create_directory("nothing");
    // Neither byte can occur in UTF-8 text.
    writeText("bad.txt", "\xFF\xFE");
    writeText("t.txt", "Zebra");
    // Wrong combinations of options give kExitUsage, unreadable fonts kExitFailure. A text file
    // that cannot be used counts as a usage error, as it is an option's value; none.txt is never
    // created.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string part;  // of standard error, or of standard output for exit 0
    } cases[] = {
        {{"inspect", "cut.pk3"}, kExitFailure, "cut.pk3: not a zip archive"},
        {{"inspect", "f.pk3", "--font-name", "confont"}, kExitFailure, "no folder fonts/consolefont/ in the archive"},
        {{"inspect", "nothing"}, kExitFailure, "cannot read nothing: it is a folder with no glyph files and no font.inf"},
        {{"inspect", "empty", "--engines"}, kExitOk, "gzdoom: fault: the folder holds font.inf but no glyph"},
        {{"inspect", "ff", "--png", "x.png"}, kExitUsage, "--png goes with a FON2 file, not a font folder or pk3"},
        {{"inspect", "ff", "--chars-from", "t.txt"}, kExitUsage, "--chars-from goes with --engines"},
        {{"inspect", "ff", "--engines", "--language", "rus"}, kExitUsage, "--language goes with --chars-from"},
        {{"inspect", "ff", "--engines", "--chars-from", "bad.txt"}, kExitUsage, "--chars-from bad.txt: "},
        {{"inspect", "ff", "--engines", "--chars-from", "none.txt"}, kExitUsage, "--chars-from: "},
        {{"inspect", "f.fon2", "--engines", "--chars-from", "t.txt"}, kExitUsage,
         "--chars-from goes with a font folder or pk3, not a FON2 file"},
        {{"sample", "ff", "--engine", "woof", "--text", "A", "--png", "s.png"}, kExitUsage,
         "a font folder or pk3 is read by GZDoom only: use --engine gzdoom"},
        {{"sample", "ff", "--engine", "gzdoom", "--codepage", "1251", "--text", "A", "--png", "s.png"}, kExitUsage,
         "--codepage goes with a FON2 file"},
        {{"sample", "f.fon2", "--font-name", "x", "--engine", "gzdoom", "--text", "A", "--png", "s.png"}, kExitUsage,
         "--font-name goes with a pk3"},
        {{"sample", "cut.pk3", "--engine", "gzdoom", "--text", "A", "--png", "s.png"}, kExitFailure,
         "cut.pk3: not a zip archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // The reason is looked for only in the stream that fits the expected status, so a message
        // sent to the wrong one fails.
        EXPECT_NE((c.status == kExitOk ? run.out : run.err).find(c.part), std::string::npos) << run.out << run.err;
    }
    // Checked once after the loop because all cases share the folder: none of the refused sample
    // runs may leave a picture.
    EXPECT_FALSE(std::filesystem::exists("s.png"));
}

}  // namespace
}  // namespace morvane
