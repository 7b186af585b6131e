/*
 * Creates GDI fonts from a FontRequest and reads the LOGFONTW back from the handle, to check what
 * the conversion handed to GDI. GDI returns the description the font was created with, not the
 * face its mapper chose, so the checks hold whether or not the named face is installed. One test
 * covers the plain fields, the other the change of the face name from UTF-8 to UTF-16 and its cut
 * to the fixed LOGFONT array.
 */
#include "platform/gdi/gdi_font.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/win32/gdi_objects.h"

namespace morvane {
namespace {

using test::makeFont;

// GetObjectW returns the number of bytes it copied. The check is an EXPECT because an ASSERT
// cannot be used in a function that returns a value.
LOGFONTW logFontOf(HFONT font) {
    LOGFONTW logFont{};
    EXPECT_EQ(::GetObjectW(font, sizeof(logFont), &logFont), static_cast<int>(sizeof(logFont)));
    return logFont;
}

// Height, width, escapement, orientation and weight all differ, so two of them exchanged on the
// way would show. The negative height must keep its sign: GDI takes it as a character height, a
// positive one as a cell height.
TEST(CreateFontFromRequest, PassesEveryField) {
    FontRequest request;
    request.height = -37;
    request.width = 11;
    request.escapement = 900;
    request.orientation = 450;
    request.weight = 700;
    request.italic = 1;
    request.underline = 1;
    request.strikeOut = 1;
    request.charset = kRussianCharset;
    request.outPrecision = kOutTtPrecis;
    request.clipPrecision = 2;
    request.quality = kProofQuality;
    request.pitchAndFamily = kFamilySwiss | kFixedPitch;
    request.faceName = "Liberation Sans";
    const auto font = makeFont(request);
    ASSERT_NE(font, nullptr);
    const LOGFONTW logFont = logFontOf(font.get());
    EXPECT_EQ(logFont.lfHeight, -37);
    EXPECT_EQ(logFont.lfWidth, 11);
    EXPECT_EQ(logFont.lfEscapement, 900);
    EXPECT_EQ(logFont.lfOrientation, 450);
    EXPECT_EQ(logFont.lfWeight, 700);
    EXPECT_EQ(logFont.lfItalic, 1);
    EXPECT_EQ(logFont.lfUnderline, 1);
    EXPECT_EQ(logFont.lfStrikeOut, 1);
    EXPECT_EQ(logFont.lfCharSet, kRussianCharset);
    EXPECT_EQ(logFont.lfOutPrecision, kOutTtPrecis);
    EXPECT_EQ(logFont.lfClipPrecision, 2);
    EXPECT_EQ(logFont.lfQuality, kProofQuality);
    EXPECT_EQ(logFont.lfPitchAndFamily, kFamilySwiss | kFixedPitch);
    EXPECT_EQ(std::wstring(logFont.lfFaceName), L"Liberation Sans");
}

TEST(CreateFontFromRequest, FaceNameIsUtf8) {
    struct Case {
        std::string utf8;
        std::wstring expected;
    };
    // In the fourth case 30 letters and a surrogate pair need 32 units, and only 31 fit before the
    // terminator. Keeping half the pair would leave an invalid name, so 30 letters remain.
    const Case cases[] = {
        {"", L""},
        {"\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82", L"\u0428\u0440\u0438\u0444\u0442"},  // Шрифт
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", L"caf\u00E9 \U0001F600"},  // a pair of UTF-16 units
        // A LOGFONT holds 31 characters; the pair that would straddle the cut goes whole.
        {std::string(30, 'a') + "\xF0\x9F\x98\x80", std::wstring(30, L'a')},
        {std::string(40, 'b'), std::wstring(31, L'b')},
    };
    for (const Case& c : cases) {
        FontRequest request = startupFontRequest();
        request.faceName = c.utf8;
        const auto font = makeFont(request);
        ASSERT_NE(font, nullptr) << c.utf8;
        EXPECT_EQ(std::wstring(logFontOf(font.get()).lfFaceName), c.expected) << c.utf8;
    }
}

}  // namespace
}  // namespace morvane
