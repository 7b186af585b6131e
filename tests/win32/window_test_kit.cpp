/*
 * Drives and inspects real windows for the tests. Input helpers send messages straight to a
 * control, which handles them before the call returns, and then empty the queue so that posted
 * follow-up messages are handled too. Other helpers read back texts, list lines, positions and
 * pixels. The queue and the window search cover the calling thread only, so the helpers belong on
 * the thread that created the windows.
 */
#include "tests/win32/window_test_kit.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace morvane::test {

// Does not wait: it returns once the queue is empty, after handling messages that were posted
// while it ran.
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

// Must run inside a test, as the folder is named after the current one. Leftovers are removed
// before the folder is created, and the previous folder is remembered before the switch so that
// the destructor can go back.
WorkingFolder::WorkingFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps overlapping runs of one test program apart.
    std::string name = std::string("morvane-test-") + info->test_suite_name() + "-" + info->name() + "-" +
                       std::to_string(::GetCurrentProcessId());
    // Names of parameterised tests contain slashes, which would otherwise make nested folders.
    for (char& c : name) {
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
    // Windows does not delete a folder that is a process's current one, so this steps out first.
    // The error code overloads keep exceptions from leaving the destructor.
    std::filesystem::current_path(previous_, ec);
    // Read-only files would resist deletion, so the attributes of the folder's direct entries are
    // reset.
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
        ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators keep whitespace bytes; a file that cannot be opened gives an empty
    // vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // the function returns.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Takes a copy of the client area as it is now; later painting does not change it.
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
    // A negative height puts the top row first, so pixel (x, y) is at y * width + x.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width_, height_, windowDc, 0, 0, SRCCOPY);
    ::GdiFlush();
    // The bitmap's memory may be read only after the flush above, as GDI can batch its drawing.
    const auto* source = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        // The fourth byte carries no colour and is cleared, which leaves 0xRRGGBB.
        pixels_[i] = source[i] & 0xFFFFFFu;
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, windowDc);
}

std::uint32_t ClientPixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        // No stored pixel can equal this value, as their top bytes are zero.
        return 0xFFFFFFFFu;
    }
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

std::wstring windowText(HWND window) {
    // The extra character holds the terminating null; the text is then cut to the length really
    // copied, since the reported one may be larger.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Returns the first visible window of the class, or null. A null caption accepts any title.
HWND findThreadWindow(const wchar_t* windowClass, const wchar_t* caption) {
    struct Search {
        const wchar_t* windowClass;
        const wchar_t* caption;
        HWND found;
    } search{windowClass, caption, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND candidate, LPARAM lParam) -> BOOL {
            // The callback can't capture anything and still convert to a plain function pointer,
            // so the search travels through the LPARAM.
            auto* s = reinterpret_cast<Search*>(lParam);
            if (::IsWindowVisible(candidate) && className(candidate) == s->windowClass &&
                (s->caption == nullptr || windowText(candidate) == s->caption)) {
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

std::string textOf(HWND window) {
    const int length = ::GetWindowTextLengthA(window);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = ::GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

// Converts the screen rectangle to the parent's client coordinates, treating the RECT as two
// points.
RECT rectInParent(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

SIZE outerSize(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void click(HWND button) {
    ::SendMessageW(button, BM_CLICK, 0, 0);
    flushEvents();
}

// Selects everything and sends a backspace first, so the text replaces the old content and an
// empty string just clears the field.
void typeText(HWND edit, const std::string& text) {
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    // The cast through unsigned char keeps bytes from 0x80 up from being sign-extended.
    for (const char ch : text) {
        ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 1);
    }
    flushEvents();
}

// The match is by prefix and ignores case, searching from the first entry, so the name must be
// long enough to single out its entry.
void pickComboEntry(HWND combo, const char* name) {
    ::SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    flushEvents();
}

std::vector<std::string> comboEntries(HWND combo) {
    std::vector<std::string> entries;
    const auto count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char buffer[128] = {};
        ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        entries.emplace_back(buffer);
    }
    return entries;
}

std::vector<std::string> listLines(HWND list) {
    std::vector<std::string> lines;
    const auto count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto length = ::SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // An invalid line reports a length of -1, which is clamped to zero; the extra byte is for
        // the terminating null.
        std::string line(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
        ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
        line.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
        lines.push_back(std::move(line));
    }
    return lines;
}

int selectedLine(HWND list) { return static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0)); }

namespace {

// The item rectangle is in the list's client coordinates, which mouse messages expect as well.
LPARAM lineCentre(HWND list, int index) {
    RECT item{};
    ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

}  // namespace

void clickListLine(HWND list, int index) {
    const LPARAM at = lineCentre(list, index);
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(list, WM_LBUTTONUP, 0, at);
    flushEvents();
}

// Sends the sequence Windows gives for a double click, in which the second press arrives as
// WM_LBUTTONDBLCLK.
void doubleClickListLine(HWND list, int index) {
    const LPARAM at = lineCentre(list, index);
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(list, WM_LBUTTONUP, 0, at);
    ::SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageW(list, WM_LBUTTONUP, 0, at);
    flushEvents();
}

void dragBy(HWND window, int pressX, int dx) {
    // The release may lie left of the window: a press at 5 moved by -20 gives -15, sent as the
    // 16-bit value 0xFFF1 and read back as -15 by code that takes the coordinate as signed.
    const int releaseX = pressX + dx;
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pressX, 9));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(static_cast<short>(releaseX)), 9));
    flushEvents();
}

COLORREF windowPixel(HWND window, int x, int y) {
    ::UpdateWindow(window);
    // Pending painting is done by now, so the pixel is current. The COLORREF has red in its low
    // byte, unlike the values of ClientPixels.
    const HDC dc = ::GetDC(window);
    const COLORREF color = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return color;
}

}  // namespace morvane::test
