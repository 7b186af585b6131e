#pragma once

#include <cstdint>

#include "glyphs/glyph.h"

namespace morvane {

// The two text metrics the builder uses, as GetTextMetricsW reports them.
struct SurfaceMetrics {
    std::int32_t tmItalic = 0;
    std::int32_t tmAveCharWidth = 0;
};

// A drawing surface with a font selected, black background and grey
// (0xE0E0E0) ink: what the font builder needs of GDI. It starts at
// kSize x kSize and grows to hold a larger cell; pixel() answers
// kInvalidColor outside it.
class TextSurface : public PixelSource {
public:
    static constexpr std::int32_t kSize = 100;

    virtual std::int32_t width() const { return kSize; }
    virtual std::int32_t height() const { return kSize; }
    // Makes the surface at least width x height, what it holds kept and the
    // new part black; false, the surface as it was, when it cannot grow.
    virtual bool fitArea(std::int32_t width, std::int32_t height) {
        return width <= this->width() && height <= this->height();
    }

    virtual SurfaceMetrics metrics() const = 0;
    // The character a byte stands for in the code page the surface draws
    // one-byte text with: what DrawTextA draws for the byte alone (for a lead
    // byte of a double-byte code page, the code page's default character).
    // kNoCharacter for a byte the code page leaves without one.
    virtual char32_t characterOfByte(std::uint8_t byte) const = 0;
    // What DrawTextW with DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE
    // answers for the one character from the rectangle (0, 0, 0, 0): right is
    // the character's width, bottom the line height.
    virtual Rect measureCharacter(char32_t ch) = 0;
    // Draws the one character with its cell's top-left at the rectangle's
    // top-left, opaque black background, no clipping.
    virtual void drawCharacter(char32_t ch, const Rect& rect) = 0;
    virtual void fillBlack(const Rect& rect) = 0;
    // A box on the surface outside of which every point is black: the whole
    // surface unless the surface keeps track of where it has drawn.
    virtual Rect inkBounds() const { return Rect{0, 0, width(), height()}; }
    // Whether the font has its own glyph for the character (else it draws its
    // missing-glyph box); only for reports, the build never asks.
    virtual bool hasCharacter(char32_t /*ch*/) const { return true; }
};

}  // namespace morvane
