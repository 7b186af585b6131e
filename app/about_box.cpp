/*
 * Runs a modal dialog: showAboutBox blocks in DialogBoxParamW while aboutDialogProc answers the
 * messages, until OK or Cancel ends it.
 */
#include "app/about_box.h"

#include "resources/resource_ids.h"

namespace morvane {
namespace {

INT_PTR onAboutCommand(HWND dialog, WPARAM wParam) {
    const int command = LOWORD(wParam);
    // IDCANCEL also arrives for Esc and the title bar's close button.
    if (command == IDOK || command == IDCANCEL) {
        ::EndDialog(dialog, command);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void showAboutBox(HINSTANCE instance, HWND owner) {
    ::DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_ABOUTBOX), owner, aboutDialogProc, 0);
}

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND: return onAboutCommand(dialog, wParam);
        default: return FALSE;
    }
}

}  // namespace morvane
