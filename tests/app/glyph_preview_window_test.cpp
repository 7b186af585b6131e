#include "platform/gdi/gdi_preview_canvas.h"
#include "app/startup.h"
#include "main_window_fixture.h"
#include "preview/glyph_preview.h"

namespace morvane::test {
namespace {

// Bytes that cover every branch of the screen grey: empty, dim, the shades
// and the wrap-around above 111.
constexpr std::uint8_t kBytes[] = {0, 1, 79, 80, 81, 95, 110, 111, 112, 143, 255, 83};

std::uint8_t byteAt(int glyph, int row, int column) {
    return kBytes[(glyph * 5 + row * 3 + column) % std::size(kBytes)];
}

constexpr int kHeight = 24;
constexpr int kWideGlyph = 2;  // 40 columns: its right part lies under the next glyph

GlyphFont handMadeFont(int count) {
    GlyphFont font;
    for (int i = 0; i < count; ++i) {
        const int width = i == kWideGlyph ? 40 : 12 + i % 5;
        Glyph glyph{kHeight, width, static_cast<std::uint8_t>(0x41 + i), {}};
        for (int r = 0; r < kHeight; ++r) {
            for (int c = 0; c < width; ++c) {
                glyph.pixels.push_back(byteAt(i, r, c));
            }
        }
        font.chars.push_back(static_cast<char>(0x41 + i));
        font.glyphs.push_back(std::move(glyph));
    }
    return font;
}

class GlyphPreviewWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Wide enough that the labels (right edge - 350) stay clear of the preview.
        RECT frame{0, 0, 1000, 760};
        ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
        ::SetWindowPos(window().window, HWND_TOP, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                       SWP_NOMOVE);
    }

    ClientPixels paint(GlyphFont font) {
        applicationState().currentGlyphFont = std::move(font);
        ::InvalidateRect(window().window, nullptr, TRUE);
        ::UpdateWindow(window().window);
        flushEvents();
        return ClientPixels(window().window);
    }
};

TEST_F(GlyphPreviewWindowTest, GlyphsShowTheirGreysInsideRedFramesInRowsOf17) {
    const GlyphFont font = handMadeFont(20);
    const ClientPixels pixels = paint(font);
    ASSERT_GE(pixels.width(), 640);
    ASSERT_GE(pixels.height(), 640);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(::testing::Message() << "glyph " << i);
        const Glyph& glyph = font.glyphs[static_cast<std::size_t>(i)];
        const int x = 30 * (i % 17);
        const int y = (kHeight + 5) * (i / 17);  // the 18th glyph starts the second row at x 0
        const int w = glyph.width;
        const int lastVisibleColumn = i == kWideGlyph ? 29 : w - 1;  // the next glyph is drawn later
        for (int r = 1; r < kHeight; ++r) {
            for (int c = 1; c <= lastVisibleColumn; ++c) {
                ASSERT_EQ(pixels.at(x + c, y + r), greyPixel(previewGrey(byteAt(i, r, c))))
                    << "at row " << r << " column " << c;
            }
        }
        // The frame: top and left over the glyph's first row and column,
        // right and bottom one pixel outside it.
        for (int c = 0; c <= std::min(w, 29); ++c) {
            EXPECT_EQ(pixels.at(x + c, y), kRedPixel) << "top, column " << c;
            EXPECT_EQ(pixels.at(x + c, y + kHeight), kRedPixel) << "bottom, column " << c;
        }
        for (int r = 0; r <= kHeight; ++r) {
            EXPECT_EQ(pixels.at(x, y + r), kRedPixel) << "left, row " << r;
            if (i != kWideGlyph) {
                EXPECT_EQ(pixels.at(x + w, y + r), kRedPixel) << "right, row " << r;
            }
        }
        // Between two rows: the 4 black lines after the bottom edge.
        EXPECT_EQ(pixels.at(x + 3, y + kHeight + 1), kBlackPixel);
        EXPECT_EQ(pixels.at(x + 3, y + kHeight + 4), kBlackPixel);
    }
    // The wide glyph's right edge lies on the fourth glyph's columns, under its pixels.
    EXPECT_EQ(pixels.at(30 * 3 + 10, 5), greyPixel(previewGrey(byteAt(3, 5, 10))));
    // The black area ends at 512 x 640; the window background lies beyond.
    EXPECT_EQ(pixels.at(511, 639), kBlackPixel);
    EXPECT_EQ(pixels.at(300, 639), kBlackPixel);
    EXPECT_EQ(pixels.at(512, 300), 0xFFFFFFu);
    EXPECT_EQ(pixels.at(300, 640), 0xFFFFFFu);
}

