#include <algorithm>
#include <vector>

#include "filter_windows_fixture.h"

namespace morvane::test {
namespace {

// The controls Tab visits from the window itself until it comes round to the
// first again.
std::vector<HWND> tabOrder(HWND window) {
    std::vector<HWND> order;
    for (HWND control = ::GetNextDlgTabItem(window, nullptr, FALSE);
         control != nullptr && std::find(order.begin(), order.end(), control) == order.end();
         control = ::GetNextDlgTabItem(window, control, FALSE)) {
        order.push_back(control);
    }
    return order;
}

using TabOrderTest = FilterWindowsTest;

// Tab runs through each window's controls top to bottom, left to right: in
// the Filters dialog the condition row comes between the list and the button
// that changes it; in the Border window the fields row by row, then the two
// buttons. The Threshold window's pointers take no focus.
TEST_F(TabOrderTest, TabRunsThroughEachFilterWindowTopToBottom) {
    const FiltersDialogState& f = dialog();
    EXPECT_EQ(tabOrder(f.window),
              (std::vector<HWND>{f.kindCombo, f.addButton, f.deleteButton, f.filterList, f.conditionCombo,
                                 f.conditionEdit, f.changeConditionButton, f.upButton, f.downButton, f.okButton,
                                 f.saveButton, f.loadButton, f.copyCommandButton}));

    addFilterOfKind("Border");
    openSettingsOfLine(0);
    const BorderDialogState& b = borderDialogState();
    ASSERT_TRUE(::IsWindowVisible(b.window));
    std::vector<HWND> borderOrder;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (r != 2 || c != 2) {
                borderOrder.push_back(b.weightEdits[r][c]);
            }
        }
    }
    borderOrder.push_back(b.drawButton);
    borderOrder.push_back(b.okButton);
    EXPECT_EQ(tabOrder(b.window), borderOrder);
    ::SendMessageW(b.window, WM_CLOSE, 0, 0);

    addFilterOfKind("Threshold");
    openSettingsOfLine(1);
    const ThresholdDialogState& t = thresholdDialogState();
    ASSERT_TRUE(::IsWindowVisible(t.window));
    EXPECT_EQ(tabOrder(t.window), std::vector<HWND>{t.okButton});
}

}  // namespace
}  // namespace morvane::test
