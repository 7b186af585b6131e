#pragma once

#include <windows.h>

namespace morvane {

inline constexpr const wchar_t* kPreviewAreaClass = L"MorvanePreviewArea";

// The glyph preview's own child window: the preview is clipped to it, and
// scroll bars appear when the glyphs reach past it.
struct PreviewAreaState {
    HWND window = nullptr;
    int scrollX = 0;
    int scrollY = 0;
};

PreviewAreaState& previewAreaState();

bool registerPreviewAreaClass(HINSTANCE instance);
HWND createPreviewArea(HINSTANCE instance, HWND parent, const RECT& area);
// After the current font changed: the scroll ranges follow its extent, and
// the area is drawn again.
void refreshPreviewArea();
LRESULT CALLBACK previewAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace morvane
