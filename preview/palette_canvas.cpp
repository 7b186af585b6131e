/*
 * Paints the preview as one palette index per pixel, with a colour table that grows as new colours
 * turn up. Fills, frames and greys all get their index from the same lookup, greys through a cache
 * in front of it. When the table is full, a new colour sets a flag that is not cleared again and
 * is painted as index 0, so the flag has to be checked after painting, before the result is used.
 */
#include "preview/palette_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace morvane {

// The colour table is still empty when the background is looked up, so the background gets index
// 0, even on a canvas without pixels.
PaletteCanvas::PaletteCanvas(std::int32_t width, std::int32_t height, ColorRef background)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    greyIndices_.fill(-1);
    indices_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), indexOf(background));
}

ColorRef PaletteCanvas::pixel(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return kInvalidColor;
    }
    // Every stored index came from indexOf, so it lies within the colour table and needs no check
    // of its own.
    return colours_[indices_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                             static_cast<std::size_t>(x)]];
}

std::uint8_t PaletteCanvas::indexOf(ColorRef colour) {
    // Dropping the top byte keeps one entry per RGB value.
    colour &= 0xFFFFFFu;
    const auto known = std::find(colours_.begin(), colours_.end(), colour);
    if (known != colours_.end()) {
        return static_cast<std::uint8_t>(known - colours_.begin());
    }
    // The search comes first, so colours already in the table keep their exact index after it is
    // full. The limit also keeps the largest index at 255, which fits a byte.
    if (colours_.size() == kMaxColours) {
        overflowed_ = true;
        return 0;
    }
    colours_.push_back(colour);
    return static_cast<std::uint8_t>(colours_.size() - 1);
}

std::uint8_t PaletteCanvas::greyIndex(std::uint8_t grey) {
    // The cache holds 16-bit values so that -1 stays distinct from index 255. It spares a search
    // through the table for each pixel.
    if (greyIndices_[grey] < 0) {
        const std::uint8_t index = indexOf(ColorRef{grey} * 0x010101u);
        // After an overflow the index may be the substitute 0, so it is not cached.
        if (overflowed_) {
            return 0;
        }
        greyIndices_[grey] = index;
    }
    return static_cast<std::uint8_t>(greyIndices_[grey]);
}

void PaletteCanvas::fillBlack(const Rect& rect) {
    const std::int32_t left = std::max(rect.left, 0);
    const std::int32_t right = std::min(rect.right, width_);
    if (left >= right) {
        return;
    }
    const std::uint8_t black = indexOf(0);
    for (std::int32_t y = std::max(rect.top, 0); y < std::min(rect.bottom, height_); ++y) {
        std::memset(indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(left),
                    black, static_cast<std::size_t>(right - left));
    }
}

void PaletteCanvas::moveTo(std::int32_t x, std::int32_t y) {
    penX_ = x;
    penY_ = y;
}

void PaletteCanvas::lineTo(std::int32_t x, std::int32_t y) {
    if (framing_) {
        const std::uint8_t frame = indexOf(kPreviewFrameColor);
        forEachLinePoint(penX_, penY_, x, y, [this, frame](std::int32_t px, std::int32_t py) {
            if (px >= 0 && py >= 0 && px < width_ && py < height_) {
                indices_[static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(px)] =
                    frame;
            }
        });
    }
    moveTo(x, y);
}

void PaletteCanvas::drawGreys(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                              const std::uint8_t* greys) {
    // Only the part on the canvas; the greys keep their own row length.
    const std::int32_t left = std::max(x, 0);
    // The sum is taken in 64 bits, so a position near the 32-bit limit does not wrap. With x = -3,
    // width 10 and a canvas 20 wide, columns 0 to 6 are painted and each row is read from its
    // fourth grey.
    const std::int32_t right = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{x} + width, width_));
    const std::int32_t top = std::max(y, 0);
    const std::int32_t bottom = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{y} + height, height_));
    for (std::int32_t row = top; row < bottom; ++row) {
        const std::uint8_t* from = greys + static_cast<std::size_t>(row - y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(left - x);
        std::uint8_t* to = indices_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
        for (std::int32_t column = left; column < right; ++column) {
            to[column] = greyIndex(*from++);
        }
    }
}

}  // namespace morvane
