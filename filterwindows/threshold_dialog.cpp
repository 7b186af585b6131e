/*
 * Runs the one settings window that all Threshold filters share: a bar of 32 cells from black to
 * light, with a pointer above it for high and one below it for low. registerSettings has to
 * succeed before showSettings, which makes the window on the first show and afterwards reuses it
 * for whichever filter asks. Window procedures receive a bare handle, so they find the filter and
 * the press in progress through thresholdDialogState(). Press, drag and release form one sequence
 * tied together by pressedPointer; the release writes the new level straight into the filter and
 * has the bar repainted.
 */
#include "filterwindows/threshold_dialog_state.h"
#include "filterwindows/threshold_levels.h"
#include "platform/gdi/tool_window.h"
#include "resources/resource_ids.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

namespace morvane {
namespace {

constexpr wchar_t kThresholdDialogClass[] = L"ThresholdFilterDialog";
constexpr wchar_t kSlidePointerClass[] = L"SlidePointer";
constexpr int kPointerWidth = 14;
constexpr int kPointerHeight = 18;
constexpr int kCells = 32;
constexpr int kCellSize = 7;
// Four pixels right of kPointerOriginX, so that a pointer's tip, 7 px into its 14 px width, meets
// the middle of its cell: for level 10 the tip is at 34 + 70 + 7 = 111, and cell 10 spans 108 to
// 115.
constexpr int kBarX = 38;
constexpr int kBarY = 30;

// SWP_NOSIZE makes the two zeros after y ignored. The null second argument means HWND_TOP, so the
// pointer placed last also lies above its siblings.
void placePointer(HWND pointer, std::int32_t level, std::int32_t y) {
    ::SetWindowPos(pointer, nullptr, pointerX(level), y, 0, 0, SWP_NOSIZE);
}

void cutPointer(HWND pointer, const POINT (&points)[5]) {
    const HRGN region = ::CreatePolygonRgn(points, 5, ALTERNATE);
    // The window owns the region from here on.
    ::SetWindowRgn(pointer, region, TRUE);
}

// Created without WS_VISIBLE: the caller cuts the shape first and shows the pointer afterwards, so
// the uncut rectangle is not seen.
HWND createPointer(HWND window, int x, int y) {
    return ::CreateWindowExW(0, kSlidePointerClass, nullptr, WS_CHILD, x, y, kPointerWidth, kPointerHeight, window,
                             nullptr, thresholdDialogState().instance, nullptr);
}

void createThresholdDialog() {
    ThresholdDialogState& s = thresholdDialogState();
    const HWND window = ::CreateWindowExW(0, kThresholdDialogClass, L"Порог", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                          300, 140, nullptr, nullptr, s.instance, nullptr);
    // s.window stays null after a failure, so the next showSettings tries again.
    if (!window) {
        return;
    }
    s.window = window;
    s.lowPointer = createPointer(window, pointerX(0), kLowPointerY);
    s.highPointer = createPointer(window, pointerX(31), kHighPointerY);
    // Tip at the top: the low pointer stands under the bar and points up. The high one below has
    // its tip at the bottom, at y 15 + 18 = 33, inside the bar's rows 30 to 36.
    const POINT lowShape[5] = {{0, 7}, {7, 0}, {14, 7}, {14, 18}, {0, 18}};
    const POINT highShape[5] = {{0, 0}, {14, 0}, {14, 14}, {7, 18}, {0, 14}};
    cutPointer(s.lowPointer, lowShape);
    cutPointer(s.highPointer, highShape);
    ::ShowWindow(s.lowPointer, SW_SHOWNORMAL);
    ::ShowWindow(s.highPointer, SW_SHOWNORMAL);
    s.okButton = ::CreateWindowExW(0, L"BUTTON", L"ОК", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 25, 60, 250, 24, window,
                                   nullptr, nullptr, nullptr);
}

void paintBar(HDC dc, const ThresholdFilter& filter) {
    const HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
    const HBRUSH light = ::CreateSolidBrush(RGB(224, 224, 224));
    // Cells below low are black, cells from high on are light, and those between keep their own
    // grey. With low 10 and high 20, cells 10 to 19 run from grey 77 to 140; with low equal to
    // high no grey is left.
    for (int i = 0; i < kCells; ++i) {
        const RECT cell{kBarX + kCellSize * i, kBarY, kBarX + kCellSize * (i + 1), kBarY + kCellSize};
        if (i < filter.low) {
            ::FillRect(dc, &cell, black);
        } else if (i >= filter.high) {
            ::FillRect(dc, &cell, light);
        } else {
            // Runs from 7 for cell 0 to 224 for cell 31, so it fits a BYTE and ends at the same
            // shade as the light brush.
            const auto g = static_cast<BYTE>(kCellSize * (i + 1));
            const HBRUSH grey = ::CreateSolidBrush(RGB(g, g, g));
            ::FillRect(dc, &cell, grey);
            ::DeleteObject(grey);
        }
    }
    ::DeleteObject(black);
    ::DeleteObject(light);
}

// Each level as a number at the start of its pointer's row, in a box of its
// own that is cleared first: the window is redrawn without erasing.
void paintLevel(HDC dc, std::int32_t level, std::int32_t pointerY) {
    // The box ends 2 px before the leftmost pointer position. The high box covers rows 15 to 32
    // and the low box rows 32 to 49, so they share row 32.
    RECT box{0, pointerY, kPointerOriginX - 2, pointerY + kPointerHeight};
    ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_WINDOW));
    const std::wstring text = std::to_wstring(level);
    const HGDIOBJ previous = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc, previous);
}

