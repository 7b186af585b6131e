#pragma once

#include <windows.h>

namespace morvane {

inline constexpr const wchar_t* kMainWindowClass = L"PRORAMCLASSNAME1";

void registerMainWindowClass(HINSTANCE instance);
// Creates, fills and shows the main window and its controls; false when the
// main window itself could not be made.
bool createMainWindow(HINSTANCE instance, int showCommand);
LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int CALLBACK addFontFace(const LOGFONTW* logicalFont, const TEXTMETRICW* metrics, DWORD fontType, LPARAM lParam);

// Where the labels stand, x from the client area's right edge at paint time.
inline constexpr int kLabelOffset = 350;
// Where the controls stand, x from the client width measured at creation.
inline constexpr int kControlOffset = 200;

}  // namespace morvane
