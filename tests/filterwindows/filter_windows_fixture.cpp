/*
 * Plays the part of the main program for the dialog tests: it owns the filter chain, the name
 * tables, one main window and the list of copied command files. All of it is static and lives as
 * long as the process, so it carries over from one test to the next. pressFilters makes the chain
 * if there is none, shows the dialog over it, and on its first run also records how the dialog
 * looked.
 */
#include "filter_windows_fixture.h"

#include <optional>

#include "filterwindows/filters_dialog.h"
#include "filterwindows/filters_dialog_state.h"
#include "platform/code_pages.h"

namespace morvane::test {
namespace {

FirstOpening firstOpeningRecord;

// What the program's application state holds for the dialog.
struct TestFilterData {
    // Empty until the first press of pressFilters, so testFilterChain returns null before then.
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

CodePageCharacters russianCodePage() { return *charactersOfCodePage(1251); }

void recordCopyCommand(const std::wstring& filterFile) { copiedCommandFiles().push_back(filterFile); }

}  // namespace

std::vector<std::wstring>& copiedCommandFiles() {
    static std::vector<std::wstring> files;
    return files;
}

HINSTANCE testInstance() { return ::GetModuleHandleW(nullptr); }

HWND testMainWindow() {
    // The lambda runs once, on the first call, so the class is registered and the window created a
    // single time; later calls return the same handle.
    static HWND window = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = mainWindowProc;
        windowClass.hInstance = testInstance();
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        // Win32 takes a system colour index plus one, cast to a brush handle, as a class
        // background.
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

const FirstOpening& firstOpening() { return firstOpeningRecord; }

FilterChain* testFilterChain() {
    TestFilterData& data = testFilterData();
    return data.chain ? &*data.chain : nullptr;
}

void pressFilters() {
    const bool first = !firstOpeningRecord.taken;
    if (first) {
        // Must be read before the chain is made below, or it would be true on every first press.
        firstOpeningRecord.chainExistedBefore = testFilterChain() != nullptr;
    }
    TestFilterData& data = testFilterData();
    if (!data.chain) {
        data.chain = createFilterChain(data.filterKindTable, data.conditionTable);
    }
    showFiltersDialog(testInstance(), testMainWindow(), *data.chain, data.filterKindTable, data.conditionTable,
                      FiltersDialogHost{russianCodePage, recordCopyCommand});
    // Comes before the record is taken, so the record shows the dialog after this flush.
    flushEvents();
    if (first) {
        const FiltersDialogState& s = filtersDialogState();
        firstOpeningRecord.taken = true;
        firstOpeningRecord.title = windowText(s.window);
        firstOpeningRecord.kindText = textOf(s.kindCombo);
        firstOpeningRecord.conditionText = textOf(s.conditionCombo);
        firstOpeningRecord.editText = textOf(s.conditionEdit);
        firstOpeningRecord.listCount = static_cast<int>(::SendMessageW(s.filterList, LB_GETCOUNT, 0, 0));
        // Read while the dialog is open, when its owner is expected to be disabled.
        firstOpeningRecord.ownerEnabled = ::IsWindowEnabled(testMainWindow()) != FALSE;
        firstOpeningRecord.visible = ::IsWindowVisible(s.window) != FALSE;
    }
}

}  // namespace morvane::test
