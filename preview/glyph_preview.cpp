/*
 * Paints a font's glyphs as a framed grid on an abstract canvas, and provides a canvas that keeps
 * the result as RGB bytes. Painting blackens a fixed area, then takes the glyphs in order: each
 * one's bytes become greys, go to the canvas and get four lines drawn round them. The painter and
 * the extent calculation share one pitch, so both place columns alike. On the image, greys and
 * frame lines all end in put, which clips them.
 */
#include "preview/glyph_preview.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace morvane {

std::uint8_t previewGrey(std::uint8_t value) {
    if (value == 0) {
        return 0;
    }
    if (value < 80) {
        return 80;
    }
    // The shades fall as the value rises: 80 gives 248 and 100 gives 88. The cast keeps the low 8
    // bits, so the scale repeats every 32 values.
    return static_cast<std::uint8_t>((111 - value) * 8);  // wraps above 111: 112 gives 248
}

void drawGlyph(const Glyph& glyph, PreviewCanvas& canvas, std::int32_t x, std::int32_t y) {
    // The bottom row is summed in 64 bits and capped, so it cannot wrap to a negative row. A
    // canvas holding one band turns away glyphs outside it here, before their pixels are fetched.
    if (glyph.height <= 0 || glyph.width <= 0 || !canvas.showsRows(y, static_cast<std::int32_t>(std::min<std::int64_t>(
                                                     std::int64_t{y} + glyph.height, std::numeric_limits<std::int32_t>::max())))) {
        return;
    }
    std::vector<std::uint8_t> greys = wholePixels(glyph);
    std::transform(greys.begin(), greys.end(), greys.begin(), previewGrey);
    canvas.drawGreys(x, y, glyph.width, glyph.height, greys.data());
}

std::int32_t previewPitch(const GlyphFont& font) {
    std::int64_t widest = 0;
    const std::size_t n = font.glyphs.size();
    for (std::size_t i = 0; i < n; ++i) {
        widest = std::max<std::int64_t>(widest, font.glyphs[i].width);
    }
    // Held where 17 columns of it still fit in 32-bit coordinates.
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max() / (2 * kPreviewColumns);
    // The lower bound also serves an empty font, whose widest is 0. A widest glyph of 25 gives 30,
    // one of 40 gives 45.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(widest + kPreviewGap, kPreviewPitch, kLargest));
}

void paintGlyphPreview(PreviewCanvas& canvas, const GlyphFont& font, std::int32_t originX, std::int32_t originY) {
    // The black area stays at the device origin whatever origin the glyphs get.
    canvas.fillBlack(Rect{0, 0, kPreviewAreaWidth, kPreviewAreaHeight});
    canvas.beginFrames();
    const std::int32_t pitch = previewPitch(font);
    std::int32_t column = 0;
    std::int32_t row = 0;
    const std::size_t n = font.glyphs.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Glyph& glyph = font.glyphs[i];
        const std::int32_t h = glyph.height;
        const std::int32_t w = glyph.width;
        const std::int32_t x = originX + pitch * column;
        // The step comes from this glyph's own height, so rows line up when the glyphs share one
        // height: at height 20, row 2 starts 50 below the origin.
        const std::int32_t y = originY + (h + 5) * row;
        canvas.moveTo(x, y);
        drawGlyph(glyph, canvas, x, y);
        // After the glyph: the frame's top and left edges cover its first row
        // and column, the right and bottom lie one pixel outside it.
        canvas.lineTo(x + w, y);
        // Each line omits its end point and the next begins there, so the four close the rectangle
        // without a gap. A 10 by 20 glyph at (0, 0) is framed by columns 0 and 10 and rows 0 and
        // 20.
        canvas.lineTo(x + w, y + h);
        canvas.lineTo(x, y + h);
        canvas.lineTo(x, y);
        if (++column > kPreviewColumns - 1) {
            ++row;
            column = 0;
        }
    }
    canvas.endFrames();
}

