// Wine draws GDI text with FreeType, so the FreeType surface can be held
// against the GDI surface run under Wine, font by font.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>
#include <string>

#include "glyphs/character_set.h"
#include "glyphs/font_tables.h"
#include "platform/freetype/freetype_text_surface.h"
#include "tests/agreement/agreement_requests.h"

namespace morvane {
namespace {

using agreement::AgreementCase;
using agreement::SurfaceFigures;

// Single quotes make the shell pass a face such as DejaVu Serif as part of one argument. The text
// itself must contain no single quote, which would end the quoting early.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Everything surface_metrics.exe prints for the fonts, by request; empty
// when it fails.
std::map<std::string, SurfaceFigures> wineFigures(const std::vector<AgreementCase>& fonts, std::string* failure) {
    // All fonts go into one command, so the program is started once rather than once per font.
    std::string command = quoted(MORVANE_WINE_RUN) + " " + quoted(MORVANE_SURFACE_METRICS_EXE);
    for (const AgreementCase& font : fonts) {
        command += " " + quoted(agreement::requestArgument(font));
    }
    command += " 2>/dev/null";
    std::map<std::string, SurfaceFigures> figures;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *failure = "cannot start " + command;
        return figures;
    }
    std::string line;
    // c is an int so that a byte of 0xFF is not mistaken for EOF. A line is parsed when its
    // newline arrives; text after the last newline is not used.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        // Lines that do not parse are passed over, so a font lost this way shows up later as a key
        // the tests cannot find. If a request is printed twice, the later line replaces the
        // earlier.
        if (const auto parsed = agreement::parseFigures(line)) {
            figures[parsed->request] = *parsed;
        }
        line.clear();
    }
    // pclose waits for the command and returns its wait status, not the bare exit code. Any value
    // but 0 fills in the failure text, yet the figures read so far are still returned, so callers
    // check the failure first.
    const int status = ::pclose(pipe);
    if (status != 0) {
        *failure = command + " ended with status " + std::to_string(status);
    }
    return figures;
}

// What the FreeType surface measures and builds for the font.
std::optional<SurfaceFigures> nativeFigures(const AgreementCase& font, std::string* error) {
    const auto surface = openFreeTypeSurface(font.request, error);
    if (!surface) {
        return std::nullopt;
    }
    // GDI's CP_SYMBOL is 42; the surface says 0 for the symbol mapping.
    const std::uint32_t codePage = surface->codePage() == 0 ? 42 : surface->codePage();
    // The braces fill face, character set and code page in that order. They describe the font the
    // surface really opened, which may differ from the request.
    return agreement::measureSurface(*surface, font, {surface->familyName(), surface->charset(), codePage});
}

// Looks only for the program, so a missing build skips the tests, while a build that cannot be run
// makes them fail.
bool haveWindowsBuild() { return std::filesystem::exists(MORVANE_SURFACE_METRICS_EXE); }

std::string characterName(std::uint8_t code) {
    char text[16];
    // The range starts at 0x21, so a space is shown as 0x20 rather than as a blank between quotes.
    // 0x41 gives 'A' in quotes and 0xE9 gives 0xE9.
    if (code >= 0x21 && code <= 0x7E) {
        std::snprintf(text, sizeof(text), "'%c'", code);
    } else {
        std::snprintf(text, sizeof(text), "0x%02X", code);
    }
    return text;
}

