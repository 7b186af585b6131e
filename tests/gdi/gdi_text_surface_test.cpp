/*
 * Checks a GDI text surface against GDI itself: context setup, release of its objects, text
 * measures, the characters bytes stand for and pixel readback. Surfaces are built from a reference
 * context and a font that the test owns, and calls on surface.dc() supply many of the expected
 * values. The readback tests draw in steps and compare with GetPixel after each one, on the screen
 * and on DIB sections of several formats. The last test builds a font through both readback modes
 * and expects equal glyphs.
 */
#include "platform/gdi/gdi_text_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphs/character_set.h"
#include "builder/font_builder.h"
#include "tests/win32/gdi_objects.h"

namespace morvane {
namespace {

using test::makeFont;
using test::ScreenDc;
using test::UniqueBitmap;
using test::UniqueBrush;

TEST(GdiTextSurface, SetsUpTheBuildersContext) {
    ScreenDc screen;
    const auto font = makeFont(startupFontRequest());
    GdiTextSurface surface(screen.get(), font.get());
    ASSERT_TRUE(surface.valid());
    HDC dc = surface.dc();
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), font.get());
    EXPECT_EQ(::GetBkColor(dc), 0u);
    EXPECT_EQ(::GetBkMode(dc), OPAQUE);
    EXPECT_EQ(::GetTextColor(dc), 0xE0E0E0u);
    LOGBRUSH brush{};
    ASSERT_EQ(::GetObjectW(::GetCurrentObject(dc, OBJ_BRUSH), sizeof(brush), &brush), int(sizeof(brush)));
    EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(brush.lbColor, 0u);
    BITMAP bitmap{};
    ASSERT_EQ(::GetObjectW(::GetCurrentObject(dc, OBJ_BITMAP), sizeof(bitmap), &bitmap), int(sizeof(bitmap)));
    EXPECT_EQ(bitmap.bmWidth, 100);
    EXPECT_EQ(bitmap.bmHeight, 100);
    // A surface read in place is a 32-bit DIB section, on screens of 24 or 32 bits.
    EXPECT_EQ(bitmap.bmBitsPixel, surface.readsInPlace() ? 32 : ::GetDeviceCaps(screen.get(), BITSPIXEL));
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(surface.pixel(x, y), 0u) << x << "," << y;
        }
    }
}