Rect glyphPreviewExtent(const GlyphFont& font) {
    Rect extent{0, 0, kPreviewAreaWidth, kPreviewAreaHeight};
    const std::int32_t pitch = previewPitch(font);
    const std::size_t n = font.glyphs.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Glyph& glyph = font.glyphs[i];
        // The same cell the painter's running counters reach: glyph 20 lands in column 3 of row 1.
        const auto column = static_cast<std::int32_t>(i % kPreviewColumns);
        const auto row = static_cast<std::int32_t>(i / kPreviewColumns);
        // The 1 makes the edge exclusive, since the frame's right line lies just past the glyph.
        // At pitch 30 no glyph is wider than 25, so the last column ends by 480 + 25 + 1 = 506,
        // within the black area's 512.
        const std::int64_t right = std::int64_t{pitch} * column + std::max(glyph.width, 0) + 1;
        const std::int64_t bottom = std::int64_t{glyph.height + 5} * row + std::max(glyph.height, 0) + 1;
        extent.right = static_cast<std::int32_t>(std::max<std::int64_t>(extent.right, right));
        extent.bottom = static_cast<std::int32_t>(std::max<std::int64_t>(extent.bottom, bottom));
    }
    return extent;
}

// The buffer is sized from the clamped members, so width_ and height_ must stay declared before
// rgb_. A negative size gives an empty image.
ImageCanvas::ImageCanvas(std::int32_t width, std::int32_t height, std::uint32_t background)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      rgb_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3) {
    for (std::size_t i = 0; i < rgb_.size(); i += 3) {
        rgb_[i] = static_cast<std::uint8_t>(background & 0xFF);
        rgb_[i + 1] = static_cast<std::uint8_t>((background >> 8) & 0xFF);
        rgb_[i + 2] = static_cast<std::uint8_t>((background >> 16) & 0xFF);
    }
}

ColorRef ImageCanvas::pixel(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return kInvalidColor;
    }
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
    return rgb_[i] | (rgb_[i + 1] << 8) | (rgb_[i + 2] << 16);
}

void ImageCanvas::put(std::int32_t x, std::int32_t y, ColorRef color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
    rgb_[i] = static_cast<std::uint8_t>(color & 0xFF);
    rgb_[i + 1] = static_cast<std::uint8_t>((color >> 8) & 0xFF);
    rgb_[i + 2] = static_cast<std::uint8_t>((color >> 16) & 0xFF);
}

void ImageCanvas::fillBlack(const Rect& rect) {
    const std::int32_t left = std::max(rect.left, 0);
    const std::int32_t right = std::min(rect.right, width_);
    if (left >= right) {
        return;
    }
    for (std::int32_t y = std::max(rect.top, 0); y < std::min(rect.bottom, height_); ++y) {
        const auto row = rgb_.begin() + (static_cast<std::ptrdiff_t>(y) * width_ + left) * 3;
        std::fill(row, row + static_cast<std::ptrdiff_t>(right - left) * 3, std::uint8_t{0});
    }
}

void ImageCanvas::moveTo(std::int32_t x, std::int32_t y) {
    penX_ = x;
    penY_ = y;
}

// The preview only draws horizontal and vertical lines.
void ImageCanvas::lineTo(std::int32_t x, std::int32_t y) {
    // Without a frame pass the pen still moves, but no pixel changes.
    if (framing_) {
        forEachLinePoint(penX_, penY_, x, y, [this](std::int32_t px, std::int32_t py) { put(px, py, kPreviewFrameColor); });
    }
    moveTo(x, y);
}

void ImageCanvas::drawGreys(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            const std::uint8_t* greys) {
    for (std::int32_t r = 0; r < height; ++r) {
        for (std::int32_t c = 0; c < width; ++c) {
            const ColorRef g = greys[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)];
            put(x + c, y + r, g | (g << 8) | (g << 16));
        }
    }
}

}  // namespace morvane
