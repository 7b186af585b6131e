#include <algorithm>
#include <filesystem>
#include <string>
#include <iterator>

#include "app/engine_view.h"
#include "app/startup.h"
#include "filterwindows/border_dialog_state.h"
#include "filterwindows/filters_dialog_state.h"
#include "filterwindows/threshold_dialog_state.h"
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
        const EngineViewState& view = engineViewState();
        return {w.typefaceList,     w.heightField,      w.weightList,      w.kerningField,
                w.italicBox,        w.codePageList,     w.filtersButton,   w.createButton,
                w.charactersButton, view.warningList,   view.sampleField,  view.engineList,
                view.colorList};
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

// Enter in a field, a list or the check box builds as "Создать!" does, and so
// does Enter on "Создать!" itself; nothing else changes.
TEST_F(KeyboardTest, EnterBuildsFromEveryFieldAndList) {
    for (HWND control : {window().heightField, window().kerningField, window().italicBox, window().weightList,
                         window().typefaceList, window().codePageList, window().createButton}) {
        SCOPED_TRACE(windowText(control));
        applicationState().currentGlyphFont.reset();
        std::filesystem::remove("dbigfont.fon2");
        ::SetFocus(control);
        pressKey(VK_RETURN);
        EXPECT_TRUE(applicationState().currentGlyphFont.has_value());
        EXPECT_TRUE(std::filesystem::exists("dbigfont.fon2"));
        EXPECT_EQ(::SendMessageW(window().italicBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(windowText(window().heightField), L"24");
    }
}

// Escape closes each tool window, whichever of its controls has the focus:
// the Border and Threshold windows give the Filters window back, the Filters
// window the main window.
TEST_F(KeyboardTest, EscapeClosesTheFilterWindows) {
    click(window().filtersButton);
    const FiltersDialogState& filters = filtersDialogState();
    ASSERT_TRUE(::IsWindowVisible(filters.window));
    for (const char* kind : {"Border", "Threshold"}) {
        SCOPED_TRACE(kind);
        pickComboEntry(filters.kindCombo, kind);
        click(filters.addButton);
        const int line = static_cast<int>(::SendMessageW(filters.filterList, LB_GETCOUNT, 0, 0)) - 1;
        clickListLine(filters.filterList, line);
        doubleClickListLine(filters.filterList, line);
        const bool border = std::string(kind) == "Border";
        const HWND settings = border ? borderDialogState().window : thresholdDialogState().window;
        ASSERT_TRUE(::IsWindowVisible(settings));
        ::SetFocus(border ? borderDialogState().weightEdits[0][0] : thresholdDialogState().okButton);
        pressKey(VK_ESCAPE);
        EXPECT_FALSE(::IsWindowVisible(settings));
        EXPECT_TRUE(::IsWindowVisible(filters.window));
    }
    for (HWND control : {filters.filterList, filters.conditionEdit}) {
        if (!::IsWindowVisible(filters.window)) {
            click(window().filtersButton);
        }
        ::SetFocus(control);
        pressKey(VK_ESCAPE);
        EXPECT_FALSE(::IsWindowVisible(filters.window));
        EXPECT_TRUE(::IsWindowEnabled(window().window));
    }
}

}  // namespace
}  // namespace morvane::test
