/*
 * Checks the conversion of surface pixels to glyph bytes: colour to luminance, luminance to an
 * index, and rectangles read into row-major bytes. Small fake sources compute their colours from
 * the coordinates, so several tests work out the expected bytes again from pixel(). Sources that
 * also answer readGreyRow cover rows delivered as grey levels, which must end in the same bytes as
 * the colours would.
 */
#include "glyphs/glyph.h"

#include <gtest/gtest.h>

#include <string>

namespace morvane {
namespace {

// Red is in the lowest byte, as in a COLORREF: rgb(1, 2, 3) is 0x030201.
constexpr ColorRef rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// A 3 x 2 surface whose pixel (x, y) has the grey 10 * (x + 1) + 100 * y.
class FakeSurface : public PixelSource {
public:
    ColorRef pixel(std::int32_t x, std::int32_t y) const override {
        if (x < 0 || y < 0 || x >= 3 || y >= 2) {
            return kInvalidColor;
        }
        const unsigned v = 10 * (x + 1) + 100 * y;
        return rgb(v, v, v);
    }
};

TEST(GlyphFromPixels, ReadsRowMajorAndOutsidePointsAreZero) {
    const Glyph glyph = glyphFromPixels(FakeSurface{}, Rect{1, 0, 5, 3});
    EXPECT_EQ(glyph.width, 4);
    EXPECT_EQ(glyph.height, 3);
    const std::vector<std::uint8_t> expected = {
        20, 30, 0, 0,    // columns 3 and 4 lie right of the surface
        120, 130, 0, 0,  //
        0, 0, 0, 0,      // row 2 lies below it
    };
    EXPECT_EQ(glyph.pixels, expected);
}

// A 300 x 3 source of colours that differ from point to point, greys and
// not, so that a column read twice or skipped shows.
class WideSource : public PixelSource {
public:
    ColorRef pixel(std::int32_t x, std::int32_t y) const override {
        if (x < 0 || y < 0 || x >= 300 || y >= 3) {
            return kInvalidColor;
        }
        const auto v = static_cast<unsigned>(x * 7 + y * 31) % 256;
        return x % 3 == 0 ? rgb(v, v, v) : rgb(v, 255 - v, x % 256);
    }
};

TEST(GlyphFromPixels, WideRectanglesReadEveryPointOnce) {
    // The widths are 145, 128, 257 and 510, and three of the four rectangles include points
    // outside the source.
    const Rect rects[] = {{-5, -1, 140, 4}, {0, 0, 128, 3}, {100, 1, 357, 2}, {-200, 0, 310, 3}};
    for (const Rect& rect : rects) {
        SCOPED_TRACE(std::to_string(rect.left) + ".." + std::to_string(rect.right));
        const Glyph glyph = glyphFromPixels(WideSource{}, rect);
        ASSERT_EQ(glyph.pixels.size(), static_cast<std::size_t>((rect.right - rect.left) * (rect.bottom - rect.top)));
        std::size_t at = 0;
        int differences = 0;
        for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
            for (std::int32_t x = rect.left; x < rect.right; ++x) {
                // The index walks the bytes row by row while pixel() is asked again for the same
                // point. Points outside give kInvalidColor, whose luminance is 0.
                differences += glyph.pixels[at++] != rec709Luminance(WideSource{}.pixel(x, y)) ? 1 : 0;
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

// A 256 x 2 source of greys that answers its rows as grey levels: the point
// (x, y) has the grey x, and every grey level is there.
class GreyLevelSource : public PixelSource {
public:
    ColorRef pixel(std::int32_t x, std::int32_t y) const override {
        if (x < 0 || y < 0 || x >= 256 || y >= 2) {
            return kInvalidColor;
        }
        return rgb(x, x, x);
    }
    // Writes right - left bytes and returns true to say that the row was answered as grey. Points
    // outside get 0, which is also the luminance of the kInvalidColor that pixel() gives there.
    bool readGreyRow(std::int32_t y, std::int32_t left, std::int32_t right, std::uint8_t* out) const override {
        for (std::int32_t x = left; x < right; ++x) {
            *out++ = y >= 0 && y < 2 && x >= 0 && x < 256 ? static_cast<std::uint8_t>(x) : 0;
        }
        return true;
    }
};

TEST(GlyphFromPixels, GreyRowsGiveTheLuminanceOfTheirColours) {
    const Rect rect{-3, -1, 260, 3};
    const Glyph glyph = glyphFromPixels(GreyLevelSource{}, rect);
    ASSERT_EQ(glyph.pixels.size(), static_cast<std::size_t>(263 * 4));
    std::size_t at = 0;
    int differences = 0;
    for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
        for (std::int32_t x = rect.left; x < rect.right; ++x) {
            // Grey levels cannot be taken over as they are: the luminance of grey 43 is 42, so the
            // expected value comes from the colour.
            differences += glyph.pixels[at++] != rec709Luminance(GreyLevelSource{}.pixel(x, y)) ? 1 : 0;
        }
    }
    EXPECT_EQ(differences, 0);
}

// Rows answered as grey levels and rows answered as colours, taking turns,
// so that a stretch of grey rows converted at the wrong time shows.
class MixedRowSource : public PixelSource {
public:
    ColorRef pixel(std::int32_t x, std::int32_t y) const override {
        return y % 3 == 1 ? WideSource{}.pixel(x, y % 3) : GreyLevelSource{}.pixel(x, y % 2);
    }
    bool readGreyRow(std::int32_t y, std::int32_t left, std::int32_t right, std::uint8_t* out) const override {
        // On rows 1 and 4 this returns false before out is touched, and the reader has to take
        // colours instead. Rows 0 to 6 thus go grey, colour, grey, grey, colour, grey, grey.
        return y % 3 != 1 && GreyLevelSource{}.readGreyRow(y % 2, left, right, out);
    }
};

TEST(IndexedGlyphFromDrawable, HoldsTheDrawablePartsIndices) {
    struct Case {
        const char* source;
        const PixelSource& pixels;
        Rect rect;
        Rect drawable;
        Rect held;  // in the glyph's own coordinates
    };
    const GreyLevelSource greys;
    const WideSource colours;
    const MixedRowSource mixed;
    // The held part is the overlap of rect and drawable, measured from rect's top left corner. In
    // the second case x runs from 5 + 3 = 8 to 200 + 3 = 203 and y from 0 + 1 = 1 to 2 + 1 = 3.
    // Without an overlap it is all zeros.
    const Case cases[] = {
        {"every grey", greys, {-3, -1, 260, 3}, {-10, -10, 300, 300}, {0, 0, 263, 4}},
        {"every grey, part drawable", greys, {-3, -1, 260, 3}, {5, 0, 200, 2}, {8, 1, 203, 3}},
        {"colours", colours, {-5, -1, 140, 4}, {0, 0, 300, 3}, {5, 1, 145, 4}},
        {"grey and colour rows", mixed, {-2, 0, 258, 7}, {0, 0, 256, 7}, {2, 0, 258, 7}},
        {"nothing drawable", greys, {0, 0, 10, 2}, {20, 0, 30, 2}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const Glyph indexed = indexedGlyphFromDrawable(c.pixels, c.rect, c.drawable);
        // The glyph reports the size of the whole rectangle, although its pixels cover only the
        // part that heldPart() names.
        EXPECT_EQ(indexed.width, c.rect.right - c.rect.left);
        EXPECT_EQ(indexed.height, c.rect.bottom - c.rect.top);
        const Rect held = indexed.heldPart();
        EXPECT_EQ(held.left, c.held.left);
        EXPECT_EQ(held.top, c.held.top);
        EXPECT_EQ(held.right, c.held.right);
        EXPECT_EQ(held.bottom, c.held.bottom);
        // The held part read point by point as luminance, then made indices.
        Glyph expected = glyphFromPixels(c.pixels, Rect{c.rect.left + c.held.left, c.rect.top + c.held.top,
                                                        c.rect.left + c.held.right, c.rect.top + c.held.bottom});
        shadesToIndices(expected);
        EXPECT_EQ(indexed.pixels, expected.pixels);
    }
}

TEST(GlyphFromPixels, EmptyRectangleGivesNoBytes) {
    EXPECT_TRUE(glyphFromPixels(FakeSurface{}, Rect{2, 2, 2, 5}).pixels.empty());
    // The right edge lies left of the left edge; a width of 1 - 3 = -2 has to count as empty, not
    // become a huge unsigned size.
    const Glyph inverted = glyphFromPixels(FakeSurface{}, Rect{3, 0, 1, 1});
    EXPECT_TRUE(inverted.pixels.empty());
}

TEST(PixelLuminance, ListedColours) {
    struct Case {
        ColorRef color;
        int luminance;
        int index;
    };
    // The non-zero indices follow 111 - shade / 8 in whole numbers: 224 / 8 = 28 gives 83, and 54
    // / 8 = 6 gives 105. A red of 1 already has luminance 0 and so index 0, like black.
    const Case cases[] = {
        {0, 0, 0},
        {kInvalidColor, 0, 0},
        {rgb(1, 0, 0), 0, 0},
        {rgb(224, 224, 224), 224, 83},
        {rgb(255, 255, 255), 255, 80},
        {rgb(128, 128, 128), 128, 95},
        {rgb(255, 0, 0), 54, 105},
        {rgb(0, 255, 0), 182, 89},
        {rgb(0, 0, 255), 18, 109},
        {rgb(43, 43, 43), 42, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(rec709Luminance(c.color), c.luminance);
        EXPECT_EQ(shadeToIndex(rec709Luminance(c.color)), c.index);
    }
}

TEST(PixelLuminance, GreysGiveTheirValueOrOneLessWithTheSameIndex) {
    for (unsigned v = 1; v < 256; ++v) {
        const int l = rec709Luminance(rgb(v, v, v));
        // One less keeps the index only inside a band of eight: 43 and 42 share index 106, but 8
        // read as 7 would move from 110 to 111.
        EXPECT_TRUE(l == static_cast<int>(v) || l == static_cast<int>(v) - 1) << v;
        EXPECT_EQ(shadeToIndex(static_cast<std::uint8_t>(l)), shadeToIndex(static_cast<std::uint8_t>(v))) << v;
    }
}

TEST(ShadeToIndex, Bounds) {
    EXPECT_EQ(shadeToIndex(0), 0);
    EXPECT_EQ(shadeToIndex(1), 111);
    EXPECT_EQ(shadeToIndex(7), 111);
    EXPECT_EQ(shadeToIndex(8), 110);
    EXPECT_EQ(shadeToIndex(247), 81);
    EXPECT_EQ(shadeToIndex(248), 80);
    EXPECT_EQ(shadeToIndex(255), 80);
}

TEST(ShadesToIndices, ConvertsEveryByteInPlace) {
    // Height comes before width in this initialiser, as the checks below confirm.
    Glyph glyph{'x', 'x', 1, 4, {0, 1, 224, 255}};
    shadesToIndices(glyph);
    EXPECT_EQ(glyph.pixels, (std::vector<std::uint8_t>{0, 111, 83, 80}));
    EXPECT_EQ(glyph.width, 4);
    EXPECT_EQ(glyph.height, 1);
}

}  // namespace
}  // namespace morvane
