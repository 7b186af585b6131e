/*
 * Derives what a font's glyph list implies: its code range and the glyph behind a byte.
 */
#include "glyphs/glyph_font.h"

#include <algorithm>

namespace morvane {

Fon2Header fon2HeaderOf(const GlyphFont& font) {
    if (font.fon2) {
        return *font.fon2;
    }
    // Glyphs with a byte come in ascending byte order, the FON2 order.
    const auto hasByte = [](const Glyph& glyph) { return glyph.byte.has_value(); };
    Fon2Header header;
    const auto first = std::find_if(font.glyphs.begin(), font.glyphs.end(), hasByte);
    const auto last = std::find_if(font.glyphs.rbegin(), font.glyphs.rend(), hasByte);
    // A match from the front guarantees one from the back, so this check covers both; without one
    // the codes stay 0.
    if (first != font.glyphs.end()) {
        header.firstCode = *first->byte;
        header.lastCode = *last->byte;
    }
    header.flags = font.kerning != 0 ? 1 : 0;
    return header;
}

const Glyph* glyphOfByte(const GlyphFont& font, std::uint8_t byte) {
    // A glyph without a byte equals no value, not even 0.
    const auto found =
        std::find_if(font.glyphs.begin(), font.glyphs.end(), [byte](const Glyph& glyph) { return glyph.byte == byte; });
    return found != font.glyphs.end() ? &*found : nullptr;
}

}  // namespace morvane
