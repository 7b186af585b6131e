// Writes the glyph preview of a build on the FreeType surface as a binary PPM,
// so the rendering can be looked at: glyph_sheet OUT.ppm [FACE HEIGHT WEIGHT ITALIC].
#include <cstdio>
#include <cstdlib>
#include <string>

#include "glyphs/character_set.h"
#include "builder/font_builder.h"
#include "platform/freetype/freetype_text_surface.h"
#include "preview/glyph_preview.h"

namespace {

bool writePpm(const morvane::ImageCanvas& canvas, const char* fileName) {
    std::FILE* file = std::fopen(fileName, "wb");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", canvas.width(), canvas.height());
    // The header promises three bytes per pixel with no padding, so rgb() is written as it stands;
    // a short write counts as failure.
    const bool written = std::fwrite(canvas.rgb().data(), 1, canvas.rgb().size(), file) == canvas.rgb().size();
    // fclose comes first in the condition so that the file is closed even after a short write, and
    // so that an error found while flushing is reported too.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    // The four font values are given together or not at all.
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: %s OUT.ppm [FACE HEIGHT WEIGHT ITALIC]\n", argv[0]);
        return 2;
    }
    // Fields that the command line does not set keep their start-up values. atoi turns text that
    // is not a number into 0.
    morvane::FontRequest request = morvane::startupFontRequest();
    if (argc == 6) {
        request.faceName = argv[2];
        request.height = std::atoi(argv[3]);
        request.weight = std::atoi(argv[4]);
        request.italic = static_cast<std::uint32_t>(std::atoi(argv[5]));
    }
    std::string error;
    auto surface = morvane::openFreeTypeSurface(request, &error);
    if (!surface) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto font = morvane::buildFont(*surface, nullptr, morvane::defaultCharacterSet(), 0);
    if (!font) {
        return 1;
    }
    // The preview is painted from 0,0, so the extent's right and bottom serve directly as the
    // canvas width and height.
    const morvane::Rect extent = morvane::glyphPreviewExtent(*font);
    morvane::ImageCanvas canvas(extent.right, extent.bottom);
    morvane::paintGlyphPreview(canvas, *font, 0, 0);
    std::printf("%s (%s): line height %d, tmAveCharWidth %d\n", surface->familyName().c_str(),
                surface->fontFile().c_str(), surface->lineHeight(), surface->metrics().tmAveCharWidth);
    return writePpm(canvas, argv[1]) ? 0 : 1;
}