// The built-in 161 characters: nine rows of 17 and a tenth of 8, each row the
// font's height + 5 below the one before.
TEST_F(GlyphPreviewWindowTest, TheStartUpFontFillsNineRowsAndEightGlyphsOfATenth) {
    buildStartupFont();
    ASSERT_TRUE(applicationState().currentGlyphFont.has_value());
    GlyphFont font = *applicationState().currentGlyphFont;
    ASSERT_EQ(font.glyphs.size(), 161u);
    const int h = font.glyphs.front().height;
    const ClientPixels pixels = paint(std::move(font));
    for (int i : {0, 16, 17, 152, 153, 160}) {
        const int x = 30 * (i % 17);
        const int y = (h + 5) * (i / 17);
        EXPECT_EQ(pixels.at(x, y), kRedPixel) << "glyph " << i;
        EXPECT_EQ(pixels.at(x, y + h), kRedPixel) << "glyph " << i;
        EXPECT_EQ(pixels.at(x, y + h + 1), kBlackPixel) << "glyph " << i;
    }
    // No 162nd glyph: the ninth column of the tenth row stays black.
    EXPECT_EQ(pixels.at(30 * 8, (h + 5) * 9), kBlackPixel);
    EXPECT_EQ(pixels.at(30 * 8, (h + 5) * 9 + 1), kBlackPixel);
}

TEST_F(GlyphPreviewWindowTest, AnEmptyFontPaintsOnlyTheBlackArea) {
    const ClientPixels pixels = paint(GlyphFont{});
    for (int y = 0; y < 640; y += 7) {
        for (int x = 0; x < 512; x += 7) {
            ASSERT_EQ(pixels.at(x, y), kBlackPixel) << x << "," << y;
        }
    }
}

// The canvas on its own, on a memory context: every shade's grey exactly,
// pixel for pixel, as SetPixel would have set it.
TEST(GdiPreviewCanvas, DrawsEveryByteAsItsPreviewGrey) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 256, 4);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    Glyph glyph{2, 256, 0, {}};
    for (int r = 0; r < 2; ++r) {
        for (int v = 0; v < 256; ++v) {
            glyph.pixels.push_back(static_cast<std::uint8_t>(v));
        }
    }
    {
        GdiPreviewCanvas canvas(dc);
        RECT white{0, 0, 256, 4};
        ::FillRect(dc, &white, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        drawGlyph(glyph, canvas, 0, 1);
    }
    for (int v = 0; v < 256; ++v) {
        const COLORREF grey = RGB(previewGrey(static_cast<std::uint8_t>(v)), previewGrey(static_cast<std::uint8_t>(v)),
                                  previewGrey(static_cast<std::uint8_t>(v)));
        ASSERT_EQ(::GetPixel(dc, v, 1), grey) << "byte " << v;
        ASSERT_EQ(::GetPixel(dc, v, 2), grey) << "byte " << v;
        ASSERT_EQ(::GetPixel(dc, v, 0), RGB(255, 255, 255));
        ASSERT_EQ(::GetPixel(dc, v, 3), RGB(255, 255, 255));
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

}  // namespace
}  // namespace morvane::test
