#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filterwindows/border_dialog_state.h"
#include "filterwindows/filters_dialog.h"
#include "filterwindows/filters_dialog_state.h"
#include "filterwindows/threshold_dialog_state.h"
#include "tests/win32/window_test_kit.h"

namespace morvane::test {

// A plain top-level window standing in for the program's main window.
HWND testMainWindow();
HINSTANCE testInstance();

// What the dialog looked like the first time pressFilters showed it, taken by
// whichever test opened it first.
struct FirstOpening {
    bool chainExistedBefore = true;
    bool taken = false;
    std::wstring title;
    std::string kindText;
    std::string conditionText;
    std::string editText;
    int listCount = -1;
    bool ownerEnabled = true;
    bool visible = false;
};
const FirstOpening& firstOpening();

// Presses "Фильтры..." of the stand-in main window: the first press makes the
// chain the dialog edits, as the program does.
// The stand-in program draws its font in code page 1251 and records the
// filter file of every "Копировать команду".
void pressFilters();
FilterChain* testFilterChain();
std::vector<std::wstring>& copiedCommandFiles();

// Every test starts with the Filters dialog shown over an empty chain, as a
// user who deleted every line would see it, and ends with all windows closed.
class FilterWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pressFilters();
        ASSERT_NE(dialog().window, nullptr);
        while (::SendMessageW(dialog().filterList, LB_GETCOUNT, 0, 0) > 0) {
            clickListLine(dialog().filterList, 0);
            click(dialog().deleteButton);
        }
        ASSERT_EQ(chain().count(), 0);
        dialog().chainFile.clear();
        dialog().savedText.clear();
        copiedCommandFiles().clear();
    }

    void TearDown() override {
        for (HWND settings : {borderDialogState().window, thresholdDialogState().window}) {
            if (settings && ::IsWindowVisible(settings)) {
                ::SendMessageW(settings, WM_CLOSE, 0, 0);
            }
        }
        if (::IsWindowVisible(dialog().window)) {
            click(dialog().okButton);
        }
        flushEvents();
    }

    static FiltersDialogState& dialog() { return filtersDialogState(); }
    static FilterChain& chain() { return *testFilterChain(); }

    void addFilterOfKind(const char* kind) {
        pickComboEntry(dialog().kindCombo, kind);
        click(dialog().addButton);
    }

    // Selects the line and double-clicks it, as opening a filter's window takes.
    void openSettingsOfLine(int line) {
        clickListLine(dialog().filterList, line);
        doubleClickListLine(dialog().filterList, line);
    }
};

}  // namespace morvane::test
