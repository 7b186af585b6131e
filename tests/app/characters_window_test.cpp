#include <filesystem>
#include <string>
#include <vector>

#include "app/characters_window.h"
#include "app/program_characters.h"
#include "app/startup.h"
#include "common/text.h"
#include "main_window_fixture.h"

namespace morvane::test {
namespace {

const std::string kMark = "\xEF\xBB\xBF";

std::vector<char32_t> range(char32_t first, char32_t last) {
    std::vector<char32_t> characters;
    for (char32_t c = first; c <= last; ++c) {
        characters.push_back(c);
    }
    return characters;
}

std::string utf8(const std::vector<char32_t>& characters) {
    std::string text;
    for (char32_t c : characters) {
        text += utf8Of(c);
    }
    return text;
}

std::vector<char32_t> join(std::vector<std::vector<char32_t>> parts) {
    std::vector<char32_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class CharactersWindowTest : public MainWindowTest {
protected:
    void TearDown() override {
        if (::IsWindowVisible(charactersWindowState().window)) {
            ::SendMessageW(charactersWindowState().window, WM_CLOSE, 0, 0);
        }
        MainWindowTest::TearDown();
    }

    static void openWindow(const char* codePage) {
        setText(window().codePageList, codePage);
        ::SendMessageW(window().charactersButton, BM_CLICK, 0, 0);
        flushEvents();
    }

    static std::vector<char32_t> shownCharacters() {
        std::vector<char32_t> shown;
        for (wchar_t c : windowText(charactersWindowState().text)) {
            if (c != L'\r' && c != L'\n') {
                shown.push_back(c);
            }
        }
        return shown;
    }

    static void typeAndSave(const wchar_t* text) {
        ::SetWindowTextW(charactersWindowState().text, text);
        ::SendMessageW(charactersWindowState().saveButton, BM_CLICK, 0, 0);
        flushEvents();
    }
};

// The byte set is shown as the characters it draws through the code page
// of the window's settings: 0xC0..0xFF are А..я under RUSSIAN_CHARSET and
// À..ÿ under ANSI_CHARSET.
TEST_F(CharactersWindowTest, ShowsTheByteSetThroughTheSettingsCodePage) {
    const auto ascii = range(0x20, 0x7E);
    struct Case {
        const char* codePage;
        std::vector<char32_t> expected;
    };
    const Case cases[] = {
        {"RUSSIAN_CHARSET", join({ascii, {U'Ё', U'ё'}, range(U'А', U'я')})},
        {"ANSI_CHARSET", join({ascii, {U'¨', U'¸'}, range(U'À', U'ÿ')})},
    };
    for (const Case& c : cases) {
        openWindow(c.codePage);
        const CharactersWindowState& s = charactersWindowState();
        ASSERT_TRUE(::IsWindowVisible(s.window)) << c.codePage;
        EXPECT_FALSE(::IsWindowEnabled(window().window)) << "the window is modal";
        std::vector<char32_t> sorted = c.expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(shownCharacters(), sorted) << c.codePage;
        ::SendMessageW(s.okButton, BM_CLICK, 0, 0);
        flushEvents();
        EXPECT_FALSE(::IsWindowVisible(s.window));
        EXPECT_TRUE(::IsWindowEnabled(window().window));
    }
}

// Typed characters and U+ ranges are saved as chars.txt in UTF-8 with the
// byte-order mark, become the program's set, and the next Create builds
// exactly them through the code page.
TEST_F(CharactersWindowTest, SavesTypedCharactersAndRangesAsUtf8AndBuildsThem) {
    openWindow("RUSSIAN_CHARSET");
    typeAndSave(L"  u+0410-U+044F, U+0401 \r\nAB C");
    ASSERT_TRUE(reports().empty()) << std::string(reports().front().begin(), reports().front().end());
    const auto expected = join({{U' ', U'A', U'B', U'C', U'Ё'}, range(U'А', U'я')});
    const std::string file = kMark + utf8(expected);
    EXPECT_EQ(readBytes("chars.txt"), std::vector<std::uint8_t>(file.begin(), file.end()));
    ASSERT_TRUE(applicationState().unicodeCharacters.has_value());
    EXPECT_EQ(*applicationState().unicodeCharacters, expected);
    EXPECT_EQ(shownCharacters(), expected) << "the window shows the set it saved";
    ::SendMessageW(charactersWindowState().okButton, BM_CLICK, 0, 0);
    flushEvents();

    clickCreate();
    flushEvents();
    ASSERT_TRUE(applicationState().currentGlyphFont.has_value());
    std::vector<char32_t> built;
    for (const Glyph& glyph : applicationState().currentGlyphFont->glyphs) {
        built.push_back(glyph.character);
    }
    std::sort(built.begin(), built.end());
    EXPECT_EQ(built, expected);
}

// For FON2 a character without a byte in the code page refuses the build,
// naming it; the earlier file stays as it was.
TEST_F(CharactersWindowTest, CharactersBeyondTheCodePageAreRefusedForFon2) {
    openWindow("ANSI_CHARSET");
    typeAndSave(L"AЖ");
    ::SendMessageW(charactersWindowState().okButton, BM_CLICK, 0, 0);
    writeBytes("dbigfont.fon2", "earlier");
    clickCreate();
    flushEvents();
    EXPECT_FALSE(applicationState().currentGlyphFont.has_value());
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports().front().find(L"U+0416 «Ж»"), std::wstring::npos);
    EXPECT_EQ(windowText(window().statusLine), reports().front());
    EXPECT_EQ(readBytes("dbigfont.fon2"), std::vector<std::uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
}

// A malformed range line or an empty set is refused with its reason; nothing
// is written and the program's set stays.
TEST_F(CharactersWindowTest, MalformedTextIsRefusedAndNothingWritten) {
    struct Case {
        const wchar_t* text;
        const wchar_t* said;
    };
    const Case cases[] = {{L"abc\r\nU+0410-U+04ZZ", L"Строка 2"}, {L"\r\n\t", L"нет ни одного символа"},
                          {L"U+0450-U+0410", L"Строка 1"}};
    openWindow("RUSSIAN_CHARSET");
    for (const Case& c : cases) {
        reports().clear();
        typeAndSave(c.text);
        ASSERT_EQ(reports().size(), 1u);
        EXPECT_NE(reports().front().find(c.said), std::wstring::npos);
        EXPECT_FALSE(std::filesystem::exists("chars.txt"));
        EXPECT_FALSE(applicationState().unicodeCharacters.has_value());
    }
}

// Escape in the text closes the window through the program's own dispatch.
TEST_F(CharactersWindowTest, EscapeClosesTheWindow) {
    openWindow("RUSSIAN_CHARSET");
    const HWND text = charactersWindowState().text;
    ::SetFocus(text);
    ::PostMessageW(text, WM_KEYDOWN, VK_ESCAPE, 1);
    ::PostMessageW(text, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    HACCEL accelerators = loadMainAccelerators(::GetModuleHandleW(nullptr));
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        dispatchWithAccelerators(message, accelerators);
    }
    EXPECT_FALSE(::IsWindowVisible(charactersWindowState().window));
    EXPECT_TRUE(::IsWindowEnabled(window().window));
}

// At start-up a chars file with the UTF-8 mark is read as UTF-8; one without
// it stays bytes; a marked file that is no UTF-8 gives the built-in set and
// says why.
TEST_F(CharactersWindowTest, StartupReadsMarkedCharsFilesAsUtf8) {
    struct Case {
        std::string bytes;
        std::optional<std::vector<char32_t>> characters;
        std::string characterSet;
        bool said;
    };
    const Case cases[] = {
        {kMark + "ЖA\nЖ", std::vector<char32_t>{U'A', U'Ж'}, "", false},
        {"\xC6" "A", std::nullopt, "\xC6" "A", false},
        {kMark + "A\xC6", std::nullopt, defaultCharacterSet(), true},
    };
    for (const Case& c : cases) {
        writeBytes("chars.txt", c.bytes);
        const std::wstring said = loadProgramCharacters();
        EXPECT_EQ(applicationState().unicodeCharacters, c.characters) << c.bytes;
        if (!c.characters) {
            EXPECT_EQ(applicationState().characterSet, c.characterSet) << c.bytes;
        }
        EXPECT_EQ(!said.empty(), c.said) << c.bytes;
    }
}

// The start-up font (ANSI_CHARSET) cannot hold a Cyrillic set: the status
// line says so at start, without a box, and the earlier file stays.
TEST_F(CharactersWindowTest, StartupWithASetBeyondItsCodePageSaysSoOnTheStatusLine) {
    writeBytes("chars.txt", kMark + "AЖ");
    writeBytes("dbigfont.fon2", "earlier");
    buildStartupFont();
    EXPECT_TRUE(reports().empty());
    EXPECT_FALSE(applicationState().currentGlyphFont.has_value());
    EXPECT_NE(windowText(window().statusLine).find(L"U+0416 «Ж»"), std::wstring::npos);
    EXPECT_EQ(readBytes("dbigfont.fon2"), std::vector<std::uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
}

}  // namespace
}  // namespace morvane::test
