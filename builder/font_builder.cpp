#include "builder/font_builder.h"

#include "filters/filter_chain.h"
#include "glyphs/character_set.h"

namespace morvane {
namespace {

// The character's cell plus the row and column before it, widened for an
// italic font whose slanted strokes reach past the advance width.
Rect glyphCell(TextSurface& surface, std::uint8_t ch, const SurfaceMetrics& metrics) {
    Rect cell = surface.measureCharacter(ch);
    if (metrics.tmItalic != 0) {
        cell.right += metrics.tmAveCharWidth;
    }
    cell.right += 1;
    cell.bottom += 1;
    return cell;
}

void drawGlyphs(TextSurface& surface, GlyphFont& font) {
    const SurfaceMetrics metrics = surface.metrics();
    const Rect drawArea{1, 1, TextSurface::kSize, TextSurface::kSize};
    // The whole surface, row 0 and column 0 included: a glyph with a negative
    // bearing inks column 0, which every glyph reads, and clearing only the
    // drawing area would leave that ink in all the glyphs after it.
    const Rect wholeSurface{0, 0, TextSurface::kSize, TextSurface::kSize};
    font.glyphs.resize(font.chars.size());
    for (std::size_t i = 0; i < font.chars.size(); ++i) {
        const auto ch = static_cast<std::uint8_t>(font.chars[i]);
        const Rect cell = glyphCell(surface, ch, metrics);
        surface.drawCharacter(ch, drawArea);
        Glyph& glyph = font.glyphs[i];
        // Only the part of the cell the drawing can have inked is read.
        glyph = glyphFromDrawable(ch, surface, cell, surface.inkBounds());
        shadesToIndices(glyph);
        surface.fillBlack(wholeSurface);
    }
}

}  // namespace

std::optional<GlyphFont> buildFont(TextSurface& surface, const FilterChain* chain, std::string characters,
                                   std::int32_t kerning) {
    GlyphFont font;
    font.chars = usableCharacterSet(std::move(characters));
    font.kerning = lowKerningBits(kerning);
    if (font.chars.empty()) {
        return std::nullopt;
    }
    drawGlyphs(surface, font);
    if (chain != nullptr) {
        for (Glyph& glyph : font.glyphs) {
            runFilterChain(*chain, glyph);
        }
    }
    return font;
}

}  // namespace morvane
