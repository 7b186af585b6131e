/*
 * Runs the window in which the weights of a BorderFilter are edited. registerSettings must succeed
 * first; showSettings then creates the window if there is none, fills its fields from the kernel
 * and makes its filter the edited one. The two buttons copy the fields back through readWeights,
 * and painting hands the edited filter to the preview. A single BorderDialogState, shared by all
 * Border filters, links these steps, and closing clears its edited filter.
 */
#include "filters/border_weight_text.h"
#include "filterwindows/border_dialog_state.h"
#include "filterwindows/border_preview.h"
#include "platform/gdi/tool_window.h"
#include "resources/resource_ids.h"
#include "platform/gdi/window_text.h"

namespace morvane {
namespace {

constexpr wchar_t kBorderDialogClass[] = L"FilterBorderDialog";

// Tab moves along the fields row by row, then to the two buttons.
constexpr DWORD kFieldStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

bool isCentre(int r, int c) { return r == 2 && c == 2; }

void createBorderDialog() {
    BorderDialogState& s = borderDialogState();
    const HWND window = ::CreateWindowExW(0, kBorderDialogClass, L"Фильтр обводки края", WS_OVERLAPPEDWINDOW,
                                          CW_USEDEFAULT, 0, 300, 500, nullptr, nullptr, s.instance, nullptr);
    if (!window) {
        return;
    }
    s.window = window;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (isCentre(r, c)) {
                continue;
            }
            // Scrolling sideways: a weight longer than the field is typed whole,
            // not cut where the field's width ends.
            s.weightEdits[r][c] = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"0.0", kFieldStyle, 25 + 50 * c,
                                                    25 + 32 * r, 50, 24, window, nullptr, s.instance, nullptr);
        }
    }
    // Both buttons are 250 wide from x = 25, the span of the five 50-wide columns of fields above
    // them.
    s.drawButton = ::CreateWindowExW(0, L"BUTTON", L"Нарисовать", kButtonStyle, 25, 368, 250, 24, window, nullptr,
                                     nullptr, nullptr);
    s.okButton = ::CreateWindowExW(0, L"BUTTON", L"ОК", kButtonStyle, 25, 400, 250, 24, window, nullptr, nullptr,
                                   nullptr);
}

void readWeights() {
    BorderDialogState& s = borderDialogState();
    // The edited filter is null from onClose until the next showSettings, and there is then
    // nowhere to store the weights.
    if (!s.editedFilter) {
        return;
    }
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (!isCentre(r, c)) {
                const std::string text = readWindowText(s.weightEdits[r][c], kWeightTextLimit + 1);
                s.editedFilter->kernel[r][c] = weightFromText(text);
            }
        }
    }
}

LRESULT onPaint(HWND window) {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(window, &paint);
    paintBorderPreview(dc, borderDialogState().editedFilter);
    ::EndPaint(window, &paint);
    return 0;
}

LRESULT onClose(HWND window) {
    BorderDialogState& s = borderDialogState();
    // WM_CLOSE is fully handled here and not passed to DefWindowProcW, which would destroy the
    // window.
    closeToolWindow(window, s.owner);
    s.editedFilter = nullptr;
    return 0;
}

LRESULT onCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    BorderDialogState& s = borderDialogState();
    const HWND control = reinterpret_cast<HWND>(lParam);
    // Tested first, because the check below drops any command that carries no control handle.
    if (isEscapeCommand(wParam, lParam)) {
        ::SendMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    // A button click has notification code 0; notifications from the edit fields, such as a change
    // of text, have other codes and are ignored.
    if (HIWORD(wParam) != 0 || control == nullptr) {
        return 0;
    }
    if (control == s.okButton) {
        // Must come before WM_CLOSE: SendMessageW returns after onClose has run, and by then the
        // edited filter is null.
        readWeights();
        ::SendMessageW(window, WM_CLOSE, 0, 0);
    } else if (control == s.drawButton) {
        // Stores the weights in the filter itself, so they remain if the window is then closed
        // without OK.
        readWeights();
        ::InvalidateRect(window, nullptr, FALSE);
    }
    return 0;
}

LRESULT CALLBACK borderDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: return onPaint(window);
        case WM_CLOSE: return onClose(window);
        case WM_COMMAND: return onCommand(window, wParam, lParam);
        default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

BorderDialogState& borderDialogState() {
    static BorderDialogState state;
    return state;
}

bool BorderFilter::registerSettings(InstanceHandle instance, WindowHandle owner) {
    BorderDialogState& s = borderDialogState();
    if (s.registered) {
        return true;
    }
    s.instance = static_cast<HINSTANCE>(instance);
    s.owner = static_cast<HWND>(owner);
    // A failed registration leaves the flag false, so a later call tries again with the handles it
    // is given.
    s.registered = registerToolWindowClass(s.instance, kBorderDialogClass, borderDialogProc,
                                           IDI_MORVANE, IDI_SMALL);
    return s.registered;
}

bool BorderFilter::showSettings() {
    BorderDialogState& s = borderDialogState();
    if (!s.registered) {
        return false;
    }
    if (!s.window) {
        createBorderDialog();
        // Without a window there is nothing to close, so the owner stays enabled.
        if (!s.window) {
            return true;
        }
    }
    // The window serves one Border filter after another, so the fields are refilled each time to
    // replace what the last one left.
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (!isCentre(r, c)) {
                ::SetWindowTextA(s.weightEdits[r][c], weightText(kernel[r][c]).c_str());
            }
        }
    }
    showToolWindow(s.window, s.owner);
    // Held as a plain pointer until onClose clears it, so this filter must stay alive while the
    // window is open.
    s.editedFilter = this;
    return true;
}

}  // namespace morvane
