#include "cli/preview_image.h"

#include "platform/png/png_image.h"
#include "preview/glyph_preview.h"
#include "preview/palette_canvas.h"

namespace morvane {

std::optional<std::vector<std::uint8_t>> previewPng(const GlyphFont& font, std::string* error) {
    const Rect extent = glyphPreviewExtent(font);
    const std::uint64_t bytes = std::uint64_t(extent.right) * std::uint64_t(extent.bottom) * 3;
    if (bytes > kMaxPreviewBytes) {
        if (error != nullptr) {
            *error = "the preview would be " + std::to_string(extent.right) + " x " + std::to_string(extent.bottom) +
                     " pixels, too large to draw";
        }
        return std::nullopt;
    }
    // A palette image is a third of the bytes to paint and compress; only a
    // font whose bytes give more than 256 greys needs RGB.
    {
        PaletteCanvas canvas(extent.right, extent.bottom);
        paintGlyphPreview(canvas, font, 0, 0);
        if (!canvas.overflowed()) {
            return encodePng(canvas, error);
        }
    }
    ImageCanvas canvas(extent.right, extent.bottom);
    paintGlyphPreview(canvas, font, 0, 0);
    return encodePng(canvas, error);
}

}  // namespace morvane
