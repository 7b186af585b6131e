#include <algorithm>
#include <iterator>

#include "app/startup.h"
#include "main_window_fixture.h"

namespace morvane::test {
namespace {

// Runs what was posted through the program's own dispatch, as its message
// loop does.
void dispatchPosted() {
    HACCEL accelerators = loadMainAccelerators(::GetModuleHandleW(nullptr));
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT) {
            dispatchWithAccelerators(message, accelerators);
        }
    }
}

// A key pressed and released on the focused window; Shift is taken from the
// thread's key state, as it is while the user holds it.
void pressKey(UINT key, bool shift = false) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE held[256];
    std::copy(std::begin(keys), std::end(keys), held);
    held[VK_SHIFT] = held[VK_LSHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(held);
    const HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, key, 1);
    ::PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
    dispatchPosted();
    ::SetKeyboardState(keys);
}

void typeChars(const wchar_t* text) {
    for (const wchar_t* c = text; *c != 0; ++c) {
        ::PostMessageW(::GetFocus(), WM_CHAR, *c, 1);
        dispatchPosted();
    }
}

// The control that holds the focus: a combo box's own edit field counts as
// the combo box.
HWND focusedControl() {
    const HWND focus = ::GetFocus();
    const HWND parent = ::GetParent(focus);
    return parent != nullptr && parent != mainWindowState().window ? parent : focus;
}

class KeyboardTest : public MainWindowTest {
protected:
    static std::vector<HWND> controlsInOrder() {
        const MainWindowState& w = window();
        return {w.typefaceList, w.heightField, w.weightList, w.kerningField,
                w.italicBox,    w.codePageList, w.filtersButton, w.createButton};
    }
};

// Tab goes down the controls as they stand, from the last back to the first;
// Shift+Tab goes up.
TEST_F(KeyboardTest, TabAndShiftTabMoveAlongTheControlsTopToBottom) {
    const std::vector<HWND> order = controlsInOrder();
    ::SetFocus(order.front());
    for (std::size_t step = 1; step <= order.size(); ++step) {
        pressKey(VK_TAB);
        EXPECT_EQ(focusedControl(), order[step % order.size()]) << "Tab " << step;
    }
    for (std::size_t step = 1; step <= order.size(); ++step) {
        pressKey(VK_TAB, true);
        EXPECT_EQ(focusedControl(), order[(order.size() - step) % order.size()]) << "Shift+Tab " << step;
    }
}

// "24", Tab, Tab, "7": the height stays 24 and the kerning becomes 7, each
// field's text selected as Tab enters it and replaced by what is typed.
TEST_F(KeyboardTest, TypingFollowsTheFocusThatTabMoves) {
    ::SetFocus(window().typefaceList);
    pressKey(VK_TAB);
    ASSERT_EQ(::GetFocus(), window().heightField);
    typeChars(L"24");
    pressKey(VK_TAB);
    pressKey(VK_TAB);
    ASSERT_EQ(::GetFocus(), window().kerningField);
    typeChars(L"7");
    EXPECT_EQ(windowText(window().heightField), L"24");
    EXPECT_EQ(windowText(window().kerningField), L"7");
    pressKey(VK_TAB, true);
    pressKey(VK_TAB, true);
    typeChars(L"30");
    EXPECT_EQ(windowText(window().heightField), L"30");
}

// Enter presses the focused "Создать!", which builds and writes the font; on
// a field or the check box it builds nothing and changes nothing.
TEST_F(KeyboardTest, EnterOnCreatePressesItAndNowhereElse) {
    const struct {
        HWND control;
        bool builds;
    } cases[] = {
        {window().heightField, false}, {window().kerningField, false}, {window().italicBox, false},
        {window().weightList, false},  {window().createButton, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(windowText(c.control));
        applicationState().currentGlyphFont.reset();
        std::filesystem::remove("dbigfont.fon2");
        ::SetFocus(c.control);
        pressKey(VK_RETURN);
        EXPECT_EQ(applicationState().currentGlyphFont.has_value(), c.builds);
        EXPECT_EQ(std::filesystem::exists("dbigfont.fon2"), c.builds);
        EXPECT_EQ(::SendMessageW(window().italicBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(windowText(window().heightField), L"24");
    }
}

}  // namespace
}  // namespace morvane::test
