/*
 * Shows the current font's glyphs in a child window and scrolls over them. A scroll bar or wheel
 * message becomes a wanted position, which is stored, clamped to the content and repainted if it
 * moved; painting then shifts the glyph sheet back by that position. One shared state holds the
 * handle and the position, while the font is read afresh from the application state. After a font
 * change refreshPreviewArea therefore has to run for the ranges and the picture to follow.
 */
#include "app/preview_area.h"

#include <algorithm>

#include "app/application_state.h"
#include "platform/gdi/gdi_preview_canvas.h"
#include "preview/glyph_preview.h"

namespace morvane {
namespace {

constexpr int kLineStep = 30;  // one column of the preview
constexpr int kWheelStep = 90;

SIZE contentSize() {
    const auto& font = applicationState().currentGlyphFont;
    const Rect extent = font ? glyphPreviewExtent(*font) : Rect{0, 0, kPreviewAreaWidth, kPreviewAreaHeight};
    return SIZE{extent.right, extent.bottom};
}

void setRange(HWND window, int bar, int content, int page, int& position) {
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs: content 1000
    // on a page of 640 allows 0 to 360, content 500 allows 0 alone.
    position = std::clamp(position, 0, std::max(content - page, 0));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The end is inclusive: content 640 gives 0 to 639, which a page of 640 covers whole, so
    // Windows hides the bar.
    info.nMax = content - 1;
    info.nPage = static_cast<UINT>(std::max(page, 0));
    info.nPos = position;
    ::SetScrollInfo(window, bar, &info, TRUE);
}

// A bar that appears narrows the other side's page, so the ranges are set
// until the client size stays put.
void updateScrollRanges(PreviewAreaState& s) {
    const SIZE content = contentSize();
    for (int pass = 0; pass < 3; ++pass) {
        RECT client{};
        ::GetClientRect(s.window, &client);
        setRange(s.window, SB_HORZ, content.cx, client.right, s.scrollX);
        setRange(s.window, SB_VERT, content.cy, client.bottom, s.scrollY);
        RECT after{};
        ::GetClientRect(s.window, &after);
        if (after.right == client.right && after.bottom == client.bottom) {
            return;
        }
    }
}

// Gives the wanted position unclamped; setRange brings it into range. SB_ENDSCROLL falls to the
// default and moves nothing.
int scrolledPosition(HWND window, int bar, WORD request, int position) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(window, bar, &info);
    const int page = static_cast<int>(info.nPage);
    switch (request) {
        case SB_LINEUP: return position - kLineStep;
        case SB_LINEDOWN: return position + kLineStep;
        case SB_PAGEUP: return position - page;
        case SB_PAGEDOWN: return position + page;
        case SB_THUMBTRACK:
        // Taken from the bar because the message carries a thumb position of just 16 bits, too few
        // for a very tall sheet.
        case SB_THUMBPOSITION: return info.nTrackPos;
        case SB_TOP: return 0;
        // Lies past the last reachable position: content 1000 with page 640 gives 999, later
        // clamped to 360.
        case SB_BOTTOM: return info.nMax;
        default: return position;
    }
}

void scrollTo(PreviewAreaState& s, int bar, int position) {
    int& current = bar == SB_HORZ ? s.scrollX : s.scrollY;
    const int before = current;
    // This writes into the shared state, where updateScrollRanges clamps it; comparing afterwards
    // spares a repaint when the view was already at its end.
    current = position;
    updateScrollRanges(s);
    if (current != before) {
        ::InvalidateRect(s.window, nullptr, TRUE);
    }
}

LRESULT onScroll(int bar, WPARAM wParam) {
    PreviewAreaState& s = previewAreaState();
    const int position = bar == SB_HORZ ? s.scrollX : s.scrollY;
    scrollTo(s, bar, scrolledPosition(s.window, bar, LOWORD(wParam), position));
    return 0;
}

LRESULT onMouseWheel(WPARAM wParam) {
    PreviewAreaState& s = previewAreaState();
    const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    // A turn toward the user is negative and moves down: two notches give -2 and add 180.
    scrollTo(s, SB_VERT, s.scrollY - notches * kWheelStep);
    return 0;
}

LRESULT onPaint(HWND window) {
    PAINTSTRUCT paint;
    // Runs even without a font, because BeginPaint validates the region; otherwise WM_PAINT would
    // keep coming.
    HDC dc = ::BeginPaint(window, &paint);
    if (const auto& font = applicationState().currentGlyphFont) {
        const PreviewAreaState& s = previewAreaState();
        // Only the glyphs the paint shows: a tall font's sheet is many
        // screens of glyphs, each unpacked to be drawn.
        GdiPreviewCanvas canvas(dc, paint.rcPaint);
        paintGlyphPreview(canvas, *font, -s.scrollX, -s.scrollY);
    }
    ::EndPaint(window, &paint);
    return 0;
}

// WM_SIZE comes once during creation, before the handle is known.
LRESULT onSize() {
    PreviewAreaState& s = previewAreaState();
    if (s.window != nullptr) {
        updateScrollRanges(s);
    }
    return 0;
}

}  // namespace

PreviewAreaState& previewAreaState() {
    static PreviewAreaState state;
    return state;
}

bool registerPreviewAreaClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = previewAreaProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = kPreviewAreaClass;
    // A class left from an earlier call counts as success, so the area can be created again.
    return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND createPreviewArea(HINSTANCE instance, HWND parent, const RECT& area) {
    PreviewAreaState& s = previewAreaState();
    // Clears the old handle and position first, so a WM_SIZE sent during creation finds no handle
    // and is passed over; the ranges are set once the new handle is stored.
    s = PreviewAreaState{};
    if (!registerPreviewAreaClass(instance)) {
        return nullptr;
    }
    s.window = ::CreateWindowExW(0, kPreviewAreaClass, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                                 area.left, area.top, area.right - area.left, area.bottom - area.top, parent, nullptr,
                                 instance, nullptr);
    if (s.window != nullptr) {
        updateScrollRanges(s);
    }
    return s.window;
}

void refreshPreviewArea() {
    PreviewAreaState& s = previewAreaState();
    if (s.window == nullptr) {
        return;
    }
    updateScrollRanges(s);
    ::InvalidateRect(s.window, nullptr, TRUE);
}

LRESULT CALLBACK previewAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: return onPaint(window);
        case WM_SIZE: return onSize();
        case WM_HSCROLL: return onScroll(SB_HORZ, wParam);
        case WM_VSCROLL: return onScroll(SB_VERT, wParam);
        case WM_MOUSEWHEEL: return onMouseWheel(wParam);
        default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace morvane
