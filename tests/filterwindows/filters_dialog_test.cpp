/*
 * Drives the Filters dialog as a user would, through clicks, typed text and window messages, and
 * then checks both what the controls show and what the filter chain holds. The fixture opens the
 * dialog over an emptied chain before each test, but the windows themselves are shared by the
 * whole process, so combo choices and typed text can remain from an earlier test. For that reason
 * the tests set the controls they depend on, and the state of a fresh dialog is checked from the
 * record made at the first opening.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "filter_windows_fixture.h"
#include "filters/border_filter.h"
#include "filters/threshold_filter.h"

namespace morvane::test {
namespace {

using FiltersDialogTest = FilterWindowsTest;

// Gives the filters as plain pointers in chain order, so that tests can compare identity and not
// just names. The chain keeps ownership, so a pointer to a filter that has since been deleted may
// be compared but not dereferenced.
std::vector<Filter*> filtersOf(const FilterChain& chain) {
    std::vector<Filter*> filters;
    for (const auto& filter : chain.filters) {
        filters.push_back(filter.get());
    }
    return filters;
}

TEST_F(FiltersDialogTest, FirstOpeningCreatesTheChainAndShowsAnEmptyDialog) {
    // The record belongs to whichever test opened the dialog first, so these checks hold in any
    // test order. The live dialog could already show another kind or text by now.
    const FirstOpening& first = firstOpening();
    ASSERT_TRUE(first.taken);
    EXPECT_FALSE(first.chainExistedBefore);
    EXPECT_EQ(first.title, L"Фильтры");
    EXPECT_EQ(first.kindText, "Border");
    EXPECT_EQ(first.conditionText, "always");
    EXPECT_EQ(first.editText, "");
    EXPECT_EQ(first.listCount, 0);
    EXPECT_TRUE(first.visible);
    EXPECT_FALSE(first.ownerEnabled);

    // From here on the live dialog is examined, for things that earlier tests do not alter: class,
    // owner, size, combo entries and text limit.
    EXPECT_EQ(className(dialog().window), L"FiltersClassDialog");
    EXPECT_EQ(::GetWindow(dialog().window, GW_OWNER), testMainWindow());
    EXPECT_EQ(outerSize(dialog().window).cx, 300);
    // Taller than the first 432 pixels by the row of file buttons under "ОК".
    EXPECT_EQ(outerSize(dialog().window).cy, 480);
    EXPECT_EQ(comboEntries(dialog().kindCombo), (std::vector<std::string>{"Border", "Threshold"}));
    EXPECT_EQ(comboEntries(dialog().conditionCombo),
              (std::vector<std::string>{"always", "never", "char", "dight", "upper char", "lower char", "odd dight",
                                        "sign", "even dight", "in"}));
    EXPECT_EQ(::SendMessageW(dialog().conditionEdit, EM_GETLIMITTEXT, 0, 0), 256);
}

TEST_F(FiltersDialogTest, ControlsAreCreatedInOrderWithTheirPlacesAndTexts) {
    struct Expected {
        HWND window;
        const wchar_t* className;
        int x, y, width, height;  // a height of 0: a combo box, whose closed height the system picks
        const wchar_t* text;
    };
    const FiltersDialogState& s = dialog();
    const Expected controls[] = {
        {s.kindCombo, L"ComboBox", 25, 24, 250, 0, L"Border"},
        {s.addButton, L"Button", 25, 56, 125, 24, L"Добавить"},
        {s.deleteButton, L"Button", 150, 56, 125, 24, L"Удалить"},
        {s.filterList, L"ListBox", 25, 88, 250, 0, L""},
        {s.conditionCombo, L"ComboBox", 25, 208, 100, 0, L"always"},
        {s.conditionEdit, L"Edit", 125, 208, 150, 24, L""},
        {s.changeConditionButton, L"Button", 25, 240, 250, 24, L"Изменить условие"},
        {s.upButton, L"Button", 25, 272, 125, 24, L"Вверх"},
        {s.downButton, L"Button", 150, 272, 125, 24, L"Вниз"},
        {s.okButton, L"Button", 25, 304, 250, 24, L"ОК"},
        {s.saveButton, L"Button", 25, 344, 125, 24, L"Сохранить…"},
        {s.loadButton, L"Button", 150, 344, 125, 24, L"Загрузить…"},
        {s.copyCommandButton, L"Button", 25, 376, 250, 24, L"Копировать команду"},
    };
    // GW_CHILD gives the child at the top of the Z order. The loop then follows GW_HWNDNEXT, so
    // the order of the table rows is itself part of what is tested.
    HWND expectedNext = ::GetWindow(s.window, GW_CHILD);
    for (const Expected& control : controls) {
        SCOPED_TRACE(testing::Message() << "control at " << control.x << "," << control.y);
        // Z order of children is creation order, but for the condition row,
        // created last and moved up under the list, so that Tab runs top to
        // bottom.
        EXPECT_EQ(control.window, expectedNext);
        EXPECT_TRUE(::GetWindowLongW(control.window, GWL_STYLE) & WS_TABSTOP);
        expectedNext = ::GetWindow(control.window, GW_HWNDNEXT);
        EXPECT_EQ(::GetParent(control.window), s.window);
        // The controls all have ID 0, so an ID cannot tell them apart. A WM_COMMAND has to be
        // matched by the control's handle in lParam, which is how the last test sends its
        // notifications.
        EXPECT_EQ(::GetDlgCtrlID(control.window), 0);
        EXPECT_TRUE(::IsWindowVisible(control.window));
        // Window class names are case-insensitive in Win32, so the comparison ignores case.
        EXPECT_EQ(_wcsicmp(className(control.window).c_str(), control.className), 0);
        const RECT rect = rectInParent(control.window);
        EXPECT_EQ(rect.left, control.x);
        EXPECT_EQ(rect.top, control.y);
        EXPECT_EQ(rect.right - rect.left, control.width);
        // The list box row also has a height of 0, so its height goes unchecked just like that of
        // the combo boxes.
        if (control.height != 0) {
            EXPECT_EQ(rect.bottom - rect.top, control.height);
        }
        if (control.window != s.filterList) {
            EXPECT_EQ(windowText(control.window), control.text);
        }
    }
    // After the last row there must be no further sibling, so a control added to the dialog fails
    // here until it gets a row in the table.
    EXPECT_EQ(expectedNext, nullptr);
    EXPECT_TRUE(::GetWindowLongW(s.conditionEdit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(::GetWindowLongW(s.filterList, GWL_STYLE) & LBS_NOTIFY);
}

TEST_F(FiltersDialogTest, ClosingHidesTheDialogAndGivesTheMainWindowBack) {
    addFilterOfKind("Threshold");
    pickComboEntry(dialog().conditionCombo, "sign");
    typeText(dialog().conditionEdit, "kept");
    // Kept from before the first closing, to show that closing only hides the window and that
    // reopening brings back the same one.
    const HWND window = dialog().window;

    // The second round starts from the dialog that pressFilters reopened at the end of the first,
    // so the contents have to survive two closings in a row.
    for (const bool byOk : {true, false}) {
        SCOPED_TRACE(byOk ? "OK button" : "close box");
        if (byOk) {
            click(dialog().okButton);
        } else {
            ::SendMessageW(window, WM_CLOSE, 0, 0);
            flushEvents();
        }
        EXPECT_TRUE(::IsWindow(window));
        EXPECT_FALSE(::IsWindowVisible(window));
        EXPECT_TRUE(::IsWindowEnabled(testMainWindow()));
        // The main window must be in front as well as enabled, so that the user returns to it and
        // not to some other program.
        EXPECT_EQ(::GetForegroundWindow(), testMainWindow());

        pressFilters();
        EXPECT_EQ(dialog().window, window);
        EXPECT_TRUE(::IsWindowVisible(window));
        EXPECT_FALSE(::IsWindowEnabled(testMainWindow()));
        // The list comes from the chain, while the kind, the condition and the text were never
        // applied to a filter. They can only have survived in the hidden controls.
        EXPECT_EQ(listLines(dialog().filterList), std::vector<std::string>{"Threshold: always"});
        EXPECT_EQ(textOf(dialog().kindCombo), "Threshold");
        EXPECT_EQ(textOf(dialog().conditionCombo), "sign");
        EXPECT_EQ(textOf(dialog().conditionEdit), "kept");
    }
}

TEST_F(FiltersDialogTest, AddingTwoThresholdFiltersListsBothWithNoSelection) {
    addFilterOfKind("Threshold");
    addFilterOfKind("Threshold");
    EXPECT_EQ(listLines(dialog().filterList), (std::vector<std::string>{"Threshold: always", "Threshold: always"}));
    // Adding selects nothing. Other tests rely on this when they need a dialog with lines but no
    // selection.
    EXPECT_EQ(selectedLine(dialog().filterList), -1);
    ASSERT_EQ(chain().count(), 2);
    for (Filter* filter : filtersOf(chain())) {
        // Checks the real type of the object, which the name shown in the list does not prove.
        EXPECT_NE(dynamic_cast<ThresholdFilter*>(filter), nullptr);
        EXPECT_EQ(filter->conditionKind, conditionAlways);
    }
    // Two lines that read the same must still stand for two separate filters.
    EXPECT_NE(chain().at(0), chain().at(1));
}

TEST_F(FiltersDialogTest, AddingWithBorderChosenAddsABorderFilter) {
    addFilterOfKind("Border");
    ASSERT_EQ(chain().count(), 1);
    EXPECT_NE(dynamic_cast<BorderFilter*>(chain().at(0)), nullptr);
    EXPECT_EQ(listLines(dialog().filterList), std::vector<std::string>{"Border: always"});
}

TEST_F(FiltersDialogTest, MovesAndDeletionGiveTheOrderAndSelectionOfEachEdgeCase) {
    enum class Button { up, down, remove };
    struct Case {
        const char* name;
        int selected;  // -1: no line selected
        Button button;
        std::vector<int> order;  // the original filters 0, 1, 2 afterwards
        int selectedAfter;
    };
    const Case cases[] = {
        {"up from the middle", 1, Button::up, {1, 0, 2}, 0},
        {"up on the first line", 0, Button::up, {0, 1, 2}, 0},
        {"down from the middle", 1, Button::down, {0, 2, 1}, 2},
        {"down on the last line", 2, Button::down, {0, 1, 2}, 2},
        {"delete the middle line", 1, Button::remove, {0, 2}, -1},
        {"delete the last line", 2, Button::remove, {0, 1}, -1},
        {"up with nothing selected", -1, Button::up, {0, 1, 2}, -1},
        {"down with nothing selected", -1, Button::down, {0, 1, 2}, -1},
        {"delete with nothing selected", -1, Button::remove, {0, 1, 2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test body, so the fixture's preparation is run again to empty the
        // chain of the filters left by the case before.
        SetUp();
        addFilterOfKind("Border");
        addFilterOfKind("Threshold");
        addFilterOfKind("Border");
        // Taken before the button is pressed, so that the numbers in a case's order refer to the
        // filters as they were added.
        const std::vector<Filter*> original = filtersOf(chain());
        if (c.selected >= 0) {
            clickListLine(dialog().filterList, c.selected);
            ASSERT_EQ(selectedLine(dialog().filterList), c.selected);
        }
        click(c.button == Button::up     ? dialog().upButton
              : c.button == Button::down ? dialog().downButton
                                         : dialog().deleteButton);
        std::vector<Filter*> expected;
        std::vector<std::string> expectedLines;
        for (int i : c.order) {
            expected.push_back(original[static_cast<std::size_t>(i)]);
            // Reading the name is valid because a case's order lists only the filters that remain;
            // the deleted one is never dereferenced.
            expectedLines.push_back(original[static_cast<std::size_t>(i)]->name + ": always");
        }
        // Filters 0 and 2 are both Border and give equal lines, so the list text alone could not
        // tell them apart. Comparing the pointers can.
        EXPECT_EQ(filtersOf(chain()), expected);
        EXPECT_EQ(listLines(dialog().filterList), expectedLines);
        EXPECT_EQ(selectedLine(dialog().filterList), c.selectedAfter);
    }
}

TEST_F(FiltersDialogTest, ChangingTheConditionStoresTheFirst63TypedBytes) {
    addFilterOfKind("Border");
    addFilterOfKind("Threshold");
    clickListLine(dialog().filterList, 1);

    std::string typed;
    for (int i = 0; i < 100; ++i) {
        // The letters repeat every 26, so a cut at the wrong place shows. Index 62 is 'k', since
        // 62 % 26 is 10, and it must be the last byte kept; the 'l' after it is dropped.
        typed.push_back(static_cast<char>('a' + i % 26));
    }
    pickComboEntry(dialog().conditionCombo, "in");
    typeText(dialog().conditionEdit, typed);
    // All 100 characters fit under the edit's limit of 256. This proves that the text is cut when
    // the condition is stored and not while it is typed.
    ASSERT_EQ(textOf(dialog().conditionEdit), typed);
    click(dialog().changeConditionButton);

    const Filter* changed = chain().at(1);
    EXPECT_EQ(changed->conditionKind, conditionIn);
    EXPECT_EQ(changed->conditionText, typed.substr(0, 63));
    // Only the selected line may change.
    EXPECT_EQ(chain().at(0)->conditionKind, conditionAlways);
    EXPECT_EQ(listLines(dialog().filterList),
              (std::vector<std::string>{"Border: always", "Threshold: in \"" + typed.substr(0, 63) + "\""}));
    // The selection has to outlast the rewriting of the line, because the click on "Вверх" below
    // acts on the selected line.
    EXPECT_EQ(selectedLine(dialog().filterList), 1);

    // Moving keeps the condition with its filter.
    click(dialog().upButton);
    EXPECT_EQ(chain().at(0), changed);
    EXPECT_EQ(chain().at(0)->conditionText, typed.substr(0, 63));
}

// Typed letters reach the condition in the ANSI code page. Under code page
// 1251, that of the program's users and of its built-in character set,
// "Жяabc" is the bytes C6 FF 61 62 63 and the condition picks Ж and я. The
// ctest run "filterwindows_tests_russian_locale" starts Wine in the Russian
// locale, as ./run.sh does, and asks for 1251 in MORVANE_EXPECT_ANSI_CODE_PAGE.
TEST_F(FiltersDialogTest, CyrillicTypedUnderCodePage1251SelectsTheCyrillicGlyphs) {
    // With the variable set, a wrong code page is a failure. Without this check the skip below
    // would let such a run pass with nothing tested.
    if (const char* expected = std::getenv("MORVANE_EXPECT_ANSI_CODE_PAGE")) {
        ASSERT_EQ(::GetACP(), static_cast<UINT>(std::atoi(expected))) << "Wine did not take the locale's code page";
    }
    if (::GetACP() != 1251) {
        // The skip leaves the test body here, since the bytes expected below are those of code
        // page 1251 only.
        GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not 1251";
    }
    addFilterOfKind("Border");
    addFilterOfKind("Border");
    clickListLine(dialog().filterList, 0);
    pickComboEntry(dialog().conditionCombo, "in");
    ::SendMessageW(dialog().conditionEdit, EM_SETSEL, 0, -1);
    // The characters go in as UTF-16 units, so turning them into code page bytes is left to the
    // code under test. The edit's whole text was selected just before, so the first character
    // replaces it.
    for (const wchar_t typed : std::wstring(L"\u0416\u044Fabc")) {  // Жяabc, as a keyboard sends them
        ::SendMessageW(dialog().conditionEdit, WM_CHAR, typed, 1);
    }
    click(dialog().changeConditionButton);

    const Filter* changed = chain().at(0);
    // The literal is split because a hex escape takes in every hex digit that follows it. Written
    // as one piece, a, b and c would be read as part of the \xFF escape.
    EXPECT_EQ(changed->conditionText, "\xC6\xFF" "abc");
    for (const std::uint8_t code : {0xC6, 0xFF, 0x61, 0x63}) {
        EXPECT_TRUE(changed->matchesCondition(code)) << static_cast<int>(code);
    }
    // The question mark is what Windows commonly puts in for a character it cannot convert, so a
    // match there would point to a lost letter. The small ж and the capital Я show that the
    // condition tells case apart.
    for (const std::uint8_t code : {0x3F, 0xC7, 0xE6, 0xDF}) {  // ?, З, ж, Я
        EXPECT_FALSE(changed->matchesCondition(code)) << static_cast<int>(code);
    }
    // Shown again as typed when the line is selected anew.
    clickListLine(dialog().filterList, 1);
    clickListLine(dialog().filterList, 0);
    EXPECT_EQ(windowText(dialog().conditionEdit), L"\u0416\u044Fabc");
}

TEST_F(FiltersDialogTest, TypingStopsAt256Characters) {
    // An edit control's limit holds for typed input and not for text set by the program, so the
    // characters have to arrive as typing for this test to mean anything.
    typeText(dialog().conditionEdit, std::string(300, 'x'));
    EXPECT_EQ(textOf(dialog().conditionEdit), std::string(256, 'x'));
}

TEST_F(FiltersDialogTest, ChangingTheConditionWithNoLineSelectedChangesNothing) {
    addFilterOfKind("Border");
    pickComboEntry(dialog().conditionCombo, "never");
    // Adding left no line selected, so the button has no filter to act on and "never" must not
    // reach the only one there is.
    click(dialog().changeConditionButton);
    EXPECT_EQ(chain().at(0)->conditionKind, conditionAlways);
}

TEST_F(FiltersDialogTest, SelectingALineShowsItsCondition) {
    addFilterOfKind("Border");
    addFilterOfKind("Border");
    struct Condition {
        const char* name;
        std::int32_t kind;
        const char* text;
    };
    // "upper char" and "lower char" are listed out of value order; "in" carries a text.
    const Condition conditions[] = {
        {"upper char", conditionUpperChar, ""},
        {"lower char", conditionLowerChar, ""},
        {"even dight", conditionEvenDight, "ignored"},
        {"in", conditionIn, "\xC6\xFFxyz"},
    };
    for (const Condition& condition : conditions) {
        SCOPED_TRACE(condition.name);
        // The line has to be selected before the controls are set, because selecting a line loads
        // its condition into them and would overwrite the new choice.
        clickListLine(dialog().filterList, 0);
        pickComboEntry(dialog().conditionCombo, condition.name);
        typeText(dialog().conditionEdit, condition.text);
        click(dialog().changeConditionButton);
        ASSERT_EQ(chain().at(0)->conditionKind, condition.kind);

        clickListLine(dialog().filterList, 1);
        EXPECT_EQ(textOf(dialog().conditionCombo), "always");
        EXPECT_EQ(textOf(dialog().conditionEdit), "");

        clickListLine(dialog().filterList, 0);
        EXPECT_EQ(textOf(dialog().conditionCombo), condition.name);
        // The text returns even for "even dight": it is stored with the filter whatever the kind.
        EXPECT_EQ(textOf(dialog().conditionEdit), condition.text);
    }
}

TEST_F(FiltersDialogTest, DoubleClickingABorderLineOpensItsWindowAndDisablesTheDialog) {
    addFilterOfKind("Threshold");
    addFilterOfKind("Border");
    openSettingsOfLine(1);

    const BorderDialogState& border = borderDialogState();
    ASSERT_NE(border.window, nullptr);
    EXPECT_TRUE(::IsWindowVisible(border.window));
    // The window must edit the chain's own filter, so that changes made there reach the chain.
    EXPECT_EQ(border.editedFilter, chain().at(1));
    EXPECT_EQ(border.owner, dialog().window);
    EXPECT_FALSE(::IsWindowEnabled(dialog().window));
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            // The centre cell is left out, so 24 of the 25 places in the grid are checked.
            if (r != 2 || c != 2) {
                EXPECT_EQ(textOf(border.weightEdits[r][c]), "0.000") << r << "," << c;
            }
        }
    }
    // The threshold window may never have been created, so its handle is tested first. One that an
    // earlier test left hidden is also acceptable.
    EXPECT_FALSE(thresholdDialogState().window && ::IsWindowVisible(thresholdDialogState().window));

    ::SendMessageW(border.window, WM_CLOSE, 0, 0);
    flushEvents();
    EXPECT_TRUE(::IsWindowEnabled(dialog().window));
    EXPECT_EQ(::GetForegroundWindow(), dialog().window);
    // The reference follows the live state, so this reads the value after closing. The pointer
    // must be cleared, or it could outlast a filter deleted later.
    EXPECT_EQ(border.editedFilter, nullptr);
}

// Sends the dialog the notifications a list box would send, while no line is selected. The handler
// must notice this before it looks up a filter: loading a line would replace "stays" with that
// line's empty text, and opening a settings window would disable the dialog.
TEST_F(FiltersDialogTest, ListNotificationsWithoutASelectionDoNothing) {
    addFilterOfKind("Border");
    typeText(dialog().conditionEdit, "stays");
    ::SendMessageW(dialog().window, WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(dialog().filterList));
    ::SendMessageW(dialog().window, WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(dialog().filterList));
    flushEvents();
    EXPECT_EQ(textOf(dialog().conditionEdit), "stays");
    EXPECT_TRUE(::IsWindowEnabled(dialog().window));
}

}  // namespace
}  // namespace morvane::test
