#pragma once

#include <windows.h>

#include <string>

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

// The status line under the controls: what the latest action did.
void showStatus(const std::wstring& text);
void appendStatus(const std::wstring& text);

// The client size the window opens with: room for the preview area beside
// the controls, and the whole window on a 1280 x 1024 screen.
inline constexpr int kMainClientWidth = 1040;
inline constexpr int kMainClientHeight = 900;
inline constexpr int kCharactersButtonTop = 280;
inline constexpr int kStatusLineTop = 312;
inline constexpr int kStatusLineHeight = 96;
// The preview area's bottom: the black area (640) and a scroll bar's height.
inline constexpr int kPreviewAreaBottom = 660;

// The preview area for a client width: from the top-left corner to a gap
// before the labels.
inline RECT previewAreaRect(int clientWidth) {
    return RECT{0, 0, clientWidth > kLabelOffset + 10 ? clientWidth - kLabelOffset - 10 : 0, kPreviewAreaBottom};
}

}  // namespace morvane
