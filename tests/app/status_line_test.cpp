#include "app/font_output.h"
#include "app/status_text.h"
#include "glyphs/font_request.h"
#include "main_window_fixture.h"

namespace morvane::test {
namespace {

TEST(StatusText, CountsCharactersAsRussianDoes) {
    const struct {
        std::size_t count;
        const wchar_t* text;
    } cases[] = {{1, L"1 символ"},     {2, L"2 символа"},     {4, L"4 символа"},     {5, L"5 символов"},
                 {11, L"11 символов"}, {14, L"14 символов"},  {21, L"21 символ"},    {22, L"22 символа"},
                 {111, L"111 символов"}, {161, L"161 символ"}, {255, L"255 символов"}, {0, L"0 символов"}};
    for (const auto& c : cases) {
        EXPECT_EQ(characterCountText(c.count), c.text) << c.count;
    }
}

TEST(StatusText, AHeightFieldBeginsWithANumberAsStrtolReadsIt) {
    for (const char* number : {"24", " 24", "+7", "-12", "24abc", "\t5"}) {
        EXPECT_TRUE(startsWithNumber(number)) << number;
    }
    for (const char* notNumber : {"", "abc", " ", "-", "+x", "x24"}) {
        EXPECT_FALSE(startsWithNumber(notNumber)) << notNumber;
    }
}

using StatusLineTest = MainWindowTest;

std::wstring statusText() { return windowText(mainWindowState().statusLine); }

// After every "Создать!" the line says what was written, with the face GDI
// drew with; a height that is no number is named.
TEST_F(StatusLineTest, CreateSaysWhatWasWrittenAndWithWhichFace) {
    ASSERT_NE(::SendMessageW(window().typefaceList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(L"DejaVu Sans")),
              CB_ERR);
    clickCreate();
    ASSERT_TRUE(applicationState().currentGlyphFont.has_value());
    const std::wstring height = std::to_wstring(applicationState().currentGlyphFont->glyphs.front().height);
    EXPECT_EQ(statusText(), L"Записан «dbigfont.fon2»: 161 символ, высота " + height + L", шрифт «DejaVu Sans».");

    ::SetWindowTextW(window().heightField, L"abc");
    clickCreate();
    EXPECT_NE(statusText().find(L"Высота «abc» не число"), std::wstring::npos) << statusText();
}

// A face the system lacks: GDI draws with another, and the line says so.
TEST_F(StatusLineTest, AFaceNotInstalledIsNamedWithTheOneDrawnInstead) {
    FontRequest request = createActionRequest();
    request.faceName = "No Such Face Anywhere";
    ASSERT_TRUE(makeFont(window().window, request, nullptr, 0));
    EXPECT_NE(statusText().find(L"Шрифта «No Such Face Anywhere» нет, вместо него взят «"), std::wstring::npos)
        << statusText();
}

// A refused build stays on the line after its box is closed.
TEST_F(StatusLineTest, AFailureStaysOnTheLine) {
    applicationState().characterSet = std::string();
    clickCreate();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(statusText(), reports().front());
}

}  // namespace
}  // namespace morvane::test