LRESULT onDialogPaint(HWND window) {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(window, &paint);
    // Without a filter nothing is drawn, but BeginPaint and EndPaint must still run: they validate
    // the window, and WM_PAINT would otherwise keep coming.
    if (const ThresholdFilter* filter = thresholdDialogState().editedFilter) {
        paintBar(dc, *filter);
        paintLevel(dc, filter->high, kHighPointerY);
        paintLevel(dc, filter->low, kLowPointerY);
    }
    ::EndPaint(window, &paint);
    return 0;
}

// WM_CLOSE does not reach DefWindowProcW, which would destroy the window; s.window stays valid for
// the next show. Clearing editedFilter keeps later messages from touching a filter that may be
// gone by then.
LRESULT onDialogClose(HWND window) {
    ThresholdDialogState& s = thresholdDialogState();
    closeToolWindow(window, s.owner);
    s.editedFilter = nullptr;
    return 0;
}

LRESULT onDialogCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    if (isEscapeCommand(wParam, lParam)) {
        ::SendMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    // A click has notification code 0 (BN_CLICKED) and carries the button's handle in lParam. The
    // button was created without an id, so the handle is what identifies it.
    if (HIWORD(wParam) == 0 && lParam != 0 && reinterpret_cast<HWND>(lParam) == thresholdDialogState().okButton) {
        ::SendMessageW(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

LRESULT CALLBACK thresholdDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: return onDialogPaint(window);
        case WM_CLOSE: return onDialogClose(window);
        case WM_COMMAND: return onDialogCommand(window, wParam, lParam);
        default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// The menu colour is the window's own under Wine's default scheme and nearly
// so on Windows: a line in the text colour along the shape's edge shows the
// pointer on any scheme.
void outlinePointer(HWND pointer, HDC dc) {
    // GetWindowRgn copies into a region that must already exist, hence the empty one. The copy
    // belongs to this function, unlike the region given to the window in cutPointer.
    const HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetWindowRgn(pointer, shape) != ERROR) {
        ::FrameRgn(dc, shape, ::GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);
    }
    ::DeleteObject(shape);
}

LRESULT onPointerPaint(HWND pointer) {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(pointer, &paint);
    ::FillRect(dc, &paint.rcPaint, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1)));
    outlinePointer(pointer, dc);
    ::EndPaint(pointer, &paint);
    return 0;
}

std::int32_t pointerLeft(HWND pointer) {
    // The pointer has no border, so its client origin is also its left edge, here converted to the
    // parent's client coordinates.
    POINT topLeft{0, 0};
    ::MapWindowPoints(pointer, ::GetParent(pointer), &topLeft, 1);
    return topLeft.x;
}

LRESULT onPointerPress(HWND pointer, LPARAM lParam) {
    ThresholdDialogState& s = thresholdDialogState();
    ::SetCapture(pointer);
    s.pressX = LOWORD(lParam);
    // Set after SetCapture on purpose: if the other pointer held the capture, its
    // WM_CAPTURECHANGED arrives inside that call and must still find itself in pressedPointer to
    // be put back at its level.
    s.pressedPointer = pointer;
    s.pressLeft = pointerLeft(pointer);
    return 0;
}

// While pressed, the pointer keeps the spot it was taken at under the mouse,
// within the levels a release could give it; the level itself changes only
// on the release.
LRESULT onPointerDrag(HWND pointer, LPARAM lParam) {
    ThresholdDialogState& s = thresholdDialogState();
    const ThresholdFilter* filter = s.editedFilter;
    if (pointer != s.pressedPointer || !filter) {
        return 0;
    }
    const bool low = pointer == s.lowPointer;
    // The mouse position is relative to the pointer where it stands now, so its left edge is read
    // anew for each move. Taken at x 5 with the left edge at 34, a mouse at x 19 gives 34 + 19 - 5
    // = 48, the place of level 2.
    const std::int32_t left = pointerLeft(pointer) + GET_X_LPARAM(lParam) - s.pressX;
    const std::int32_t shown = std::clamp(left, pointerX(low ? 0 : filter->low), pointerX(low ? filter->high : 31));
    ::SetWindowPos(pointer, nullptr, shown, low ? kLowPointerY : kHighPointerY, 0, 0, SWP_NOSIZE);
    return 0;
}

