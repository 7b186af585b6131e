#include "cli/preview_image.h"

#include <algorithm>

#include "platform/png/png_image.h"
#include "preview/glyph_preview.h"
#include "preview/palette_canvas.h"

namespace morvane {

std::optional<std::vector<std::uint8_t>> previewPng(const GlyphFont& font, std::string* error,
                                                    std::uint64_t bandBytes) {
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
    // font whose bytes give more than 256 greys needs RGB. The colours are
    // learnt first, so that the sheet is painted and written a band of rows
    // at a time: a large font's sheet is tens of megabytes whole.
    PaletteCanvas colours = PaletteCanvas::colourPass(extent.right, extent.bottom);
    paintGlyphPreview(colours, font, 0, 0);
    if (!colours.overflowed()) {
        const auto bandRows = static_cast<std::int32_t>(
            std::clamp<std::uint64_t>(bandBytes / std::uint64_t(extent.right), 1, std::uint64_t(extent.bottom)));
        std::optional<PaletteCanvas> band;
        return encodePngInBands(extent.right, extent.bottom, colours.colours(), bandRows,
                                [&](std::int32_t top, std::int32_t rows) -> const std::uint8_t* {
                                    band.reset();  // one band held at a time
                                    band.emplace(extent.right, extent.bottom, colours.colours(), top, rows);
                                    paintGlyphPreview(*band, font, 0, 0);
                                    return band->overflowed() ? nullptr : band->indices().data();
                                },
                                error);
    }
    ImageCanvas canvas(extent.right, extent.bottom);
    paintGlyphPreview(canvas, font, 0, 0);
    return encodePng(canvas, error);
}

}  // namespace morvane
