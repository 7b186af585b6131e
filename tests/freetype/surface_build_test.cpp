// The font builder over the FreeType surface: the promises of a build with real fonts.
#include <gtest/gtest.h>

#include "builder/build_limits.h"
#include "builder/build_limits.h"

#include "fon2/fon2_reader.h"
#include "fon2/fon2_writer.h"
#include "glyphs/character_set.h"
#include "builder/font_builder.h"
#include "tests/fon2/fon2_test_support.h"
#include "tests/freetype/freetype_test_support.h"

namespace morvane {
namespace {

using testing::faceRequest;
using testing::mustOpen;

// EXPECT_NE does not end the test, and a reference must refer to something, so a missing code
// falls back to the first glyph after the failure is recorded. In a font without glyphs, at(0)
// throws instead.
const Glyph& glyphOf(const GlyphFont& font, std::uint8_t code) {
    const Glyph* glyph = glyphOfByte(font, code);
    EXPECT_NE(glyph, nullptr) << int{code};
    return glyph != nullptr ? *glyph : font.glyphs.at(0);
}

// SetUp opens the surface and builds the font afresh for each test. The surface is kept beside the
// font so that tests can hold the glyphs against the measurements they were built from. A failed
// assertion in SetUp keeps the test body from running, so the bodies use both members without
// checking them.
class StartupBuild : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = mustOpen(startupFontRequest());
        ASSERT_NE(surface_, nullptr);
        auto font = buildFont(*surface_, nullptr, defaultCharacterSet(), 0);
        ASSERT_TRUE(font.has_value());
        font_ = std::move(*font);
    }

    std::unique_ptr<FreeTypeTextSurface> surface_;
    GlyphFont font_;
};

TEST_F(StartupBuild, GivesEveryCharacterOneHeight) {
    ASSERT_EQ(font_.glyphs.size(), 161u);
    for (std::size_t i = 0; i < font_.glyphs.size(); ++i) {
        const Glyph& glyph = font_.glyphs[i];
        // Glyphs are expected in the order of the character set, so index i names the same
        // character on both sides.
        EXPECT_EQ(glyph.byte, static_cast<std::uint8_t>(defaultCharacterSet()[i]));
        EXPECT_EQ(glyph.character, surface_->characterOfByte(*glyph.byte));
        EXPECT_EQ(glyph.height, surface_->lineHeight() + 1) << int{*glyph.byte};
        // The cell is one column wider and one row higher than the measured text, as the
        // straightforward build also makes it: a measured right edge of 13 gives a width of 14.
        EXPECT_EQ(glyph.width, surface_->measureCharacter(glyph.character).right + 1) << int{*glyph.byte};
        EXPECT_TRUE(heldPartValid(glyph)) << int{*glyph.byte};
        EXPECT_EQ(wholePixels(glyph).size(), static_cast<std::size_t>(glyph.width * glyph.height));
    }
}

TEST_F(StartupBuild, HoldsOnlyTheShadesOfTheGreyInk) {
    bool fullInk = false;
    for (const Glyph& glyph : font_.glyphs) {
        for (std::uint8_t value : wholePixels(glyph)) {
            // Index 0 is the empty cell and ink takes 83 to 111, with 83 for full ink. A blank
            // build would pass this check on zeros alone, which is why fullInk must also be found.
            EXPECT_TRUE(value == 0 || (value >= 83 && value <= 111)) << int{*glyph.byte} << ": " << int{value};
            fullInk = fullInk || value == 83;
        }
    }
    EXPECT_TRUE(fullInk) << "fully inked pixels read 224, index 83";
}

TEST_F(StartupBuild, SpaceIsEmptyAndAdvanceWide) {
    const Glyph& space = glyphOf(font_, ' ');
    // The width includes one added column, so an advance of zero would still give 1; only a larger
    // value shows that the space advances.
    EXPECT_GT(space.width, 1);
    EXPECT_EQ(space.width, surface_->measureCharacter(surface_->characterOfByte(' ')).right + 1);
    for (std::uint8_t value : wholePixels(space)) {
        EXPECT_EQ(value, 0);
    }
}

TEST_F(StartupBuild, AmpersandIsDrawnNotTakenForAPrefix) {
    const Glyph& ampersand = glyphOf(font_, '&');
    std::int32_t inked = 0;
    for (std::uint8_t value : wholePixels(ampersand)) {
        inked += value != 0 ? 1 : 0;
    }
    // Read as a prefix, a lone "&" would leave its cell blank; the margin of 20 asks for a real
    // shape, not a few stray pixels.
    EXPECT_GT(inked, 20);
}

