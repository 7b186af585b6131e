#include "builder/font_builder.h"

#include "filters/filter_chain.h"
#include "glyphs/character_set.h"
#include "glyphs/glyph_packets.h"

#include <vector>

namespace morvane {
namespace {

// The character's cell plus the row and column before it, widened for an
// italic font whose slanted strokes reach past the advance width.
Rect glyphCell(TextSurface& surface, char32_t ch, const SurfaceMetrics& metrics) {
    Rect cell = surface.measureCharacter(ch);
    if (metrics.tmItalic != 0) {
        cell.right += metrics.tmAveCharWidth;
    }
    cell.right += 1;
    cell.bottom += 1;
    return cell;
}

// A character to draw, and its byte where it has one.
struct GlyphToDraw {
    char32_t character = 0;
    std::optional<std::uint8_t> byte;
};

// False when the surface cannot grow to hold a cell: no glyph is cut. Each
// glyph is filtered and packed as soon as it is read, so only one glyph's
// pixels are held at a time, however many and however large the glyphs.
bool drawGlyphs(TextSurface& surface, const FilterChain* chain, const std::vector<GlyphToDraw>& toDraw,
                GlyphFont& font) {
    const SurfaceMetrics metrics = surface.metrics();
    font.glyphs.reserve(toDraw.size());
    for (const GlyphToDraw& drawn : toDraw) {
        const char32_t ch = drawn.character;
        const Rect cell = glyphCell(surface, ch, metrics);
        // The surface holds the whole cell, so no glyph is cut at its edge.
        if (!surface.fitArea(cell.right, cell.bottom)) {
            return false;
        }
        surface.drawCharacter(ch, Rect{1, 1, surface.width(), surface.height()});
        // Only the part of the cell the drawing can have inked is read.
        Glyph& glyph = font.glyphs.emplace_back(indexedGlyphFromDrawable(surface, cell, surface.inkBounds()));
        glyph.character = ch;
        glyph.byte = drawn.byte;
        if (chain != nullptr) {
            runFilterChain(*chain, glyph);
        }
        packGlyph(glyph);
        // The whole surface, row 0 and column 0 included: a glyph with a
        // negative bearing inks column 0, which every glyph reads, and
        // clearing only the drawing area would leave that ink in all the
        // glyphs after it.
        surface.fillBlack(Rect{0, 0, surface.width(), surface.height()});
    }
    return true;
}

std::optional<GlyphFont> buildGlyphs(TextSurface& surface, const FilterChain* chain,
                                     const std::vector<GlyphToDraw>& toDraw, std::int32_t kerning) {
    if (toDraw.empty()) {
        return std::nullopt;
    }
    GlyphFont font;
    font.kerning = lowKerningBits(kerning);
    if (!drawGlyphs(surface, chain, toDraw, font)) {
        return std::nullopt;
    }
    font.height = font.glyphs.front().height;
    return font;
}

}  // namespace

std::optional<GlyphFont> buildFont(TextSurface& surface, const FilterChain* chain, std::string characters,
                                   std::int32_t kerning) {
    std::vector<GlyphToDraw> toDraw;
    for (const char byte : usableCharacterSet(std::move(characters))) {
        const auto code = static_cast<std::uint8_t>(byte);
        toDraw.push_back(GlyphToDraw{surface.characterOfByte(code), code});
    }
    return buildGlyphs(surface, chain, toDraw, kerning);
}

std::optional<GlyphFont> buildFontOfCharacters(TextSurface& surface, const FilterChain* chain,
                                               const std::vector<char32_t>& characters,
                                               const CodePageCharacters& codePage, std::int32_t kerning) {
    std::vector<GlyphToDraw> toDraw;
    toDraw.reserve(characters.size());
    for (const char32_t character : characters) {
        toDraw.push_back(GlyphToDraw{character, byteForCharacter(codePage, character)});
    }
    return buildGlyphs(surface, chain, toDraw, kerning);
}

}  // namespace morvane
