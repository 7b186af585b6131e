#pragma once

#include <windows.h>

#include <string>

namespace morvane {

// A control's text through GetWindowTextA into a buffer of bufferSize bytes,
// so at most bufferSize - 1 bytes of it, in the ANSI code page.
std::string readWindowText(HWND window, int bufferSize);
// The same through GetWindowTextW: at most bufferSize - 1 UTF-16 units.
std::wstring readWindowTextW(HWND window, int bufferSize);

}  // namespace morvane
