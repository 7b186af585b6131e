#include "cli/preview_image.h"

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

}  // namespace

std::optional<std::vector<std::uint8_t>> previewPng(const GlyphFont& font, std::string* error, std::int32_t scale) {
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
    PaletteCanvas canvas(extent.right, extent.bottom);
    paintGlyphPreview(canvas, font, 0, 0);
    return scale == 1 ? encodePng(canvas, error) : encodePng(enlarged(canvas, scale), error);
}

}  // namespace morvane
