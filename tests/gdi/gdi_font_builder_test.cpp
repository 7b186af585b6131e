// The builder's promises held against real GDI text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "builder/build_limits.h"
#include "fon2/fon2_reader.h"
#include "fon2/fon2_writer.h"
#include "glyphs/character_set.h"
#include "builder/font_builder.h"
#include "platform/gdi/gdi_text_surface.h"
#include "tests/fon2/fon2_test_support.h"
#include "tests/win32/gdi_objects.h"

namespace morvane {
namespace {

using test::makeFont;
using test::ScreenDc;

// A built font beside GDI's own measurements from the same device context. Entry i of extents
// belongs to character i of the set, so comparing it with glyph i relies on the builder keeping
// that order. The optional is empty when the build gave no font.
struct Build {
    std::optional<GlyphFont> font;
    TEXTMETRICW tm{};
    std::vector<int> extents;  // GetTextExtentPoint32A of each character
};

// Locals are destroyed in reverse order, so the surface goes before the font and the screen
// context it was made from. The returned Build holds values only and outlives all three.
Build buildWith(const FontRequest& request, const std::string& characters = defaultCharacterSet()) {
    ScreenDc screen;
    const auto font = makeFont(request);
    GdiTextSurface surface(screen.get(), font.get());
    Build build;
    ::GetTextMetricsW(surface.dc(), &build.tm);
    // Measured one byte at a time, so no neighbouring character can affect an extent and there is
    // one entry for each byte.
    for (char ch : characters) {
        SIZE extent{};
        ::GetTextExtentPoint32A(surface.dc(), &ch, 1, &extent);
        build.extents.push_back(extent.cx);
    }
    build.font = buildFont(surface, nullptr, characters, 0);
    return build;
}

bool hasInk(const Glyph& glyph) {
    const std::vector<std::uint8_t> pixels = wholePixels(glyph);
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t b) { return b != 0; });
}

// The build is made once for the whole suite and shared, so tests must only read it; one that
// changed it would affect those run after it. font() dereferences the optional without a check and
// so needs a build that succeeded.
class StartupBuild : public ::testing::Test {
protected:
    static void SetUpTestSuite() { build_ = new Build(buildWith(startupFontRequest())); }
    static void TearDownTestSuite() {
        delete build_;
        build_ = nullptr;
    }
    static const GlyphFont& font() { return *build_->font; }
    static Build* build_;
};
Build* StartupBuild::build_ = nullptr;

TEST_F(StartupBuild, GivesTheDefaultSetInOneHeight) {
    ASSERT_TRUE(build_->font.has_value());
    ASSERT_EQ(font().glyphs.size(), 161u);
    // Besides the contents, this settles the glyph order that the lookups in extents below depend
    // on.
    EXPECT_EQ(testing::bytesOf(font()), defaultCharacterSet());
    EXPECT_EQ(static_cast<std::uint8_t>(testing::bytesOf(font()).front()), 0x20);
    EXPECT_EQ(static_cast<std::uint8_t>(testing::bytesOf(font()).back()), 0xFF);
    // The metrics start zeroed, so a failed GetTextMetricsW would leave 0 here and be caught
    // before the heights are compared.
    EXPECT_GT(build_->tm.tmHeight, 20);
    for (std::size_t i = 0; i < font().glyphs.size(); ++i) {
        const Glyph& glyph = font().glyphs[i];
        EXPECT_EQ(glyph.byte, static_cast<std::uint8_t>(testing::bytesOf(font())[i]));
        EXPECT_EQ(glyph.height, build_->tm.tmHeight + 1) << int(*glyph.byte);
        EXPECT_EQ(glyph.width, build_->extents[i] + 1) << int(*glyph.byte);
        ASSERT_EQ(wholePixels(glyph).size(), static_cast<std::size_t>(glyph.width * glyph.height));
    }
}

