/*
 * Draws and measures characters on FreeType text surfaces and checks the metrics, the pixels and
 * the clipping, many of them against the values GDI gives under Wine. Most tests open a surface
 * with mustOpen, draw at kDrawArea, and then read the canvas back with pixel(), or through
 * drawnInk and inkOf, which sum up its ink. A canvas keeps what was drawn on it, so tests that
 * draw repeatedly clear it with fillBlack in between. The later tests compare two surfaces, or two
 * states of one canvas, to cover synthetic styles, partial clearing, glyph reuse and character
 * sets.
 */
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/freetype/freetype_text_surface.h"
#include "tests/freetype/freetype_test_support.h"

namespace morvane {
namespace {

using testing::drawnInk;
using testing::faceRequest;
using testing::inkOf;
using testing::mustOpen;

// Starts one pixel in from the top and left edges, so ink that strays above or left of the cell
// would show in row or column 0. Positions expected in the tests carry this offset of 1.
constexpr Rect kDrawArea{1, 1, TextSurface::kSize, TextSurface::kSize};

// What GDI under Wine reports for these requests (GetTextMetricsW, DrawTextA
// with DT_CALCRECT), read from the font tables alone.
struct MetricsCase {
    const char* face;
    // As in GDI, a positive height asks for a cell height, a negative one for an em height, and 0
    // for the default size. For DejaVu Serif, 24 gives lines of 24 and -24 gives 28, since the
    // cell is taller than the em.
    std::int32_t height;
    std::int32_t weight;
    std::int32_t lineHeight;
    std::int32_t ascent;
    std::int32_t aveCharWidth;
};

TEST(FreeTypeSurface, CellMetricsAreGdis) {
    // The line height may miss a positive request by a pixel: DejaVu Serif gives 11 for 12, and
    // Liberation Serif 25 for 24. These are expected values and not rounding slips to be smoothed
    // out.
    const MetricsCase cases[] = {
        {"DejaVu Serif", 12, 400, 11, 9, 5},       {"DejaVu Serif", 24, 400, 24, 19, 11},
        {"DejaVu Serif", 48, 400, 48, 38, 21},     {"DejaVu Serif", 24, 700, 24, 19, 11},
        {"DejaVu Serif", 60, 400, 59, 47, 26},     {"DejaVu Serif", -24, 400, 28, 22, 12},
        {"DejaVu Serif", 0, 400, 16, 13, 7},       {"Liberation Serif", 12, 400, 12, 10, 6},
        {"Liberation Serif", 24, 400, 25, 20, 12}, {"Liberation Serif", 48, 400, 47, 38, 24},
        {"Liberation Serif", 24, 700, 25, 20, 13}, {"Liberation Serif", -24, 400, 26, 21, 14},
        {"Liberation Serif", 15, 400, 15, 12, 7},
    };
    for (const MetricsCase& c : cases) {
        const auto surface = mustOpen(faceRequest(c.face, c.height, c.weight));
        ASSERT_NE(surface, nullptr);
        const std::string what = std::string(c.face) + " " + std::to_string(c.height) + " " + std::to_string(c.weight);
        EXPECT_EQ(surface->lineHeight(), c.lineHeight) << what;
        EXPECT_EQ(surface->ascent(), c.ascent) << what;
        EXPECT_EQ(surface->metrics().tmAveCharWidth, c.aveCharWidth) << what;
        EXPECT_EQ(surface->metrics().tmItalic, 0) << what;
        EXPECT_EQ(surface->measureCharacter(surface->characterOfByte('x')).bottom, c.lineHeight) << what;
    }
}

TEST(FreeTypeSurface, MeasuringAnswersAdvanceAndLineHeightFromTheOrigin) {
    const auto surface = mustOpen(faceRequest("DejaVu Serif", 24));
    ASSERT_NE(surface, nullptr);
    // An int counter, because a std::uint8_t would wrap from 0xFF to 0 and the loop would not end.
    for (int ch = 0x20; ch <= 0xFF; ++ch) {
        const Rect cell = surface->measureCharacter(surface->characterOfByte(static_cast<std::uint8_t>(ch)));
        EXPECT_EQ(cell.left, 0);
        EXPECT_EQ(cell.top, 0);
        EXPECT_EQ(cell.bottom, 24) << ch;
        EXPECT_GT(cell.right, 0) << ch;
    }
    // A proportional face: "W" is wider than "i".
    EXPECT_GT(surface->measureCharacter(surface->characterOfByte('W')).right, surface->measureCharacter(surface->characterOfByte('i')).right);
}

TEST(FreeTypeSurface, GlyphSitsOnTheBaselineInGreyInk) {
    const auto surface = mustOpen(faceRequest("DejaVu Serif", 24));
    ASSERT_NE(surface, nullptr);
    // The cell starts at row 1, so with the ascent of 19 at this size the baseline is row 20, and
    // the last inked row of a letter standing on it is 19.
    const std::int32_t baseline = 1 + surface->ascent();
    const auto flat = drawnInk(*surface, 'H');
    EXPECT_EQ(flat.bottom, baseline - 1) << "H stands on the baseline";
    EXPECT_GE(flat.top, 1);
    EXPECT_TRUE(flat.allGrey);
    EXPECT_EQ(flat.brightest, 0xE0u) << "full coverage is the text colour";
    const auto descender = drawnInk(*surface, 'g');
    EXPECT_GE(descender.bottom, baseline + 2) << "g reaches below the baseline";
    // The cell covers rows 1 to lineHeight(), so the last row a descender may reach is
    // lineHeight() itself.
    EXPECT_LE(descender.bottom, surface->lineHeight()) << "and stays in the cell";
}

TEST(FreeTypeSurface, OpaqueBackgroundClearsTheCell) {
    const auto surface = mustOpen(faceRequest("DejaVu Serif", 24));
    ASSERT_NE(surface, nullptr);
    surface->drawCharacter(surface->characterOfByte('M'), kDrawArea);
    // Without ink from the M, the check after the space would pass for nothing.
    ASSERT_GT(inkOf(*surface).inked, 0);
    surface->drawCharacter(surface->characterOfByte(' '), kDrawArea);
    // The space clears its own cell and not the M's. M may be wider, so the check stops at the
    // space's advance.
    const Rect space = surface->measureCharacter(surface->characterOfByte(' '));
    for (std::int32_t y = 1; y < 1 + space.bottom; ++y) {
        for (std::int32_t x = 1; x < 1 + space.right; ++x) {
            EXPECT_EQ(surface->pixel(x, y), 0u) << x << "," << y;
        }
    }
}

TEST(FreeTypeSurface, PixelsOutsideTheSurfaceAreInvalid) {
    const auto surface = mustOpen(faceRequest("DejaVu Serif", 24));
    ASSERT_NE(surface, nullptr);
    surface->drawCharacter(surface->characterOfByte('W'), kDrawArea);
    // The canvas runs from 0 to 99 both ways: -1 and 100 are the first points outside, and INT_MIN
    // is as far out as a coordinate can get.
    const std::pair<std::int32_t, std::int32_t> outside[] = {{-1, 0}, {0, -1}, {100, 0}, {0, 100}, {INT_MIN, 5}};
    for (const auto& [x, y] : outside) {
        EXPECT_EQ(surface->pixel(x, y), kInvalidColor) << x << "," << y;
    }
    EXPECT_NE(surface->pixel(99, 99), kInvalidColor);
    surface->fillBlack(Rect{0, 0, 100, 100});
    EXPECT_EQ(inkOf(*surface).inked, 0);
}

TEST(FreeTypeSurface, RowsReadAsPointByPoint) {
    const auto surface = mustOpen(faceRequest("DejaVu Serif", 60));
    ASSERT_NE(surface, nullptr);
    // Starts left of the canvas, so the rows to be compared include a glyph cut by the edge; the g
    // below lies towards the opposite corner.
    surface->drawCharacter(surface->characterOfByte('W'), Rect{-5, 1, 100, 100});
    surface->drawCharacter(surface->characterOfByte('g'), Rect{70, 50, 100, 100});
    // Holds columns -4 to 105, which is 110 pixels; column x is stored at index x + 4.
    std::vector<ColorRef> row(110);
    int differences = 0;
    // Goes two rows past the top and the bottom, where readRow must give the same values as
    // pixel() does off the surface.
    for (std::int32_t y = -2; y < 102; ++y) {
        surface->readRow(y, -4, 106, row.data());
        for (std::int32_t x = -4; x < 106; ++x) {
            differences += row[static_cast<std::size_t>(x + 4)] != surface->pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differences, 0);
    // Two blank canvases would agree as well, so there has to be ink for the comparison to mean
    // anything.
    EXPECT_GT(inkOf(*surface).inked, 0);
}

TEST(FreeTypeSurface, GreyRowsAreThePointsGreysAndBlackOffTheSurface) {
    const auto surface = mustOpen(faceRequest("DejaVu Serif", 60));
    ASSERT_NE(surface, nullptr);
    surface->drawCharacter(surface->characterOfByte('W'), Rect{-5, 1, 100, 100});
    surface->drawCharacter(surface->characterOfByte('g'), Rect{70, 50, 100, 100});
    // Whole rows past both edges, a row inside, rows wholly off to either side.
    const std::pair<std::int32_t, std::int32_t> spans[] = {{-4, 106}, {3, 97}, {-30, -2}, {100, 130}};
    // The longest span is 110 pixels, which leaves room for the marker byte checked behind it.
    std::vector<std::uint8_t> greys(140);
    int differences = 0;
    int inked = 0;
    for (const auto& [left, right] : spans) {
        for (std::int32_t y = -2; y < 102; ++y) {
            // Refilled before each read, so that a byte the call fails to write keeps 0xAB and
            // shows up as a difference.
            std::fill(greys.begin(), greys.end(), std::uint8_t{0xAB});
            ASSERT_TRUE(surface->readGreyRow(y, left, right, greys.data()));
            for (std::int32_t x = left; x < right; ++x) {
                const ColorRef colour = surface->pixel(x, y);
                // Here the two readers part: off the surface pixel() gives kInvalidColor, while a
                // grey row holds 0.
                const ColorRef expected = colour == kInvalidColor ? 0 : colour;
                const std::uint8_t grey = greys[static_cast<std::size_t>(x - left)];
                // Spreads the grey byte over the three colour channels: 0xE0 becomes 0xE0E0E0, the
                // form in which pixel() gives it.
                differences += grey * 0x010101u != expected ? 1 : 0;
                inked += grey != 0 ? 1 : 0;
            }
            EXPECT_EQ(greys[static_cast<std::size_t>(right - left)], 0xAB) << "nothing past the row";
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_GT(inked, 0);
}

TEST(FreeTypeSurface, InkBeyondTheEdgesIsDropped) {
    const auto surface = mustOpen(faceRequest("DejaVu Serif", 48));
    ASSERT_NE(surface, nullptr);
    // The first two places are cut by an edge and the others lie wholly outside. At INT_MAX - 5,
    // adding the width or height of the glyph to the position would overflow an int.
    const Rect places[] = {{90, 80, 100, 100}, {-20, -30, 100, 100}, {500, 500, 600, 600}, {INT_MAX - 5, 1, 0, 0},
                           {1, INT_MAX - 5, 0, 0}, {INT_MIN, INT_MIN, 0, 0}};
    for (const Rect& place : places) {
        surface->fillBlack(Rect{0, 0, 100, 100});
        surface->drawCharacter(surface->characterOfByte('W'), place);
        const auto ink = inkOf(*surface);
        EXPECT_TRUE(ink.allGrey);
        // Picks the places from which no ink can reach the canvas. For the two that are cut by an
        // edge, the loop asks just that the ink be grey.
        if (place.left >= 100 || place.top >= 100 || place.left < -1000 || place.top < -1000) {
            EXPECT_EQ(ink.inked, 0) << place.left << "," << place.top;
        }
    }
    // The last place in the loop left the canvas empty, so the cut glyph is drawn again to show
    // that clipping does not drop it whole.
    surface->fillBlack(Rect{0, 0, 100, 100});
    surface->drawCharacter(surface->characterOfByte('W'), Rect{90, 80, 100, 100});
    EXPECT_GT(inkOf(*surface).inked, 0) << "the part that lies on the surface is drawn";
}

TEST(FreeTypeSurface, TallFontLeavesRowsPastTheSurfaceEmpty) {
    const auto surface = mustOpen(faceRequest("DejaVu Serif", 120));
    ASSERT_NE(surface, nullptr);
    // The line height comes from the font and is not cut down to the 100 rows of the canvas.
    EXPECT_EQ(surface->lineHeight(), 120);
    const auto ink = drawnInk(*surface, 'g');
    EXPECT_GT(ink.inked, 0);
    EXPECT_LE(ink.bottom, 99);
}

// GDI under Wine scales a face to any height; the line heights are Wine's.
TEST(FreeTypeSurface, LargeHeightsAreHonoured) {
    struct Case {
        std::int32_t height;
        std::int32_t lineHeight;
    };
    // The same number with the sign changed gives taller lines, 3493 against 3000, because a
    // negative height sizes the em and not the cell.
    for (const Case c : {Case{3000, 3000}, Case{-3000, 3493}, Case{20000, 20000}}) {
        const auto surface = mustOpen(faceRequest("DejaVu Sans", c.height));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->lineHeight(), c.lineHeight) << c.height;
        EXPECT_EQ(drawnInk(*surface, 'l').inked, 0) << "the l's top lies far below the surface";
    }
}

// Past FreeType's largest em the size stays there, not wrapped; the builder
// refuses such a font for its height.
TEST(FreeTypeSurface, HeightsPastTheLargestEmStopThere) {
    // INT_MIN has no positive counterpart in 32 bits, so a plain change of sign would overflow;
    // INT_MIN + 1 is the lowest height that can be negated.
    for (std::int32_t height : {INT_MAX, INT_MIN, INT_MIN + 1, 100000, -100000}) {
        const auto surface = mustOpen(faceRequest("DejaVu Serif", height));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->pixelsPerEm(), 65535u) << height;
        // The cell of this face is taller than its em, so the line height passes 65535 even though
        // the em stops there.
        EXPECT_GT(surface->lineHeight(), 65535) << height;
    }
}

TEST(FreeTypeSurface, MissingCharactersDrawTheMissingGlyphBox) {
    FontRequest request = faceRequest("DejaVu Serif", 24);
    const auto surface = mustOpen(request);
    ASSERT_NE(surface, nullptr);
    // The face has no Thai: the code page gives a character the face lacks.
    request.fontFile = surface->fontFile();
    // In code page 874 the byte 0xA1 is a Thai letter, while 'A' stays the Latin one, which the
    // face does have.
    request.ansiCodePage = 874;
    const auto thai = mustOpen(request);
    ASSERT_NE(thai, nullptr);
    EXPECT_TRUE(thai->hasCharacter(thai->characterOfByte('A')));
    EXPECT_FALSE(thai->hasCharacter(thai->characterOfByte(0xA1)));
    // 1252 leaves 0x81 undefined.
    EXPECT_FALSE(surface->hasCharacter(surface->characterOfByte(0x81)));
    EXPECT_TRUE(surface->hasCharacter(surface->characterOfByte(0xC0)));
    for (auto* missing : {thai.get(), surface.get()}) {
        // The two surfaces lack a character for different reasons: 0xA1 maps to a letter that is
        // not in the face, and 0x81 has no character in 1252.
        const std::uint8_t ch = missing == thai.get() ? 0xA1 : 0x81;
        EXPECT_GT(missing->measureCharacter(missing->characterOfByte(ch)).right, 0);
        EXPECT_GT(drawnInk(*missing, ch).inked, 0) << "the box is drawn";
    }
    // Both surfaces use one file at one size, so the missing glyph must have the same width
    // whichever byte led to it.
    EXPECT_EQ(thai->measureCharacter(thai->characterOfByte(0xA1)).right, surface->measureCharacter(surface->characterOfByte(0x81)).right) << "one box for both";
}

TEST(FreeTypeSurface, SyntheticBoldWidensEveryAdvanceByAPixel) {
    const auto regular = mustOpen(faceRequest("DejaVu Serif", 24));
    ASSERT_NE(regular, nullptr);
    // Naming the regular file keeps the matcher from picking the family's real bold, so weight 700
    // has to be made by emboldening.
    FontRequest request = faceRequest("", 24, 700);
    request.fontFile = regular->fontFile();
    const auto bold = mustOpen(request);
    ASSERT_NE(bold, nullptr);
    ASSERT_TRUE(bold->syntheticBold());
    EXPECT_EQ(bold->metrics().tmAveCharWidth, regular->metrics().tmAveCharWidth + 1);
    // Emboldening widens the advance but must leave the line height alone, or bold text would be
    // spaced differently from regular text.
    EXPECT_EQ(bold->lineHeight(), regular->lineHeight());
    for (int ch = 0x20; ch <= 0x7E; ++ch) {
        EXPECT_EQ(bold->measureCharacter(bold->characterOfByte(static_cast<std::uint8_t>(ch))).right,
                  regular->measureCharacter(regular->characterOfByte(static_cast<std::uint8_t>(ch))).right + 1)
            << ch;
    }
    // The ink must grow by more than a quarter, which a mere shift of the glyph or a wider advance
    // would not bring about.
    EXPECT_GT(drawnInk(*bold, 'H').total, drawnInk(*regular, 'H').total * 5 / 4);
}

// A monospaced face's character that advances twice the face's average width,
// scaled, is a full-width one and gets two half widths: at a pixel per em
// every character of these faces rounds up to one, and so advances two.
TEST(FreeTypeSurface, MonospacedFullWidthAdvanceIsTwoHalfWidths) {
    struct Case {
        const char* face;
        std::int32_t height;
        std::uint8_t ch;
        std::int32_t advance;
    };
    // The rows for 13 and -2 are the counter-cases: with more than one pixel per em the advances
    // stay at 7 and 1. The last row asks for one pixel per em in a proportional face, which keeps
    // its advance of 1.
    const Case cases[] = {
        {"Liberation Mono", 1, 'W', 2},      {"Liberation Mono", -1, 'i', 2}, {"DejaVu Sans Mono", 1, 'm', 2},
        {"DejaVu Sans Mono", -1, '.', 2},    {"Liberation Mono", 13, 'W', 7}, {"DejaVu Sans Mono", -2, 'W', 1},
        {"DejaVu Sans", 1, 'W', 1},  // proportional: no rule
    };
    for (const Case& c : cases) {
        const auto surface = mustOpen(faceRequest(c.face, c.height));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->measureCharacter(surface->characterOfByte(c.ch)).right, c.advance) << c.face << " " << c.height << " " << c.ch;
    }
}

// A bilevel glyph is drawn into a bitmap cut at the cell's top, as GDI under
// Wine draws it: along the cut the rasteriser's dropout control sets pixels
// that a taller bitmap leaves clear. Liberation Mono at 14 is bilevel, and
// the tilde of its capitals rises a row above the ascent; the top row left
// is Wine's.
TEST(FreeTypeSurface, BilevelGlyphCutAtTheCellTopKeepsGdisTopRow) {
    const auto surface = mustOpen(faceRequest("Liberation Mono", 14));
    ASSERT_NE(surface, nullptr);
    // Drawn a row below the canvas's top, as the builder draws: the canvas
    // itself would make the cut at row 0.
    for (std::uint8_t ch : {0xC3, 0xD1, 0xD5}) {  // Ã Ñ Õ
        surface->fillBlack(Rect{0, 0, TextSurface::kSize, TextSurface::kSize});
        surface->drawCharacter(surface->characterOfByte(ch), kDrawArea);
        std::vector<std::int32_t> inked;
        for (std::int32_t x = 0; x < 10; ++x) {
            if (surface->pixel(x, 1) != 0) {
                inked.push_back(x);
            }
        }
        // Canvas columns, counted with the drawing offset of 1, so they are columns 1, 3 and 4 of
        // the cell. The three letters share the tilde and therefore the same top row.
        EXPECT_EQ(inked, (std::vector<std::int32_t>{2, 4, 5})) << static_cast<int>(ch);
        EXPECT_EQ(surface->pixel(3, 0), 0u) << "nothing above the cell";
    }
}

// Where the ink of one row sits, from the left.
double inkCentre(const TextSurface& surface, std::int32_t y) {
    double weighted = 0;
    double total = 0;
    for (std::int32_t x = 0; x < TextSurface::kSize; ++x) {
        const double grey = surface.pixel(x, y) & 0xFF;
        weighted += grey * x;
        total += grey;
    }
    return total > 0 ? weighted / total : -1;
}

TEST(FreeTypeSurface, SyntheticItalicSlantsTheUprightFace) {
    const auto regular = mustOpen(faceRequest("DejaVu Serif", 48));
    ASSERT_NE(regular, nullptr);
    FontRequest request = faceRequest("", 48, 400, 1);
    // The upright file is forced, so the slant has to be synthetic and not come from an italic
    // face of the family.
    request.fontFile = regular->fontFile();
    const auto italic = mustOpen(request);
    ASSERT_NE(italic, nullptr);
    ASSERT_TRUE(italic->syntheticItalic());
    EXPECT_EQ(italic->metrics().tmItalic, 255);
    // Slanting moves ink sideways but leaves the advance as it was, so the spacing of the text
    // does not change.
    EXPECT_EQ(italic->measureCharacter(italic->characterOfByte('l')).right, regular->measureCharacter(regular->characterOfByte('l')).right);
    const auto stem = drawnInk(*italic, 'l');
    ASSERT_GT(stem.inked, 0);
    // Both rows are taken two in from the ends of the ink, which puts them bottom - top - 4 rows
    // apart.
    const double top = inkCentre(*italic, stem.top + 2);
    const double bottom = inkCentre(*italic, stem.bottom - 2);
    // The shear of a quarter: the top leans right by about a quarter of the height.
    EXPECT_GT(top - bottom, (stem.bottom - stem.top - 4) * 0.15);
    // Called for the drawing it leaves on the canvas, which inkCentre reads next; the result is
    // not needed.
    drawnInk(*regular, 'l');
    // The control case: with no slant, the centre of the upright stem moves by less than 2 pixels
    // between two rows.
    EXPECT_LT(inkCentre(*regular, stem.top + 8) - inkCentre(*regular, stem.bottom - 2), 2.0);
}

TEST(FreeTypeSurface, SmallSizesFollowTheFacesGaspTable) {
    // Liberation Serif asks for bilevel glyphs at 11 pixels per em; DejaVu for smoothing.
    const auto bilevel = mustOpen(faceRequest("Liberation Serif", 12));
    const auto smooth = mustOpen(faceRequest("DejaVu Serif", 12));
    ASSERT_NE(bilevel, nullptr);
    ASSERT_NE(smooth, nullptr);
    // Counts the pixels that are neither black nor the full text colour 0xE0. Such in-between
    // greys come from smoothing, so a bilevel glyph gives 0.
    const auto greysOf = [](FreeTypeTextSurface& surface) {
        std::int32_t partial = 0;
        drawnInk(surface, 'O');
        for (std::int32_t y = 0; y < TextSurface::kSize; ++y) {
            for (std::int32_t x = 0; x < TextSurface::kSize; ++x) {
                const auto grey = surface.pixel(x, y) & 0xFF;
                partial += grey != 0 && grey != 0xE0 ? 1 : 0;
            }
        }
        return partial;
    };
    // Both fonts are asked for at height 12 with the same settings, so the difference has to come
    // from the face.
    EXPECT_EQ(greysOf(*bilevel), 0);
    EXPECT_GT(greysOf(*smooth), 0);
    FontRequest unsmoothed = faceRequest("DejaVu Serif", 24);
    unsmoothed.quality = 3;  // NONANTIALIASED_QUALITY
    const auto sharp = mustOpen(unsmoothed);
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(greysOf(*sharp), 0);
}

// The command line trusts this bound to skip measuring before a build.
TEST(FreeTypeSurface, NoCharacterIsWiderThanTheWidestAdvance) {
    struct Case {
        const char* face;
        std::int32_t height;
        std::int32_t weight;
        std::uint32_t italic;
    };
    const Case cases[] = {
        {"DejaVu Serif", 8, 400, 0},   {"DejaVu Serif", 24, 700, 0},  {"DejaVu Sans", 99, 400, 1},
        {"DejaVu Sans Mono", 13, 400, 0}, {"Liberation Sans", 11, 700, 1}, {"Liberation Serif", 300, 400, 0},
        {"Liberation Mono", 40, 400, 0},
    };
    for (const Case& c : cases) {
        // Two sets, because the upper bytes stand for other characters in each and so reach other
        // glyphs of the face.
        for (std::uint32_t charset : {kAnsiCharset, kRussianCharset}) {
            FontRequest request = faceRequest(c.face, c.height, c.weight, c.italic);
            request.charset = charset;
            const auto surface = mustOpen(request);
            ASSERT_NE(surface, nullptr);
            for (int ch = 1; ch < 256; ++ch) {
                // An upper bound and no exact figure: widestAdvance() may exceed the widest
                // character found here, but it must not fall short of one.
                EXPECT_LE(surface->measureCharacter(surface->characterOfByte(static_cast<std::uint8_t>(ch))).right, surface->widestAdvance())
                    << c.face << " " << c.height << " charset " << charset << " code " << ch;
            }
        }
    }
}

using Canvas = std::vector<ColorRef>;

// Copies the canvas row by row from the top, so pixel (x, y) is at index y * kSize + x. Tests that
// index the copy rely on this order.
Canvas canvasOf(const TextSurface& surface) {
    Canvas pixels;
    for (std::int32_t y = 0; y < TextSurface::kSize; ++y) {
        for (std::int32_t x = 0; x < TextSurface::kSize; ++x) {
            pixels.push_back(surface.pixel(x, y));
        }
    }
    return pixels;
}

// Clearing touches only the box that may hold ink: whatever was drawn, and
// wherever, a clear must leave no ink inside its rectangle and keep it outside.
TEST(FreeTypeSurface, ClearingRemovesAllInkInsideAndNoneOutside) {
    const auto surface = mustOpen(faceRequest("DejaVu Serif", 40, 700, 1));
    ASSERT_NE(surface, nullptr);
    const Rect whole{0, 0, TextSurface::kSize, TextSurface::kSize};
    // Between them the places cut the glyph at the left, top, right and bottom edges, so the box
    // that tracks the ink has to cope with clipping on all sides.
    const Rect places[] = {{1, 1, 100, 100}, {-9, 30, 100, 100}, {80, 85, 100, 100}, {40, -12, 100, 100}};
    // One rectangle lies inside the canvas, one reaches past its left, top and bottom edges, and
    // one covers it exactly.
    const Rect clears[] = {{10, 10, 60, 50}, {-5, -5, 30, 200}, {0, 0, 100, 100}};
    for (const Rect& clear : clears) {
        surface->fillBlack(whole);
        for (const Rect& place : places) {
            surface->drawCharacter(surface->characterOfByte('W'), place);
        }
        // Taken after the last glyph, because a draw also blackens its own cell and may wipe ink
        // left by an earlier one.
        const Canvas before = canvasOf(*surface);
        surface->fillBlack(clear);
        const Canvas after = canvasOf(*surface);
        int inkLeft = 0;
        int inkLost = 0;
        for (std::int32_t y = 0; y < TextSurface::kSize; ++y) {
            for (std::int32_t x = 0; x < TextSurface::kSize; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * TextSurface::kSize + x);
                // Right and bottom are exclusive: clearing {10, 10, 60, 50} must leave column 60
                // and row 50 as they were.
                const bool inside = x >= clear.left && x < clear.right && y >= clear.top && y < clear.bottom;
                inkLeft += inside && after[i] != 0 ? 1 : 0;
                // Outside the rectangle any change counts, not just lost ink, so the old and new
                // values are compared.
                inkLost += !inside && after[i] != before[i] ? 1 : 0;
            }
        }
        EXPECT_EQ(inkLeft, 0) << clear.left << "," << clear.top;
        EXPECT_EQ(inkLost, 0) << clear.left << "," << clear.top;
    }
    surface->fillBlack(whole);
    // Checks the whole canvas for zeros, which would also show ink that the tracked box had missed
    // in the clears above.
    EXPECT_EQ(canvasOf(*surface), Canvas(TextSurface::kSize * TextSurface::kSize, 0));
}

// Drawing right after measuring reuses the glyph measuring loaded; it must
// give what a fresh load gives, and only once: drawing changes the outline.
TEST(FreeTypeSurface, DrawingTheGlyphJustMeasuredEqualsAFreshLoad) {
    // Opened for its file path alone; the surfaces under test are then made from that file, so
    // that bold and italic have to be synthetic.
    const auto serif = mustOpen(faceRequest("DejaVu Serif", 24));
    ASSERT_NE(serif, nullptr);
    struct Case {
        const char* name;
        std::int32_t weight;
        std::uint32_t italic;
        std::uint32_t quality;
    };
    const Case cases[] = {
        {"plain", 400, 0, kAntialiasedQuality},
        {"synthetic bold", 700, 0, kAntialiasedQuality},
        {"synthetic bold italic", 700, 1, kAntialiasedQuality},
        {"bilevel", 400, 0, 3},
    };
    const std::string characters = "AgW@j";
    for (const Case& c : cases) {
        FontRequest request = faceRequest("", 24, c.weight, c.italic);
        request.fontFile = serif->fontFile();
        request.quality = c.quality;
        // Two surfaces from one request, so that the order of measuring and drawing is all that
        // sets them apart.
        const auto reused = mustOpen(request);
        const auto fresh = mustOpen(request);
        ASSERT_NE(reused, nullptr);
        ASSERT_NE(fresh, nullptr);
        // Every advance known before drawing: each draw loads its glyph anew.
        for (char ch : characters) {
            fresh->measureCharacter(fresh->characterOfByte(static_cast<std::uint8_t>(ch)));
        }
        // Makes the full stop the last glyph measured. It is not among the characters, so no draw
        // on this surface can find its own glyph already loaded.
        fresh->measureCharacter(fresh->characterOfByte('.'));
        for (char byte : characters) {
            const auto ch = static_cast<std::uint8_t>(byte);
            fresh->fillBlack(Rect{0, 0, TextSurface::kSize, TextSurface::kSize});
            fresh->drawCharacter(fresh->characterOfByte(ch), kDrawArea);
            const Canvas expected = canvasOf(*fresh);

            reused->fillBlack(Rect{0, 0, TextSurface::kSize, TextSurface::kSize});
            // Measuring comes right before the draw below, so that the draw can take the loaded
            // glyph. The advances must agree as well.
            EXPECT_EQ(reused->measureCharacter(reused->characterOfByte(ch)).right, fresh->measureCharacter(fresh->characterOfByte(ch)).right) << c.name << " " << byte;
            reused->drawCharacter(reused->characterOfByte(ch), kDrawArea);
            EXPECT_EQ(canvasOf(*reused), expected) << c.name << " " << byte;
            reused->fillBlack(Rect{0, 0, TextSurface::kSize, TextSurface::kSize});
            // No measuring in between this time. If the glyph from the first draw were used again,
            // a bold outline would be emboldened twice and the canvas would differ.
            reused->drawCharacter(reused->characterOfByte(ch), kDrawArea);
            EXPECT_EQ(canvasOf(*reused), expected) << c.name << " " << byte << " drawn twice";
        }
    }
}

TEST(FreeTypeSurface, CharsetDecidesWhichLetterIsDrawn) {
    FontRequest request = faceRequest("DejaVu Serif", 24);
    const auto western = mustOpen(request);
    request.charset = kRussianCharset;
    const auto russian = mustOpen(request);
    ASSERT_NE(western, nullptr);
    ASSERT_NE(russian, nullptr);
    // 0xC0 is A grave in 1252 and Cyrillic A in 1251: an A's shape, with the grave above it or not.
    const auto grave = drawnInk(*western, 0xC0);
    const auto cyrillic = drawnInk(*russian, 0xC0);
    const auto latin = drawnInk(*western, 'A');
    // The two capitals have the same shape, so their ink may differ by no more than a twentieth.
    EXPECT_NEAR(static_cast<double>(cyrillic.total), static_cast<double>(latin.total), latin.total / 20.0);
    EXPECT_EQ(cyrillic.top, latin.top);
    // Rows count downwards, so a smaller top means higher ink: the accent rises above the plain A.
    EXPECT_LT(grave.top, latin.top);
    // 0xFF is y diaeresis in 1252 and ya in 1251.
    const bool sameWidth = western->measureCharacter(western->characterOfByte(0xFF)).right == russian->measureCharacter(russian->characterOfByte(0xFF)).right;
    const bool sameInk = drawnInk(*western, 0xFF).total == drawnInk(*russian, 0xFF).total;
    // Either the width or the ink may happen to agree between two different letters, so the test
    // fails just when both do.
    EXPECT_FALSE(sameWidth && sameInk);
}

}  // namespace
}  // namespace morvane
