#include <algorithm>
#include <cwchar>
#include <iterator>

#include "app/about_box.h"
#include "app/startup.h"
#include "main_window_fixture.h"
#include "resources/resource_ids.h"

namespace morvane::test {
namespace {

enum class Closer { okButton, escapeKey, none };

// What a timer saw of the About box while its modal loop ran, and how it
// closed it. A timer is the only way in: DialogBoxParamW returns only when
// the box is gone.
struct AboutWatch {
    HWND owner = nullptr;
    Closer closer = Closer::okButton;
    int ticks = 0;
    HWND box = nullptr;
    std::wstring caption;
    std::wstring versionText;
    std::wstring buttonText;
    LONG buttonStyle = 0;
    int controls = 0;
    bool iconControl = false;
    HWND ownerSeen = nullptr;
    bool gaveUp = false;
    UINT_PTR timer = 0;
};
AboutWatch watch;

HWND findAboutBox() {
    return findThreadWindow(L"#32770", L"О проекте Morvane");
}

// Whatever dialog is open on this thread, so a test that missed it fails
// instead of waiting for a click.
void endEveryDialog() {
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND candidate, LPARAM) -> BOOL {
            if (className(candidate) == L"#32770") {
                ::EndDialog(candidate, 0);
            }
            return TRUE;
        },
        0);
}

void CALLBACK watchAboutBox(HWND, UINT, UINT_PTR timer, DWORD) {
    ++watch.ticks;
    HWND box = findAboutBox();
    if (box == nullptr) {
        // 200 ticks of 20 ms: long enough for a slow start, short of ctest's timeout.
        if (watch.ticks > 200) {
            watch.gaveUp = true;
            ::KillTimer(nullptr, timer);
            endEveryDialog();
        }
        return;
    }
    ::KillTimer(nullptr, timer);
    watch.box = box;
    watch.caption = windowText(box);
    watch.ownerSeen = ::GetWindow(box, GW_OWNER);
    HWND ok = ::GetDlgItem(box, IDOK);
    watch.buttonText = windowText(ok);
    watch.buttonStyle = ::GetWindowLongW(ok, GWL_STYLE);
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ++watch.controls;
        if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && className(child) == L"Static") {
            watch.iconControl = true;
        }
        wchar_t text[64] = {};
        ::GetWindowTextW(child, text, 64);
        if (std::wcsncmp(text, L"Morvane,", 8) == 0) {
            watch.versionText = text;
        }
    }
    switch (watch.closer) {
        case Closer::okButton: ::SendMessageW(ok, BM_CLICK, 0, 0); break;
        case Closer::escapeKey:
            ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
            ::PostMessageW(::GetFocus(), WM_KEYUP, VK_ESCAPE, 0xC0000001);
            break;
        case Closer::none: ::EndDialog(box, 0); break;
    }
}

void startWatch(Closer closer) {
    watch = AboutWatch{};
    watch.closer = closer;
    watch.timer = ::SetTimer(nullptr, 0, 20, watchAboutBox);
}

void stopWatch() { ::KillTimer(nullptr, watch.timer); }

using AboutBoxTest = MainWindowTest;

// TranslateAcceleratorW takes Alt from the thread's key state, as it is while
// the user holds the key.
void dispatchWithAltHeld(MSG message, HACCEL accelerators) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE held[256];
    std::copy(std::begin(keys), std::end(keys), held);
    held[VK_MENU] = held[VK_LMENU] = 0x80;
    ::SetKeyboardState(held);
    dispatchWithAccelerators(message, accelerators);
    ::SetKeyboardState(keys);
}

TEST_F(AboutBoxTest, Command104OpensTheBoxOwnedByTheMainWindow) {
    startWatch(Closer::okButton);
    ::SendMessageW(window().window, WM_COMMAND, MAKEWPARAM(IDM_ABOUT, 0), 0);
    ASSERT_FALSE(watch.gaveUp) << "no About box appeared";
    EXPECT_EQ(watch.caption, L"О проекте Morvane");
    EXPECT_EQ(watch.ownerSeen, window().window);
    EXPECT_EQ(watch.versionText, L"Morvane, версия 1.0");
    EXPECT_EQ(watch.buttonText, L"ОК");
    EXPECT_EQ(watch.buttonStyle & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(watch.controls, 4);
    EXPECT_TRUE(watch.iconControl);
    EXPECT_FALSE(::IsWindow(watch.box));
}

TEST_F(AboutBoxTest, OkAndEscapeCloseTheBoxWithTheirCommand) {
    const struct {
        Closer closer;
        INT_PTR result;
    } cases[] = {{Closer::okButton, IDOK}, {Closer::escapeKey, IDCANCEL}};
    for (const auto& c : cases) {
        startWatch(c.closer);
        const INT_PTR result = ::DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_ABOUTBOX), window().window,
                                                 aboutDialogProc, 0);
        ASSERT_FALSE(watch.gaveUp);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(AboutBoxTest, AltQuestionMarkAndAltSlashOpenTheBoxFromTheMainWindow) {
    HACCEL accelerators = loadMainAccelerators(instance_);
    ASSERT_NE(accelerators, nullptr);
    for (const wchar_t key : {L'?', L'/'}) {
        startWatch(Closer::okButton);
        dispatchWithAltHeld(MSG{window().window, WM_SYSCHAR, key, 1 << 29, 0, {}}, accelerators);
        stopWatch();
        EXPECT_EQ(watch.caption, L"О проекте Morvane") << "Alt+" << static_cast<char>(key);
    }
}

// The accelerators are the main window's whichever of its controls has the
// focus: the key is addressed to the control, the box opens all the same.
TEST_F(AboutBoxTest, AltQuestionMarkOpensTheBoxWhicheverControlHasTheFocus) {
    HACCEL accelerators = loadMainAccelerators(instance_);
    const MainWindowState& w = window();
    for (HWND control : {w.typefaceList, w.heightField, w.weightList, w.kerningField, w.italicBox, w.codePageList,
                         w.filtersButton, w.createButton}) {
        SCOPED_TRACE(windowText(control));
        startWatch(Closer::okButton);
        dispatchWithAltHeld(MSG{control, WM_SYSCHAR, L'?', 1 << 29, 0, {}}, accelerators);
        stopWatch();
        EXPECT_EQ(watch.caption, L"О проекте Morvane");
    }
}

}  // namespace
}  // namespace morvane::test
