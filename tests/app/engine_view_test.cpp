#include <algorithm>
#include <string>
#include <vector>

#include "app/engine_view.h"
#include "app/preview_area.h"
#include "app/startup.h"
#include "main_window_fixture.h"

namespace morvane::test {
namespace {

constexpr const wchar_t* kRussianPangram = L"Съешь же ещё этих мягких французских булок, да выпей чаю";
constexpr const wchar_t* kEnglishPangram = L"The quick brown fox jumps over the lazy dog";

class EngineViewTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        EngineViewState& view = engineViewState();
        chooseIndex(view.engineList, 0);
        chooseIndex(view.colorList, kUntranslated);
        view.textTyped = false;
    }

    // What a combo box does when the user picks an entry: the selection, then
    // CBN_SELCHANGE to its parent.
    static void chooseIndex(HWND list, int index) {
        ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageW(::GetParent(list), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
        flushEvents();
    }

    static void chooseEngine(Engine engine) {
        const Engine order[] = {Engine::gzdoom, Engine::zdoom2, Engine::woof};
        chooseIndex(engineViewState().engineList,
                    static_cast<int>(std::find(std::begin(order), std::end(order), engine) - std::begin(order)));
    }

    static void createWithCodePage(const char* codePage) {
        setText(window().codePageList, codePage);
        clickCreate();
        flushEvents();
    }

    static std::vector<std::wstring> listedWarnings() {
        const HWND list = engineViewState().warningList;
        std::vector<std::wstring> lines;
        const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring line(static_cast<std::size_t>(::SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
            ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
            line.resize(line.size() - 1);
            lines.push_back(line);
        }
        return lines;
    }

    // The sample the view should show, drawn by the engines' own code at the
    // view's scale.
    static std::optional<SampleImage> expectedSample(Engine engine, const ColorChoice& color) {
        const ApplicationState& app = applicationState();
        const std::vector<char32_t> text = charactersOfText(windowText(engineViewState().sampleField));
        std::wstring message;
        const auto unscaled = engineSample(*app.currentGlyphFont, app.fontCodePage, engine, color, text, 1, message);
        if (!unscaled || !engineViewState().image) {
            return unscaled;
        }
        const std::int32_t scale = engineViewState().image->width / std::max(unscaled->width, 1);
        return engineSample(*app.currentGlyphFont, app.fontCodePage, engine, color, text, scale, message);
    }

    static std::vector<char32_t> charactersOfText(const std::wstring& text) {
        return std::vector<char32_t>(text.begin(), text.end());  // the pangrams are all in the BMP
    }
};

RECT rectInMain(HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, mainWindowState().window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// At the window's opening size every control, the preview area, the status
// line and the view's parts stand apart and inside the client area.
TEST_F(EngineViewTest, NothingOverlapsAtTheOpeningSize) {
    RECT client{};
    ::GetClientRect(window().window, &client);
    ASSERT_EQ(client.right, kMainClientWidth);
    ASSERT_EQ(client.bottom, kMainClientHeight);
    std::vector<std::pair<HWND, RECT>> parts;
    for (HWND child = ::GetWindow(window().window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::IsWindowVisible(child)) {
            parts.emplace_back(child, rectInMain(child));
        }
    }
    ASSERT_GE(parts.size(), 19u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const RECT& a = parts[i].second;
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= client.right && a.bottom <= client.bottom)
            << windowText(parts[i].first).substr(0, 20) << " leaves the client area";
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            RECT overlap{};
            EXPECT_FALSE(::IntersectRect(&overlap, &a, &parts[j].second))
                << "\"" << windowText(parts[i].first).substr(0, 20) << "\" and \""
                << windowText(parts[j].first).substr(0, 20) << "\" overlap";
        }
    }
    EXPECT_GE(rectInMain(engineViewState().sampleArea).top, kPreviewAreaBottom);
    EXPECT_GE(rectInMain(engineViewState().warningList).top, rectInMain(window().statusLine).bottom);
}

// Each Create gives the default text of the new font's letters: a Russian
// pangram for RUSSIAN_CHARSET, the English one for ANSI_CHARSET; a text the
// user typed stays through later builds.
TEST_F(EngineViewTest, DefaultTextFollowsTheFontUntilTextIsTyped) {
    const HWND field = engineViewState().sampleField;
    createWithCodePage("RUSSIAN_CHARSET");
    EXPECT_EQ(windowText(field), kRussianPangram);
    createWithCodePage("ANSI_CHARSET");
    EXPECT_EQ(windowText(field), kEnglishPangram);
    ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Привет, мир"));
    flushEvents();
    EXPECT_TRUE(engineViewState().textTyped);
    createWithCodePage("RUSSIAN_CHARSET");
    EXPECT_EQ(windowText(field), L"Привет, мир");
}

// The sample is the engines' own drawing of the text (the command line's
// code), redrawn on every change of engine, colour and text, and it is what
// the sample area shows, pixel for pixel.
TEST_F(EngineViewTest, SampleIsTheEnginesDrawingAndFollowsEveryChange) {
    createWithCodePage("RUSSIAN_CHARSET");
    struct Case {
        Engine engine;
        int color;
    };
    const Case cases[] = {{Engine::gzdoom, kUntranslated}, {Engine::woof, kUntranslated}, {Engine::zdoom2, 6},
                          {Engine::gzdoom, 7}};
    std::vector<std::vector<std::uint8_t>> seen;
    for (const Case& c : cases) {
        chooseEngine(c.engine);
        chooseIndex(engineViewState().colorList, c.color);
        ASSERT_TRUE(engineViewState().image.has_value()) << engineName(c.engine);
        const auto expected = expectedSample(c.engine, ColorChoice{c.color, false});
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(engineViewState().image->rgb, expected->rgb) << engineName(c.engine);
        EXPECT_EQ(std::find(seen.begin(), seen.end(), expected->rgb), seen.end())
            << engineName(c.engine) << ": the drawing did not change";
        seen.push_back(expected->rgb);

        ::UpdateWindow(engineViewState().sampleArea);
        const ClientPixels shown(engineViewState().sampleArea);
        const SampleImage& image = *engineViewState().image;
        int differing = 0;
        for (int y = 0; y < std::min(image.height, shown.height()); ++y) {
            for (int x = 0; x < std::min(image.width, shown.width()); ++x) {
                const Rgb p = image.at(x, y);
                differing += shown.at(x, y) != (static_cast<std::uint32_t>(p.r) << 16 | p.g << 8 | p.b);
            }
        }
        EXPECT_EQ(differing, 0) << engineName(c.engine);
    }
    ::SendMessageW(engineViewState().sampleField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Ёж"));
    flushEvents();
    const auto expected = expectedSample(Engine::gzdoom, ColorChoice{7, false});
    ASSERT_TRUE(expected && engineViewState().image);
    EXPECT_EQ(engineViewState().image->rgb, expected->rgb);
}

// ZDoom and Woof read bytes: a letter the font's code page lacks draws no
// sample and the area says why; GZDoom reads the text as Unicode.
TEST_F(EngineViewTest, ByteEnginesRefuseTextBeyondTheCodePage) {
    createWithCodePage("ANSI_CHARSET");
    ::SendMessageW(engineViewState().sampleField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Жук"));
    flushEvents();
    EXPECT_TRUE(engineViewState().image.has_value());
    for (Engine engine : {Engine::zdoom2, Engine::woof}) {
        chooseEngine(engine);
        EXPECT_FALSE(engineViewState().image.has_value()) << engineName(engine);
        EXPECT_NE(engineViewState().message.find(L"U+0416"), std::wstring::npos) << engineName(engine);
    }
}

// The list holds the chosen engine's warnings for the current font, one a
// line, and changes with the engine.
TEST_F(EngineViewTest, WarningsAreTheChosenEnginesForTheCurrentFont) {
    createWithCodePage("RUSSIAN_CHARSET");
    const ApplicationState& app = applicationState();
    ASSERT_TRUE(app.currentGlyphFont && app.fontCodePage);
    std::size_t total = 0;
    for (Engine engine : {Engine::gzdoom, Engine::zdoom2, Engine::woof}) {
        chooseEngine(engine);
        const auto expected = engineWarningLines(*app.currentGlyphFont, app.fontCodePage, engine);
        EXPECT_EQ(listedWarnings(), expected) << engineName(engine);
        const std::string prefix = engineName(engine) + ":";
        for (const std::wstring& line : expected) {
            EXPECT_EQ(line.substr(0, prefix.size()), std::wstring(prefix.begin(), prefix.end()));
        }
        total += expected.size();
    }
    EXPECT_GT(total, 0u);
    // A colour the engine lacks is said too.
    chooseIndex(engineViewState().colorList, 3);
    EXPECT_NE(listedWarnings().back().find(L"обычный пункт меню"), std::wstring::npos);
}

// Enter in the view's field or lists builds as "Создать!" does, through the
// program's own dispatch.
TEST_F(EngineViewTest, EnterInTheViewBuilds) {
    HACCEL accelerators = loadMainAccelerators(::GetModuleHandleW(nullptr));
    const EngineViewState& view = engineViewState();
    for (HWND control : {view.sampleField, view.engineList, view.colorList}) {
        applicationState().currentGlyphFont.reset();
        ::SetFocus(control);
        const HWND focus = ::GetFocus();
        ::PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1);
        ::PostMessageW(focus, WM_KEYUP, VK_RETURN, 0xC0000001);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            dispatchWithAccelerators(message, accelerators);
        }
        EXPECT_TRUE(applicationState().currentGlyphFont.has_value()) << windowText(control);
    }
}

// Without a font (a refused build) the area says so and the list is empty.
TEST_F(EngineViewTest, NoFontNoSample) {
    setText(window().heightField, "100000");
    clickCreate();
    flushEvents();
    ASSERT_FALSE(applicationState().currentGlyphFont.has_value());
    EXPECT_FALSE(engineViewState().image.has_value());
    EXPECT_NE(engineViewState().message.find(L"Нет шрифта"), std::wstring::npos);
    EXPECT_TRUE(listedWarnings().empty());
}

}  // namespace
}  // namespace morvane::test
