#include "filterwindows/border_dialog_state.h"
#include "filterwindows/border_preview.h"
#include "filterwindows/weight_text.h"
#include "platform/gdi/window_text.h"

namespace morvane {
namespace {

constexpr wchar_t kBorderDialogClass[] = L"FilterBorderDialog";

bool isCentre(int r, int c) { return r == 2 && c == 2; }

void createBorderDialog() {
    BorderDialogState& s = borderDialogState();
    const HWND window = ::CreateWindowExW(0, kBorderDialogClass, L"Фильтр обводки края", WS_OVERLAPPEDWINDOW,
                                          CW_USEDEFAULT, 0, 300, 500, nullptr, nullptr, s.instance, nullptr);
    if (!window) {
        return;
    }
    s.borderDialogWindow = window;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (isCentre(r, c)) {
                continue;
            }
            s.weightEdits[r][c] = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"0.0", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                                    25 + 50 * c, 25 + 32 * r, 50, 24, window, nullptr, s.instance,
                                                    nullptr);
        }
    }
    s.drawButton = ::CreateWindowExW(0, L"BUTTON", L"Нарисовать", WS_CHILD | WS_VISIBLE, 25, 368, 250, 24, window,
                                     nullptr, nullptr, nullptr);
    s.okButton = ::CreateWindowExW(0, L"BUTTON", L"ОК", WS_CHILD | WS_VISIBLE, 25, 400, 250, 24, window, nullptr,
                                   nullptr, nullptr);
}

void readWeights() {
    BorderDialogState& s = borderDialogState();
    if (!s.editedBorderFilter) {
        return;
    }
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (!isCentre(r, c)) {
                const std::string text = readWindowText(s.weightEdits[r][c], kWeightTextLimit + 1);
                s.editedBorderFilter->kernel[r][c] = weightFromText(text);
            }
        }
    }
}

LRESULT onPaint(HWND window) {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(window, &paint);
    paintBorderPreview(dc, borderDialogState().editedBorderFilter);
    ::EndPaint(window, &paint);
    return 0;
}

LRESULT onClose(HWND window) {
    BorderDialogState& s = borderDialogState();
    ::SetForegroundWindow(s.borderDialogOwner);
    ::EnableWindow(s.borderDialogOwner, TRUE);
    ::ShowWindow(window, SW_HIDE);
    s.editedBorderFilter = nullptr;
    return 0;
}

LRESULT onCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    BorderDialogState& s = borderDialogState();
    const HWND control = reinterpret_cast<HWND>(lParam);
    if (HIWORD(wParam) != 0 || control == nullptr) {
        return 0;
    }
    if (control == s.okButton) {
        readWeights();
        ::SendMessageW(window, WM_CLOSE, 0, 0);
    } else if (control == s.drawButton) {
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
    if (s.borderDialogRegistered) {
        return true;
    }
    s.instance = static_cast<HINSTANCE>(instance);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = borderDialogProc;
    windowClass.hInstance = s.instance;
    windowClass.hIcon = ::LoadIconW(s.instance, MAKEINTRESOURCEW(107));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = kBorderDialogClass;
    windowClass.hIconSm = ::LoadIconW(s.instance, MAKEINTRESOURCEW(108));
    s.borderDialogOwner = static_cast<HWND>(owner);
    s.borderDialogRegistered = ::RegisterClassExW(&windowClass) != 0;
    return s.borderDialogRegistered;
}

bool BorderFilter::showSettings() {
    BorderDialogState& s = borderDialogState();
    if (!s.borderDialogRegistered) {
        return false;
    }
    if (!s.borderDialogWindow) {
        createBorderDialog();
        // Without a window there is nothing to close, so the owner stays enabled.
        if (!s.borderDialogWindow) {
            return true;
        }
    }
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (!isCentre(r, c)) {
                ::SetWindowTextA(s.weightEdits[r][c], weightText(kernel[r][c]).c_str());
            }
        }
    }
    ::ShowWindow(s.borderDialogWindow, SW_SHOWNORMAL);
    ::EnableWindow(s.borderDialogOwner, FALSE);
    s.editedBorderFilter = this;
    return true;
}

}  // namespace morvane
