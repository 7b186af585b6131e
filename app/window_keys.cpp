#include "app/window_keys.h"

namespace morvane {
namespace {

// A dialog presses its default button on Enter, and makes a push button the
// default while it has the focus; these windows are no dialogs, so a push
// button that has the focus is pressed here, however it got the focus.
bool pressFocusedButton(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN || message.hwnd != ::GetFocus()) {
        return false;
    }
    const LRESULT code = ::SendMessageW(message.hwnd, WM_GETDLGCODE, 0, 0);
    if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) {
        return false;
    }
    ::SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    return true;
}

}  // namespace

bool handleWindowKeys(MSG& message) {
    const HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root == nullptr) {
        return false;
    }
    return pressFocusedButton(message) || ::IsDialogMessageW(root, &message) != FALSE;
}

}  // namespace morvane