// Compares 24 fonts: two faces, three heights, two weights, upright and italic. A failed ASSERT
// ends the whole test, while a failed EXPECT lets the remaining characters and fonts be reported
// as well.
TEST(SurfaceAgreement, FreeTypeMeasuresAsGdiUnderWine) {
    if (!haveWindowsBuild()) {
        GTEST_SKIP() << "no Windows build: " << MORVANE_SURFACE_METRICS_EXE
                     << " is missing; build the win64 tree (or set MORVANE_WIN64_BUILD_DIR) to compare";
    }
    const auto fonts = agreement::agreementCases(agreement::agreementRequests());
    std::string failure;
    const auto wine = wineFigures(fonts, &failure);
    // Checked before any font, so a run that broke off is reported as such and not as missing
    // figures.
    ASSERT_TRUE(failure.empty()) << failure;
    const std::string& characters = defaultCharacterSet();
    std::printf("%-26s %9s %9s %7s %7s %s\n", "request", "line n/w", "ave n/w", "widths", "glyphs",
                "differing widths (code native/wine); differing glyphs");
    int totalEqual = 0;
    int totalCount = 0;
    int totalSameGlyphs = 0;
    for (const AgreementCase& font : fonts) {
        const FontRequest& request = font.request;
        const std::string key = agreement::requestArgument(font);
        SCOPED_TRACE(key);
        const auto found = wine.find(key);
        ASSERT_NE(found, wine.end()) << "surface_metrics printed nothing for it";
        const SurfaceFigures& gdi = found->second;
        // Widths of a substituted face would say nothing about the surfaces, so the face is
        // settled before they are compared.
        ASSERT_EQ(gdi.face, request.faceName) << "Wine picked another face";
        // The loop below indexes the widths by character position, which needs one entry for each
        // character.
        ASSERT_EQ(gdi.widths.size(), characters.size());
        std::string error;
        const auto measured = nativeFigures(font, &error);
        ASSERT_TRUE(measured) << error;
        const SurfaceFigures& native = *measured;

        EXPECT_EQ(native.lineHeight, gdi.lineHeight);
        // Only zero against non-zero matters, as glyphWidth also uses the italic value just as a
        // flag.
        EXPECT_EQ(native.italic != 0, gdi.italic != 0);
        int equal = 0;
        std::string differing;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            // Built glyph widths are compared, not the raw measurements. An italic character
            // measured at 10 with an average width of 7 counts as 18, so in an italic font a
            // difference in the average shifts every character.
            const int difference = native.glyphWidth(i) - gdi.glyphWidth(i);
            if (difference == 0) {
                ++equal;
                continue;
            }
            // One pixel of difference passes here but still counts against the share of equal
            // widths required below.
            EXPECT_LE(std::abs(difference), 1) << characterName(static_cast<std::uint8_t>(characters[i]));
            differing += " " + characterName(static_cast<std::uint8_t>(characters[i])) + " " +
                         std::to_string(native.glyphWidth(i)) + "/" + std::to_string(gdi.glyphWidth(i));
        }
        // Pixels are only reported: Wine's rasterising may change with its version.
        int sameGlyphs = 0;
        std::string differingGlyphs;
        // Either list may be empty when no font was built, so the loop stops at the shorter one.
        for (std::size_t i = 0; i < native.glyphHashes.size() && i < gdi.glyphHashes.size(); ++i) {
            if (native.glyphHashes[i] == gdi.glyphHashes[i]) {
                ++sameGlyphs;
            } else {
                differingGlyphs += " " + characterName(static_cast<std::uint8_t>(characters[i]));
            }
        }
        totalSameGlyphs += sameGlyphs;
        // Glyphs are also reported out of the number of characters, so one that was not built
        // lowers the figure instead of vanishing from it.
        const int count = static_cast<int>(characters.size());
        // At least 95 % of the characters exactly: 153 of 161.
        EXPECT_GE(equal * 100, count * 95) << equal << " of " << count << " widths equal";
        totalEqual += equal;
        totalCount += count;
        std::printf("%-26s %4d/%-4d %4d/%-4d %3d/%3d %3d/%3d%s;%s\n", key.c_str(), native.lineHeight, gdi.lineHeight,
                    native.aveCharWidth, gdi.aveCharWidth, equal, count, sameGlyphs, count, differing.c_str(),
                    differingGlyphs.c_str());
    }
    // The percentage one character stands for, used for widths and glyphs alike; the test for 0
    // avoids a division by zero.
    const double share = totalCount == 0 ? 0.0 : 100.0 / totalCount;
    std::printf("widths equal overall: %d of %d (%.2f %%); glyphs identical pixel for pixel: %d of %d (%.2f %%)\n",
                totalEqual, totalCount, totalEqual * share, totalSameGlyphs, totalCount, totalSameGlyphs * share);
}

// The heights of the code-page table: the smallest, either sign, the sizes
// where hinting changes most from pixel to pixel, and large ones.
const std::int32_t kCodePageHeights[] = {-1, 1, 7, 12, 13, 14, 15, 16, 17, 24, 48, 100};

// Every entry of the code-page list with a sans, a serif and a monospace
// face, as the Create button asks for them, all 255 bytes each.
std::vector<AgreementCase> codePageCases() {
    std::vector<AgreementCase> cases;
    for (const char* face : {"DejaVu Sans", "Liberation Serif", "Liberation Mono"}) {
        for (const auto& [name, charset] : makeCharsetTable().listing()) {
            // Three faces at twelve heights make 36 fonts for each entry of the list.
            for (std::int32_t height : kCodePageHeights) {
                // Only face, height and character set are replaced; the other fields stay as
                // createActionRequest sets them.
                FontRequest request = createActionRequest();
                request.faceName = face;
                request.height = height;
                request.charset = static_cast<std::uint32_t>(charset);
                cases.push_back(AgreementCase{request, true});
            }
        }
    }
    return cases;
}

