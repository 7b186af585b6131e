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
    const std::size_t entries = font->palette.size() / 3;
    if (font->palette.size() % 3 != 0 || entries == 0 || entries > 256 || font->height <= 0 || !font->fon2) {
        std::abort();
    }
    for (const morvane::Glyph& glyph : font->glyphs) {
        const std::vector<std::uint8_t> pixels = morvane::wholePixels(glyph);
        if (glyph.width <= 0 || !glyph.byte || *glyph.byte < font->fon2->firstCode ||
            *glyph.byte > font->fon2->lastCode || glyph.height != font->height ||
            pixels.size() != static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(font->height)) {
            std::abort();
        }
        for (std::uint8_t index : pixels) {
            if (index >= entries) {
                std::abort();  // an engine would read past the file's palette
            }
        }
    }
    return 0;
}
