/*
 * Registers the window class of a tool window and switches such a window between shown and hidden,
 * disabling and enabling its owner in step.
 */
#include "platform/gdi/tool_window.h"

namespace morvane {

bool registerToolWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, int icon,
                             int smallIcon) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(icon));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // The class takes a system colour as its index plus one, so that index 0 is not read as a null
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = className;
    windowClass.hIconSm = ::LoadIconW(instance, MAKEINTRESOURCEW(smallIcon));
    return ::RegisterClassExW(&windowClass) != 0;
}

void showToolWindow(HWND window, HWND owner) {
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::EnableWindow(owner, FALSE);
}

// The owner is enabled before the window is hidden, since Windows passes over disabled windows
// when it looks for the next one to activate.
void closeToolWindow(HWND window, HWND owner) {
    ::SetForegroundWindow(owner);
    ::EnableWindow(owner, TRUE);
    ::ShowWindow(window, SW_HIDE);
}

}  // namespace morvane
