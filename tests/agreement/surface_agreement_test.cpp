// Wine draws GDI text with FreeType, so the FreeType surface can be held
// against the GDI surface run under Wine, font by font.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "glyphs/character_set.h"
#include "platform/freetype/freetype_text_surface.h"
#include "tests/agreement/agreement_requests.h"

namespace morvane {
namespace {

using agreement::SurfaceFigures;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Everything surface_metrics.exe prints, by request; empty when it fails.
std::map<std::string, SurfaceFigures> wineFigures(std::string* failure) {
    std::string command = quoted(MORVANE_WINE_RUN) + " " + quoted(MORVANE_SURFACE_METRICS_EXE);
    for (const FontRequest& request : agreement::agreementRequests()) {
        command += " " + quoted(agreement::requestArgument(request));
    }
    command += " 2>/dev/null";
    std::map<std::string, SurfaceFigures> figures;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *failure = "cannot start " + command;
        return figures;
    }
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (const auto parsed = agreement::parseFigures(line)) {
            figures[parsed->request] = *parsed;
        }
        line.clear();
    }
    const int status = ::pclose(pipe);
    if (status != 0) {
        *failure = command + " ended with status " + std::to_string(status);
    }
    return figures;
}

std::string characterName(std::uint8_t code) {
    char text[16];
    if (code >= 0x21 && code <= 0x7E) {
        std::snprintf(text, sizeof(text), "'%c'", code);
    } else {
        std::snprintf(text, sizeof(text), "0x%02X", code);
    }
    return text;
}

TEST(SurfaceAgreement, FreeTypeMeasuresAsGdiUnderWine) {
    if (!std::filesystem::exists(MORVANE_SURFACE_METRICS_EXE)) {
        GTEST_SKIP() << "no Windows build: " << MORVANE_SURFACE_METRICS_EXE
                     << " is missing; build the win64 tree (or set MORVANE_WIN64_BUILD_DIR) to compare";
    }
    std::string failure;
    const auto wine = wineFigures(&failure);
    ASSERT_TRUE(failure.empty()) << failure;
    const std::string& characters = defaultCharacterSet();
    std::printf("%-26s %9s %9s %7s %7s %s\n", "request", "line n/w", "ave n/w", "widths", "glyphs",
                "differing widths (code native/wine); differing glyphs");
    int totalEqual = 0;
    int totalCount = 0;
    int totalSameGlyphs = 0;
    for (const FontRequest& request : agreement::agreementRequests()) {
        const std::string key = agreement::requestArgument(request);
        SCOPED_TRACE(key);
        const auto found = wine.find(key);
        ASSERT_NE(found, wine.end()) << "surface_metrics printed nothing for it";
        const SurfaceFigures& gdi = found->second;
        ASSERT_EQ(gdi.face, request.faceName) << "Wine picked another face";
        ASSERT_EQ(gdi.widths.size(), characters.size());
        std::string error;
        const auto surface = openFreeTypeSurface(request, &error);
        ASSERT_NE(surface, nullptr) << error;
        const SurfaceFigures native = agreement::measureSurface(*surface, request, request.faceName);

        EXPECT_EQ(native.lineHeight, gdi.lineHeight);
        EXPECT_EQ(native.italic != 0, gdi.italic != 0);
        int equal = 0;
        std::string differing;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const int difference = native.glyphWidth(i) - gdi.glyphWidth(i);
            if (difference == 0) {
                ++equal;
                continue;
            }
            EXPECT_LE(std::abs(difference), 1) << characterName(static_cast<std::uint8_t>(characters[i]));
            differing += " " + characterName(static_cast<std::uint8_t>(characters[i])) + " " +
                         std::to_string(native.glyphWidth(i)) + "/" + std::to_string(gdi.glyphWidth(i));
        }
        // Pixels are only reported: Wine's rasterising may change with its version.
        int sameGlyphs = 0;
        std::string differingGlyphs;
        for (std::size_t i = 0; i < native.glyphHashes.size() && i < gdi.glyphHashes.size(); ++i) {
            if (native.glyphHashes[i] == gdi.glyphHashes[i]) {
                ++sameGlyphs;
            } else {
                differingGlyphs += " " + characterName(static_cast<std::uint8_t>(characters[i]));
            }
        }
        totalSameGlyphs += sameGlyphs;
        const int count = static_cast<int>(characters.size());
        // At least 95 % of the characters exactly: 153 of 161.
        EXPECT_GE(equal * 100, count * 95) << equal << " of " << count << " widths equal";
        totalEqual += equal;
        totalCount += count;
        std::printf("%-26s %4d/%-4d %4d/%-4d %3d/%3d %3d/%3d%s;%s\n", key.c_str(), native.lineHeight, gdi.lineHeight,
                    native.aveCharWidth, gdi.aveCharWidth, equal, count, sameGlyphs, count, differing.c_str(),
                    differingGlyphs.c_str());
    }
    const double share = totalCount == 0 ? 0.0 : 100.0 / totalCount;
    std::printf("widths equal overall: %d of %d (%.2f %%); glyphs identical pixel for pixel: %d of %d (%.2f %%)\n",
                totalEqual, totalCount, totalEqual * share, totalSameGlyphs, totalCount, totalSameGlyphs * share);
}

}  // namespace
}  // namespace morvane
