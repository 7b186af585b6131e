#pragma once

#include <windows.h>

#include "filters/border_filter.h"
#include "glyphs/glyph.h"

namespace morvane {

inline constexpr int kBorderPreviewSize = 200;
inline constexpr int kBorderPreviewX = 25;
inline constexpr int kBorderPreviewY = 160;

// The test picture (a light disc with two holes, drawn off-screen compatible
// with referenceDc) read back as palette indices and run through the filter;
// a null filter leaves it unfiltered.
Glyph borderPreviewGlyph(HDC referenceDc, const BorderFilter* filter);

// Draws borderPreviewGlyph at (25, 160) of the paint context.
void paintBorderPreview(HDC paintDc, const BorderFilter* filter);

}  // namespace morvane
