#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "glyphs/glyph.h"

namespace morvane {

// The surface's pixels as greys: the ink is always a grey, so one byte a pixel
// holds the whole colour. It starts at kSize x kSize and grows to hold a cell.
struct GreyCanvas {
    static constexpr std::int32_t kSize = 100;
    std::int32_t width = kSize;
    std::int32_t height = kSize;
    std::vector<std::uint8_t> greys = std::vector<std::uint8_t>(static_cast<std::size_t>(kSize) * kSize, 0);
    std::vector<std::uint8_t> bits;  // scratch for bilevel glyphs' bitmaps, sized when used
    // A box that holds every pixel that is not black: the builder blackens
    // the whole canvas after each glyph, and only this much of it needs it.
    Rect inked{0, 0, 0, 0};

    void fill(const Rect& rect, std::uint8_t grey);
    // At least width x height, the pixels kept where they were and the new ones black.
    void grow(std::int32_t newWidth, std::int32_t newHeight);
    std::int32_t bitPitch() const { return (width + 7) / 8; }
    // Widens the inked box to hold the box (right and bottom exclusive).
    void markInked(const Rect& box) {
        if (box.left >= box.right || box.top >= box.bottom) {
            return;
        }
        if (inked.left >= inked.right || inked.top >= inked.bottom) {
            inked = box;
            return;
        }
        inked = Rect{std::min(inked.left, box.left), std::min(inked.top, box.top), std::max(inked.right, box.right),
                     std::max(inked.bottom, box.bottom)};
    }
};

// How GDI makes a style the face lacks (the outline emboldened, or slanted),
// and whether it smooths the glyphs at this size.
struct GlyphStyle {
    bool syntheticBold = false;
    bool syntheticItalic = false;
    bool monochrome = false;
    std::uint32_t pixelsPerEm = 0;
    // A monospaced face's average width in whole pixels, and twice the
    // average scaled, a full-width character's advance; both 0 otherwise.
    std::int32_t halfWidth = 0;
    std::int32_t fullWidth = 0;
};

// The advance width GDI gives the glyph, in whole pixels; 0 when the glyph
// cannot be loaded. It leaves the glyph loaded in the face's slot, as
// renderGlyph would load it when the style is not monochrome (loaded, when
// given, says whether it is there).
std::int32_t glyphAdvance(FT_Face face, FT_UInt glyphIndex, const GlyphStyle& style, bool* loaded = nullptr);

// Whether renderGlyph loads a glyph the way glyphAdvance does, so that the
// slot glyphAdvance left can be drawn without loading it again.
bool drawsMeasuredLoad(const GlyphStyle& style);

// Draws the glyph with its origin at (originX, baselineY) of the canvas in
// the ink grey, smoothed as GDI smooths it. Ink outside the canvas is dropped,
// and so is ink above the cell's top row: GDI under Wine cuts a hinted accent
// that rises past the ascent there, though it leaves the sides and the bottom.
// With inSlot, the face's slot already holds the glyph as glyphAdvance loaded
// it (see drawsMeasuredLoad). Either way the slot's outline is changed after.
void renderGlyph(FT_Face face, FT_UInt glyphIndex, const GlyphStyle& style, std::int32_t originX,
                 std::int32_t baselineY, std::int32_t cellTop, std::uint8_t ink, GreyCanvas& canvas,
                 bool inSlot = false);

}  // namespace morvane
