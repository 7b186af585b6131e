#pragma once

#include <windows.h>

#include "glyphs/glyph.h"

namespace morvane {

// Reads a device context point by point with GetPixel, which answers
// CLR_INVALID (kInvalidColor) outside its bitmap or clip.
class DcPixelSource final : public PixelSource {
public:
    explicit DcPixelSource(HDC dc) : dc_(dc) {}
    ColorRef pixel(std::int32_t x, std::int32_t y) const override { return ::GetPixel(dc_, x, y); }

private:
    HDC dc_;
};

}  // namespace morvane
