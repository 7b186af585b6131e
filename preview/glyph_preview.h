#pragma once

#include <cstdint>
#include <vector>

#include "glyphs/glyph.h"
#include "glyphs/glyph_font.h"

namespace morvane {

// What the preview draws on: a window's device context in the program, an
// image for the command line. Coordinates are device pixels.
class PreviewCanvas {
public:
    virtual ~PreviewCanvas() = default;

    virtual void fillBlack(const Rect& rect) = 0;  // right and bottom exclusive
    // Frames are drawn with a solid, 1-pixel, pure red pen, selected between
    // these two calls.
    virtual void beginFrames() = 0;
    virtual void endFrames() = 0;
    virtual void moveTo(std::int32_t x, std::int32_t y) = 0;
    // A line from the current point to (x, y), leaving out its end point, which
    // becomes the current point.
    virtual void lineTo(std::int32_t x, std::int32_t y) = 0;
    // One glyph's greys, width * height, row-major, top-left at (x, y).
    virtual void drawGreys(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           const std::uint8_t* greys) = 0;
    // Whether drawing in the rows [top, bottom) can change the canvas; a
    // canvas that holds a band of a picture answers false for the others.
    virtual bool showsRows(std::int32_t /*top*/, std::int32_t /*bottom*/) const { return true; }
};

inline constexpr std::int32_t kPreviewAreaWidth = 512;
inline constexpr std::int32_t kPreviewAreaHeight = 640;
inline constexpr std::int32_t kPreviewColumns = 17;
inline constexpr std::int32_t kPreviewPitch = 30;
// The blank columns a frame keeps from the next glyph, as rows keep 5 apart.
inline constexpr std::int32_t kPreviewGap = 5;
inline constexpr std::uint32_t kPreviewFrameColor = 0x0000FF;  // red, as a COLORREF

// The screen grey of a glyph byte: 0 black, below 80 a dim 80, the shades
// (111 - v) * 8 in 8 bits, so 80 is near white and 111 black.
std::uint8_t previewGrey(std::uint8_t value);

// The distance between columns: 30 while every glyph leaves the usual gap
// in it, else the widest glyph plus that gap, so frames never overlap.
std::int32_t previewPitch(const GlyphFont& font);

void drawGlyph(const Glyph& glyph, PreviewCanvas& canvas, std::int32_t x, std::int32_t y);
// The black area, then every glyph in rows of 17 at previewPitch, each framed
// after it is drawn.
void paintGlyphPreview(PreviewCanvas& canvas, const GlyphFont& font, std::int32_t originX, std::int32_t originY);

// The extent a preview of the font covers from the origin (0, 0): the black
// area, or more when rows or wide glyphs reach past it.
Rect glyphPreviewExtent(const GlyphFont& font);

// Calls plot(x, y) for the points of a line from (x0, y0) to (x1, y1),
// Bresenham's, the end point left out as GDI's LineTo leaves it.
template <typename Plot>
void forEachLinePoint(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Plot plot) {
    const std::int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const std::int32_t dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    const std::int32_t sx = x0 < x1 ? 1 : -1;
    const std::int32_t sy = y0 < y1 ? 1 : -1;
    std::int32_t error = dx + dy;
    while (x0 != x1 || y0 != y1) {
        plot(x0, y0);
        const std::int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

// An RGB image to paint a preview into, for files; the background is the
// window colour (white) that the program shows beside the black area.
class ImageCanvas final : public PreviewCanvas {
public:
    ImageCanvas(std::int32_t width, std::int32_t height, std::uint32_t background = 0xFFFFFF);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    // A COLORREF (red in the low byte); kInvalidColor outside.
    ColorRef pixel(std::int32_t x, std::int32_t y) const;
    const std::vector<std::uint8_t>& rgb() const { return rgb_; }  // 3 bytes a pixel, row-major
    void setPixel(std::int32_t x, std::int32_t y, ColorRef color) { put(x, y, color); }

    void fillBlack(const Rect& rect) override;
    void beginFrames() override { framing_ = true; }
    void endFrames() override { framing_ = false; }
    void moveTo(std::int32_t x, std::int32_t y) override;
    void lineTo(std::int32_t x, std::int32_t y) override;
    void drawGreys(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                   const std::uint8_t* greys) override;

private:
    void put(std::int32_t x, std::int32_t y, ColorRef color);

    std::int32_t width_;
    std::int32_t height_;
    std::vector<std::uint8_t> rgb_;
    std::int32_t penX_ = 0;
    std::int32_t penY_ = 0;
    bool framing_ = false;
};

}  // namespace morvane
