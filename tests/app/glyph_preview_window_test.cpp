#include <algorithm>
#include <vector>

#include "platform/gdi/gdi_preview_canvas.h"
#include "app/preview_area.h"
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
constexpr int kWideGlyph = 2;  // the one glyph whose width the case sets

GlyphFont handMadeFont(int count, int wideWidth) {
    GlyphFont font;
    font.height = kHeight;
    for (int i = 0; i < count; ++i) {
        const int width = i == kWideGlyph ? wideWidth : 12 + i % 5;
        const auto byte = static_cast<std::uint8_t>(0x41 + i);
        Glyph glyph{byte, byte, kHeight, width, {}};
        for (int r = 0; r < kHeight; ++r) {
            for (int c = 0; c < width; ++c) {
                glyph.pixels.push_back(byteAt(i, r, c));
            }
        }
        font.glyphs.push_back(std::move(glyph));
    }
    return font;
}

// The preview as it was drawn before wide glyphs widened the columns: a
// fixed pitch of 30, every glyph framed after it is drawn.
ImageCanvas thirtyPixelPitchPreview(const GlyphFont& font, int width, int height) {
    ImageCanvas canvas(width, height);
    canvas.fillBlack(Rect{0, 0, 512, 640});
    canvas.beginFrames();
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const Glyph& glyph = font.glyphs[i];
        const int x = 30 * static_cast<int>(i % 17);
        const int y = (glyph.height + 5) * static_cast<int>(i / 17);
        canvas.moveTo(x, y);
        drawGlyph(glyph, canvas, x, y);
        canvas.lineTo(x + glyph.width, y);
        canvas.lineTo(x + glyph.width, y + glyph.height);
        canvas.lineTo(x, y + glyph.height);
        canvas.lineTo(x, y);
    }
    canvas.endFrames();
    return canvas;
}

class GlyphPreviewWindowTest : public MainWindowTest {
protected:
    ClientPixels paint(GlyphFont font) {
        applicationState().currentGlyphFont = std::move(font);
        return repaint();
    }

    // The font is shown as the program shows it after a build: the area's
    // scroll ranges follow the font, then the window is drawn.
    static ClientPixels repaint() {
        refreshPreviewArea();
        ::InvalidateRect(window().window, nullptr, TRUE);
        ::UpdateWindow(window().window);
        ::UpdateWindow(window().previewArea);
        flushEvents();
        return ClientPixels(window().window);
    }

    // The preview area's top-left corner in the main window's client.
    static POINT areaOrigin() {
        POINT origin{0, 0};
        ::MapWindowPoints(window().previewArea, window().window, &origin, 1);
        return origin;
    }

    static RECT areaClient() {
        RECT client{};
        ::GetClientRect(window().previewArea, &client);
        return client;
    }
};

// A glyph up to 25 wide leaves the usual gap in a column of 30; a wider one
// moves every column to its width plus that gap.
TEST_F(GlyphPreviewWindowTest, GlyphsShowTheirGreysInsideRedFramesInRowsOf17) {
    for (const auto& [wideWidth, pitch] : {std::pair{25, 30}, std::pair{40, 45}}) {
        SCOPED_TRACE(::testing::Message() << "widest glyph " << wideWidth);
        const GlyphFont font = handMadeFont(20, wideWidth);
        const ClientPixels pixels = paint(font);
        ASSERT_GE(pixels.width(), 640);
        ASSERT_GE(pixels.height(), 640);
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(::testing::Message() << "glyph " << i);
            const Glyph& glyph = font.glyphs[static_cast<std::size_t>(i)];
            const int x = pitch * (i % 17);
            const int y = (kHeight + 5) * (i / 17);  // the 18th glyph starts the second row at x 0
            const int w = glyph.width;
            if (x + w >= 640) {
                continue;  // under the labels
            }
            for (int r = 1; r < kHeight; ++r) {
                for (int c = 1; c < w; ++c) {
                    ASSERT_EQ(pixels.at(x + c, y + r), greyPixel(previewGrey(byteAt(i, r, c))))
                        << "at row " << r << " column " << c;
                }
            }
            // The frame, whole: top and left over the glyph's first row and
            // column, right and bottom one pixel outside it.
            for (int c = 0; c <= w; ++c) {
                EXPECT_EQ(pixels.at(x + c, y), kRedPixel) << "top, column " << c;
                EXPECT_EQ(pixels.at(x + c, y + kHeight), kRedPixel) << "bottom, column " << c;
            }
            for (int r = 0; r <= kHeight; ++r) {
                EXPECT_EQ(pixels.at(x, y + r), kRedPixel) << "left, row " << r;
                EXPECT_EQ(pixels.at(x + w, y + r), kRedPixel) << "right, row " << r;
            }
            // Black up to the next column, and the 4 black lines after the bottom edge.
            for (int c = w + 1; c < pitch && x + c < 512; ++c) {
                EXPECT_EQ(pixels.at(x + c, y + 5), kBlackPixel) << "gap, column " << c;
            }
            if (x + 3 < 512) {
                EXPECT_EQ(pixels.at(x + 3, y + kHeight + 1), kBlackPixel);
                EXPECT_EQ(pixels.at(x + 3, y + kHeight + 4), kBlackPixel);
            }
        }
        // The black area ends at 512 x 640; the window background lies beyond.
        EXPECT_EQ(pixels.at(511, 639), kBlackPixel);
        EXPECT_EQ(pixels.at(300, 639), kBlackPixel);
        EXPECT_EQ(pixels.at(300, 640), 0xFFFFFFu);
    }
}