// A release without a press on this pointer (a press elsewhere, or a capture
// lost in between) moves nothing: it has no start to measure from.
LRESULT onPointerRelease(HWND pointer, LPARAM lParam) {
    ThresholdDialogState& s = thresholdDialogState();
    if (pointer != s.pressedPointer) {
        return 0;
    }
    // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED at once. With the press still
    // recorded, onPointerCaptureLost would put the pointer back at its old level and the distance
    // measured below would be wrong.
    s.pressedPointer = nullptr;
    ::ReleaseCapture();
    ThresholdFilter* filter = s.editedFilter;
    if (!filter) {
        return 0;
    }
    // The release is measured from where the pointer stood at the press, not
    // from where the drag has carried it.
    const std::int32_t releaseX = GET_X_LPARAM(lParam) + pointerLeft(pointer) - s.pressLeft;
    // Pressed at x 5 with the left edge at 34 and dragged to 48, the release at x 5 gives releaseX
    // 5 + 48 - 34 = 19 and a step of 14 / 7 = 2. Less than 7 px either way gives 0.
    const std::int32_t step = pointerStep(releaseX, s.pressX);
    if (pointer == s.lowPointer) {
        filter->low = movedLow(filter->low, filter->high, step);
        // Also needed when the level did not change: the drag may have left the pointer between
        // two cells, and this snaps it to one.
        placePointer(s.lowPointer, filter->low, kLowPointerY);
    } else if (pointer == s.highPointer) {
        filter->high = movedHigh(filter->low, filter->high, step);
        placePointer(s.highPointer, filter->high, kHighPointerY);
    }
    ::InvalidateRect(s.window, nullptr, FALSE);
    return 0;
}

// A drag cut short leaves the level as it was, so the pointer goes back to it.
LRESULT onPointerCaptureLost(HWND pointer, UINT message, WPARAM wParam, LPARAM lParam) {
    ThresholdDialogState& s = thresholdDialogState();
    // False after an ordinary release, which has already cleared pressedPointer; true when
    // something else took the capture during a drag.
    if (s.pressedPointer == pointer) {
        s.pressedPointer = nullptr;
        if (const ThresholdFilter* filter = s.editedFilter) {
            const bool low = pointer == s.lowPointer;
            placePointer(pointer, low ? filter->low : filter->high, low ? kLowPointerY : kHighPointerY);
        }
    }
    return ::DefWindowProcW(pointer, message, wParam, lParam);
}

LRESULT CALLBACK slidePointerProc(HWND pointer, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: return onPointerPaint(pointer);
        case WM_LBUTTONDOWN: return onPointerPress(pointer, lParam);
        case WM_LBUTTONUP: return onPointerRelease(pointer, lParam);
        case WM_CAPTURECHANGED: return onPointerCaptureLost(pointer, message, wParam, lParam);
        case WM_MOUSEMOVE: return onPointerDrag(pointer, lParam);
        case WM_COMMAND: return 0;
        default: return ::DefWindowProcW(pointer, message, wParam, lParam);
    }
}

void registerSlidePointer(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_NOCLOSE | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = slidePointerProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_HAND);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = kSlidePointerClass;
    ::RegisterClassExW(&windowClass);
}

}  // namespace

// Built on the first call and shared by the whole process; callers change it through the
// reference.
ThresholdDialogState& thresholdDialogState() {
    static ThresholdDialogState state;
    return state;
}

bool ThresholdFilter::registerSettings(InstanceHandle instance, WindowHandle owner) {
    ThresholdDialogState& s = thresholdDialogState();
    // After a success, later calls change nothing, so the first instance and owner stay in use.
    // After a failure the next call registers again.
    if (s.registered) {
        return true;
    }
    registerSlidePointer(static_cast<HINSTANCE>(instance));
    s.instance = static_cast<HINSTANCE>(instance);
    s.owner = static_cast<HWND>(owner);
    s.registered = registerToolWindowClass(s.instance, kThresholdDialogClass, thresholdDialogProc,
                                           IDI_MORVANE, IDI_SMALL);
    return s.registered;
}

bool ThresholdFilter::showSettings() {
    ThresholdDialogState& s = thresholdDialogState();
    if (!s.registered) {
        return false;
    }
    if (!s.window) {
        createThresholdDialog();
        // Without a window there is nothing to close, so the owner stays enabled.
        if (!s.window) {
            return true;
        }
    }
    // The pointers stand at this filter's levels, whichever filter was shown last.
    placePointer(s.lowPointer, low, kLowPointerY);
    placePointer(s.highPointer, high, kHighPointerY);
    showToolWindow(s.window, s.owner);
    // A plain pointer: the filter has to outlive the open window, until WM_CLOSE clears it.
    s.editedFilter = this;
    return true;
}

}  // namespace morvane
