#include "cli/preview_image.h"

#include <algorithm>

#include "platform/png/png_encoder.h"
#include "preview/glyph_preview.h"
#include "preview/palette_canvas.h"

namespace morvane {

namespace {

// The sheet enlarged as RGB: the palette canvas has no way to set pixels, and
// an enlarged sheet is a picture to look at, not one to compare by size.
template <typename Canvas>
ImageCanvas enlarged(const Canvas& canvas, std::int32_t scale) {
    ImageCanvas image(canvas.width() * scale, canvas.height() * scale);
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, canvas.pixel(x / scale, y / scale));
        }
    }
    return image;
}

std::vector<std::uint8_t> paletteBytes(const std::vector<ColorRef>& colours) {
    std::vector<std::uint8_t> palette;
    palette.reserve(colours.size() * 3);
    for (const ColorRef colour : colours) {
        palette.insert(palette.end(), {static_cast<std::uint8_t>(colour & 0xFF),
                                       static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                                       static_cast<std::uint8_t>((colour >> 16) & 0xFF)});
    }
    return palette;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> previewPng(const GlyphFont& font, std::string* error, std::int32_t scale,
                                                    std::uint64_t bandBytes) {
    const Rect extent = glyphPreviewExtent(font);
    const std::uint64_t bytes =
        std::uint64_t(extent.right) * std::uint64_t(extent.bottom) * 3 * std::uint64_t(scale) * std::uint64_t(scale);
    if (bytes > kMaxPreviewBytes) {
        if (error != nullptr) {
            *error = "the preview would be " + std::to_string(extent.right) + " x " + std::to_string(extent.bottom) +
                     " pixels, too large to draw";
        }
        return std::nullopt;
    }
    // Previews hold a few dozen colours (see previewGrey), so a palette canvas
    // always holds them all.
    if (scale != 1) {
        PaletteCanvas canvas(extent.right, extent.bottom);
        paintGlyphPreview(canvas, font, 0, 0);
        return encodePng(enlarged(canvas, scale), error);
    }
    // A large font's sheet is tens of megabytes whole: its colours are learnt
    // first, then it is painted and written a band of rows at a time.
    PaletteCanvas colours = PaletteCanvas::colourPass(extent.right, extent.bottom);
    paintGlyphPreview(colours, font, 0, 0);
    if (colours.overflowed()) {
        return encodePng(colours, error);  // says why
    }
    const std::vector<std::uint8_t> palette = paletteBytes(colours.colours());
    const auto bandRows = static_cast<std::int32_t>(
        std::clamp<std::uint64_t>(bandBytes / std::uint64_t(extent.right), 1, std::uint64_t(extent.bottom)));
    std::optional<PaletteCanvas> band;
    return encodePngInBands(PngPicture{extent.right, extent.bottom, {}, palette, {}, PngCompression::Runs}, bandRows,
                            [&](std::int32_t top, std::int32_t rows) -> std::span<const std::uint8_t> {
                                band.reset();  // one band held at a time
                                band.emplace(extent.right, extent.bottom, colours.colours(), top, rows);
                                paintGlyphPreview(*band, font, 0, 0);
                                if (band->overflowed()) {
                                    return {};
                                }
                                return band->indices();
                            },
                            error);
}

}  // namespace morvane
