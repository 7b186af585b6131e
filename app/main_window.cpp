/*
 * Creates the program's main window, lays out its controls and answers its messages.
 * createMainWindow makes the window, then the controls, their lists, the preview area, the status
 * line and the engine view, keeping the handles in the shared MainWindowState. mainWindowProc
 * passes each message it handles to a small function that reads that state, and leaves the others
 * to Windows. The order of creation matters: it sets the Tab order, and the lists must exist
 * before they are filled.
 */
#include "app/main_window.h"

#include <cwchar>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app/application_state.h"
#include "platform/gdi/tool_window.h"
#include "app/characters_window.h"
#include "app/create_action.h"
#include "app/engine_view.h"
#include "app/main_window_state.h"
#include "app/preview_area.h"
#include "glyphs/font_tables.h"
#include "resources/resource_ids.h"

namespace morvane {
namespace {

constexpr int kControlWidth = 180;
// For a combo box the height given at creation includes the dropped-down list, so this is far more
// than the closed control takes up.
constexpr int kListHeight = 500;
constexpr int kFieldHeight = 24;
// WS_VISIBLE is absent: the controls made with this style stay hidden until showControls, by which
// time the lists are filled.
constexpr DWORD kListStyle = WS_CHILD | WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWNLIST;

// A caption painted straight onto the window by onPaint, not a control. Each y is 2 pixels below
// the top of the control it belongs to, as 26 for the list at 24, and the rows are 32 pixels
// apart; moving a control in createControls means changing its label here too.
struct Label {
    int y;
    const wchar_t* text;
};
constexpr Label kLabels[] = {
    {26, L"Начертание"}, {58, L"Высота"}, {90, L"Нажим"},
    {122, L"Смещение (кернинг)"}, {154, L"Италик"}, {186, L"Кодовая страница"},
};

// The table's names are char strings, so the ANSI message is used and Windows converts them for
// the control. The lists have no CBS_SORT style, so the items stand in the order of the table's
// listing.
void fillList(HWND list, const NameTable& table) {
    for (const NameTable::Entry& entry : table.listing()) {
        ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.first.c_str()));
    }
}

// Every control is a tab stop; Tab moves along them in creation order, top
// to bottom.
HWND createControl(const MainWindowState& state, DWORD exStyle, const wchar_t* windowClass, const wchar_t* text,
                   DWORD style, int x, int y, int height) {
    // The null menu argument gives every control the identifier 0, so onCommand has to tell them
    // apart by window handle.
    return ::CreateWindowExW(exStyle, windowClass, text, style | WS_TABSTOP, x, y, kControlWidth, height, state.window,
                             nullptr, state.instance, nullptr);
}

void fillTypefaceList() {
    HDC screen = ::GetDC(nullptr);
    // All zero means an empty face name, which asks for one font of each typeface, and lfCharSet
    // 0, which is ANSI_CHARSET: faces without that character set are not listed.
    LOGFONTW everyFace{};
    ::EnumFontFamiliesExW(screen, &everyFace, addFontFace, 0, 0);
    ::ReleaseDC(nullptr, screen);
}

void createControls(MainWindowState& state, int w) {
    // All these controls share one left edge, measured back from the right side of the client
    // area.
    const int x = w - kControlOffset;
    state.typefaceList = createControl(state, 0, L"COMBOBOX", nullptr, kListStyle, x, 24, kListHeight);
    // addFontFace finds the list through the shared state, so typefaceList has to be assigned
    // before this call.
    fillTypefaceList();
    state.heightField = createControl(state, WS_EX_CLIENTEDGE, L"EDIT", L"24", WS_CHILD | WS_BORDER, x, 56,
                                      kFieldHeight);
    state.weightList = createControl(state, 0, L"COMBOBOX", nullptr, kListStyle, x, 88, kListHeight);
    state.kerningField = createControl(state, WS_EX_CLIENTEDGE, L"EDIT", L"0", WS_CHILD | WS_BORDER, x, 120,
                                       kFieldHeight);
    state.italicBox = createControl(state, 0, L"BUTTON", nullptr, WS_CHILD | BS_AUTOCHECKBOX, x, 152, kFieldHeight);
    // CBS_DROPDOWN, unlike the other lists' CBS_DROPDOWNLIST, lets the user type a value as well
    // as choose one.
    state.codePageList = createControl(state, 0, L"COMBOBOX", nullptr,
                                       WS_CHILD | WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWN, x, 184, kListHeight);
    state.filtersButton = createControl(state, 0, L"BUTTON", L"Фильтры...", WS_CHILD, x, 216, kFieldHeight);
    state.createButton = createControl(state, 0, L"BUTTON", L"Создать!", WS_CHILD, x, 248, kFieldHeight);
}

// Below the existing controls, after them in tab order.
HWND createCharactersButton(const MainWindowState& state, int w) {
    return createControl(state, 0, L"BUTTON", L"Символы…", WS_CHILD | WS_VISIBLE, w - kControlOffset,
                         kCharactersButtonTop, kFieldHeight);
}

// Under the controls, as wide as the labels and controls together.
HWND createStatusLine(const MainWindowState& state, int w) {
    // SS_NOPREFIX shows an ampersand in the text as it is instead of underlining the next letter.
    // The line is made without createControl, so it gets no WS_TABSTOP and Tab passes over it.
    return ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, w - kLabelOffset,
                             kStatusLineTop, kLabelOffset - 20, kStatusLineHeight, state.window, nullptr,
                             state.instance, nullptr);
}

// Runs after createControls, as it needs the list handles and the typefaces already added.
// Selecting index 0 after filling makes each list start on its first entry rather than blank.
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

