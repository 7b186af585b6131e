/*
 * Decides from measurements alone, before anything is drawn, whether a font's glyphs fit the
 * format's dimensions and a byte budget. Both public checks reduce their input to a count and a
 * way to get the i-th character, then share checkSizes. That first tries to accept the whole set
 * from the surface's bounds, and otherwise measures character by character up to the first
 * refusal.
 */
#include "builder/build_limits.h"

#include <algorithm>

#include "glyphs/character_set.h"

namespace morvane {
namespace {

// The glyph the builder makes of a cell: the row and column before it, and an
// italic font's overhang; 64-bit, so a line height near 2^31 cannot wrap.
struct GlyphSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Must add the same margins as glyphCell in the font builder, or the check would judge other sizes
// than those built. A cell 10 wide and 20 high gives 11 by 21; in an italic font of average width
// 6 it gives 17 by 21.
GlyphSize glyphSize(std::int64_t cellWidth, std::int64_t lineHeight, const SurfaceMetrics& metrics) {
    const std::int64_t italicExtra = metrics.tmItalic != 0 ? metrics.tmAveCharWidth : 0;
    return GlyphSize{cellWidth + italicExtra + 1, lineHeight + 1};
}

std::optional<BuildRefusal> sizeRefusal(const GlyphSize& size) {
    if (size.height < 1 || size.width < 1) {
        return BuildRefusal::emptyCell;
    }
    // Height is tested before width, so a glyph too large both ways is reported as too high.
    if (size.height > kFon2MaxDimension) {
        return BuildRefusal::heightTooLarge;
    }
    if (size.width > kFon2MaxDimension) {
        return BuildRefusal::widthTooLarge;
    }
    return std::nullopt;
}

// Every glyph at most as wide as the widest, all of the line height.
bool boundsFit(const CellBounds& bounds, std::size_t count, const SurfaceMetrics& metrics, std::uint64_t byteBudget) {
    const GlyphSize largest = glyphSize(bounds.widestCharacter, bounds.lineHeight, metrics);
    if (sizeRefusal(largest)) {
        return false;
    }
    // Both sides are at most 65535 here, so the product stays below 2^32. With glyphs of 11 by 21,
    // 255 characters come to 231 * 255 = 58905 bytes.
    const std::uint64_t glyphBytes = static_cast<std::uint64_t>(largest.height) *
                                     static_cast<std::uint64_t>(largest.width);
    return glyphBytes * count <= byteBudget;
}

}  // namespace

// The limit is one less than the format's because the glyph gains a row: 65534 becomes 65535 and
// still fits, 65535 would not. Zero passes.
bool requestedHeightFits(std::int32_t height) {
    return height >= -(kFon2MaxDimension - 1) && height <= kFon2MaxDimension - 1;
}

namespace {

// characterAt(i) gives the i-th of count characters to measure.
template <typename CharacterAt>
BuildSizeCheck checkSizes(TextSurface& surface, std::size_t count, const CharacterAt& characterAt,
                          const std::optional<CellBounds>& bounds, std::uint64_t byteBudget) {
    BuildSizeCheck check;
    if (count == 0) {
        check.refusal = BuildRefusal::noCharacters;
        return check;
    }
    const SurfaceMetrics metrics = surface.metrics();
    // Bounds can only accept. When they are too large the real glyphs may still fit, so control
    // falls through to measuring instead of refusing.
    if (bounds && boundsFit(*bounds, count, metrics, byteBudget)) {
        const GlyphSize largest = glyphSize(bounds->widestCharacter, bounds->lineHeight, metrics);
        // On this path the sizes are upper limits, not measured values, and glyphBytes stays 0.
        check.glyphHeight = largest.height;
        check.widestGlyph = largest.width;
        return check;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Rect cell = surface.measureCharacter(characterAt(i));
        const GlyphSize size = glyphSize(cell.right, cell.bottom, metrics);
        // Updated before the refusal test, so the result includes the size of the glyph that was
        // refused.
        check.glyphHeight = std::max(check.glyphHeight, size.height);
        check.widestGlyph = std::max(check.widestGlyph, size.width);
        // The assignment is intended: it stores the refusal and tests whether there is one.
        if ((check.refusal = sizeRefusal(size))) {
            return check;
        }
        check.glyphBytes += static_cast<std::uint64_t>(size.height) * static_cast<std::uint64_t>(size.width);
        // A total equal to the budget passes. With 256 MiB (268435456 bytes) and glyphs of 1000 by
        // 1000, 268 fit and the 269th is refused. Stopping here also bounds the time spent on a
        // long list.
        if (check.glyphBytes > byteBudget) {
            check.refusal = BuildRefusal::tooMuchMemory;
            return check;
        }
    }
    return check;
}

}  // namespace

BuildSizeCheck checkBuildSize(TextSurface& surface, const std::string& characters,
                              const std::optional<CellBounds>& bounds, std::uint64_t byteBudget) {
    // The same reduction buildFont applies, so the glyphs counted are those that would be drawn.
    const std::string usable = usableCharacterSet(characters);
    return checkSizes(
        surface, usable.size(),
        [&](std::size_t i) { return surface.characterOfByte(static_cast<std::uint8_t>(usable[i])); }, bounds,
        byteBudget);
}

// The list is taken as given, so a repeated character counts each time, as it does in
// buildFontOfCharacters.
BuildSizeCheck checkBuildSizeOfCharacters(TextSurface& surface, const std::vector<char32_t>& characters,
                                          const std::optional<CellBounds>& bounds, std::uint64_t byteBudget) {
    return checkSizes(
        surface, characters.size(), [&](std::size_t i) { return characters[i]; }, bounds, byteBudget);
}

std::string describeBuildRefusal(BuildRefusal refusal, std::uint64_t byteBudget) {
    switch (refusal) {
        case BuildRefusal::noCharacters: return "the character set holds no usable character";
        case BuildRefusal::emptyCell: return "a glyph has no pixels";
        case BuildRefusal::heightTooLarge: return "the font is higher than 65535 pixels";
        case BuildRefusal::widthTooLarge: return "a glyph is wider than 65535 pixels";
        case BuildRefusal::tooMuchMemory:
            // The shift turns bytes into whole MiB, rounding down.
            return "the glyphs would need more than " + std::to_string(byteBudget >> 20) + " MiB";
    }
    return "unknown refusal";
}

}  // namespace morvane