TEST_F(StartupBuild, CyrillicBytesDrawLatinLettersUnderTheAnsiCodePage) {
    // The start-up font asks for ANSI_CHARSET: 0xC0 is A grave here, not Cyrillic A.
    EXPECT_TRUE(surface_->hasCharacter(surface_->characterOfByte(0xC0)));
    // The accent sits above the letter and leaves the advance alone, so A grave is as wide as "A".
    EXPECT_EQ(glyphOf(font_, 0xC0).width, glyphOf(font_, 'A').width);
}

TEST_F(StartupBuild, ItsFon2BytesReadBack) {
    // Checked before writing, so a font the format cannot hold fails here with the writer's own
    // reason and not later as a read error.
    ASSERT_EQ(fon2Problem(font_), std::nullopt);
    std::string reason;
    const auto read = readFon2(fon2Bytes(font_), kGlyphByteBudget, &reason);
    ASSERT_TRUE(read.has_value()) << reason;
    EXPECT_EQ(read->height, surface_->lineHeight() + 1);
    // Codes 0x20 to 0xFF span 224 places while the font has 161 glyphs, so the size check below
    // also shows that the 63 codes between without a glyph do not come back as glyphs.
    EXPECT_EQ(read->fon2->firstCode, 0x20);
    EXPECT_EQ(read->fon2->lastCode, 0xFF);
    EXPECT_EQ(read->kerning, 0);
    ASSERT_EQ(read->glyphs.size(), font_.glyphs.size());
    for (std::size_t i = 0; i < read->glyphs.size(); ++i) {
        EXPECT_EQ(read->glyphs[i].byte, font_.glyphs[i].byte);
        EXPECT_EQ(read->glyphs[i].width, font_.glyphs[i].width);
        EXPECT_EQ(wholePixels(read->glyphs[i]), wholePixels(font_.glyphs[i])) << i;
    }
}

TEST(SurfaceBuild, ItalicWidensEveryGlyphByTheAverageWidth) {
    // The upright pass is the control: with a measured 14 and an average width of 10, the cell is
    // 15 wide upright and 25 italic.
    for (std::uint32_t italic : {0u, 1u}) {
        const auto surface = mustOpen(faceRequest("Liberation Serif", 24, 400, italic));
        ASSERT_NE(surface, nullptr);
        const SurfaceMetrics metrics = surface->metrics();
        EXPECT_EQ(metrics.tmItalic != 0, italic != 0);
        const auto font = buildFont(*surface, nullptr, "AWfj&", 0);
        ASSERT_TRUE(font.has_value());
        for (const Glyph& glyph : font->glyphs) {
            const std::int32_t measured = surface->measureCharacter(glyph.character).right;
            EXPECT_EQ(glyph.width, measured + (italic != 0 ? metrics.tmAveCharWidth : 0) + 1) << int{*glyph.byte};
        }
    }
}

// The surface starts at 100 x 100 and grows to the cell: the rows past it hold ink.
TEST(SurfaceBuild, RowsPastTheFirstSurfaceOfATallFontAreDrawn) {
    const auto surface = mustOpen(faceRequest("DejaVu Serif", 120));
    ASSERT_NE(surface, nullptr);
    const auto font = buildFont(*surface, nullptr, "Wgj|", 0);
    ASSERT_TRUE(font.has_value());
    std::int32_t inkedPastRow99 = 0;
    for (const Glyph& glyph : font->glyphs) {
        // The requested 120 rows plus the added one.
        ASSERT_EQ(glyph.height, 121);
        const std::vector<std::uint8_t> pixels = wholePixels(glyph);
        // A surface 100 rows high ends at row 99, so row 100 is the first that needs growth.
        // Pixels lie row after row without padding: in a cell 50 wide, row 100 starts at index
        // 5000.
        for (std::int32_t row = 100; row < glyph.height; ++row) {
            for (std::int32_t column = 0; column < glyph.width; ++column) {
                inkedPastRow99 += pixels[static_cast<std::size_t>(row * glyph.width + column)] != 0 ? 1 : 0;
            }
        }
    }
    // "g", "j" and "|" reach down into the descent.
    EXPECT_GT(inkedPastRow99, 0);
}

// The surface honours every height; the build step refuses one whose glyphs
// FON2 cannot hold before drawing anything, and builds a large one it can.
TEST(SurfaceBuild, HugeHeightIsRefusedAndALargeOneBuilds) {
    // The largest 32-bit signed height; adding even one row to it would overflow. Opening must
    // still succeed, and only checkBuildSize is asked, so nothing is drawn at this size.
    const auto huge = mustOpen(faceRequest("DejaVu Serif", 2147483647));
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(checkBuildSize(*huge, "Wi", std::nullopt).refusal, BuildRefusal::heightTooLarge);

    const auto large = mustOpen(faceRequest("DejaVu Serif", 2000));
    ASSERT_NE(large, nullptr);
    const auto font = buildFont(*large, nullptr, "i", 0);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->glyphs[0].height, 2001);
}

}  // namespace
}  // namespace morvane
