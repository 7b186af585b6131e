/*
 * Builds fonts through a SizeCheckedSurface laid over a fake text surface and checks which cells
 * are refused, with what message, and how many glyph bytes the font holds. Nine characters share a
 * 10 x 10 cell and 'D' has a cell of its own, so a refusal falls either at the fourth character or
 * at the last. The fake counts its measurements, which shows where measuring stopped.
 */
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "cli/size_checked_surface.h"
#include "fon2/fon2_writer.h"
#include "glyphs/font_builder.h"

namespace morvane {
namespace {

// Cells of any size, nothing drawn; counts how often each byte is measured.
class CellSurface final : public TextSurface {
public:
    SurfaceMetrics surfaceMetrics{0, 0};
    Rect cell{0, 0, 9, 9};
    std::uint8_t oddOne = 0;  // measures as oddCell
    Rect oddCell{};
    std::array<int, 256> measured{};  // the builder measures each character once; so must the checks

    SurfaceMetrics metrics() const override { return surfaceMetrics; }
    Rect measureCharacter(std::uint8_t ch) override {
        ++measured[ch];
        return ch == oddOne ? oddCell : cell;
    }
    void drawCharacter(std::uint8_t, const Rect&) override {}
    void fillBlack(const Rect&) override {}
    ColorRef pixel(std::int32_t x, std::int32_t y) const override {
        return x < 0 || y < 0 || x >= kSize || y >= kSize ? kInvalidColor : 0;
    }
};

// One byte a pixel. The cast comes before the product, since 60000 x 60000 is more than a signed
// 32-bit number holds.
std::uint64_t glyphBytes(const GlyphFont& font) {
    std::uint64_t bytes = 0;
    for (const Glyph& glyph : font.glyphs) {
        bytes += static_cast<std::uint64_t>(glyph.height) * glyph.width;
    }
    return bytes;
}

TEST(SizeCheckedSurface, RefusesWhatFon2CannotHoldAndStaysWithinTheBudget) {
    const std::string characters = "ABCDEFGHIJ";
    struct Case {
        const char* name;
        Rect oddCell;             // for 'D'
        std::int32_t italicWidth; // tmAveCharWidth of an italic font, else 0
        std::uint64_t budget;
        std::string problem;      // empty: built
        char lastMeasured;        // measured once each up to here, never after
    };
    // Corners are inclusive: {0, 0, 9, 9} is 10 x 10, a bottom of -1 gives no rows, and 65534
    // gives 65535 rows, the most accepted. The italic case has 65001 columns and 535 of overhang,
    // together 65536. With a budget of 999, nine glyphs take 900 bytes and 'J' would make it 1000;
    // 999 bytes show as 0 MiB.
    const Case cases[] = {
        {"fits", {0, 0, 9, 9}, 0, std::uint64_t{1} << 20, "", 'J'},
        {"ten glyphs of 10 x 10, budget reached exactly", {0, 0, 9, 9}, 0, 1000, "", 'J'},
        {"no rows", {0, 0, 9, -1}, 0, 1000, describeFon2Error(Fon2Error::emptyGlyph), 'D'},
        {"no columns", {0, 0, -1, 9}, 0, 1000, describeFon2Error(Fon2Error::emptyGlyph), 'D'},
        {"too high", {0, 0, 9, 65535}, 0, std::uint64_t{1} << 40, describeFon2Error(Fon2Error::heightTooLarge), 'D'},
        {"highest", {0, 0, 9, 65534}, 0, std::uint64_t{1} << 40, "", 'J'},
        {"too wide", {0, 0, 65535, 9}, 0, std::uint64_t{1} << 40, describeFon2Error(Fon2Error::widthTooLarge), 'D'},
        {"too wide with the italic overhang", {0, 0, 65000, 9}, 535, std::uint64_t{1} << 40,
         describeFon2Error(Fon2Error::widthTooLarge), 'D'},
        {"over the budget", {0, 0, 9, 9}, 0, 999, "the glyphs would need more than 0 MiB", 'J'},
        {"one large glyph over the budget", {0, 0, 60000, 60000}, 0, std::uint64_t{256} << 20,
         "the glyphs would need more than 256 MiB", 'D'},
    };
    for (const Case& c : cases) {
        CellSurface surface;
        surface.surfaceMetrics = SurfaceMetrics{c.italicWidth != 0 ? 255 : 0, c.italicWidth};
        surface.oddOne = 'D';
        surface.oddCell = c.oddCell;
        SizeCheckedSurface checked(surface, c.budget);
        const auto font = buildFont(checked, nullptr, characters, 0);
        // A refusal still yields a font; only problem() tells of it, so it has to be asked.
        ASSERT_TRUE(font.has_value()) << c.name;
        EXPECT_EQ(checked.problem().value_or(""), c.problem) << c.name;
        EXPECT_LE(glyphBytes(*font), c.budget) << c.name << ": the glyphs kept stay within the budget";
        // Once each, and none after a refusal.
        const std::size_t lastMeasured = characters.find(c.lastMeasured);
        for (std::size_t i = 0; i < characters.size(); ++i) {
            EXPECT_EQ(surface.measured[static_cast<std::uint8_t>(characters[i])], i <= lastMeasured ? 1 : 0)
                << c.name << " " << characters[i];
        }
    }
}

}  // namespace
}  // namespace morvane