// A height of 120 through the window, as a user makes it: the columns stand
// the widest glyph plus 5 apart and every frame is whole, none drawn over;
// the glyphs stay inside the preview area, which scrolls to the rest.
TEST_F(GlyphPreviewWindowTest, AHeightOf120GivesColumnsThatNeverOverlapInsideTheArea) {
    ::SetWindowTextW(window().heightField, L"120");
    const ClientPixels before = paint(GlyphFont{});
    clickCreate();
    ASSERT_TRUE(applicationState().currentGlyphFont.has_value());
    const GlyphFont& font = *applicationState().currentGlyphFont;
    ASSERT_GE(font.glyphs.size(), 17u);
    std::int32_t widest = 0;
    for (const Glyph& glyph : font.glyphs) {
        widest = std::max(widest, glyph.width);
    }
    ASSERT_GT(widest, 25) << "a height of 120 has wide letters";
    const int pitch = widest + 5;
    EXPECT_EQ(previewPitch(font), pitch);
    const ClientPixels pixels = repaint();
    // Outside the area nothing changes but the controls themselves (the
    // pressed button keeps its focus frame).
    std::vector<RECT> skipped{rectInParent(window().previewArea)};
    for (HWND child = ::GetWindow(window().window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        skipped.push_back(rectInParent(child));
    }
    for (int y = 0; y < pixels.height(); y += 3) {
        for (int x = 0; x < pixels.width(); x += 3) {
            const POINT point{x, y};
            if (std::any_of(skipped.begin(), skipped.end(), [&](const RECT& r) { return ::PtInRect(&r, point); })) {
                continue;
            }
            ASSERT_EQ(pixels.at(x, y), before.at(x, y)) << "outside the area at " << x << "," << y;
        }
    }
    const LONG style = ::GetWindowLongW(window().previewArea, GWL_STYLE);
    EXPECT_NE(style & WS_HSCROLL, 0) << "a horizontal scroll bar";
    EXPECT_NE(style & WS_VSCROLL, 0) << "a vertical scroll bar";

    // Scrolled a page to the right and a page down, every glyph wholly in
    // view stands at its place less the scrolled distance.
    ::SendMessageW(window().previewArea, WM_HSCROLL, SB_PAGEDOWN, 0);
    ::SendMessageW(window().previewArea, WM_VSCROLL, SB_PAGEDOWN, 0);
    const int scrollX = previewAreaState().scrollX;
    const int scrollY = previewAreaState().scrollY;
    EXPECT_GT(scrollX, 0);
    EXPECT_GT(scrollY, 0);
    const ClientPixels scrolled = repaint();
    const RECT view = areaClient();
    int checked = 0;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const Glyph& glyph = font.glyphs[i];
        const int x = pitch * static_cast<int>(i % 17) - scrollX;
        const int y = (glyph.height + 5) * static_cast<int>(i / 17) - scrollY;
        if (x < 0 || y < 0 || x + glyph.width >= view.right || y + glyph.height >= view.bottom) {
            continue;
        }
        SCOPED_TRACE(::testing::Message() << "glyph " << i << " at " << x << "," << y);
        for (int r = 0; r <= glyph.height; ++r) {
            ASSERT_EQ(scrolled.at(x, y + r), kRedPixel) << "left, row " << r;
            ASSERT_EQ(scrolled.at(x + glyph.width, y + r), kRedPixel) << "right, row " << r;
        }
        ++checked;
    }
    EXPECT_GE(checked, 2);

    // A paint of a strip draws the glyphs across it as the whole paint did:
    // the glyphs a paint leaves out lie wholly outside what it shows.
    const int stripTop = view.bottom / 3;
    const RECT strip{0, stripTop, view.right, stripTop + 9};
    ::InvalidateRect(window().previewArea, &strip, TRUE);
    ::UpdateWindow(window().previewArea);
    flushEvents();
    const ClientPixels stripPainted(window().window);
    const POINT origin = areaOrigin();
    int inked = 0;
    for (int y = strip.top; y < strip.bottom; ++y) {
        for (int x = 0; x < view.right; ++x) {
            const std::uint32_t pixel = scrolled.at(origin.x + x, origin.y + y);
            ASSERT_EQ(stripPainted.at(origin.x + x, origin.y + y), pixel) << x << "," << y;
            inked += pixel != kBlackPixel && pixel != kRedPixel ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 0) << "the strip crosses glyphs";
}

// The built-in 161 characters: nine rows of 17 and a tenth of 8, each row the
// font's height + 5 below the one before, pixel for pixel as the fixed
// 30-pixel columns drew them: the start-up font's glyphs all fit in 30.
TEST_F(GlyphPreviewWindowTest, TheStartUpFontLooksAsWithColumnsOf30) {
    buildStartupFont();
    ASSERT_TRUE(applicationState().currentGlyphFont.has_value());
    GlyphFont font = *applicationState().currentGlyphFont;
    ASSERT_EQ(font.glyphs.size(), 161u);
    EXPECT_EQ(previewPitch(font), 30);
    const int h = font.glyphs.front().height;
    // The preview's area down to its bottom; the engine view lies below it.
    const ImageCanvas expected = thirtyPixelPitchPreview(font, 640, kPreviewAreaBottom);
    const ClientPixels pixels = paint(std::move(font));
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const std::uint32_t bgr = expected.pixel(x, y);
            const std::uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
            ASSERT_EQ(pixels.at(x, y), rgb) << x << "," << y;
        }
    }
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
    Glyph glyph{0, std::nullopt, 2, 256, {}};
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