// inked counts glyphs and full counts pixels. Both are needed because a blank build holds only
// zeros, which the range check accepts.
TEST_F(StartupBuild, WithoutFiltersHoldsNoIndexBelow83) {
    int inked = 0;
    int full = 0;
    for (const Glyph& glyph : font().glyphs) {
        inked += hasInk(glyph) ? 1 : 0;
        for (std::uint8_t b : wholePixels(glyph)) {
            EXPECT_TRUE(b == 0 || (b >= 83 && b <= 111)) << int(*glyph.byte) << ": " << int(b);
            full += b == 83 ? 1 : 0;
        }
    }
    EXPECT_EQ(inked, 160);  // all but the space
    EXPECT_GT(full, 1000);  // the 224 grey of fully covered pixels
}

TEST_F(StartupBuild, SpaceIsEmptyAndOneWiderThanItsAdvance) {
    const Glyph& space = font().glyphs.front();
    ASSERT_EQ(space.byte, ' ');
    EXPECT_FALSE(hasInk(space));
    ABC abc{};
    ScreenDc screen;
    const auto gdiFont = makeFont(startupFontRequest());
    GdiTextSurface surface(screen.get(), gdiFont.get());
    ASSERT_TRUE(::GetCharABCWidthsA(surface.dc(), ' ', ' ', &abc));
    // A, B and C widths add up to the advance. abcA and abcC may be negative while abcB is
    // unsigned; without the cast the sum would be unsigned, and a negative total would wrap to a
    // huge number and pass.
    EXPECT_GT(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, 0);
    EXPECT_EQ(space.width, abc.abcA + static_cast<int>(abc.abcB) + abc.abcC + 1);
}

TEST_F(StartupBuild, AmpersandIsDrawnAsItself) {
    const Glyph* ampersandGlyph = glyphOfByte(font(), '&');
    ASSERT_NE(ampersandGlyph, nullptr);
    const Glyph& built = *ampersandGlyph;
    ASSERT_TRUE(hasInk(built));
    // The same byte put down by ExtTextOutA, which knows no prefixes.
    ScreenDc screen;
    const auto gdiFont = makeFont(startupFontRequest());
    GdiTextSurface reference(screen.get(), gdiFont.get());
    const char ampersand = '&';
    ASSERT_TRUE(::ExtTextOutA(reference.dc(), 1, 1, 0, nullptr, &ampersand, 1, nullptr));
    // The reference text was put at (1, 1), where the builder's glyphs are expected too, and is
    // read over the same cell size, so a shift of one pixel would show as a difference.
    Glyph expected = glyphFromPixels(reference, Rect{0, 0, built.width, built.height});
    // Pixels read from a surface are shades, while the built glyph already holds indices; both
    // must be in one form before they are compared.
    shadesToIndices(expected);
    EXPECT_EQ(wholePixels(built), wholePixels(expected));
}

// Ink a glyph leaves in row 0 or column 0, outside the filled area, must not
// reach the glyphs after it: each glyph is the one a build of it alone gives.
TEST_F(StartupBuild, NoGlyphCarriesInkOfTheOneBefore) {
    ScreenDc screen;
    const auto gdiFont = makeFont(startupFontRequest());
    int inkInColumnZero = 0;
    for (const Glyph& glyph : font().glyphs) {
        // A new surface for each glyph: on a reused one, the reference itself could carry ink from
        // the glyph before and agree with a faulty build.
        GdiTextSurface fresh(screen.get(), gdiFont.get());
        const auto alone = buildFont(fresh, nullptr, std::string(1, static_cast<char>(*glyph.byte)), 0);
        ASSERT_TRUE(alone.has_value());
        EXPECT_EQ(wholePixels(glyph), wholePixels(alone->glyphs.front())) << int(*glyph.byte);
        const std::vector<std::uint8_t> pixels = wholePixels(alone->glyphs.front());
        for (std::int32_t r = 0; r < glyph.height; ++r) {
            // Index r * width is column 0 of row r.
            inkInColumnZero += pixels[static_cast<std::size_t>(r * glyph.width)] != 0 ? 1 : 0;
        }
    }
    // "_" reaches left of its cell in this font, so the case is real.
    EXPECT_GT(inkInColumnZero, 0);
}

