#pragma once

// GDI objects and the screen context for the tests that draw without windows.

#include <windows.h>

#include <memory>
#include <type_traits>

#include "glyphs/font_request.h"
#include "platform/gdi/gdi_font.h"

namespace morvane::test {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

inline UniqueFont makeFont(const FontRequest& request) { return UniqueFont(createFontFromRequest(request)); }

// The screen's device context, the reference context the program passes.
class ScreenDc {
public:
    ScreenDc() : dc_(::GetDC(nullptr)) {}
    ~ScreenDc() { ::ReleaseDC(nullptr, dc_); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace morvane::test
