#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "preview/glyph_preview.h"

namespace morvane {

// A preview painted as palette indices, one byte a pixel, for files that are
// written as palette images: a third of the bytes of RGB to paint and to
// compress. A preview has a few dozen colours; once more than 256 have been
// painted the canvas is no longer exact (see overflowed) and an ImageCanvas
// must be painted instead.
class PaletteCanvas final : public PreviewCanvas {
public:
    static constexpr std::size_t kMaxColours = 256;

    PaletteCanvas(std::int32_t width, std::int32_t height, ColorRef background = 0xFFFFFF);
    // A large picture is painted and written a band of rows at a time: first
    // on a canvas that keeps no rows and only learns the colours in the order
    // a whole canvas would, then band by band with those colours, which
    // gives every pixel the index the whole canvas gives it.
    static PaletteCanvas colourPass(std::int32_t width, std::int32_t height, ColorRef background = 0xFFFFFF);
    // The rows [bandTop, bandTop + bandRows), painted with colours that a
    // colour pass of the same painting learnt.
    PaletteCanvas(std::int32_t width, std::int32_t height, std::vector<ColorRef> colours, std::int32_t bandTop,
                  std::int32_t bandRows);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    // A COLORREF (red in the low byte); kInvalidColor outside.
    ColorRef pixel(std::int32_t x, std::int32_t y) const;
    const std::vector<ColorRef>& colours() const { return colours_; }   // by index, in the order first painted
    const std::vector<std::uint8_t>& indices() const { return indices_; }  // the band's rows, row-major
    std::int32_t bandTop() const { return bandTop_; }
    std::int32_t bandRows() const { return bandBottom_ - bandTop_; }
    bool overflowed() const { return overflowed_; }

    void fillBlack(const Rect& rect) override;
    void beginFrames() override { framing_ = true; }
    void endFrames() override { framing_ = false; }
    void moveTo(std::int32_t x, std::int32_t y) override;
    void lineTo(std::int32_t x, std::int32_t y) override;
    void drawGreys(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                   const std::uint8_t* greys) override;
    bool showsRows(std::int32_t top, std::int32_t bottom) const override;

private:
    std::uint8_t* bandRow(std::int32_t y) {
        return indices_.data() + static_cast<std::size_t>(y - bandTop_) * static_cast<std::size_t>(width_);
    }

    std::uint8_t indexOf(ColorRef colour);
    std::uint8_t greyIndex(std::uint8_t grey);

    std::int32_t width_;
    std::int32_t height_;
    std::vector<ColorRef> colours_;
    std::vector<std::uint8_t> indices_;
    std::array<std::int16_t, 256> greyIndices_;  // -1 until the grey is painted
    std::int32_t bandTop_ = 0;
    std::int32_t bandBottom_ = 0;
    // A canvas whose colours were given paints only its band; one with a band
    // of no rows still learns the colours of everything it is given to paint.
    bool coloursGiven_ = false;
    bool overflowed_ = false;
    std::int32_t penX_ = 0;
    std::int32_t penY_ = 0;
    bool framing_ = false;
};

}  // namespace morvane
