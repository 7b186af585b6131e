#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "fon2/game_palette.h"
#include "png_reading.h"

namespace morvane {
namespace {

using testing::CliRun;
using testing::readBytes;
using testing::readPng;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

// Codes 0x20..0x42 of height 2 with the game palette: the space 3 wide and
// empty, 'A' 2 wide holding the shades 80 and 95 over 111 and a transparent
// pixel; 'B' absent. Kerning as given.
std::string tinyFont(std::int16_t kerning = 0) {
    std::string bytes = "FON2";
    bytes += std::string("\x02\x00", 2);
    bytes += std::string("\x20\x42\x00\x00\xFF", 5);
    bytes += kerning != 0 ? '\x01' : '\x00';
    if (kerning != 0) {
        bytes += static_cast<char>(kerning & 0xFF);
        bytes += static_cast<char>((kerning >> 8) & 0xFF);
    }
    for (unsigned code = 0x20; code <= 0x42; ++code) {
        const unsigned width = code == 0x20 ? 3 : code == 'A' ? 2 : 0;
        bytes += static_cast<char>(width);
        bytes += '\0';
    }
    bytes += std::string(kGamePalette.begin(), kGamePalette.end());
    bytes += std::string("\xFB\x00", 2);               // the space: 6 pixels of 0
    bytes += std::string("\x03\x50\x5F\x6F\x00", 5);   // 'A': 80 95 / 111 0
    return bytes;
}

std::uint32_t gameRgb(int index) {
    return std::uint32_t{kGamePalette[3 * index]} << 16 | std::uint32_t{kGamePalette[3 * index + 1]} << 8 |
           kGamePalette[3 * index + 2];
}

constexpr std::uint32_t kBackground = 0x181828;

TEST(SampleCommand, PrintsOneTabSeparatedLineACharacter) {
    WorkingFolder folder;
    writeText("tiny.fon2", tinyFont(-1));
    const CliRun run = runCli({"sample", "tiny.fon2", "--engine", "all", "--text", "AB\nA", "--png", "out.png"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // GZDoom and ZDoom: 'B' is in range without glyph: GZDoom advances by the
    // space's 3, ZDoom by B's own width 0; both add the kerning after it. Woof
    // leaves 12 px without kerning.
    EXPECT_EQ(run.out,
              "gzdoom\tU+0041\t0x41\t0\n"
              "gzdoom\tU+0042\tnone\t1\n"
              "gzdoom\tU+000A\tnone\t3\n"
              "gzdoom\tU+0041\t0x41\t0\n"
              "zdoom2\tU+0041 0x41\t0x41\t0\n"
              "zdoom2\tU+0042 0x42\tnone\t1\n"
              "zdoom2\tU+000A 0x0A\tnone\t0\n"
              "zdoom2\tU+0041 0x41\t0x41\t0\n"
              "woof\tU+0041 0x41\t0x41\t0\n"
              "woof\tU+0042 0x42\tnone\t1\n"
              "woof\tU+000A 0x0A\tnone\t13\n"
              "woof\tU+0041 0x41\t0x41\t0\n");
}

TEST(SampleCommand, PixelsAreTheEnginesColoursOfEachShade) {
    WorkingFolder folder;
    writeText("tiny.fon2", tinyFont());
    const struct {
        const char* engine;
        const char* color;
        std::uint32_t shade80, shade95, shade111;
    } cases[] = {
        // GZDoom Gray over the game palette's luminance 0..255: position v * 255 / 256;
        // 80 (239): pos 238, 0x27 + 238 * (0xEF - 0x27) / 256 = 224 -> E0E0E0; 95 (139): pos 138 -> 146;
        // 111 (35): pos 34 -> 65.
        {"gzdoom", "Gray", 0xE0E0E0, 0x929292, 0x414141},
        {"gzdoom", "untranslated", 0xEFEFEF, 0x8B8B8B, 0x232323},
        // ZDoom Brick: 80 (239) -> v 239 -> (242, 171, 171), nearest game colour 17; 95 -> 26; 111 -> 40.
        {"zdoom2", "brick", gameRgb(17), gameRgb(26), gameRgb(40)},
        // Woof highlighted: value x 1.4: 239 -> white (game 4), 139 -> 194, nearest 191 (87), 35 -> 49 (47, 109).
        {"woof", "highlighted", gameRgb(4), gameRgb(87), gameRgb(109)},
        {"woof", "untranslated", gameRgb(80), gameRgb(95), gameRgb(111)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.engine) + " " + c.color);
        const CliRun run =
            runCli({"sample", "tiny.fon2", "--engine", c.engine, "--color", c.color, "--text", "AA", "--png", "s.png",
                    "--scale", "3"});
        ASSERT_EQ(run.status, kExitOk) << run.err;
        const auto image = readPng("s.png");
        // 4 px of margin, two 2-px glyphs, 4 px of margin; 2 rows between margins; all times 3.
        ASSERT_EQ(image.width, 12u * 3);
        ASSERT_EQ(image.height, 10u * 3);
        for (std::uint32_t glyph = 0; glyph < 2; ++glyph) {
            const std::uint32_t x = (4 + 2 * glyph) * 3;
            EXPECT_EQ(image.at(x, 12), c.shade80);
            EXPECT_EQ(image.at(x + 2, 14), c.shade80);
            EXPECT_EQ(image.at(x + 3, 12), c.shade95);
            EXPECT_EQ(image.at(x + 5, 14), c.shade95);
            EXPECT_EQ(image.at(x, 15), c.shade111);
            EXPECT_EQ(image.at(x + 3, 15), kBackground);  // the transparent pixel
        }
        EXPECT_EQ(image.at(11, 12), kBackground);
        EXPECT_EQ(image.at(24, 12), kBackground);
        EXPECT_EQ(image.at(12, 18), kBackground);
    }
}

TEST(SampleCommand, AllDrawsTheEnginesOneUnderAnother) {
    WorkingFolder folder;
    writeText("tiny.fon2", tinyFont());
    ASSERT_EQ(runCli({"sample", "tiny.fon2", "--engine", "all", "--text", "A\nA", "--png", "s.png"}).status, kExitOk);
    const auto image = readPng("s.png");
    // GZDoom and ZDoom: lines height + 1 = 3 apart, blocks of 3 + 2 rows; Woof's items 16 apart: 16 + 2 rows.
    ASSERT_EQ(image.height, 4u + 5 + 4 + 5 + 4 + 18 + 4);
    EXPECT_EQ(image.at(4, 4), 0xEFEFEFu);
    EXPECT_EQ(image.at(4, 7), 0xEFEFEFu);
    EXPECT_EQ(image.at(4, 13), gameRgb(80));
    EXPECT_EQ(image.at(4, 16), gameRgb(80));
    EXPECT_EQ(image.at(4, 22), gameRgb(80));
    EXPECT_EQ(image.at(4, 38), gameRgb(80));
    EXPECT_EQ(image.at(4, 25), kBackground);
}

TEST(SampleCommand, BadInputIsRefusedAndLeavesNoPicture) {
    WorkingFolder folder;
    writeText("tiny.fon2", tinyFont());
    writeText("bad.fon2", tinyFont().substr(0, 60));
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {"unknown engine", {"--engine", "doom"}, kExitUsage, "--engine \"doom\": expected gzdoom, zdoom2, woof or all"},
        {"unknown colour", {"--engine", "gzdoom", "--color", "grey"}, kExitUsage, "--color \"grey\": expected one of"},
        {"text not UTF-8", {"--engine", "gzdoom", "--text", "A\xC0\x80"}, kExitUsage, "--text is not UTF-8 text"},
        {"unknown code page", {"--engine", "zdoom2", "--codepage", "9999"}, kExitUsage,
         "zdoom2: code page 9999 is not known here"},
        {"character the code page lacks", {"--engine", "woof", "--text", "A\xD0\x91"}, kExitUsage,
         "woof: U+0411 \"\xD0\x91\" is not a character of code page 1252"},
        {"colour escape", {"--engine", "all", "--text", "A\x1C" "A"}, kExitUsage, "--text holds U+001C"},
        {"scale 0", {"--engine", "gzdoom", "--scale", "0"}, kExitUsage, "--scale \"0\": expected a whole number 1..16"},
        {"no engine", {}, kExitUsage, "--engine is missing"},
        {"unreadable font", {"--engine", "gzdoom", "missing.fon2"}, kExitFailure, "cannot read missing.fon2"},
        {"malformed font", {"--engine", "gzdoom", "bad.fon2"}, kExitFailure,
         "bad.fon2: not a readable FON2 file: truncated width table"},
        {"picture cannot be written", {"--engine", "gzdoom", "--png", "no-folder/out.png"}, kExitFailure, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"sample"};
        const bool namesFont = std::find_if(c.args.begin(), c.args.end(), [](const std::string& a) {
                                   return a.find(".fon2") != std::string::npos;
                               }) != c.args.end();
        if (!namesFont) {
            args.push_back("tiny.fon2");
        }
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (std::find(c.args.begin(), c.args.end(), "--text") == c.args.end()) {
            args.insert(args.end(), {"--text", "AB"});
        }
        if (std::find(c.args.begin(), c.args.end(), "--png") == c.args.end()) {
            args.insert(args.end(), {"--png", "out.png"});
        }
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(std::string("morvane-cli sample: ") + c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(folder.files(), (std::vector<std::string>{"bad.fon2", "tiny.fon2"}));
    }
}

TEST(SampleCommand, HelpNamesTheEnginesColoursAndTheLineFormat) {
    const CliRun run = runCli({"sample", "--help"});
    ASSERT_EQ(run.status, kExitOk);
    for (const char* part : {"--engine NAME", "gzdoom (GZDoom 4), zdoom2 (ZDoom 2.x), woof", "--codepage N",
                             "\"Light blue\"", "highlighted", "--scale N", "gzdoom\tU+0410\t0x41\t17"}) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
    }
    EXPECT_NE(runCli({"--help"}).out.find("morvane-cli sample FILE.fon2 --engine"), std::string::npos);
}

#ifndef _WIN32
// ENGINES.md's fonts, built here with the same face, FreeType and settings:
// the first worked example, "quiz #1" without '#' and 'q' in the font.
TEST(SampleCommand, TheWorkedExampleOfABuiltFont) {
    WorkingFolder folder;
    std::string chars;
    for (int code = 0x20; code <= 0x7E; ++code) {
        if (code != '#' && code != 'q') {
            chars += static_cast<char>(code);
        }
    }
    chars += "\xA8\xB8";
    for (int code = 0xC0; code <= 0xFF; ++code) {
        chars += static_cast<char>(code);
    }
    writeText("ansi-chars.txt", chars);
    ASSERT_EQ(runCli({"build", "--face", "DejaVu Sans", "--height", "24", "--charset", "ANSI_CHARSET", "--chars",
                      "ansi-chars.txt", "--output", "ansi.fon2"})
                  .status,
              kExitOk);
    const Fon2File font = testing::readBack("ansi.fon2");
    ASSERT_EQ(font.widthOf('Q'), 18) << "not the widths of DejaVu Sans 2.37 under FreeType 2.12.1";
    const CliRun run =
        runCli({"sample", "ansi.fon2", "--engine", "all", "--text", "quiz #1", "--png", "quiz.png"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    std::string expected;
    const char* text = "quiz #1";
    const struct {
        const char* engine;
        const char* glyphs[7];
        int x[7];
    } rows[] = {
        {"gzdoom", {"0x51", "0x75", "0x69", "0x7A", "0x20", "none", "0x31"}, {0, 18, 32, 39, 51, 59, 67}},
        {"zdoom2", {"0x51", "0x75", "0x69", "0x7A", "0x20", "none", "0x31"}, {0, 18, 32, 39, 51, 59, 59}},
        {"woof", {"none", "0x75", "0x69", "0x7A", "0x20", "none", "0x31"}, {0, 12, 26, 33, 45, 53, 65}},
    };
    for (const auto& row : rows) {
        for (int i = 0; i < 7; ++i) {
            char character[16];
            std::snprintf(character, sizeof character, "U+%04X", static_cast<unsigned>(text[i]));
            char byte[8];
            std::snprintf(byte, sizeof byte, " 0x%02X", static_cast<unsigned>(text[i]));
            expected += std::string(row.engine) + "\t" + character + (std::string(row.engine) == "gzdoom" ? "" : byte) +
                        "\t" + row.glyphs[i] + "\t" + std::to_string(row.x[i]) + "\n";
        }
    }
    EXPECT_EQ(run.out, expected);
    EXPECT_NE(run.err.find("zdoom2 measures the text 55 px wide but draws it 73 px wide"), std::string::npos)
        << run.err;
}
#endif

}  // namespace
}  // namespace morvane
