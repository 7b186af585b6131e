/*
 * Checks the main window through Win32 calls: its class and style, the arguments its controls are
 * created with, the contents of its lists, its layout after a resize, and how it quits. Small
 * helpers read back class names, rectangles and list entries, and a CBT hook fills a shared list
 * with each window creation for the layout test to compare with a table of rows. The tests share
 * the fixture's window. Three of them destroy it, and the layout test makes a new one itself,
 * while after the two quit tests the fixture's set-up creates the next.
 */
#include <cwctype>

#include "app/preview_area.h"
#include "main_window_fixture.h"

namespace morvane::test {
namespace {

// Class names are compared without case because the system reports its own spelling of a built-in
// class, such as "Edit" for a control created as "EDIT".
std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return text;
}

// A RECT is laid out as two POINTs, so mapping two points converts both corners at once from
// screen coordinates to the parent's client coordinates.
RECT rectInParent(HWND control) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Reads through the ANSI messages so that the entries compare directly with the narrow name
// tables. CB_GETLBTEXT takes no buffer size, so an entry must fit in 255 characters and its
// terminator. An error count of -1 gives an empty result, as the loop never starts.
std::vector<std::string> comboItems(HWND combo) {
    std::vector<std::string> items;
    const auto count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char buffer[256] = {};
        ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        items.emplace_back(buffer);
    }
    return items;
}

// The LPARAM carries the address of the caller's vector. Returning nonzero keeps the enumeration
// going; a zero would stop it after the first face.
int CALLBACK collectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM lParam) {
    reinterpret_cast<std::vector<std::wstring>*>(lParam)->push_back(font->lfFaceName);
    return 1;
}

const std::vector<std::string> kWeightNames = {
    "Medium (500)", "Normal (400)", "Thiny (100)", "Don't Care (0)", "Ultra light (200)",
    "Ultra Bold (800)", "Light (300)", "Semi bold (600)", "Bold (700)", "Heavy (900)"};
// Paired with kWeightNames by index, so both must be edited together: entry 0 is "Medium (500)"
// and 500, entry 3 is "Don't Care (0)" and 0. The order is the one the list shows, not a numeric
// one, and its first entry is the one selected at the start.
const std::vector<std::int32_t> kWeights = {500, 400, 100, 0, 200, 800, 300, 600, 700, 900};
const std::vector<std::string> kCharsetNames = {
    "ANSI_CHARSET", "BALTIC_CHARSET", "GREEK_CHARSET", "DEFAULT_CHARSET", "HANGUL_CHARSET",
    "EASTEUROPE_CHARSET", "GB2312_CHARSET", "OEM_CHARSET", "MAC_CHARSET", "RUSSIAN_CHARSET",
    "SHIFTJIS_CHARSET", "SYMBOL_CHARSET", "TURKISH_CHARSET"};
// Paired by index with kCharsetNames in the same way: entry 3, DEFAULT_CHARSET, is 1.
const std::vector<std::int32_t> kCharsets = {0, 186, 161, 1, 129, 238, 134, 255, 77, 204, 128, 2, 162};

