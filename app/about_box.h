#pragma once

#include <windows.h>

namespace morvane {

// The modal About box from dialog resource 103; returns once it is closed.
void showAboutBox(HINSTANCE instance, HWND owner);
INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace morvane
