/*
 * Checks that a face name given as UTF-8 reaches the created GDI font as the right UTF-16 text. A
 * font is made from a request, its LOGFONTW is read back from the handle, and the stored name is
 * compared.
 */
#include "platform/gdi/gdi_font.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/win32/gdi_objects.h"

namespace morvane {
namespace {

using test::makeFont;

LOGFONTW logFontOf(HFONT font) {
    LOGFONTW logFont{};
    // ASSERT macros need a function that returns void, so a failed read is only recorded here and
    // the caller goes on.
    EXPECT_EQ(::GetObjectW(font, sizeof(logFont), &logFont), static_cast<int>(sizeof(logFont)));
    return logFont;
}

TEST(CreateFontFromRequest, FaceNameIsUtf8) {
    struct Case {
        std::string utf8;
        std::wstring expected;
    };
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
