// Folder fonts of characters beyond one code page: one PNG per character the
// face has, found by GZDoom's look-up with no fallback, and the same pixels
// as the code-page builds give the characters they share.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "common/text.h"
#include "folderfont/folder_font.h"
#include "platform/font_surface.h"
#include "tests/png/palette_png_reading.h"

namespace morvane {
namespace {

using testing::CliRun;
using testing::readPalettePng;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

// Latin-1, Latin Extended-A, Greek and Cyrillic.
constexpr const char* kRanges = "U+0020-U+007E,U+00A0-U+017F,U+0370-U+03FF,U+0400-U+04FF";
constexpr const char* kFilters =
    "Threshold low 3 high 27\n"
    "Border 0 0 0 0 0  0 -3 -3 -3 0  0 -3 -3 0  0 -3 -3 -3 0  0 0 0 0 0  when upper char\n";

const std::vector<std::string> kFace = {"build", "--face", "DejaVu Sans", "--height", "20", "--filters", "filters.txt"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The code points of a font folder's glyphs, as the engines read the file names.
std::set<char32_t> glyphsOfFolder(const std::string& folder) {
    std::set<char32_t> glyphs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != kFontInfName) {
            if (const auto codePoint = glyphCodePointOfName(name)) {
                glyphs.insert(*codePoint);
            }
        }
    }
    return glyphs;
}

std::vector<char32_t> rangesCharacters() {
    std::vector<char32_t> characters;
    for (const auto& [from, to] : std::vector<std::pair<char32_t, char32_t>>{
             {0x20, 0x7E}, {0xA0, 0x17F}, {0x370, 0x3FF}, {0x400, 0x4FF}}) {
        for (char32_t c = from; c <= to; ++c) {
            characters.push_back(c);
        }
    }
    return characters;
}

class UnicodeFolderFont : public ::testing::Test {
protected:
    void SetUp() override {
        writeText("filters.txt", kFilters);
        run_ = runCli(with(kFace, {"--ranges", kRanges, "--folder-font", "unicode"}));
        ASSERT_EQ(run_.status, kExitOk) << run_.err;
        glyphs_ = glyphsOfFolder("unicode");
    }

    WorkingFolder folder_;
    CliRun run_;
    std::set<char32_t> glyphs_;
};

TEST_F(UnicodeFolderFont, HoldsOnePngPerCharacterTheFaceHas) {
    FontRequest request = createActionRequest();
    request.faceName = "DejaVu Sans";
    request.height = 20;
    std::string error;
    const auto opened = openFontSurface(request, &error);
    ASSERT_NE(opened, nullptr) << error;
    std::set<char32_t> expected;
    std::vector<std::string> lacking;
    for (const char32_t c : rangesCharacters()) {
        if (opened->surface().hasCharacter(c)) {
            expected.insert(c);
        } else {
            lacking.push_back(codePointLabel(c));
        }
    }
    EXPECT_EQ(glyphs_, expected);
    EXPECT_GT(expected.size(), 650u);
    // The characters left out are named, never drawn as the face's box.
    ASSERT_FALSE(lacking.empty());
    for (const std::string& label : lacking) {
        EXPECT_NE(run_.err.find(" " + label), std::string::npos) << label;
    }
    EXPECT_NE(run_.err.find("left out:"), std::string::npos) << run_.err;
    EXPECT_FALSE(std::filesystem::exists("dbigfont.fon2"));
}

// GZDoom draws a character of its text from the glyph its code point names,
// and falls back (other case, look-alikes, accents stripped) only when the
// font has none: every character of these texts has its own.
TEST_F(UnicodeFolderFont, GzdoomDrawsMixedTextsWithoutFallback) {
    const char* texts[] = {
        "Zażółć gęślą jaźń",                      // Polish
        "Příliš žluťoučký kůň úpěl ďábelské ódy",  // Czech
        "Щастям б'єш жук їх глицю в фон й ґедзь",  // Ukrainian
        "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία",      // Greek
        "Über Ærø, Œuvre — «ÀÉÎÕÜ» ¿Qué? ¡Sí!",
        "Ąą Ξξ Жж Ŋŋ Ёё Ωω Ğğ Ůů Ґґ ß ÿ",          // the scripts mixed
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto characters = utf8Characters(text);
        ASSERT_TRUE(characters.has_value());
        for (const char32_t c : *characters) {
            // "—" (U+2014) lies outside the ranges: the one character the engine falls back for.
            if (c != 0x2014) {
                EXPECT_EQ(glyphs_.count(c), 1u) << codePointLabel(c);
            }
        }
    }
}

TEST_F(UnicodeFolderFont, SharesThePixelsOfTheCodePageBuildsForTheirCharacters) {
    std::string allCodes;
    for (int c = 1; c <= 255; ++c) {
        allCodes.push_back(static_cast<char>(c));
    }
    writeText("all-codes.txt", allCodes);
    std::size_t compared = 0;
    for (const char* charset : {"ANSI_CHARSET", "EASTEUROPE_CHARSET", "GREEK_CHARSET", "RUSSIAN_CHARSET"}) {
        SCOPED_TRACE(charset);
        const std::string folder = std::string("cp-") + charset;
        const CliRun run =
            runCli(with(kFace, {"--charset", charset, "--chars", "all-codes.txt", "--folder-font", folder}));
        ASSERT_EQ(run.status, kExitOk) << run.err;
        for (const char32_t c : glyphsOfFolder(folder)) {
            if (glyphs_.count(c) == 0) {
                continue;
            }
            const std::string name = glyphFileName(c);
            const auto fromCodePage = readPalettePng(folder + "/" + name);
            const auto fromUnicode = readPalettePng("unicode/" + name);
            ASSERT_TRUE(fromCodePage.decoded && fromUnicode.decoded) << name;
            EXPECT_EQ(fromUnicode.width, fromCodePage.width) << name;
            EXPECT_EQ(fromUnicode.height, fromCodePage.height) << name;
            EXPECT_EQ(fromUnicode.indices, fromCodePage.indices) << name;
            EXPECT_EQ(fromUnicode.palette, fromCodePage.palette) << name;
            ++compared;
        }
    }
    EXPECT_GT(compared, 500u);
}

// "in" selects a character beyond the code page by its own code point; the
// letter conditions hold for ASCII letters only.
TEST_F(UnicodeFolderFont, FilterConditionsSelectCharactersBeyondTheCodePage) {
    writeText("in.txt", "Threshold low 3 high 27\nThreshold low 20 when in \"Ąж\"\n");
    const CliRun run = runCli({"build", "--face", "DejaVu Sans", "--height", "20", "--filters", "in.txt", "--ranges",
                               kRanges, "--folder-font", "selected"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    for (const char32_t c : {U'\u0104', U'\u0436', U'\u0105', U'\u0416', U'A'}) {
        const std::string name = glyphFileName(c);
        const bool selected = c == U'\u0104' || c == U'\u0436';
        // The base build's second Threshold applies to upper-case ASCII letters only: 'A' differs there.
        EXPECT_EQ(readPalettePng("selected/" + name).indices != readPalettePng("unicode/" + name).indices,
                  selected || c == U'A')
            << name;
    }
}

}  // namespace
}  // namespace morvane