TEST_F(MainWindowTest, WindowIsOfItsClassWithCaptionIconsAndNoMenu) {
    const HWND main = window().window;
    EXPECT_EQ(className(main), L"PRORAMCLASSNAME1");
    EXPECT_EQ(windowText(main), L"Morvane");
    EXPECT_EQ(::GetWindowLongW(main, GWL_STYLE) & WS_OVERLAPPEDWINDOW, static_cast<LONG>(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(::GetMenu(main), nullptr);
    EXPECT_EQ(::GetClassLongPtrW(main, GCL_STYLE), static_cast<ULONG_PTR>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_NE(::GetClassLongPtrW(main, GCLP_HICON), 0u);
    EXPECT_NE(::GetClassLongPtrW(main, GCLP_HICONSM), 0u);
    EXPECT_TRUE(::IsWindowVisible(main));
}

// What each CreateWindowExW of the main window's creation was given, as a
// CBT hook sees it: the arguments themselves, before any control adjusts its
// own style or size.
struct Creation {
    std::wstring windowClass;
    std::wstring text;
    // Tells a null name from an empty one, which would both leave the text empty.
    bool hasText = false;
    DWORD exStyle = 0;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    HWND parent = nullptr;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    void* parameter = nullptr;
};
// A namespace-scope list, since a hook procedure gets no pointer of the caller's own. It must be
// cleared before each recording.
std::vector<Creation> creations;

// Called before a new window receives its first message. The strings are copied into the record
// because the structure's pointers need only last for the call.
LRESULT CALLBACK recordCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        Creation c;
        // The class may be given as an atom packed into the pointer, which can't be read as a
        // string. Such a creation is recorded with an empty class name.
        if (!IS_INTRESOURCE(cs->lpszClass)) {
            c.windowClass = cs->lpszClass;
        }
        c.hasText = cs->lpszName != nullptr;
        if (c.hasText) {
            c.text = cs->lpszName;
        }
        c.exStyle = cs->dwExStyle;
        c.style = static_cast<DWORD>(cs->style);
        c.x = cs->x;
        c.y = cs->y;
        c.width = cs->cx;
        c.height = cs->cy;
        c.parent = cs->hwndParent;
        c.menu = cs->hMenu;
        c.instance = cs->hInstance;
        c.parameter = cs->lpCreateParams;
        creations.push_back(c);
    }
    // The next hook's answer is passed on, as a nonzero result here would make the window creation
    // fail.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

struct ControlRow {
    // A pointer to member, so that a constant table can name a handle that exists only once the
    // window has been created.
    HWND MainWindowState::*handle;
    const wchar_t* windowClass;
    DWORD exStyle;
    DWORD style;
    const wchar_t* text;  // null: created without text
    int y;
    // For a combo box this includes the dropped-down list, which is why the lists ask for 500 and
    // why the test compares only the width of the finished control.
    int height;
};

constexpr DWORD kListStyle = WS_CHILD | WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWNLIST;
// The rows stand in creation order, because the test matches row i with the creation at i + 1. The
// code page list alone is CBS_DROPDOWN, which has an edit field to type in.
const ControlRow kControlRows[] = {
    {&MainWindowState::typefaceList, L"COMBOBOX", 0, kListStyle, nullptr, 24, 500},
    {&MainWindowState::heightField, L"EDIT", WS_EX_CLIENTEDGE, WS_CHILD | WS_BORDER, L"24", 56, 24},
    {&MainWindowState::weightList, L"COMBOBOX", 0, kListStyle, nullptr, 88, 500},
    {&MainWindowState::kerningField, L"EDIT", WS_EX_CLIENTEDGE, WS_CHILD | WS_BORDER, L"0", 120, 24},
    {&MainWindowState::italicBox, L"BUTTON", 0, WS_CHILD | BS_AUTOCHECKBOX, nullptr, 152, 24},
    {&MainWindowState::codePageList, L"COMBOBOX", 0, WS_CHILD | WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWN,
     nullptr, 184, 500},
    {&MainWindowState::filtersButton, L"BUTTON", 0, WS_CHILD, L"Фильтры...", 216, 24},
    {&MainWindowState::createButton, L"BUTTON", 0, WS_CHILD, L"Создать!", 248, 24},
};

TEST_F(MainWindowTest, WindowAndEightControlsAreCreatedAsLaidOut) {
    ::DestroyWindow(window().window);
    flushEvents();
    creations.clear();
    // The hook is limited to this thread and its procedure lies in this process, so no module
    // handle is needed.
    HHOOK hook = ::SetWindowsHookExW(WH_CBT, recordCreation, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    // The result is kept and asserted only after the hook is removed: a failed ASSERT returns from
    // the test at once and would leave the hook recording.
    const bool created = createMainWindow(instance_, SW_SHOWNORMAL);
    ::UnhookWindowsHookEx(hook);
    ASSERT_TRUE(created);
    RECT client0{};
    ::GetClientRect(window().window, &client0);
    // Lists make windows of their own (drop-down lists, edit parts) and the
    // system may add helpers; only the main window and its children count.
    std::vector<Creation> made;
    // The main window has no parent, so it is recognised by its class, the others by their parent.
    // The edit part of a combo box has the combo box as parent and drops out.
    for (const Creation& c : creations) {
        if (c.parent == window().window || c.windowClass == L"PRORAMCLASSNAME1") {
            made.push_back(c);
        }
    }
    // After them: the "Символы…" button, then the engine view's four labels,
    // warning list, text field, two lists and sample area.
    ASSERT_EQ(made.size(), 21u);
    // Index 0 is the main window, 1 to 8 the table's controls, 9 the preview area, 10 the status
    // line and 11 this button. The engine view adds nine: 1 + 8 + 1 + 1 + 1 + 9 = 21.
    EXPECT_EQ(made[11].text, L"Символы…");
    EXPECT_EQ(made[11].x, client0.right - 200);
    EXPECT_EQ(made[11].y, kCharactersButtonTop);

    const Creation& main = made.front();
    EXPECT_EQ(main.windowClass, L"PRORAMCLASSNAME1");
    EXPECT_EQ(main.text, L"Morvane");
    EXPECT_EQ(main.style, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(main.exStyle & ~static_cast<DWORD>(WS_EX_WINDOWEDGE), 0u);  // the system adds the edge to any overlapped window
    EXPECT_EQ(main.parent, nullptr);
    EXPECT_EQ(main.menu, nullptr);
    EXPECT_EQ(main.instance, instance_);
    EXPECT_EQ(main.parameter, nullptr);

    RECT client{};
    ::GetClientRect(window().window, &client);
    for (std::size_t i = 0; i < std::size(kControlRows); ++i) {
        const ControlRow& row = kControlRows[i];
        const Creation& c = made[i + 1];
        SCOPED_TRACE(::testing::Message() << "control " << i << " at y " << row.y);
        EXPECT_EQ(c.windowClass, row.windowClass);
        EXPECT_EQ(c.exStyle, row.exStyle);
        EXPECT_EQ(c.style, row.style | WS_TABSTOP);  // created hidden, every one a tab stop
        EXPECT_EQ(c.hasText, row.text != nullptr);
        if (row.text != nullptr) {
            EXPECT_EQ(c.text, row.text);
        }
        EXPECT_EQ(c.x, client.right - 200);
        EXPECT_EQ(c.y, row.y);
        EXPECT_EQ(c.width, 180);
        EXPECT_EQ(c.height, row.height);
        EXPECT_EQ(c.menu, nullptr);  // no identifier
        EXPECT_EQ(c.instance, instance_);
        EXPECT_EQ(c.parameter, nullptr);

        const HWND control = window().*row.handle;
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(lower(className(control)), lower(row.windowClass));
        EXPECT_TRUE(::IsWindowVisible(control));
        EXPECT_EQ(::GetDlgCtrlID(control), 0);
        const RECT rect = rectInParent(control);
        EXPECT_EQ(rect.left, client.right - 200);
        EXPECT_EQ(rect.top, row.y);
        EXPECT_EQ(rect.right - rect.left, 180);
    }
    // The window asks for its own client size (a display smaller than that
    // gives it less, and the layout follows the client it got), and the
    // preview's area, made after the controls (so Tab never reaches it),
    // fills the left part up to a gap before the labels.
    RECT frame{0, 0, kMainClientWidth, kMainClientHeight};
    ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // AdjustWindowRectEx moves the left and top edges below zero, so the outer size is the
    // difference of the edges, not right and bottom alone.
    EXPECT_EQ(main.width, frame.right - frame.left);
    EXPECT_EQ(main.height, frame.bottom - frame.top);
    const Creation& area = made[9];
    EXPECT_EQ(area.windowClass, kPreviewAreaClass);
    EXPECT_EQ(area.style & WS_TABSTOP, 0u);
    const Creation& status = made[10];
    EXPECT_EQ(lower(status.windowClass), L"static");
    EXPECT_EQ(status.x, client.right - 350);
    EXPECT_EQ(status.y, kStatusLineTop);
    EXPECT_EQ(windowText(window().statusLine), L"");
    const RECT areaRect = rectInParent(window().previewArea);
    EXPECT_EQ(areaRect.left, 0);
    EXPECT_EQ(areaRect.top, 0);
    // With a client 1000 wide, the area ends at 640, the labels start at 650 and the controls run
    // from 800 to 980.
    EXPECT_EQ(areaRect.right, client.right - 350 - 10);
    EXPECT_EQ(areaRect.bottom, kPreviewAreaBottom);
    EXPECT_EQ(windowText(window().heightField), L"24");
    EXPECT_EQ(windowText(window().kerningField), L"0");
    EXPECT_EQ(windowText(window().weightList), L"Medium (500)");
    EXPECT_EQ(windowText(window().codePageList), L"ANSI_CHARSET");
    EXPECT_EQ(::SendMessageW(window().italicBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(MainWindowTest, ListsHoldTheirRowsInListingOrderWithTheFirstSelected) {
    EXPECT_EQ(comboItems(window().weightList), kWeightNames);
    EXPECT_EQ(::SendMessageW(window().weightList, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(comboItems(window().codePageList), kCharsetNames);
    EXPECT_EQ(::SendMessageW(window().codePageList, CB_GETCURSEL, 0, 0), 0);

    std::vector<std::wstring> faces;
    HDC screen = ::GetDC(nullptr);
    // The zeroed charset is ANSI_CHARSET and the face name is empty, so the enumeration covers the
    // families that have ANSI characters. The list must hold the same faces in the same order.
    LOGFONTW everyFace{};
    ::EnumFontFamiliesExW(screen, &everyFace, collectFace, reinterpret_cast<LPARAM>(&faces), 0);
    ::ReleaseDC(nullptr, screen);
    ASSERT_FALSE(faces.empty());
    const HWND typefaces = window().typefaceList;
    // Asserted before the loop, so that each index read below exists in the list.
    ASSERT_EQ(::SendMessageW(typefaces, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(faces.size()));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        wchar_t buffer[LF_FACESIZE] = {};
        ::SendMessageW(typefaces, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer));
        EXPECT_EQ(std::wstring(buffer), faces[i]) << "typeface " << i;
    }
    EXPECT_EQ(::SendMessageW(typefaces, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(windowText(typefaces), faces.front());
}

TEST_F(MainWindowTest, TablesMapTheNamesToTheirValues) {
    for (std::size_t i = 0; i < kWeightNames.size(); ++i) {
        EXPECT_EQ(window().weightTable.find(kWeightNames[i]), kWeights[i]) << kWeightNames[i];
    }
    for (std::size_t i = 0; i < kCharsetNames.size(); ++i) {
        EXPECT_EQ(window().charsetTable.find(kCharsetNames[i]), kCharsets[i]) << kCharsetNames[i];
    }
    // The listing must keep the order of the names as well as their values, which the lookups
    // above can't show.
    std::vector<std::string> listed;
    for (const auto& entry : window().charsetTable.listing()) {
        listed.push_back(entry.first);
    }
    EXPECT_EQ(listed, kCharsetNames);
}

// The labels follow the client area's right edge; the controls stay where the
// creation-time width put them.
TEST_F(MainWindowTest, AfterAResizeLabelsFollowTheEdgeAndControlsStay) {
    const RECT before = rectInParent(window().heightField);
    RECT client{};
    ::GetClientRect(window().window, &client);
    // From a client 1000 wide this gives 880: the labels move from 650 to 530, while the controls
    // stay at 800.
    const int narrower = client.right - 120;
    RECT frame{0, 0, narrower, 700};
    ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    ::SetWindowPos(window().window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER);
    ::UpdateWindow(window().window);
    flushEvents();
    ::GetClientRect(window().window, &client);
    // The system may refuse or limit a size, and the positions below are only meaningful if this
    // exact width was granted.
    ASSERT_EQ(client.right, narrower);
    EXPECT_EQ(rectInParent(window().heightField).left, before.left);
    // The preview's area keeps its gap before the labels.
    EXPECT_EQ(rectInParent(window().previewArea).right, narrower - 350 - 10);

    const ClientPixels pixels(window().window);
    // Counts the pixels in a rectangle that are not pure white, so text shows as a count above
    // zero.
    auto inkIn = [&](int left, int top, int width, int height) {
        int ink = 0;
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                ink += pixels.at(x, y) != 0xFFFFFF ? 1 : 0;
            }
        }
        return ink;
    };
    // "Высота" at y 58 starts with the stem of its first letter at x = new right - 350.
    EXPECT_GT(inkIn(narrower - 350, 58, 3, 14), 0);
    // The strip takes in the 10-pixel gap and the last 10 columns of the preview area, so both
    // must be white at this height.
    EXPECT_EQ(inkIn(narrower - 350 - 20, 58, 20, 14), 0);
}

TEST_F(MainWindowTest, Command105DestroysTheWindowAndQuitsWithZero) {
    // The handle is copied first, so that the check after the message is still about the window
    // that was destroyed.
    const HWND main = window().window;
    ::SendMessageW(main, WM_COMMAND, MAKEWPARAM(105, 0), 0);
    EXPECT_FALSE(::IsWindow(main));
    MSG message{};
    // SendMessage returns only after the window has handled the command, so the quit message is
    // already queued. Removing it keeps it from reaching a later test; its wParam is the exit
    // code.
    ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(MainWindowTest, ClosingTheWindowQuitsWithZero) {
    const HWND main = window().window;
    ::SendMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(main));
    MSG message{};
    ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
}

}  // namespace
}  // namespace morvane::test