TEST(GdiFontBuild, ItalicWidensEveryGlyphByTheAverageWidth) {
    FontRequest request = startupFontRequest();
    request.italic = 1;
    const Build build = buildWith(request);
    ASSERT_TRUE(build.font.has_value());
    // Were the face not reported as italic, or its average width zero, there would be no widening
    // and the test would say nothing about it.
    ASSERT_NE(build.tm.tmItalic, 0);
    ASSERT_GT(build.tm.tmAveCharWidth, 0);
    int inkInWidening = 0;
    for (std::size_t i = 0; i < build.font->glyphs.size(); ++i) {
        const Glyph& glyph = build.font->glyphs[i];
        EXPECT_EQ(glyph.width, build.extents[i] + build.tm.tmAveCharWidth + 1) << int(*glyph.byte);
        const std::vector<std::uint8_t> pixels = wholePixels(glyph);
        for (std::int32_t r = 0; r < glyph.height; ++r) {
            // Starts at the first column an upright cell would not have. With an extent of 10 and
            // an average width of 8 the cell is 19 wide, and columns 11 to 18 are searched.
            for (std::int32_t c = build.extents[i] + 1; c < glyph.width; ++c) {
                inkInWidening += pixels[static_cast<std::size_t>(r * glyph.width + c)] != 0 ? 1 : 0;
            }
        }
    }
    // Slanted strokes do reach past the advance width.
    EXPECT_GT(inkInWidening, 0);
}

// The surface starts at 100 x 100 and grows to the cell: glyphs past it are whole.
TEST(GdiFontBuild, RowsAndColumnsPastTheFirstSurfaceAreDrawn) {
    FontRequest request = startupFontRequest();
    request.height = 120;
    request.width = 90;  // wide enough for "W" to pass column 100
    const Build build = buildWith(request, "W|");
    ASSERT_TRUE(build.font.has_value());
    // Wine's mapper gives 119 for a cell of 120; either way it passes row 100.
    ASSERT_GE(build.tm.tmHeight, 110);
    std::int32_t inkedPastColumn99 = 0;
    std::int32_t inkedPastRow99 = 0;
    for (const Glyph& glyph : build.font->glyphs) {
        ASSERT_EQ(glyph.height, build.tm.tmHeight + 1);
        const std::vector<std::uint8_t> pixels = wholePixels(glyph);
        for (std::int32_t r = 0; r < glyph.height; ++r) {
            for (std::int32_t c = 0; c < glyph.width; ++c) {
                const bool inked = pixels[static_cast<std::size_t>(r * glyph.width + c)] != 0;
                // Columns and rows are counted apart, since growth in one direction could work
                // without the other. A pixel past both limits counts in both.
                inkedPastColumn99 += inked && c >= 100 ? 1 : 0;
                inkedPastRow99 += inked && r >= 100 ? 1 : 0;
            }
        }
    }
    // Glyphs come in the order of the characters given, so the front one is "W".
    EXPECT_GT(build.font->glyphs.front().width, 100);  // "W"
    EXPECT_GT(inkedPastColumn99, 0);
    // "|" reaches down into the descent, past row 99.
    EXPECT_GT(inkedPastRow99, 0);
}

TEST(GdiFontBuild, WritesAFon2FileThatReadsBack) {
    const Build build = buildWith(startupFontRequest());
    ASSERT_TRUE(build.font.has_value());
    // Nothing is written until the font is known to fit the format, so a failure further down lies
    // in the writing or the reading.
    ASSERT_EQ(fon2Problem(*build.font), std::nullopt);
    std::string readError;
    const auto file = readFon2(fon2Bytes(*build.font), kGlyphByteBudget, &readError);
    ASSERT_TRUE(file.has_value()) << readError;
    // The file states one height for the whole font, so the first glyph's height can stand for all
    // of them.
    EXPECT_EQ(file->height, build.font->glyphs.front().height);
    EXPECT_EQ(file->fon2->firstCode, 0x20);
    EXPECT_EQ(file->fon2->lastCode, 0xFF);
    ASSERT_EQ(file->glyphs.size(), 161u);
    for (std::size_t i = 0; i < file->glyphs.size(); ++i) {
        EXPECT_EQ(file->glyphs[i].byte, build.font->glyphs[i].byte);
        // wholePixels lays out the full cell on both sides, so the comparison does not depend on
        // which part of a glyph the builder or the reader holds.
        EXPECT_EQ(wholePixels(file->glyphs[i]), wholePixels(build.font->glyphs[i])) << i;
    }
}

}  // namespace
}  // namespace morvane
