#pragma once

#include <windows.h>

namespace morvane {

// The class of one of the program's tool windows: the program's two icons,
// the arrow cursor, the window colour, redrawn whole on resizing. True when
// the class was registered.
bool registerToolWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure);

// A tool window is modal to its owner: shown, it disables the owner; closed,
// it is hidden (and kept for the next showing) and the owner gets input back.
void showToolWindow(HWND window, HWND owner);
void closeToolWindow(HWND window, HWND owner);

}  // namespace morvane
