/*
 * Drives the filters dialog from tests by sending window messages to its controls and reading back
 * what they show. The main window, the filter data and the record of the first opening are static,
 * so they outlive a single test and are shared by the tests of a process. pressFilters ties them
 * together: it makes the chain if there is none, shows the dialog and, the first time, fills the
 * record. The input helpers send their messages synchronously and then call flushEvents, so that
 * posted follow-up work is done before a test looks at the result.
 */
#include "window_test_support.h"

#include <optional>

#include "filterwindows/filters_dialog.h"
#include "filterwindows/filters_dialog_state.h"

namespace morvane::test {
namespace {

FirstOpening firstOpeningRecord;

// What the program's application state holds for the dialog.
struct TestFilterData {
    // Empty until the first pressFilters. Nothing here empties it again, so later openings edit
    // the same chain, changes of earlier tests included.
    std::optional<FilterChain> chain;
    NameTable filterKindTable = makeFilterKindTable();
    NameTable conditionTable = makeConditionTable();
};

TestFilterData& testFilterData() {
    static TestFilterData data;
    return data;
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HINSTANCE testInstance() { return ::GetModuleHandleW(nullptr); }

// The lambda runs once, on the first call; later calls return the same handle, so a test must not
// destroy this window.
HWND testMainWindow() {
    static HWND window = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = mainWindowProc;
        windowClass.hInstance = testInstance();
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        // A class brush may be given as a system colour index plus one; the addition keeps index 0
        // distinct from a null brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        windowClass.lpszClassName = L"FilterWindowsTestMain";
        ::RegisterClassExW(&windowClass);
        const HWND created = ::CreateWindowExW(0, L"FilterWindowsTestMain", L"Morvane test", WS_OVERLAPPEDWINDOW,
                                               700, 0, 400, 300, nullptr, nullptr, testInstance(), nullptr);
        ::ShowWindow(created, SW_SHOWNORMAL);
        ::UpdateWindow(created);
        return created;
    }();
    return window;
}

void flushEvents() {
    MSG message;
    // A null window takes the messages of every window of this thread, so this must run on the
    // thread that made the windows.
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
    // The queue is flushed at least once, even for 0 milliseconds. Each wait ends after 5 ms or at
    // new input, so the deadline is overrun by little; what arrives during the last wait stays
    // queued for the next flush.
    do {
        flushEvents();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (::GetTickCount64() < deadline);
}

const FirstOpening& firstOpening() { return firstOpeningRecord; }

// Null before the first pressFilters. Afterwards the pointer leads into the static data, so it
// stays valid between openings.
FilterChain* testFilterChain() {
    TestFilterData& data = testFilterData();
    return data.chain ? &*data.chain : nullptr;
}

void pressFilters() {
    const bool first = !firstOpeningRecord.taken;
    if (first) {
        // Must be read before the chain is made below, or it would be true at each first opening.
        firstOpeningRecord.chainExistedBefore = testFilterChain() != nullptr;
    }
    TestFilterData& data = testFilterData();
    if (!data.chain) {
        data.chain = createFilterChain(data.filterKindTable, data.conditionTable);
    }
    showFiltersDialog(testInstance(), testMainWindow(), *data.chain, data.filterKindTable, data.conditionTable);
    flushEvents();
    if (first) {
        // Read only after the flush, so the record also shows what the dialog posted to itself
        // while opening. Later presses skip this block and leave the record as it is.
        const FiltersDialogState& s = filtersDialogState();
        firstOpeningRecord.taken = true;
        firstOpeningRecord.title = wideTextOf(s.window);
        firstOpeningRecord.kindText = textOf(s.kindCombo);
        firstOpeningRecord.conditionText = textOf(s.conditionCombo);
        firstOpeningRecord.editText = textOf(s.conditionEdit);
        firstOpeningRecord.listCount = static_cast<int>(::SendMessageW(s.filterList, LB_GETCOUNT, 0, 0));
        firstOpeningRecord.ownerEnabled = ::IsWindowEnabled(testMainWindow()) != FALSE;
        firstOpeningRecord.visible = ::IsWindowVisible(s.window) != FALSE;
    }
}

std::string textOf(HWND window) {
    const int length = ::GetWindowTextLengthA(window);
    // One byte more than the length, for the terminating null that GetWindowTextA writes. For
    // "abc" the buffer has 4 bytes, 3 are reported as copied, and the resize drops the null.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = ::GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::wstring wideTextOf(HWND window) {
    // Text longer than 255 characters is cut, as one place goes to the terminating null.
    wchar_t buffer[256] = {};
    const int copied = ::GetWindowTextW(window, buffer, 256);
    return std::wstring(buffer, static_cast<std::size_t>(copied > 0 ? copied : 0));
}

std::wstring classOf(HWND window) {
    wchar_t buffer[64] = {};
    const int copied = ::GetClassNameW(window, buffer, 64);
    return std::wstring(buffer, static_cast<std::size_t>(copied > 0 ? copied : 0));
}

RECT rectInParent(HWND window) {
    // The rectangle is fetched in screen coordinates and then mapped as two points, its top left
    // and bottom right corners.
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

// The backspace deletes the selected text, so an empty string just clears the field.
void typeText(HWND edit, const std::string& text) {
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    // Without the unsigned step a byte from 0x80 up would be sign-extended where char is signed:
    // 0xC0 would arrive as a huge value instead of 192.
    for (const char ch : text) {
        ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 1);
    }
    flushEvents();
}

// The search starts at the top and matches a prefix without regard to case, so name must be long
// enough to tell entries apart.
void pickComboEntry(HWND combo, const char* name) {
    ::SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    flushEvents();
}

std::vector<std::string> comboEntries(HWND combo) {
    std::vector<std::string> entries;
    const auto count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT is not told the buffer's size, so an entry may have at most 127 bytes. The
        // same holds for LB_GETTEXT in listLines.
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
        char buffer[128] = {};
        ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        lines.emplace_back(buffer);
    }
    return lines;
}

// LB_ERR, which is -1, when no line is selected.
int selectedLine(HWND list) { return static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0)); }

namespace {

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

// Windows delivers a double click as down, up, double click, up: the second press comes as
// WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN.
void doubleClickListLine(HWND list, int index) {
    const LPARAM at = lineCentre(list, index);
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(list, WM_LBUTTONUP, 0, at);
    ::SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageW(list, WM_LBUTTONUP, 0, at);
    flushEvents();
}

// No WM_MOUSEMOVE is sent, so the window sees the press and the release alone. The release may lie
// left of the window: from 10 by -30 gives -20, packed as 0xFFEC, which a receiver reading signed
// 16-bit coordinates takes as -20 again.
void dragBy(HWND window, int pressX, int dx) {
    const int releaseX = pressX + dx;
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pressX, 9));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(static_cast<short>(releaseX)), 9));
    flushEvents();
}

// UpdateWindow paints a pending update region at once, without waiting for the queue; otherwise
// the pixel could be from before the last change.
COLORREF windowPixel(HWND window, int x, int y) {
    ::UpdateWindow(window);
    const HDC dc = ::GetDC(window);
    const COLORREF color = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return color;
}

}  // namespace morvane::test
