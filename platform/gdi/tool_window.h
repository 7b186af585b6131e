#pragma once

#include <windows.h>

namespace morvane {

// The class of one of the program's tool windows: the program's two icons
// (resource ids), the arrow cursor, the window colour, redrawn whole on
// resizing. True when the class was registered.
bool registerToolWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, int icon,
                             int smallIcon);

// A tool window is modal to its owner: shown, it disables the owner; closed,
// it is hidden (and kept for the next showing) and the owner gets input back.
void showToolWindow(HWND window, HWND owner);
void closeToolWindow(HWND window, HWND owner);

// What IsDialogMessage sends for Escape: IDCANCEL from no control (the tool
// windows have no Cancel button). A tool window closes on it, as on its
// close box.
inline bool isEscapeCommand(WPARAM wParam, LPARAM lParam) {
    return LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == 0 && lParam == 0;
}

}  // namespace morvane
