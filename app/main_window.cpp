#include "app/main_window.h"

#include <cwchar>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app/application_state.h"
#include "platform/gdi/tool_window.h"
#include "app/create_action.h"
#include "platform/gdi/gdi_preview_canvas.h"
#include "app/main_window_state.h"
#include "glyphs/font_tables.h"
#include "preview/glyph_preview.h"
#include "resources/resource_ids.h"

namespace morvane {
namespace {

constexpr int kControlWidth = 180;
constexpr int kListHeight = 500;
constexpr int kFieldHeight = 24;
constexpr DWORD kListStyle = WS_CHILD | WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWNLIST;

struct Label {
    int y;
    const wchar_t* text;
};
constexpr Label kLabels[] = {
    {26, L"Начертание"}, {58, L"Высота"}, {90, L"Нажим"},
    {122, L"Смещение (кернинг)"}, {154, L"Италик"}, {186, L"Кодовая страница"},
};

void fillList(HWND list, const NameTable& table) {
    for (const NameTable::Entry& entry : table.listing()) {
        ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.first.c_str()));
    }
}

// Every control is a tab stop; Tab moves along them in creation order, top
// to bottom.
HWND createControl(const MainWindowState& state, DWORD exStyle, const wchar_t* windowClass, const wchar_t* text,
                   DWORD style, int x, int y, int height) {
    return ::CreateWindowExW(exStyle, windowClass, text, style | WS_TABSTOP, x, y, kControlWidth, height, state.window,
                             nullptr, state.instance, nullptr);
}

void fillTypefaceList() {
    HDC screen = ::GetDC(nullptr);
    LOGFONTW everyFace{};
    ::EnumFontFamiliesExW(screen, &everyFace, addFontFace, 0, 0);
    ::ReleaseDC(nullptr, screen);
}

void createControls(MainWindowState& state, int w) {
    const int x = w - kControlOffset;
    state.typefaceList = createControl(state, 0, L"COMBOBOX", nullptr, kListStyle, x, 24, kListHeight);
    fillTypefaceList();
    state.heightField = createControl(state, WS_EX_CLIENTEDGE, L"EDIT", L"24", WS_CHILD | WS_BORDER, x, 56,
                                      kFieldHeight);
    state.weightList = createControl(state, 0, L"COMBOBOX", nullptr, kListStyle, x, 88, kListHeight);
    state.kerningField = createControl(state, WS_EX_CLIENTEDGE, L"EDIT", L"0", WS_CHILD | WS_BORDER, x, 120,
                                       kFieldHeight);
    state.italicBox = createControl(state, 0, L"BUTTON", nullptr, WS_CHILD | BS_AUTOCHECKBOX, x, 152, kFieldHeight);
    state.codePageList = createControl(state, 0, L"COMBOBOX", nullptr,
                                       WS_CHILD | WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWN, x, 184, kListHeight);
    state.filtersButton = createControl(state, 0, L"BUTTON", L"Фильтры...", WS_CHILD, x, 216, kFieldHeight);
    state.createButton = createControl(state, 0, L"BUTTON", L"Создать!", WS_CHILD, x, 248, kFieldHeight);
}

void fillTables(MainWindowState& state) {
    state.weightTable = makeWeightTable();
    fillList(state.weightList, state.weightTable);
    ::SendMessageW(state.weightList, CB_SETCURSEL, 0, 0);
    ::SendMessageW(state.typefaceList, CB_SETCURSEL, 0, 0);
    state.charsetTable = makeCharsetTable();
    fillList(state.codePageList, state.charsetTable);
    ::SendMessageW(state.codePageList, CB_SETCURSEL, 0, 0);
}

void showControls(const MainWindowState& state) {
    for (HWND control : {state.typefaceList, state.heightField, state.weightList, state.kerningField,
                         state.italicBox, state.codePageList, state.createButton, state.filtersButton}) {
        ::ShowWindow(control, SW_SHOWNORMAL);
    }
}

LRESULT onPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window, &paint);
    RECT client{};
    ::GetClientRect(window, &client);
    if (const auto& font = applicationState().currentGlyphFont) {
        GdiPreviewCanvas canvas(dc);
        paintGlyphPreview(canvas, *font, client.left, client.top);
    }
    for (const Label& label : kLabels) {
        ::TextOutW(dc, client.right - kLabelOffset, label.y, label.text, static_cast<int>(std::wcslen(label.text)));
    }
    ::EndPaint(window, &paint);
    return 0;
}

LRESULT onCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    const MainWindowState& state = mainWindowState();
    const HWND control = reinterpret_cast<HWND>(lParam);
    // A null handle is a menu or accelerator command, never a button.
    if (HIWORD(wParam) == 0 && control != nullptr && control == state.createButton) {
        buildFromSettings();
        return 0;
    }
    if (HIWORD(wParam) == 0 && control != nullptr && control == state.filtersButton) {
        openFilters(state.instance, state.window);
        return 0;
    }
    switch (LOWORD(wParam)) {
        case IDM_ABOUT: showAboutBox(state.instance, window); return 0;
        case IDM_EXIT: ::DestroyWindow(window); return 0;
        default: return ::DefWindowProcW(window, WM_COMMAND, wParam, lParam);
    }
}

LRESULT onDestroy() {
    ::PostQuitMessage(0);
    return 0;
}

}  // namespace

void registerMainWindowClass(HINSTANCE instance) {
    // The same class fields as the tool windows'.
    registerToolWindowClass(instance, kMainWindowClass, mainWindowProc);
}

bool createMainWindow(HINSTANCE instance, int showCommand) {
    MainWindowState& state = mainWindowState();
    state.instance = instance;
    state.window = ::CreateWindowExW(0, kMainWindowClass, L"Morvane", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                     CW_USEDEFAULT, 0, nullptr, nullptr, instance, nullptr);
    RECT client{};
    ::GetClientRect(state.window, &client);
    createControls(state, client.right);
    fillTables(state);
    showControls(state);
    if (state.window == nullptr) {
        return false;
    }
    ::ShowWindow(state.window, showCommand);
    ::UpdateWindow(state.window);
    return true;
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: return onPaint(window);
        case WM_COMMAND: return onCommand(window, wParam, lParam);
        case WM_DESTROY: return onDestroy();
        default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

int CALLBACK addFontFace(const LOGFONTW* logicalFont, const TEXTMETRICW*, DWORD, LPARAM) {
    ::SendMessageW(mainWindowState().typefaceList, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(logicalFont->lfFaceName));
    return 1;
}

}  // namespace morvane
