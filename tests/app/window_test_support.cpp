/*
 * These helpers let a test drive real windows from its own thread: they run the thread's message
 * queue, find windows, and copy a client area into memory where single pixels can be compared.
 * Waiting is built on flushing, and the window search compares through the two text getters, so
 * their limit of 255 characters applies to it too. WorkingFolder changes the current directory of
 * the whole process, so relative file names resolve inside it until it is destroyed.
 */
#include "window_test_support.h"

#include <fstream>
#include <iterator>

namespace morvane::testing {

void flushEvents() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A test's window may post WM_QUIT on its destruction; the test runner goes on.
        if (message.message == WM_QUIT) {
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void pumpEventsFor(DWORD milliseconds) {
    const ULONGLONG deadline = ::GetTickCount64() + milliseconds;
    // The queue is flushed before the clock is checked, so 0 milliseconds still gives one flush.
    // The 5 ms limit on the wait lets an idle queue notice the deadline.
    do {
        flushEvents();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (::GetTickCount64() < deadline);
}

WorkingFolder::WorkingFolder() {
    // This is null outside a running test, so the object must be constructed inside one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("morvane-app-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name) {
        // Parameterized tests have a slash in their names, which would otherwise nest folders.
        if (c == '/') {
            c = '_';
        }
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

WorkingFolder::~WorkingFolder() {
    std::error_code ec;
    // Leave the folder first, because Windows does not delete a current directory.
    std::filesystem::current_path(previous_, ec);
    // DeleteFile refuses read-only files, so the attribute is cleared on the folder's direct
    // entries.
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
        ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

ClientPixels::ClientPixels(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    HDC windowDc = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    // A negative height makes the bitmap top-down, so row 0 comes first in memory as at() expects.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width_, height_, windowDc, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* source = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        pixels_[i] = source[i] & 0xFFFFFFu;
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, windowDc);
}

std::uint32_t ClientPixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        // No stored pixel equals this value, since their top byte is masked to 0.
        return 0xFFFFFFFFu;
    }
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

std::wstring windowText(HWND window) {
    wchar_t buffer[256] = {};
    ::GetWindowTextW(window, buffer, 256);
    return buffer;
}

HWND findThreadWindow(const wchar_t* windowClass, const wchar_t* caption) {
    struct Search {
        const wchar_t* windowClass;
        const wchar_t* caption;
        HWND found;
    } search{windowClass, caption, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND candidate, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            if (::IsWindowVisible(candidate) && className(candidate) == s->windowClass &&
                (s->caption == nullptr || windowText(candidate) == s->caption)) {
                // Returning FALSE ends the enumeration, so the first match wins.
                s->found = candidate;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring className(HWND window) {
    wchar_t buffer[256] = {};
    ::GetClassNameW(window, buffer, 256);
    return buffer;
}

}  // namespace morvane::testing
