/*
 * Runs the sample command on small fonts and checks its three results: the placement lines on
 * standard output, the notes and errors on the error stream, and the picture. Most tests write
 * tinyFont's bytes to tiny.fon2 in a fresh working folder, call runCli and read the picture back
 * with readPng. Expected colours come either as literals or from the game palette through gameRgb.
 * The last test builds real fonts with the build command first and compares every placement with a
 * table, using placements to shorten the printed lines.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli_test_support.h"
#include "engines/engine.h"
#include "glyphs/game_palette.h"
#include "tests/png/png_reading.h"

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
    // The lengths are given because these literals hold zero bytes, at which a plain C string
    // would end. The height is stored low byte first.
    bytes += std::string("\x02\x00", 2);
    bytes += std::string("\x20\x42\x00\x00\xFF", 5);
    // The kerning value follows only when this flag is 1; it is stored low byte first in two's
    // complement, so -1 becomes FF FF.
    bytes += kerning != 0 ? '\x01' : '\x00';
    if (kerning != 0) {
        bytes += static_cast<char>(kerning & 0xFF);
        bytes += static_cast<char>((kerning >> 8) & 0xFF);
    }
    // Every code in the range has a two-byte width, present or not. A width of 0 marks a code
    // without glyph, and such a code has no pixel data further down.
    for (unsigned code = 0x20; code <= 0x42; ++code) {
        const unsigned width = code == 0x20 ? 3 : code == 'A' ? 2 : 0;
        bytes += static_cast<char>(width);
        bytes += '\0';
    }
    bytes += std::string(kGamePalette.begin(), kGamePalette.end());
    // A count byte read as negative repeats the next byte: 0xFB is -5 and gives 5 + 1 = 6 pixels,
    // the space's 3 x 2. A count from 0 up copies that many bytes plus one: 3 gives the four
    // pixels of 'A'.
    bytes += std::string("\xFB\x00", 2);               // the space: 6 pixels of 0
    bytes += std::string("\x03\x50\x5F\x6F\x00", 5);   // 'A': 80 95 / 111 0
    return bytes;
}

// The palette has three bytes an entry, red first; the result is 0xRRGGBB, the form in which the
// decoded image gives its pixels.
std::uint32_t gameRgb(int index) {
    return std::uint32_t{kGamePalette[3 * index]} << 16 | std::uint32_t{kGamePalette[3 * index + 1]} << 8 |
           kGamePalette[3 * index + 2];
}

// What the picture shows in its margins and through transparent pixels.
constexpr std::uint32_t kBackground = 0x181828;

TEST(SampleCommand, PrintsOneTabSeparatedLineACharacter) {
    WorkingFolder folder;
    writeText("tiny.fon2", tinyFont(-1));
    // The last column is the pen position before the character. With 'A' 2 wide and kerning -1,
    // 'B' stands at 0 + 2 - 1 = 1. The line break is then at 1 + 3 - 1 = 3 for GZDoom, 1 + 0 - 1 =
    // 0 for ZDoom and 1 + 12 = 13 for Woof. The break has a line of its own, without glyph, and
    // the 'A' after it starts at 0 again.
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
            // A glyph pixel is a 3 x 3 block here. The first 'A' starts at x = 4 * 3 = 12, the
            // second at 18, and both at y = 12. Opposite corners of the blocks are read, such as
            // (x, 12) and (x + 2, 14), so a wrong scale or offset shows up.
            const std::uint32_t x = (4 + 2 * glyph) * 3;
            EXPECT_EQ(image.at(x, 12), c.shade80);
            EXPECT_EQ(image.at(x + 2, 14), c.shade80);
            EXPECT_EQ(image.at(x + 3, 12), c.shade95);
            EXPECT_EQ(image.at(x + 5, 14), c.shade95);
            EXPECT_EQ(image.at(x, 15), c.shade111);
            EXPECT_EQ(image.at(x + 3, 15), kBackground);  // the transparent pixel
        }
        // The pixels just outside the text: the last column of the left margin, the first column
        // after the second glyph (12 + 2 * 6 = 24) and the first row below the glyphs (12 + 2 * 3
        // = 18).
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
    // The blocks start at y = 4, at 4 + 5 + 4 = 13 and at 13 + 5 + 4 = 22. The second 'A' is 3
    // rows below the first for GZDoom and ZDoom (7 and 16) and 16 rows below for Woof (38).
    EXPECT_EQ(image.at(4, 4), 0xEFEFEFu);
    EXPECT_EQ(image.at(4, 7), 0xEFEFEFu);
    EXPECT_EQ(image.at(4, 13), gameRgb(80));
    EXPECT_EQ(image.at(4, 16), gameRgb(80));
    EXPECT_EQ(image.at(4, 22), gameRgb(80));
    EXPECT_EQ(image.at(4, 38), gameRgb(80));
    // Three rows below Woof's first line, where the other engines' line pitch would have put the
    // second 'A'.
    EXPECT_EQ(image.at(4, 25), kBackground);
}

// What the picture cannot show is said on the error stream, and the sample is still drawn.
TEST(SampleCommand, NotesWhatThePictureCannotShow) {
    WorkingFolder folder;
    writeText("tiny.fon2", tinyFont());
    // The font ends at 0x42, so the 'C' of "AC" is exactly the code after the last one.
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* note;
    } cases[] = {
        {"a colour ZDoom lacks", {"tiny.fon2", "--engine", "zdoom2", "--color", "ice", "--text", "A"},
         "note: zdoom2 has no colour ice; drawn untranslated"},
        {"a colour Woof lacks", {"tiny.fon2", "--engine", "woof", "--color", "gold", "--text", "A"},
         "note: woof has no colour gold; drawn as a normal menu item"},
        {"the code after the last in Woof", {"tiny.fon2", "--engine", "woof", "--text", "AC"},
         "warning: woof: the text holds 0x43, the code after the font's last"},
        {"ZDoom's width measure", {"tiny.fon2", "--engine", "zdoom2", "--text", "AB"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"sample"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--png", "note.png"});
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        if (*c.note == '\0') {
            // 'B' is in range without glyph and without look-alike: drawn 0 wide and measured 0 wide alike.
            EXPECT_EQ(run.err, "");
        } else {
            // The note is searched for within the error stream, so further text around it does not
            // fail the case.
            EXPECT_NE(run.err.find(std::string("morvane-cli sample: ") + c.note), std::string::npos) << run.err;
        }
        EXPECT_FALSE(readBytes("note.png").empty());
    }
}

TEST(SampleCommand, BadInputIsRefusedAndLeavesNoPicture) {
    WorkingFolder folder;
    writeText("tiny.fon2", tinyFont());
    // The header takes 12 bytes and the width table 35 * 2 = 70, so a cut at 60 falls inside the
    // table, after 24 widths.
    writeText("bad.fon2", tinyFont().substr(0, 60));
    // Each case gives only the arguments it is about; the loop adds the rest. The literal of the
    // colour escape is split because the 'A' after \x1C would otherwise be read as another
    // hexadecimal digit.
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
         "--codepage: code page 9999 is not known here"},
        {"unknown code page, gzdoom", {"--engine", "gzdoom", "--codepage", "9999"}, kExitUsage,
         "--codepage: code page 9999 is not known here"},
        {"character the code page lacks", {"--engine", "woof", "--text", "A\xD0\x91"}, kExitUsage,
         "woof: U+0411 \"\xD0\x91\" has no single byte of its own in code page 1252"},
        // The double-byte character of code page 932 is in the code page, as two bytes.
        {"a double-byte character", {"--engine", "zdoom2", "--codepage", "932", "--text", "A\xE3\x81\x82"}, kExitUsage,
         "zdoom2: U+3042 \"\xE3\x81\x82\" has no single byte of its own in code page 932"},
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
        // A case that names a font of its own, such as missing.fon2, must not get tiny.fon2 as
        // well, since it would then fail for another reason than the one tested. The same goes for
        // --text and --png below.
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
        // Only the two fonts written above may be left: a refused command creates neither a
        // picture nor a partial one.
        EXPECT_EQ(folder.files(), (std::vector<std::string>{"bad.fon2", "tiny.fon2"}));
    }
}

// A picture wider than a PNG file holds here is refused before it is drawn,
// with its size; one at the bound is written. A text of n 'A's is 2n + 8
// pixels wide (two margins of 4).
TEST(SampleCommand, APictureLargerThanPngHoldsIsRefusedWithItsSize) {
    WorkingFolder folder;
    writeText("tiny.fon2", tinyFont());
    const struct {
        std::size_t characters;
        int status;
        std::string message;
    } cases[] = {
        {499996, kExitOk, ""},
        {499997, kExitFailure,
         "morvane-cli sample: the sample: a 1000002 x 10 picture is larger than a PNG file holds here (1000000 "
         "pixels a side)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        const CliRun run = runCli(
            {"sample", "tiny.fon2", "--engine", "gzdoom", "--text", std::string(c.characters, 'A'), "--png", "wide.png"});
        EXPECT_EQ(run.status, c.status) << run.err;
        // The whole error stream is compared, so the picture at the bound must be written without
        // any note. The sizes are 2 * 499996 + 8 = 1000000 and 2 * 499997 + 8 = 1000002.
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(std::filesystem::exists("wide.png"), c.status == kExitOk);
        if (c.status == kExitOk) {
            EXPECT_EQ(readPng("wide.png").width, 1000000u);
        }
        // Removed after each case, so that the existence check tells about that case's run and not
        // an earlier one.
        std::filesystem::remove("wide.png");
    }
}

TEST(SampleCommand, HelpNamesTheEnginesColoursAndTheLineFormat) {
    const CliRun run = runCli({"sample", "--help"});
    ASSERT_EQ(run.status, kExitOk);
    for (const char* part : {"--engine NAME", "gzdoom (GZDoom 4), zdoom2 (ZDoom 2.x), woof", "--codepage N",
                             "\"Light blue\"", "highlighted", "--scale N", "gzdoom\tU+0410\t0x41\t17"}) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
    }
    // The general help must list the command too, not only its own help page.
    EXPECT_NE(runCli({"--help"}).out.find("morvane-cli sample FILE.fon2 --engine"), std::string::npos);
}

#ifndef _WIN32
// The printed lines as "glyph@x" in ENGINES.md's notation ("–" for none), one
// engine's characters, space-separated.
std::string placements(const std::string& printed, const std::string& engine) {
    std::string found;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t a = line.find('\t');
        const std::size_t b = line.find('\t', a + 1);
        const std::size_t c = line.find('\t', b + 1);
        if (line.substr(0, a) != engine) {
            continue;
        }
        const std::string glyph = line.substr(b + 1, c - b - 1);
        found += (found.empty() ? "" : " ") + (glyph == "none" ? std::string("–") : glyph.substr(2)) + "@" +
                 line.substr(c + 1);
    }
    return found;
}

// ENGINES.md's worked examples on its fonts, built here with the same face,
// FreeType and settings: ansi lacks '#' and 'q'; ansi-k is ansi with kerning -2.
TEST(SampleCommand, EveryWorkedExampleOfTheBuiltFonts) {
    WorkingFolder folder;
    // The file holds one raw byte a character, not UTF-8: the codes 0x20..0x7E without the two
    // left out, then 0xA8, 0xB8 and 0xC0..0xFF.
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
    // The shared arguments end with --charset, so each font's options have to start with the
    // charset's name.
    const std::vector<std::string> face = {"build", "--face", "DejaVu Sans", "--height", "24", "--charset"};
    const struct {
        const char* file;
        std::vector<std::string> options;
    } fonts[] = {
        {"ru.fon2", {"RUSSIAN_CHARSET"}},
        {"ansi.fon2", {"ANSI_CHARSET", "--chars", "ansi-chars.txt"}},
        {"ansi-k.fon2", {"ANSI_CHARSET", "--chars", "ansi-chars.txt", "--kerning", "-2"}},
    };
    for (const auto& font : fonts) {
        std::vector<std::string> args = face;
        args.insert(args.end(), font.options.begin(), font.options.end());
        args.insert(args.end(), {"--output", font.file});
        ASSERT_EQ(runCli(args).status, kExitOk) << font.file;
    }
    // All positions in the table are sums of glyph widths, so another face or rasteriser version
    // would make many rows fail at once. These two widths are checked first to stop with the
    // actual reason.
    ASSERT_EQ(widthOf(testing::readBack("ansi.fon2"), 'Q'), 18) << "not DejaVu Sans 2.37 under FreeType 2.12.1";
    ASSERT_EQ(widthOf(testing::readBack("ru.fon2"), 0xCB), 17) << "not DejaVu Sans 2.37 under FreeType 2.12.1";
    // The table of worked examples, row by row; "" where it gives no figures.
    const struct {
        const char* font;
        const char* text;
        const char* codePage;  // what ZDoom's and Woof's bytes are in
        const char* gzdoom;
        const char* zdoom2;
        const char* woof;
    } rows[] = {
        {"ansi.fon2", "quiz #1", "1252", "51@0 75@18 69@32 7A@39 20@51 –@59 31@67",
         "51@0 75@18 69@32 7A@39 20@51 –@59 31@59", "–@0 75@12 69@26 7A@33 20@45 –@53 31@65"},
        {"ansi-k.fon2", "quiz #1", "1252", "51@0 75@16 69@28 7A@33 20@43 –@49 31@55",
         "51@0 75@16 69@28 7A@33 20@43 –@49 31@47", "–@0 75@12 69@24 7A@29 20@39 –@45 31@57"},
        {"ru.fon2", "ЁЛКА", "1251", "CB@0 –@17 4B@25 41@40", "A8@0 CB@14 CA@31 C0@47", "–@0 –@12 –@24 –@36"},
        {"ru.fon2", "Привет", "1251", "–@0 50@8 –@22 42@30 45@45 54@59", "CF@0 F0@17 E8@31 E2@46 E5@59 F2@73",
         "–@0 –@12 –@24 –@36 –@48 –@60"},
        {"ansi.fon2", "Çà", "1252", "C7@0 E0@16", "C7@0 E0@16", "–@0 –@12"},
        {"ru.fon2", "Çà", "1252", "C7@0 E0@14", "C7@0 E0@14", "–@0 –@12"},
        {"ansi.fon2", "ЁЛКА", "", "CB@0 –@14 4B@22 41@37", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.font) + " " + row.text);
        // A row without ZDoom figures runs GZDoom alone and passes no code page. The other two
        // engines then print nothing, and placements gives the empty strings that the row holds
        // for them.
        const bool gzdoomOnly = std::string(row.zdoom2).empty();
        std::vector<std::string> args = {"sample", row.font, "--engine", gzdoomOnly ? "gzdoom" : "all",
                                         "--text", row.text, "--png", "row.png"};
        if (!gzdoomOnly) {
            args.insert(args.end(), {"--codepage", row.codePage});
        }
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(placements(run.out, "gzdoom"), row.gzdoom);
        EXPECT_EQ(placements(run.out, "zdoom2"), row.zdoom2);
        EXPECT_EQ(placements(run.out, "woof"), row.woof);
    }
    // The first row's lines in full, and ZDoom's width measure that counts 'q' as 0.
    const CliRun quiz = runCli({"sample", "ansi.fon2", "--engine", "zdoom2", "--text", "q#", "--png", "q.png"});
    // 'q' is drawn with the 18-wide 'Q', which puts '#' at 18; '#' itself adds nothing. The
    // measure counts both as 0, hence 0 px measured against 18 px drawn.
    EXPECT_EQ(quiz.out, "zdoom2\tU+0071 0x71\t0x51\t0\nzdoom2\tU+0023 0x23\tnone\t18\n");
    EXPECT_NE(quiz.err.find("zdoom2 measures the text 0 px wide but draws it 18 px wide"), std::string::npos)
        << quiz.err;
}
#endif

}  // namespace
}  // namespace morvane