// The glyphs are drawn by the preview area, a child window that clips them.
LRESULT onPaint(HWND window) {
    // BeginPaint also marks the area as painted; without the BeginPaint and EndPaint pair Windows
    // would go on sending WM_PAINT.
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window, &paint);
    RECT client{};
    ::GetClientRect(window, &client);
    for (const Label& label : kLabels) {
        ::TextOutW(dc, client.right - kLabelOffset, label.y, label.text, static_cast<int>(std::wcslen(label.text)));
    }
    ::EndPaint(window, &paint);
    return 0;
}

// The high word of wParam is the notification code, and 0 is a button's click. The three buttons
// are tried first, then the engine view, then Enter, and the menu commands last; a command nobody
// takes goes to DefWindowProcW.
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
    if (HIWORD(wParam) == 0 && control != nullptr && control == state.charactersButton) {
        openCharactersWindow(state.instance, state.window);
        return 0;
    }
    if (handleEngineViewCommand(wParam, lParam)) {
        return 0;
    }
    // IsDialogMessage sends IDOK from no control for Enter in a field or a
    // list (a dropped-down list keeps its Enter): it builds as "Создать!" does.
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0 && control == nullptr) {
        ::SendMessageW(state.createButton, BM_CLICK, 0, 0);
        // The click sent above comes back to this function as an ordinary command from the button,
        // so Enter and the mouse share one path to buildFromSettings.
        return 0;
    }
    switch (LOWORD(wParam)) {
        case IDM_ABOUT: showAboutBox(state.instance, window); return 0;
        case IDM_EXIT: ::DestroyWindow(window); return 0;
        default: return ::DefWindowProcW(window, WM_COMMAND, wParam, lParam);
    }
}

// The labels follow the right edge, and the preview's area keeps its gap
// before them.
LRESULT onSize(LPARAM lParam) {
    const MainWindowState& state = mainWindowState();
    // A WM_SIZE that comes before createMainWindow has made the preview area finds a null handle
    // and does nothing. The low word of lParam is the new client width.
    if (state.previewArea != nullptr) {
        const RECT area = previewAreaRect(LOWORD(lParam));
        ::MoveWindow(state.previewArea, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }
    return 0;
}

// The status line on the window's own colour rather than a dialog's grey.
LRESULT onControlColor(WPARAM wParam, LPARAM lParam) {
    const HWND control = reinterpret_cast<HWND>(lParam);
    // Windows also sends this message for read-only and disabled edit fields, so anything but the
    // status line and the engine view's labels keeps the default colours.
    if (control != mainWindowState().statusLine && !isEngineViewLabel(control)) {
        return ::DefWindowProcW(mainWindowState().window, WM_CTLCOLORSTATIC, wParam, lParam);
    }
    const HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    // Windows fills the control's background with the returned brush. It is a system brush, so
    // nobody has to delete it.
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
}

LRESULT onDestroy() {
    ::PostQuitMessage(0);
    return 0;
}

}  // namespace

void showStatus(const std::wstring& text) { ::SetWindowTextW(mainWindowState().statusLine, text.c_str()); }

void appendStatus(const std::wstring& text) {
    const HWND line = mainWindowState().statusLine;
    // The length leaves out the terminator, while GetWindowTextW needs room for it: 5 characters
    // take a buffer of 6, cut back to 5 before the new text is added.
    const int length = ::GetWindowTextLengthW(line);
    std::wstring current(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(line, current.data(), length + 1);
    current.resize(static_cast<std::size_t>(length));
    showStatus(current + text);
}

void registerMainWindowClass(HINSTANCE instance) {
    // The same class fields as the tool windows'.
    registerToolWindowClass(instance, kMainWindowClass, mainWindowProc, IDI_MORVANE, IDI_SMALL);
}

bool createMainWindow(HINSTANCE instance, int showCommand) {
    MainWindowState& state = mainWindowState();
    state.instance = instance;
    // The constants give the client area, and AdjustWindowRectEx grows the rectangle by the
    // borders and caption. Its left and top become negative, so the window's size is the
    // difference of the edges and not right and bottom alone.
    RECT frame{0, 0, kMainClientWidth, kMainClientHeight};
    ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    state.window = ::CreateWindowExW(0, kMainWindowClass, L"Morvane", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                     frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                                     nullptr);
    // Nothing else has been made at this point, so the caller can simply give up on false.
    if (state.window == nullptr) {
        return false;
    }
    // The size is read back instead of using the constants, as Windows may have given the window
    // another one.
    RECT client{};
    ::GetClientRect(state.window, &client);
    createControls(state, client.right);
    fillTables(state);
    showControls(state);
    // From here on the children are created visible or after the main controls, so they follow
    // those in Tab order; the engine view stays last for that reason.
    state.previewArea = createPreviewArea(instance, state.window, previewAreaRect(client.right));
    state.statusLine = createStatusLine(state, client.right);
    state.charactersButton = createCharactersButton(state, client.right);
    createEngineView(instance, state.window, client.right, client.bottom);
    ::ShowWindow(state.window, showCommand);
    ::UpdateWindow(state.window);
    return true;
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: return onPaint(window);
        case WM_COMMAND: return onCommand(window, wParam, lParam);
        case WM_SIZE: return onSize(lParam);
        case WM_CTLCOLORSTATIC: return onControlColor(wParam, lParam);
        case WM_DESTROY: return onDestroy();
        default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// Called by Windows once for each face that fillTypefaceList enumerates.
int CALLBACK addFontFace(const LOGFONTW* logicalFont, const TEXTMETRICW*, DWORD, LPARAM) {
    ::SendMessageW(mainWindowState().typefaceList, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(logicalFont->lfFaceName));
    // Any non-zero value continues the enumeration; 0 would end it after this face.
    return 1;
}

}  // namespace morvane
