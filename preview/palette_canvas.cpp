/*
 * Keeps a preview as one palette index per pixel, either for the whole picture or for a band of
 * its rows. Every painting call turns its colour into an index through indexOf, which adds new
 * colours in the order they come until the list is full or was given. For bands, the same painting
 * first runs on a colour pass, whose colours then go to each band's constructor. Once overflowed_
 * is set it stays set, so it is worth reading after the painting.
 */
#include "preview/palette_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace morvane {

PaletteCanvas::PaletteCanvas(std::int32_t width, std::int32_t height, ColorRef background)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), bandBottom_(height_) {
    greyIndices_.fill(-1);
    // The background is registered before anything is painted and so takes index 0, which the band
    // constructor counts on when it fills with zeros.
    indices_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), indexOf(background));
}

PaletteCanvas PaletteCanvas::colourPass(std::int32_t width, std::int32_t height, ColorRef background) {
    // Built at size 0 so that no pixels are allocated and the band stays empty. The real size is
    // set afterwards because clipping needs it to decide which colours count.
    PaletteCanvas canvas(0, 0, background);
    canvas.width_ = std::max(width, 0);
    canvas.height_ = std::max(height, 0);
    return canvas;
}

PaletteCanvas::PaletteCanvas(std::int32_t width, std::int32_t height, std::vector<ColorRef> colours,
                             std::int32_t bandTop, std::int32_t bandRows)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), colours_(std::move(colours)), coloursGiven_(true) {
    greyIndices_.fill(-1);
    overflowed_ = colours_.empty() || colours_.size() > kMaxColours;
    bandTop_ = std::clamp(bandTop, 0, height_);
    // The sum is made in 64 bits and cut at the picture's end: top 90 with 20 rows in a height of
    // 100 gives bottom 100.
    bandBottom_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{bandTop_} + std::max(bandRows, 0),
                                                                     bandTop_, height_));
    if (overflowed_) {
        // With an empty band, pixel answers kInvalidColor everywhere and never looks into an empty
        // colour list.
        bandBottom_ = bandTop_;  // no colours to paint with
    }
    // The first colour is the background, as the whole canvas begins.
    indices_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(bandBottom_ - bandTop_), 0);
}

ColorRef PaletteCanvas::pixel(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < bandTop_ || x >= width_ || y >= bandBottom_) {
        return kInvalidColor;
    }
    return colours_[indices_[static_cast<std::size_t>(y - bandTop_) * static_cast<std::size_t>(width_) +
                             static_cast<std::size_t>(x)]];
}

bool PaletteCanvas::showsRows(std::int32_t top, std::int32_t bottom) const {
    // A canvas still learning its colours must see every row on it.
    return coloursGiven_ ? top < bandBottom_ && bottom > bandTop_ : top < height_ && bottom > 0;
}

std::uint8_t PaletteCanvas::indexOf(ColorRef colour) {
    colour &= 0xFFFFFFu;
    const auto known = std::find(colours_.begin(), colours_.end(), colour);
    if (known != colours_.end()) {
        return static_cast<std::uint8_t>(known - colours_.begin());
    }
    // Only a colour not yet listed gets here, so 256 distinct colours still fit and the 257th sets
    // the flag. Index 0 keeps the stored byte valid, though the pixel then shows the first colour.
    if (colours_.size() >= kMaxColours || coloursGiven_) {
        // A band is painted with the colours of the whole; a colour beyond them is not in its palette.
        overflowed_ = true;
        return 0;
    }
    colours_.push_back(colour);
    return static_cast<std::uint8_t>(colours_.size() - 1);
}

std::uint8_t PaletteCanvas::greyIndex(std::uint8_t grey) {
    // The table spares a search of the colour list for each pixel; a grey is looked up once and
    // then read from here.
    if (greyIndices_[grey] < 0) {
        const std::uint8_t index = indexOf(ColorRef{grey} * 0x010101u);
        // The flag may come from this grey or an earlier colour. Either way the 0 is not stored in
        // the table as the grey's index.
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
    // Looked up before the row loop, so a colour pass, which has no rows to fill, still learns
    // black at the same point as a whole canvas.
    const std::uint8_t black = indexOf(0);
    for (std::int32_t y = std::max(rect.top, bandTop_); y < std::min(rect.bottom, bandBottom_); ++y) {
        std::memset(bandRow(y) + left, black, static_cast<std::size_t>(right - left));
    }
}

void PaletteCanvas::moveTo(std::int32_t x, std::int32_t y) {
    penX_ = x;
    penY_ = y;
}

void PaletteCanvas::lineTo(std::int32_t x, std::int32_t y) {
    if (framing_) {
        // Fetched before clipping for the same reason: the frame colour takes its place in the
        // order even if no point of the line is kept.
        const std::uint8_t frame = indexOf(kPreviewFrameColor);
        forEachLinePoint(penX_, penY_, x, y, [this, frame](std::int32_t px, std::int32_t py) {
            if (px >= 0 && py >= bandTop_ && px < width_ && py < bandBottom_) {
                bandRow(py)[px] = frame;
            }
        });
    }
    moveTo(x, y);
}

void PaletteCanvas::drawGreys(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                              const std::uint8_t* greys) {
    // Only the part on the canvas; the greys keep their own row length.
    const std::int32_t left = std::max(x, 0);
    const std::int32_t right = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{x} + width, width_));
    // Every point on the canvas makes its grey known, in the order painted;
    // only the band's points are kept.
    const std::int32_t top = std::max(y, coloursGiven_ ? bandTop_ : 0);
    const std::int32_t bottom = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{y} + height, coloursGiven_ ? bandBottom_ : height_));
    for (std::int32_t row = top; row < bottom; ++row) {
        // Skips the rows above and the columns left of the canvas. With x = -3 and width 10, each
        // row starts at its fourth grey and fills columns 0 to 6.
        const std::uint8_t* from = greys + static_cast<std::size_t>(row - y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(left - x);
        // True only on a colour pass: a whole canvas has every row in its band, and given colours
        // have already limited the rows to it. The call below is made for the colour it registers,
        // and its result is dropped.
        if (row < bandTop_ || row >= bandBottom_) {
            for (std::int32_t column = left; column < right; ++column) {
                greyIndex(*from++);
            }
            continue;
        }
        std::uint8_t* to = bandRow(row);
        for (std::int32_t column = left; column < right; ++column) {
            to[column] = greyIndex(*from++);
        }
    }
}

}  // namespace morvane
