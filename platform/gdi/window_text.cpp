/*
 * Copies a window's text into a string through a buffer of the caller's size, as ANSI bytes or as
 * UTF-16, cutting what does not fit.
 */
#include "platform/gdi/window_text.h"

#include <algorithm>
#include <vector>

namespace morvane {

std::string readWindowText(HWND window, int bufferSize) {
    if (bufferSize <= 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize), '\0');
    const int length = ::GetWindowTextA(window, buffer.data(), bufferSize);
    // Zero means either no text or a failed call; both give an empty string.
    if (length <= 0) {
        return {};
    }
    return std::string(buffer.data(), static_cast<std::size_t>(std::min(length, bufferSize - 1)));
}

std::wstring readWindowTextW(HWND window, int bufferSize) {
    if (bufferSize <= 0) {
        return {};
    }
    std::vector<wchar_t> buffer(static_cast<std::size_t>(bufferSize), L'\0');
    const int length = ::GetWindowTextW(window, buffer.data(), bufferSize);
    if (length <= 0) {
        return {};
    }
    // The buffer's last place is for the terminator: a bufferSize of 16 gives at most 15 units.
    return std::wstring(buffer.data(), static_cast<std::size_t>(std::min(length, bufferSize - 1)));
}

}  // namespace morvane