// Looks the list up backwards, from value to name, and returns the first match. A value that is
// not listed comes back as its number, so the output still identifies it.
std::string charsetName(std::uint32_t charset) {
    for (const auto& [name, value] : makeCharsetTable().listing()) {
        if (static_cast<std::uint32_t>(value) == charset) {
            return name;
        }
    }
    return std::to_string(charset);
}

// Which face and code page a font is drawn with, its line height and the
// width of every byte must be GDI's; the pixels of at least 99.9 % of the
// glyphs too. Prints one line a font, and the fonts whose glyphs differ.
TEST(SurfaceAgreement, EveryCodePageOfTheListDrawsAsGdiUnderWine) {
    if (!haveWindowsBuild()) {
        GTEST_SKIP() << "no Windows build: " << MORVANE_SURFACE_METRICS_EXE << " is missing";
    }
    const auto fonts = codePageCases();
    std::string failure;
    const auto wine = wineFigures(fonts, &failure);
    ASSERT_TRUE(failure.empty()) << failure;
    std::printf("%-44s %-18s %-9s %9s %7s %s\n", "font", "face n/w", "cp n/w", "line n/w", "glyphs",
                "differing glyphs");
    int glyphs = 0;
    int sameGlyphs = 0;
    for (const AgreementCase& font : fonts) {
        const std::string key = agreement::requestArgument(font);
        SCOPED_TRACE(key);
        const auto found = wine.find(key);
        ASSERT_NE(found, wine.end()) << "surface_metrics printed nothing for it";
        const SurfaceFigures& gdi = found->second;
        std::string error;
        const auto measured = nativeFigures(font, &error);
        ASSERT_TRUE(measured) << error;
        const SurfaceFigures& native = *measured;
        // The two surfaces are compared with each other, not with the requested face: a substitute
        // is accepted as long as both choose the same one.
        EXPECT_EQ(native.face, gdi.face);
        // Compared by name, so a mismatch is reported in readable form.
        EXPECT_EQ(charsetName(native.charset), charsetName(gdi.charset));
        EXPECT_EQ(native.codePage, gdi.codePage);
        EXPECT_EQ(native.lineHeight, gdi.lineHeight);
        // Stops the test before the loop below could index past the shorter list.
        ASSERT_EQ(native.widths.size(), gdi.widths.size());
        const std::string& bytes = font.characters();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Exact for every byte, without the one pixel the first test allows.
            EXPECT_EQ(native.glyphWidth(i), gdi.glyphWidth(i)) << characterName(static_cast<std::uint8_t>(bytes[i]));
        }
        int same = 0;
        std::string differing;
        for (std::size_t i = 0; i < native.glyphHashes.size() && i < gdi.glyphHashes.size(); ++i) {
            if (native.glyphHashes[i] == gdi.glyphHashes[i]) {
                ++same;
            } else {
                differing += " " + characterName(static_cast<std::uint8_t>(bytes[i]));
            }
        }
        // Counts every byte, not just the hashes compared, so a font for which no glyphs were
        // built pulls the overall share down.
        glyphs += static_cast<int>(bytes.size());
        sameGlyphs += same;
        const std::string name = font.request.faceName + " " + charsetName(font.request.charset) + " " +
                                 std::to_string(font.request.height);
        // The face is printed once when both surfaces agree, otherwise as native/Wine.
        std::printf("%-44s %-18s %4u/%-4u %4d/%-4d %3d/%3zu%s\n", name.c_str(),
                    (native.face == gdi.face ? native.face : native.face + "/" + gdi.face).c_str(), native.codePage,
                    gdi.codePage, native.lineHeight, gdi.lineHeight, same, bytes.size(), differing.c_str());
    }
    const double percent = glyphs == 0 ? 0.0 : 100.0 * sameGlyphs / glyphs;
    std::printf("glyphs identical pixel for pixel: %d of %d (%.3f %%)\n", sameGlyphs, glyphs, percent);
    // Whole-number products avoid rounding at the limit: of 10000 glyphs, 9990 must match, so 10
    // may differ. With a 32-bit int the products hold up to about 2.1 million glyphs.
    EXPECT_GE(sameGlyphs * 1000, glyphs * 999) << sameGlyphs << " of " << glyphs << " glyphs identical";
}

}  // namespace
}  // namespace morvane
