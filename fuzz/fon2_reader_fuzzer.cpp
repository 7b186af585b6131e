// Feeds arbitrary bytes to the FON2 reader. Besides the sanitizers' findings,
// a file the reader accepts must be one whose every glyph it fully decoded,
// with a height and with indices inside its palette.
#include <cstdint>
#include <cstdlib>

#include "builder/build_limits.h"
#include "fon2/fon2_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto font = morvane::readFon2(data, size, morvane::kGlyphByteBudget, &error);
    if (!font) {
        if (error.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    if (font->palette.size() != 3u * (font->paletteSize + 1u) || font->height == 0) {
        std::abort();
    }
    for (const morvane::Fon2Glyph& glyph : font->glyphs) {
        if (glyph.width == 0 || glyph.width != font->widthOf(glyph.code) ||
            glyph.pixels.size() != std::size_t{glyph.width} * font->height) {
            std::abort();
        }
        for (std::uint8_t index : glyph.pixels) {
            if (index > font->paletteSize) {
                std::abort();  // an engine would read past the file's palette
            }
        }
    }
    return 0;
}