TEST(GdiTextSurface, ReleasesEverythingButTheFont) {
    ScreenDc screen;
    const auto font = makeFont(startupFontRequest());
    // The handles are kept outside the block so that they can be queried after the surface's
    // destructor has run.
    HDC dc = nullptr;
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ brush = nullptr;
    {
        GdiTextSurface surface(screen.get(), font.get());
        ASSERT_TRUE(surface.valid());
        dc = surface.dc();
        bitmap = ::GetCurrentObject(dc, OBJ_BITMAP);
        brush = ::GetCurrentObject(dc, OBJ_BRUSH);
        // Both handles are shown to be live objects here; without this, the zeros expected after
        // the block could come from handles that never worked.
        ASSERT_EQ(::GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
        ASSERT_EQ(::GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    }
    // GetObjectType returns 0 for a handle that no longer names an object. The font must still
    // answer OBJ_FONT, since the test holds it and goes on using it.
    EXPECT_EQ(::GetObjectType(dc), 0u);
    EXPECT_EQ(::GetObjectType(bitmap), 0u);
    EXPECT_EQ(::GetObjectType(brush), 0u);
    EXPECT_EQ(::GetObjectType(font.get()), static_cast<DWORD>(OBJ_FONT));
    // Still usable: a second surface draws with it.
    GdiTextSurface again(screen.get(), font.get());
    again.drawCharacter(again.characterOfByte('W'), Rect{1, 1, 100, 100});
    // A 40 x 40 read gives 1600 bytes. Differing from all zeros means that at least one point was
    // inked, whatever shape the glyph has.
    EXPECT_NE(glyphFromPixels(again, Rect{0, 0, 40, 40}).pixels, std::vector<std::uint8_t>(1600, 0));
}

TEST(GdiTextSurface, MeasuresAsGdiDoes) {
    ScreenDc screen;
    const auto font = makeFont(startupFontRequest());
    GdiTextSurface surface(screen.get(), font.get());
    TEXTMETRICW tm{};
    ASSERT_TRUE(::GetTextMetricsW(surface.dc(), &tm));
    EXPECT_EQ(surface.metrics().tmAveCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(surface.metrics().tmItalic, 0);
    // Held as int so that 0xC0 and 0xFF stay positive and print as numbers; the cast to char below
    // gives GetTextExtentPoint32A the same byte.
    for (const int ch : {0x20, int{'W'}, int{'i'}, int{'&'}, 0xC0, 0xFF}) {
        const Rect cell = surface.measureCharacter(surface.characterOfByte(static_cast<std::uint8_t>(ch)));
        const char text = static_cast<char>(ch);
        SIZE extent{};
        ASSERT_TRUE(::GetTextExtentPoint32A(surface.dc(), &text, 1, &extent));
        EXPECT_EQ(cell.left, 0);
        EXPECT_EQ(cell.top, 0);
        EXPECT_EQ(cell.right, extent.cx) << int(ch);
        EXPECT_EQ(cell.bottom, tm.tmHeight) << int(ch);
    }
}

TEST(GdiTextSurface, HasCharacterFollowsTheFontsCmap) {
    ScreenDc screen;
    FontRequest request = startupFontRequest();
    // The expected answers depend on this face: if it is not installed, GDI's font mapper picks a
    // substitute, whose cmap may differ.
    request.faceName = "DejaVu Serif";
    const auto font = makeFont(request);
    GdiTextSurface surface(screen.get(), font.get());
    EXPECT_TRUE(surface.hasCharacter(surface.characterOfByte('A')));
    EXPECT_TRUE(surface.hasCharacter(surface.characterOfByte(0xC0)));  // À in code page 1252
    // 0x81 has no character in code page 1252.
    EXPECT_FALSE(surface.hasCharacter(surface.characterOfByte(0x81)));
}

// A byte stands for the character DrawTextA draws for it: through the code
// page of the selected font's character set, a lone lead byte as the code
// page's default character.
TEST(GdiTextSurface, ByteCharactersFollowTheFontsCharacterSet) {
    ScreenDc screen;
    const struct {
        std::uint32_t charset;
        std::uint8_t byte;
        char32_t character;
    } cases[] = {
        {ANSI_CHARSET, 0xC0, U'\u00C0'},   {RUSSIAN_CHARSET, 0xC0, U'\u0410'}, {GREEK_CHARSET, 0xC1, U'\u0391'},
        {RUSSIAN_CHARSET, 'A', U'A'},       {EASTEUROPE_CHARSET, 0x8A, U'\u0160'},
    };
    // The character set is part of the font request, so each case makes its own font and surface.
    // Byte 0xC0 shows the effect: it is U+00C0 under ANSI_CHARSET and U+0410 under
    // RUSSIAN_CHARSET.
    for (const auto& c : cases) {
        FontRequest request = startupFontRequest();
        request.faceName = "DejaVu Sans";
        request.charset = c.charset;
        const auto font = makeFont(request);
        GdiTextSurface surface(screen.get(), font.get());
        EXPECT_EQ(static_cast<std::uint32_t>(surface.characterOfByte(c.byte)), static_cast<std::uint32_t>(c.character))
            << c.charset << " " << int{c.byte};
    }
}

// A memory context holding a DIB section of the given format: surfaces made
// compatible with it are DIB sections of that format.
struct FormatCase {
    const char* name;
    WORD bitCount;
    DWORD compression;
    DWORD masks[3];
    bool rgbBytes;  // 8 bits a channel in the usual order: the surface may be a 32-bit DIB section
};

// Owns a memory context and the 8 x 8 DIB section selected into it. Check valid() before use: the
// constructor does not report that CreateDIBSection failed.
class ReferenceContext {
public:
    explicit ReferenceContext(const FormatCase& format) : dc_(::CreateCompatibleDC(nullptr)) {
        // BITMAPINFO declares room for one colour entry only, while BI_BITFIELDS needs three DWORD
        // masks right after the header. This layout provides them, and the cast below relies on
        // the masks following the header without a gap.
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = 8;
        info.header.biHeight = 8;
        info.header.biPlanes = 1;
        info.header.biBitCount = format.bitCount;
        info.header.biCompression = format.compression;
        for (int i = 0; i < 3; ++i) {
            info.masks[i] = format.masks[i];
        }
        void* bits = nullptr;
        section_.reset(::CreateDIBSection(dc_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                                          nullptr, 0));
        previous_ = ::SelectObject(dc_, section_.get());
    }
    // Order matters: section_ is destroyed after this body, and a bitmap should not be deleted
    // while a context has it selected. So the previous bitmap goes back first, then the context is
    // deleted, and UniqueBitmap releases the section last.
    ~ReferenceContext() {
        ::SelectObject(dc_, previous_);
        ::DeleteDC(dc_);
    }
    ReferenceContext(const ReferenceContext&) = delete;
    ReferenceContext& operator=(const ReferenceContext&) = delete;
    bool valid() const { return section_ != nullptr; }
    HDC get() const { return dc_; }

private:
    HDC dc_;
    UniqueBitmap section_;
    HGDIOBJ previous_ = nullptr;
};

// Every point from 3 outside the surface to 3 beyond it, against GetPixel on
// the surface's own context, point by point and a row at a time.
void expectPixelsAsGetPixel(const GdiTextSurface& surface, const std::string& step) {
    int differences = 0;
    const auto compare = [&](const char* how, int x, int y, ColorRef got) {
        // Outside the bitmap GetPixel returns CLR_INVALID, so the surface has to give that same
        // value for points in the border of 3.
        const COLORREF expected = ::GetPixel(surface.dc(), x, y);
        // Mismatches are all counted, but only the first five are reported, so one wrong format
        // does not flood the log.
        if (got != expected && ++differences <= 5) {
            ADD_FAILURE() << step << ": (" << x << ", " << y << ") " << how << " reads " << std::hex << got
                          << ", GetPixel " << expected;
        }
    };
    // One entry for each x from -3 to 102, which makes 3 + 103 = 106. readRow takes an exclusive
    // right end, and point x lands at index x + 3.
    std::vector<ColorRef> row(106);
    for (int y = -3; y < 103; ++y) {
        for (int x = -3; x < 103; ++x) {
            compare("pixel", x, y, surface.pixel(x, y));
        }
        surface.readRow(y, -3, 103, row.data());
        for (int x = -3; x < 103; ++x) {
            compare("readRow", x, y, row[static_cast<std::size_t>(x + 3)]);
        }
    }
    EXPECT_EQ(differences, 0) << step;
}

// Real glyphs, anti-aliased, and coloured ink and fills so that a swapped
// channel shows; each step is compared before the next changes the surface.
void drawAndCompare(GdiTextSurface& surface) {
    const Rect area{1, 1, 100, 100};
    expectPixelsAsGetPixel(surface, "fresh");
    surface.drawCharacter(surface.characterOfByte('&'), area);
    expectPixelsAsGetPixel(surface, "ampersand");
    surface.fillBlack(area);
    expectPixelsAsGetPixel(surface, "filled");
    ::SetTextColor(surface.dc(), RGB(250, 90, 17));
    surface.drawCharacter(surface.characterOfByte('W'), Rect{-7, 40, 100, 100});
    surface.drawCharacter(surface.characterOfByte('g'), Rect{60, 70, 100, 100});
    expectPixelsAsGetPixel(surface, "coloured, partly outside");
    const UniqueBrush blue(::CreateSolidBrush(RGB(3, 140, 201)));
    // A RECT leaves out its right and bottom edges, so this covers x 90 to 99 and y 0 to 9.
    // FillRect draws straight on the context, not through the surface, so the next comparison also
    // shows whether the readback notices such drawing.
    const RECT corner{90, 0, 100, 10};
    ::FillRect(surface.dc(), &corner, blue.get());
    surface.drawCharacter(surface.characterOfByte(0xC6), Rect{20, 5, 100, 100});  // Æ
    expectPixelsAsGetPixel(surface, "blue corner");
}

TEST(GdiTextSurface, WholeSurfaceReadGivesGetPixelsColours) {
    FontRequest request = startupFontRequest();
    request.height = 40;
    const auto font = makeFont(request);
    {
        SCOPED_TRACE("screen");
        ScreenDc screen;
        GdiTextSurface surface(screen.get(), font.get());
        ASSERT_TRUE(surface.valid());
        const int depth = ::GetDeviceCaps(screen.get(), BITSPIXEL) * ::GetDeviceCaps(screen.get(), PLANES);
        if (depth == 24 || depth == 32) {
            EXPECT_TRUE(surface.readsInPlace());
        }
        drawAndCompare(surface);
    }
    const FormatCase formats[] = {
        {"32 bpp", 32, BI_RGB, {0, 0, 0}, true},
        {"24 bpp", 24, BI_RGB, {0, 0, 0}, true},
        {"32 bpp, standard masks", 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, true},
        {"32 bpp, red and blue swapped", 32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}, false},
        {"16 bpp 5-5-5", 16, BI_RGB, {0, 0, 0}, false},
        {"16 bpp 5-6-5", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, false},
    };
    for (const FormatCase& format : formats) {
        SCOPED_TRACE(format.name);
        ReferenceContext reference(format);
        ASSERT_TRUE(reference.valid());
        GdiTextSurface surface(reference.get(), font.get());
        ASSERT_TRUE(surface.valid());
        // A memory context reports the screen's depth whatever it holds; only
        // the format of the compatible bitmap tells.
        const int depth = ::GetDeviceCaps(reference.get(), BITSPIXEL) * ::GetDeviceCaps(reference.get(), PLANES);
        // Reading in place needs both conditions. On a 16-bit screen even the 24 bpp case must
        // report false, and on a 32-bit screen the swapped-mask case must, because its red and
        // blue bytes are in the other order.
        EXPECT_EQ(surface.readsInPlace(), format.rgbBytes && (depth == 24 || depth == 32));
        drawAndCompare(surface);
    }
}

TEST(GdiTextSurface, BothReadbacksBuildTheSameFont) {
    ScreenDc screen;
    const auto font = makeFont(startupFontRequest());
    // Both surfaces have the same font selected at once, which GDI allows, so the readback mode is
    // the only difference between the two builds.
    GdiTextSurface perPoint(screen.get(), font.get(), PixelReadback::perPoint);
    GdiTextSurface whole(screen.get(), font.get(), PixelReadback::wholeSurface);
    EXPECT_FALSE(perPoint.readsWholeSurface());
    const auto expected = buildFont(perPoint, nullptr, defaultCharacterSet(), 0);
    const auto got = buildFont(whole, nullptr, defaultCharacterSet(), 0);
    ASSERT_TRUE(expected && got);
    // Fatal, because the loop uses one index for both glyph lists.
    ASSERT_EQ(got->glyphs.size(), expected->glyphs.size());
    for (std::size_t i = 0; i < got->glyphs.size(); ++i) {
        EXPECT_EQ(got->glyphs[i].width, expected->glyphs[i].width);
        EXPECT_EQ(wholePixels(got->glyphs[i]), wholePixels(expected->glyphs[i])) << "glyph " << i;
    }
}

}  // namespace
}  // namespace morvane
