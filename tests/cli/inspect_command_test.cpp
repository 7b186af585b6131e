/*
 * Runs the command line's inspect command on FON2 files, good and damaged, and checks its exit
 * status, its description on standard output and its messages on standard error. The inputs come
 * either from a real build or from a tiny font assembled byte by byte, whose fields are then
 * patched at fixed offsets. Because of those offsets, the helpers that patch a font depend on the
 * exact layout that the font builder writes. Each inspect test makes its working folder first,
 * since the files go by relative names. The last tests cover wrong command lines and the help
 * text.
 */
#include <functional>

#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "engines/engine.h"
#include "glyphs/game_palette.h"

namespace morvane {
namespace {

using testing::CliRun;
using testing::readBack;
using testing::readBytes;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A one-glyph font of height 1 and width 2 with the given glyph data.
std::string handMadeFont(const std::string& glyphData) {
    // The layout that the tests below patch by offset: height at 4, low byte first; first and last
    // code at 6 and 7, both 'A'; the palette's last index at 10, so 0xFF means 256 entries; flags
    // at 11; the one width at 12. The palette's 768 bytes follow, and the glyph data starts at
    // 782.
    std::string bytes = "FON2";
    // The lengths are given because these pieces hold zero bytes, at which a string made from a
    // plain literal would end.
    bytes += std::string("\x01\x00", 2) + "AA" + std::string("\x00\x00\xFF\x00", 4) + std::string("\x02\x00", 2);
    bytes += std::string(kGamePalette.begin(), kGamePalette.end());
    return bytes + glyphData;
}

TEST(InspectCommand, DescribesAFileThatBuildWrote) {
    WorkingFolder folder;
    writeText("chars.txt", "AC!");
    // No --chars is given: build picks up chars.txt from the working folder.
    ASSERT_EQ(runCli({"build", "--kerning", "-2", "--output", "f.fon2"}).status, kExitOk);
    const GlyphFont font = readBack("f.fon2");
    const CliRun run = runCli({"inspect", "f.fon2"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    // Size, height and widths are taken from the file just built, so the test does not depend on
    // how the font's outlines come out. The codes are fixed by the three characters: '!' is 0x21
    // and 'C' is 0x43, and 0x43 - 0x21 + 1 = 35 codes, of which 32 have no glyph.
    const std::string expected[] = {
        "file: f.fon2\n",
        "size: " + std::to_string(readBytes("f.fon2").size()) + " bytes\n",
        "height: " + std::to_string(font.height) + "\n",
        "codes: 0x21..0x43 (35 codes, 3 with glyphs)\n",
        "flags: 0x01\nkerning: -2\n",
        "widths:\n  0x21 '!' " + std::to_string(widthOf(font, '!')) + ", 0x41 'A' " + std::to_string(widthOf(font, 'A')) +
            ", 0x43 'C' " + std::to_string(widthOf(font, 'C')) + "\n",
        "palette: 256 entries; entry 0 (0, 0, 0), shades 80..111 (239, 239, 239) to (35, 35, 35); the game palette\n",
    };
    for (const std::string& line : expected) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
    }
}

TEST(InspectCommand, NamesWhatIsWrongWithAMalformedFile) {
    WorkingFolder folder;
    ASSERT_EQ(runCli({"build"}).status, kExitOk);
    // A whole file to cut and extend. Losing its last 40 bytes damages only the glyph data, which
    // comes last, while 20 bytes reach past the 12-byte header but not to the end of the widths.
    // The two packet cases use the hand-made glyph of 2 pixels: 0x02 announces a literal of 3, and
    // 0xFD a repeat of 257 - 253 = 4.
    const std::string whole = asText(readBytes("dbigfont.fon2"));
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"truncated in the glyph data", whole.substr(0, whole.size() - 40), "glyph data ends early"},
        {"truncated in the widths", whole.substr(0, 20), "truncated width table"},
        {"trailing bytes", whole + "xy", "2 trailing bytes after the glyph data"},
        {"not FON2", "FON1 is older", "not a FON2 file (bad magic)"},
        {"literal past its glyph", handMadeFont("\x02" "PQR"), "a literal packet runs past its glyph (code 65)"},
        {"repeat past its glyph", handMadeFont("\xFD" "P"), "a repeat packet runs past its glyph (code 65)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText("bad.fon2", c.bytes);
        const CliRun run = runCli({"inspect", "bad.fon2", "--png", "bad.png"});
        EXPECT_EQ(run.status, kExitFailure);
        EXPECT_NE(run.err.find("morvane-cli inspect: bad.fon2: not a readable FON2 file: " + std::string(c.message)),
                  std::string::npos)
            << run.err;
        // An input that is refused must not leave a picture behind, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists("bad.png"));
    }
}

TEST(InspectCommand, ReadsAHandMadeFontExactly) {
    WorkingFolder folder;
    // 0x01 starts a literal of two pixels: 'P' is index 80 and 0x6F is 111, the first and last of
    // the shades. Both must count as inked, which pins both ends of the range.
    writeText("hand.fon2", handMadeFont("\x01" "P\x6F"));
    const CliRun run = runCli({"inspect", "hand.fon2"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("height: 1\ncodes: 0x41..0x41 (1 codes, 1 with glyphs)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("pixels: 2, 2 inked\n"), std::string::npos) << run.out;
}

TEST(InspectCommand, ReadsAGlyphMadeOnlyOfTheLongestRepeats) {
    WorkingFolder folder;
    // 256 pixels from four bytes, the densest that glyph data can be.
    std::string bytes = handMadeFont("\x81" "P" "\x81" "\x6F");
    // The width is stored low byte first, so 00 01 is 256. The height stays 1.
    bytes[12] = '\x00';
    bytes[13] = '\x01';  // width 256
    writeText("dense.fon2", bytes);
    const CliRun run = runCli({"inspect", "dense.fon2"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("0x41 'A' 256\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("pixels: 256, 256 inked\n"), std::string::npos) << run.out;
}

// One header and what inspect must say to it. With kExitOk the message is a warning; with
// kExitFailure it is the error that ends the run.
struct HeaderCase {
    const char* name;
    // Called only when the case's turn comes. The lambdas refer to locals of the test, so a case
    // must not outlive it.
    std::function<std::string()> bytes;
    int status;
    std::string message;  // on standard error; for a warning, the file is described all the same
};

// Sets the height, low byte first (40000 is 0x9C40, so 0x40 then 0x9C), and swaps the glyph data
// for the given one. It keeps 12 bytes of header, 2 of width and 768 of palette, so the font
// passed in must have one code, no kerning bytes and a full palette.
std::string withHeight(std::string bytes, std::uint16_t height, const std::string& glyphData) {
    bytes[4] = static_cast<char>(height & 0xFF);
    bytes[5] = static_cast<char>(height >> 8);
    return bytes.substr(0, 12 + 2 + 768) + glyphData;
}

// Glyph data of `pixels` shaded pixels in repeats of 128 (and a last literal).
std::string repeatedPixels(std::size_t pixels) {
    std::string data;
    // Each turn adds two bytes for 128 pixels: 80000 pixels are 625 repeats and 65536 are 512.
    for (; pixels >= 128; pixels -= 128) {
        data += "\x81P";
    }
    for (; pixels > 0; --pixels) {
        data += "\x00P";
    }
    return data;
}

// Malformed headers are errors with their offset; risky but readable ones
// give a warning and are described.
TEST(InspectCommand, MalformedAndRiskyHeaders) {
    WorkingFolder folder;
    const std::string hand = handMadeFont("\x01" "P\x6F");
    // Where glyph data starts once the palette is cut to 3 entries of 3 bytes: 12 + 2 + 9 = 23.
    // The literal's header is at 23, the valid index 2 at 24 and the bad index 111 at 25, which is
    // the offset the message must name.
    const std::size_t dataStart = 12 + 2 + 3 * 3;
    const HeaderCase cases[] = {
        {"height 0", [&] { return withHeight(hand, 0, ""); }, kExitFailure,
         "not a readable FON2 file: the height is 0 at offset 4"},
        {"an index beyond a palette of 3",
         [&] {
             std::string b = hand.substr(0, 14) + std::string(9, '\x10') + "\x01\x02\x6F";
             // Byte 10 holds the last index, so 2 means 3 entries.
             b[10] = 2;
             return b;
         },
         kExitFailure,
         "not a readable FON2 file: pixel index 111 is beyond the palette's 3 entries at offset " +
             std::to_string(dataStart + 2) + " (code 65)"},
        {"height 40000", [&] { return withHeight(hand, 40000, repeatedPixels(2 * 40000)); }, kExitOk,
         "warning: bad.fon2: height 40000 at offset 4 is 32768 or more; engines that read it as a signed 16-bit "
         "number take it as -25536"},
        {"height 32768", [&] { return withHeight(hand, 32768, repeatedPixels(2 * 32768)); }, kExitOk,
         "height 32768 at offset 4 is 32768 or more"},
        {"flags 0x02",
         [&] {
             std::string b = hand;
             // Bit 0 stays clear, so no kerning bytes are expected and the width is still read at
             // offset 12.
             b[11] = 2;
             return b;
         },
         kExitOk, "warning: bad.fon2: the flags byte 0x02 at offset 11 has bits other than bit 0 (kerning) set"},
        {"flags 0x81 and a kerning",
         [&] {
             // Bit 0 of 0x81 is set, so the reader takes two kerning bytes before the width. They
             // go in at offset 12; FE FF is -2.
             std::string b = hand.substr(0, 12) + "\xFE\xFF" + hand.substr(12);
             b[11] = '\x81';
             return b;
         },
         kExitOk, "the flags byte 0x81 at offset 11 has bits other than bit 0"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeText("bad.fon2", c.bytes());
        const CliRun run = runCli({"inspect", "bad.fon2"});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find("morvane-cli inspect: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A warning must not cost the user the description, while an error must leave standard
        // output empty.
        if (c.status == kExitOk) {
            EXPECT_NE(run.out.find("codes: 0x41..0x41 (1 codes, 1 with glyphs)\n"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.out, "");
        }
    }
    // The unpatched font gives no message at all, so the warnings above come from the patched
    // bytes.
    writeText("good.fon2", hand);
    EXPECT_EQ(runCli({"inspect", "good.fon2"}).err, "");
}

TEST(InspectCommand, CommandLineErrors) {
    WorkingFolder folder;
    // No file named "a" is made here, yet those cases expect a usage error: the arguments are
    // judged before the file is read. Only a well-formed command with an absent file gives
    // kExitFailure.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"inspect"}, kExitUsage, "expected one FON2 file"},
        {{"inspect", "a", "b"}, kExitUsage, "expected one FON2 file"},
        {{"inspect", "a", "--png"}, kExitUsage, "--png needs a value"},
        {{"inspect", "a", "--size=2"}, kExitUsage, "unknown option --size"},
        {{"inspect", "missing.fon2"}, kExitFailure, "cannot read missing.fon2"},
        {{"frobnicate"}, kExitUsage, "unknown command \"frobnicate\""},
        {{}, kExitUsage, "expected a command"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(HelpText, ListsEveryOptionAndTheFilterFormat) {
    const CliRun run = runCli({"--help"});
    EXPECT_EQ(run.status, kExitOk);
    for (const char* option : {"--face", "--height", "--weight", "--italic", "--charset", "--kerning", "--chars",
                               "--filters", "--output", "--preview", "--codepage", "--font-file", "batch",
                               "--png", "Border", "Threshold", "when", "odd dight", "\\xHH", "Exit status"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    // Each command's help is its part of the whole, in one shape.
    for (const char* command : {"build", "batch", "inspect", "sample", "export", "fonts", "codepages"}) {
        const CliRun own = runCli({command, "-h"});
        EXPECT_EQ(own.status, kExitOk) << command;
        // rfind from position 0 can match only at the very start, so the help has to begin with
        // the usage line.
        EXPECT_EQ(own.out.rfind(std::string("Usage: morvane-cli ") + command, 0), 0u) << own.out;
        EXPECT_NE(run.out.find(own.out), std::string::npos) << command;
    }
}

}  // namespace
}  // namespace morvane
