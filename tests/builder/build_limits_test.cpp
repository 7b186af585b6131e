#include <algorithm>
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "builder/build_limits.h"

namespace morvane {
namespace {

// Cells of 9 x 9 but for one character; nothing drawn. Counts how often each
// byte is measured.
class CellSurface final : public TextSurface {
public:
    SurfaceMetrics surfaceMetrics{0, 0};
    std::uint8_t oddOne = 'D';
    Rect oddCell{};
    std::array<int, 256> measured{};

    SurfaceMetrics metrics() const override { return surfaceMetrics; }
    char32_t characterOfByte(std::uint8_t byte) const override { return byte; }
    Rect measureCharacter(char32_t ch) override {
        ++measured[ch & 0xFF];
        return ch == oddOne ? oddCell : Rect{0, 0, 9, 9};
    }
    void drawCharacter(char32_t, const Rect&) override {}
    void fillBlack(const Rect&) override {}
    ColorRef pixel(std::int32_t, std::int32_t) const override { return 0; }
};

const std::string kCharacters = "ABCDEFGHIJ";
constexpr std::uint64_t kHuge = std::uint64_t{1} << 40;

struct RefusalCase {
    const char* name;
    Rect oddCell;              // for 'D'
    std::int32_t italicWidth;  // tmAveCharWidth of an italic font, else 0
    std::uint64_t budget;
    std::string problem;  // empty: fits
};

const RefusalCase kRefusals[] = {
    {"fits", {0, 0, 9, 9}, 0, kHuge, ""},
    {"ten glyphs of 10 x 10, budget reached exactly", {0, 0, 9, 9}, 0, 1000, ""},
    {"over the budget by a byte", {0, 0, 9, 9}, 0, 999, "the glyphs would need more than 0 MiB"},
    {"one glyph past 256 MiB", {0, 0, 60000, 60000}, 0, kGlyphByteBudget, "the glyphs would need more than 256 MiB"},
    {"no rows", {0, 0, 9, -1}, 0, kHuge, "a glyph has no pixels"},
    {"no columns", {0, 0, -1, 9}, 0, kHuge, "a glyph has no pixels"},
    {"highest", {0, 0, 9, 65534}, 0, kHuge, ""},
    {"too high", {0, 0, 9, 65535}, 0, kHuge, "the font is higher than 65535 pixels"},
    {"widest", {0, 0, 65534, 9}, 0, kHuge, ""},
    {"too wide", {0, 0, 65535, 9}, 0, kHuge, "a glyph is wider than 65535 pixels"},
    {"too wide with the italic overhang", {0, 0, 65000, 9}, 535, kHuge, "a glyph is wider than 65535 pixels"},
};

// With bounds (here the largest cell of each case) the answers stay those of
// measuring every character: bounds that do not prove the glyphs fit leave it
// to measuring, in the same order. Bounds say nothing of a cell with no
// columns; the writer refuses its empty glyph after the build.
TEST(BuildSizeCheck, RefusesWhatFon2CannotHoldWhetherOrNotBoundsAreKnown) {
    for (const bool withBounds : {false, true}) {
        for (const RefusalCase& c : kRefusals) {
            if (withBounds && (c.oddCell.right < 0 || c.oddCell.bottom < 0)) {
                continue;
            }
            CellSurface surface;
            surface.surfaceMetrics = SurfaceMetrics{c.italicWidth != 0 ? 255 : 0, c.italicWidth};
            surface.oddCell = c.oddCell;
            std::optional<CellBounds> bounds;
            if (withBounds) {
                bounds = CellBounds{std::max(c.oddCell.bottom, 9), std::max(c.oddCell.right, 9)};
            }
            const auto refusal = checkBuildSize(surface, kCharacters, bounds, c.budget).refusal;
            EXPECT_EQ(refusal ? describeBuildRefusal(*refusal, c.budget) : "", c.problem) << c.name << (withBounds ? ", with bounds" : "");
        }
    }
}

TEST(BuildSizeCheck, BoundsThatFitSpareMeasuringAndOnlyThose) {
    struct Case {
        const char* name;
        CellBounds bounds;
        std::int32_t italicWidth;
        std::uint64_t budget;
        bool measures;
    };
    const Case cases[] = {
        {"all fit", {9, 9}, 0, 1000, false},
        {"the widest would pass the budget", {9, 10}, 0, 1000, true},
        {"too high", {65535, 9}, 0, kHuge, true},
        {"no rows", {-1, 9}, 0, kHuge, true},
        {"the italic overhang too wide", {9, 65000}, 535, kHuge, true},
        {"the italic overhang fits", {9, 65000}, 534, kHuge, false},
    };
    for (const Case& c : cases) {
        CellSurface surface;
        surface.surfaceMetrics = SurfaceMetrics{c.italicWidth != 0 ? 255 : 0, c.italicWidth};
        surface.oddCell = Rect{0, 0, 9, 9};
        EXPECT_EQ(checkBuildSize(surface, kCharacters, c.bounds, c.budget).refusal, std::nullopt) << c.name;
        for (char ch : kCharacters) {
            EXPECT_EQ(surface.measured[static_cast<std::uint8_t>(ch)], c.measures ? 1 : 0) << c.name << " " << ch;
        }
    }
}

}  // namespace
}  // namespace morvane
