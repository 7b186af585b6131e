/*
 * Tests the build command from its arguments to the bytes of the FON2 file. Some tests build the
 * same font directly on a font surface and compare whole files; others read the written font back
 * and compare it with a baseline made without the option or filter under test. Further tests cover
 * filter files, height limits, error messages and statuses, read-only outputs, notes and warnings.
 * They run in a working folder that starts empty, because a chars.txt or an old dbigfont.fon2
 * there would change what a build does or what a check sees.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "cli/build_settings.h"
#include "platform/font_surface.h"
#include "cli_test_support.h"
#include "engines/engine.h"
#include "filters/border_filter.h"
#include "filters/threshold_filter.h"
#include "fon2/fon2_writer.h"
#include "glyphs/character_set.h"
#include "builder/font_builder.h"

namespace morvane {
namespace {

using testing::CliRun;
using testing::glyphOf;
using testing::readBack;
using testing::readBytes;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

// Names the face, so that comparisons with and without an option differ in that option alone.
const std::vector<std::string> kBaseline = {"build", "--face", "Liberation Sans"};

// Takes args by value, so adding to it leaves kBaseline unchanged for the next caller.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Counts the pixels that are not zero, whatever their level. It serves as a rough measure of how
// heavy a font looks, so a bolder weight should raise it.
std::uint64_t inkedPixels(const GlyphFont& font) {
    std::uint64_t inked = 0;
    for (const Glyph& glyph : font.glyphs) {
        const std::vector<std::uint8_t> pixels = wholePixels(glyph);
        inked += static_cast<std::uint64_t>(std::count_if(pixels.begin(), pixels.end(),
                                                          [](std::uint8_t v) { return v != 0; }));
    }
    return inked;
}

// Compares the height, the codes and the pixels, in glyph order. Kerning and header flags are left
// out on purpose of comparison: the kerning test needs two fonts that differ there to count as the
// same.
bool sameGlyphs(const GlyphFont& a, const GlyphFont& b) {
    if (a.glyphs.size() != b.glyphs.size() || a.height != b.height) {
        return false;
    }
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
        if (a.glyphs[i].byte != b.glyphs[i].byte || wholePixels(a.glyphs[i]) != wholePixels(b.glyphs[i])) {
            return false;
        }
    }
    return true;
}

// The expected font is built without the command: the start-up request opens the surface, with no
// filters and a kerning of 0. If a default of build drifts from the start-up request in a way that
// changes the font, the bytes differ.
TEST(BuildCommand, DefaultsMakeTheProgramsStartUpFontOnTheSameSurface) {
    WorkingFolder folder;
    const CliRun run = runCli({"build"});
    ASSERT_EQ(run.status, kExitOk) << run.err;

    std::string error;
    const auto opened = openFontSurface(startupFontRequest(), &error);
    ASSERT_NE(opened, nullptr) << error;
    const auto startup = buildFont(opened->surface(), nullptr, loadCharacterSet(), 0);
    ASSERT_TRUE(startup);
    const std::vector<std::uint8_t> expected = fon2Bytes(*startup);
    const std::vector<std::uint8_t> written = readBytes("dbigfont.fon2");
    // A FON2 header of 12 bytes, then one width of two bytes for each code from 0x20 to 0xFF: 12 +
    // 2 * 224 = 460. Codes without a glyph have a width entry too, which is why 224 is used here
    // and not the 161 glyphs.
    const std::size_t headerAndWidths = 12 + 2 * 224;
    // Keeps the std::equal below from reading past the end of a file that is too short.
    ASSERT_GE(written.size(), headerAndWidths);
    // Compared apart from the whole file, so a failure tells whether the header and widths differ
    // or only the data after them.
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + headerAndWidths, written.begin()));
    EXPECT_EQ(written, expected);

    const GlyphFont font = readBack("dbigfont.fon2");
    EXPECT_EQ(font.fon2->firstCode, 0x20);
    EXPECT_EQ(font.fon2->lastCode, 0xFF);
    EXPECT_EQ(font.glyphs.size(), 161u);
    EXPECT_NE(run.out.find("dbigfont.fon2: 161 characters, height " + std::to_string(font.height) + ", " +
                           std::to_string(written.size()) + " bytes"),
              std::string::npos)
        << run.out;
}

TEST(BuildCommand, AChartsTxtInTheWorkingFolderIsTheDefaultCharacterSet) {
    WorkingFolder folder;
    // Seven bytes but four different characters: x, y, z and the line break. The line break counts
    // as a character, which makes it the first code, and the repeated z adds no glyph.
    writeText("chars.txt", "zyx\nzz");
    ASSERT_EQ(runCli({"build"}).status, kExitOk);
    const GlyphFont font = readBack("dbigfont.fon2");
    EXPECT_EQ(font.fon2->firstCode, '\n');
    EXPECT_EQ(font.fon2->lastCode, 'z');
    EXPECT_EQ(font.glyphs.size(), 4u);
}

// One option and what it must change. The check gets the baseline font and the font built with
// args added, so it can compare the two or look at the new one alone.
struct OptionCase {
    const char* name;
    std::vector<std::string> args;
    std::function<void(const GlyphFont& baseline, const GlyphFont& font)> check;
    // The file to read back; only the case for --output needs another name.
    const char* output = "dbigfont.fon2";
};

TEST(BuildCommand, EachOptionChangesTheWrittenFileAsItShould) {
    WorkingFolder folder;
    ASSERT_EQ(runCli(kBaseline).status, kExitOk);
    const GlyphFont baseline = readBack("dbigfont.fon2");
    // A cell of about 24 pixels plus the row before it.
    ASSERT_GE(baseline.height, 23);
    ASSERT_LE(baseline.height, 26);
    // Written in reverse order: the check for --chars expects A as the first glyph, so glyphs must
    // come in code order and not in the order of the file.
    writeText("ab.txt", "BA");

    // A positive height is that of the cell and a negative one that of the em, so -40 must give a
    // taller font than 40 does. The lighter weight may equal the baseline, as a face need not have
    // a lighter cut. For --kerning=65537 only the low 16 bits are kept: 65536 + 1 leaves 1.
    const OptionCase cases[] = {
        {"cell height", {"--height", "40"}, [](const GlyphFont&, const GlyphFont& f) {
             EXPECT_GE(f.height, 39);
             EXPECT_LE(f.height, 42);
         }},
        {"em height", {"--height=-40"}, [](const GlyphFont&, const GlyphFont& f) { EXPECT_GT(f.height, 43); }},
        {"weight",
         {"--weight", "Bold (700)"},
         [](const GlyphFont& b, const GlyphFont& f) { EXPECT_GT(inkedPixels(f), inkedPixels(b) * 11 / 10); }},
        {"weight number",
         {"--weight", "100"},
         [](const GlyphFont& b, const GlyphFont& f) { EXPECT_LE(inkedPixels(f), inkedPixels(b)); }},
        {"italic",
         {"--italic"},
         [](const GlyphFont& b, const GlyphFont& f) { EXPECT_GT(widthOf(f, 'A'), widthOf(b, 'A')); }},
        {"charset",
         {"--charset", "RUSSIAN_CHARSET"},
         [](const GlyphFont& b, const GlyphFont& f) {
             EXPECT_NE(wholePixels(*glyphOf(f, 0xC6)), wholePixels(*glyphOf(b, 0xC6)));  // Ж, not Æ
             // A is the same byte in both code pages, so it must not change. That shows the
             // charset moved the upper codes and did not switch to another face.
             EXPECT_EQ(wholePixels(*glyphOf(f, 'A')), wholePixels(*glyphOf(b, 'A')));
         }},
        {"kerning",
         {"--kerning", "-2"},
         [](const GlyphFont& b, const GlyphFont& f) {
             // The kerning goes into the header with its flag set, while the glyphs stay as they
             // were.
             EXPECT_EQ(f.fon2->flags, 1);
             EXPECT_EQ(f.kerning, -2);
             EXPECT_TRUE(sameGlyphs(b, f));
         }},
        {"kerning low bits", {"--kerning=65537"}, [](const GlyphFont&, const GlyphFont& f) { EXPECT_EQ(f.kerning, 1); }},
        {"chars",
         {"--chars", "ab.txt"},
         [](const GlyphFont& b, const GlyphFont& f) {
             EXPECT_EQ(f.fon2->firstCode, 'A');
             EXPECT_EQ(f.fon2->lastCode, 'B');
             // An ASSERT inside a check leaves only that lambda. The loop goes on with the next
             // case.
             ASSERT_EQ(f.glyphs.size(), 2u);
             EXPECT_EQ(wholePixels(f.glyphs[0]), wholePixels(*glyphOf(b, 'A')));
         }},
        {"output",
         {"--output", "other.fon2"},
         [](const GlyphFont& b, const GlyphFont& f) { EXPECT_TRUE(sameGlyphs(b, f)); },
         "other.fon2"},
#ifdef _WIN32
        {"codepage",  // GDI reads ANSI_CHARSET text in the system's code page
         {"--codepage", "1251"},
         [](const GlyphFont& b, const GlyphFont& f) { EXPECT_TRUE(sameGlyphs(b, f)); }},
#else
        {"codepage",
         {"--codepage", "1251"},
         [](const GlyphFont& b, const GlyphFont& f) {
             EXPECT_NE(wholePixels(*glyphOf(f, 0xC6)), wholePixels(*glyphOf(b, 0xC6)));
         }},
#endif
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes sure that the font read back was written by this case and is not left from the one
        // before.
        std::filesystem::remove("dbigfont.fon2");
        const CliRun run = runCli(with(kBaseline, c.args));
        ASSERT_EQ(run.status, kExitOk) << run.err;
        c.check(baseline, readBack(c.output));
    }
}

TEST(BuildCommand, ThreeFontOptionsTogetherAgreeWithTheirRequestOnTheSurface) {
    WorkingFolder folder;
    const CliRun run = runCli(with(kBaseline, {"--height", "30", "--italic", "--charset", "204"}));
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // Spells out the full request that the command should make. Weight, precision and quality were
    // not given on the command line, so this also pins their defaults.
    FontRequest request;
    request.faceName = "Liberation Sans";
    request.height = 30;
    request.weight = 500;
    request.italic = 1;
    request.charset = kRussianCharset;
    request.outPrecision = kOutTtPrecis;
    request.quality = kProofQuality;
    const auto opened = openFontSurface(request, nullptr);
    ASSERT_NE(opened, nullptr);
    // The folder has no chars.txt, so the command falls back to this same built-in set.
    const auto expected = buildFont(opened->surface(), nullptr, defaultCharacterSet(), 0);
    ASSERT_TRUE(expected);
    EXPECT_EQ(readBytes("dbigfont.fon2"), fon2Bytes(*expected));
}

TEST(BuildCommand, FontFileIsUsedDirectly) {
    WorkingFolder folder;
#ifdef _WIN32
    // The family is installed already, so it is named.
    const CliRun run = runCli({"build", "--font-file", testing::kDejaVuSansFile, "--face", "DejaVu Sans"});
#else
    // No face is given, so the family name expected in the output has to come from the font file
    // itself.
    const CliRun run = runCli({"build", "--font-file", testing::kDejaVuSansFile, "--height", "20"});
#endif
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("DejaVu Sans"), std::string::npos) << run.out;
    EXPECT_EQ(readBack("dbigfont.fon2").glyphs.size(), 161u);
}

// Works out the expected pixels of each glyph from the unfiltered font and compares the whole
// font, so a filter that touches one glyph too many fails as surely as one that misses its own.
TEST(BuildCommand, AFilterFileChangesExactlyTheSelectedGlyphs) {
    WorkingFolder folder;
    ASSERT_EQ(runCli(kBaseline).status, kExitOk);
    const GlyphFont plain = readBack("dbigfont.fon2");
    writeText("filters.txt",
              "# erase A and B, lighten the outline of C and of the digits 1 3 5 7 9\n"
              "Threshold low 31 when in \"AB\"\n"
              "Border 10 10 10 10 10  10 10 10 10 10  10 10 10 10  10 10 10 10 10  10 10 10 10 10 when in \"C\"\n"
              "Border 0 0 0 0 0  0 0 4 0 0  0 0 0 0  0 0 0 0 0  0 0 0 0 0 when odd dight\n");
    const CliRun run = runCli(with(kBaseline, {"--filters", "filters.txt"}));
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const GlyphFont filtered = readBack("dbigfont.fon2");

    BorderFilter outline;
    for (auto& row : outline.kernel) {
        row.fill(10.0f);
    }
    BorderFilter above;
    // The third number in the second group of the Border line, the 4, is row 1, column 2 of the
    // kernel.
    above.kernel[1][2] = 4.0f;
    ASSERT_EQ(filtered.glyphs.size(), plain.glyphs.size());
    for (std::size_t i = 0; i < plain.glyphs.size(); ++i) {
        const Glyph& before = plain.glyphs[i];
        // A copy to filter by hand. It gets the height of the font to go with the full pixel grid
        // from wholePixels, and the original in plain stays unchanged.
        Glyph expected{before.character, before.byte, plain.height, before.width, wholePixels(before)};
        const std::uint8_t code = *before.byte;
        if (code == 'A' || code == 'B') {
            // Threshold low 31 takes in the highest level, 31, so the whole glyph becomes zero.
            std::fill(expected.pixels.begin(), expected.pixels.end(), 0);
        } else if (code == 'C') {
            outline.apply(expected);
            // Guards against an empty test: if the filter changed nothing, the comparison at the
            // end of the loop would pass even when the command ignored the line.
            EXPECT_NE(expected.pixels, wholePixels(before));
        } else if (code >= '1' && code <= '9' && (code & 1) != 0) {
            above.apply(expected);
            EXPECT_NE(expected.pixels, wholePixels(before)) << code;
        }
        EXPECT_EQ(wholePixels(filtered.glyphs[i]), expected.pixels) << "code " << int{code};
    }
}

// The filter file is UTF-8: "Ж" is the byte that draws Ж in the build's code
// page (0xC6 in 1251), not the two bytes an editor saved.
TEST(BuildCommand, AFilterFileNamesCharactersOfTheBuildsCodePage) {
    WorkingFolder folder;
    writeText("filters.txt", "Threshold low 31 when in \"Жё\"\n");
    const std::vector<std::string> russian = with(kBaseline, {"--charset", "RUSSIAN_CHARSET"});
    ASSERT_EQ(runCli(russian).status, kExitOk);
    const GlyphFont plain = readBack("dbigfont.fon2");
    const CliRun run = runCli(with(russian, {"--filters", "filters.txt"}));
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const GlyphFont filtered = readBack("dbigfont.fon2");
    ASSERT_EQ(filtered.glyphs.size(), plain.glyphs.size());
    for (std::size_t i = 0; i < plain.glyphs.size(); ++i) {
        // 0xC6 is Ж and 0xB8 is ё in code page 1251, the two characters that the filter names.
        const bool erased = plain.glyphs[i].byte == 0xC6 || plain.glyphs[i].byte == 0xB8;
        const std::vector<std::uint8_t> pixels = wholePixels(filtered.glyphs[i]);
        ASSERT_FALSE(pixels.empty()) << i;
        // Checks both directions at once: an erased glyph must differ from the plain one, and any
        // other glyph must equal it.
        EXPECT_EQ(pixels == wholePixels(plain.glyphs[i]), !erased) << i;
        if (erased) {
            EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v == 0; }));
        }
    }

    // Under ANSI_CHARSET the same text names a character that code page lacks.
    const CliRun ansi = runCli(with(kBaseline, {"--filters", "filters.txt", "--output", "ansi.fon2"}));
    EXPECT_EQ(ansi.status, kExitFailure);
    // Compares the whole of err, so the message must be the only one, with no warning or second
    // error beside it.
    EXPECT_EQ(ansi.err, "morvane-cli build: filters.txt:1: \"Ж\" (U+0416) is not in code page 1252, which the font is "
                        "drawn with; write its byte as \\xHH\n");
    EXPECT_FALSE(std::filesystem::exists("ansi.fon2"));
}

// One command line that must fail. The message is matched right after the "morvane-cli build: "
// prefix but need not reach the end of the line.
struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
};

// Wrong arguments give kExitUsage; a well-formed request that cannot be carried out gives
// kExitFailure. A height too large for 32 bits is held at 2147483647, the number its message
// shows, while -70000 fits and is reported as given. If the preview cannot be written, the font
// file must not be left behind either.
TEST(BuildCommand, EveryErrorGivesAMessageAStatusAndNoFile) {
    WorkingFolder folder;
    writeText("bad-filters.txt", "Threshold low 3\nThreshold low 40\n");
    // Three NUL bytes: the file can be read and is not empty, yet it gives no character to draw.
    writeText("zeros.txt", std::string(3, '\0'));
    // Taken once, after the inputs are written. Each case must leave exactly this list, so a file
    // left by one case would make the later ones fail too.
    const std::vector<std::string> inputs = folder.files();
    const ErrorCase cases[] = {
        {"unknown option", {"--size", "3"}, kExitUsage, "unknown option --size"},
        {"missing value", {"--output"}, kExitUsage, "--output needs a value"},
        {"missing value before an option", {"--face", "--italic"}, kExitUsage, "--face needs a value"},
        {"operand", {"font.fon2"}, kExitUsage, "unexpected argument \"font.fon2\""},
        {"not a number", {"--height", "2x"}, kExitUsage, "--height: \"2x\" is not a whole number"},
        {"charset out of range", {"--charset", "300"}, kExitUsage, "--charset: 300 is out of range (0..255)"},
        {"weight out of range", {"--weight=-1"}, kExitUsage, "--weight: -1 is out of range (0..1000)"},
        {"codepage out of range", {"--codepage", "70000"}, kExitUsage,
         "--codepage: \"70000\" is not a code page number (1..65535)"},
        {"height beyond FON2", {"--height", "99999999999"}, kExitFailure,
         "--height 2147483647: the font is higher than 65535 pixels"},
        {"height beyond FON2, in 32 bits", {"--height", "-70000"}, kExitFailure,
         "--height -70000: the font is higher than 65535 pixels"},
        {"unreadable chars", {"--chars", "missing.txt"}, kExitFailure, "cannot read the chars file missing.txt: it does not exist"},
        {"chars without a character", {"--chars", "zeros.txt"}, kExitFailure, "zeros.txt holds no character"},
        {"filter line", {"--filters", "bad-filters.txt"}, kExitFailure,
         "bad-filters.txt:2: expected a level 0..31 after \"low\", found \"40\""},
        {"unreadable filters", {"--filters", "none.txt"}, kExitFailure, "cannot read the filter file none.txt: it does not exist"},
        {"unwritable output", {"--output", "no-such-folder/x.fon2"}, kExitFailure,
         "cannot write no-such-folder/x.fon2: its folder no-such-folder does not exist"},
        {"unwritable output with a preview", {"--output", "no-such-folder/x.fon2", "--preview", "p.png"},
         kExitFailure, "cannot write no-such-folder/x.fon2: its folder no-such-folder does not exist"},
        {"unwritable preview", {"--preview", "no-such-folder/x.png"}, kExitFailure,
         "cannot write no-such-folder/x.png: its folder no-such-folder does not exist"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli(with({"build"}, c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find("morvane-cli build: " + std::string(c.message)), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(folder.files(), inputs);
    }
}

// Every height is asked of the font services as it is: what the builder's
// limits allow is built, the rest refused for the limit it passes; the
// heights and messages are the Windows build's.
TEST(BuildCommand, LargeHeightsAreBuiltOrRefusedByTheBuildersLimits) {
    // A fileHeight of 0 marks a refusal, and message is then the reason expected. Otherwise it is
    // the exact height stored in the file.
    struct Case {
        const char* height;
        std::int32_t fileHeight;  // 0: refused
        const char* message;
    };
    // The cell height 3000 gives 3001 because of the extra row before the cell. The em height
    // -3000 gives more, since a cell is taller than its em.
    const Case cases[] = {
        {"3000", 3001, ""},
        {"-3000", 3494, ""},
        {"32767", 0, "the glyphs would need more than 256 MiB"},
        {"-65534", 0, "the font is higher than 65535 pixels"},
    };
    WorkingFolder folder;
    // A single character, so that even a very high font stays small enough to build and each limit
    // is met by one glyph.
    writeText("a.txt", "A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const CliRun run = runCli({"build", "--face", "DejaVu Sans", "--chars", "a.txt", "--height", c.height,
                                   "--output", "large.fon2"});
        if (c.fileHeight == 0) {
            EXPECT_EQ(run.status, kExitFailure);
            EXPECT_NE(run.err.find("morvane-cli build: " + std::string(c.message)), std::string::npos) << run.err;
            EXPECT_FALSE(std::filesystem::exists("large.fon2"));
        } else {
            ASSERT_EQ(run.status, kExitOk) << run.err;
            EXPECT_EQ(readBack("large.fon2").height, c.fileHeight);
            // Clears the way for the refused heights, which check that this file does not exist.
            std::filesystem::remove("large.fon2");
        }
    }
}

TEST(BuildCommand, AReadOnlyOutputIsLeftAsItWas) {
    WorkingFolder folder;
    writeText("dbigfont.fon2", "old");
    // Replaces all permissions, so no write bit from the file's creation remains.
    std::filesystem::permissions("dbigfont.fon2", std::filesystem::perms::owner_read | std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::replace);
    const CliRun run = runCli({"build"});
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_NE(run.err.find("cannot write dbigfont.fon2: the existing file is read-only"), std::string::npos)
        << run.err;
    EXPECT_EQ(readBytes("dbigfont.fon2"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    // The list must hold the old file alone, so no temporary file may be left beside it.
    EXPECT_EQ(folder.files(), std::vector<std::string>{"dbigfont.fon2"});
}

TEST(BuildCommand, NotesSayHowOddValuesWereTaken) {
    WorkingFolder folder;
    // 65537 is 65536 + 1, so its low 16 bits are 1. The name x stands for no file in this folder,
    // so the note is expected even though the chars file cannot be read.
    const CliRun run = runCli(with(kBaseline, {"--kerning", "65537", "--chars", "x"}));
    EXPECT_NE(run.err.find("note: --kerning 65537 keeps its low 16 bits: 1"), std::string::npos) << run.err;
}

TEST(BuildCommand, CharactersTheFaceLacksAreNamedInAWarning) {
    WorkingFolder folder;
    // 0x81 and 0x8D stand for no character in code page 1252.
    writeText("chars.txt", "A\x81" "b\x8D");
    const CliRun run = runCli(kBaseline);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.err.find("has no glyph for 2 characters, drawn as its missing-glyph box: 0x81 0x8D\n"),
              std::string::npos)
        << run.err;
    // Characters that the face lacks still get a glyph, the missing-glyph box, so all four are in
    // the file.
    EXPECT_EQ(readBack("dbigfont.fon2").glyphs.size(), 4u);
    // The same build with characters that the face has must not warn, which shows that the warning
    // depends on the text.
    writeText("chars.txt", "Ab");
    EXPECT_EQ(runCli(kBaseline).err.find("warning"), std::string::npos);
}

}  // namespace
}  // namespace morvane
