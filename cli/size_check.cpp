/*
 * Decides whether the glyphs of a text fit the dimension limits and a byte budget. A cheap bound
 * comes first: the widest cell times the number of characters. When that bound is absent or too
 * large, it refuses nothing by itself; the characters are then measured one by one, and the first
 * real problem is returned as text.
 */
#include "cli/size_check.h"

#include "fon2/fon2_writer.h"

namespace morvane {
namespace {

// The glyph the builder makes of a cell: the row and column before it, and an
// italic font's overhang.
struct GlyphSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// An upright cell 8 wide and 16 high gives 9 by 17; in an italic font whose average width is 7 it
// gives 16 by 17.
GlyphSize glyphSize(std::int64_t cellWidth, std::int64_t lineHeight, const SurfaceMetrics& metrics) {
    return GlyphSize{cellWidth + (metrics.tmItalic != 0 ? metrics.tmAveCharWidth : 0) + 1, lineHeight + 1};
}

// Every glyph at most as wide as the widest, all of the line height.
bool boundsFit(const CellBounds& bounds, std::size_t count, const SurfaceMetrics& metrics, std::uint64_t byteBudget) {
    const GlyphSize largest = glyphSize(bounds.widestCharacter, bounds.lineHeight, metrics);
    if (largest.height < 1 || largest.width < 1 || largest.height > kMaxGlyphDimension ||
        largest.width > kMaxGlyphDimension) {
        return false;
    }
    const std::uint64_t glyphBytes = static_cast<std::uint64_t>(largest.height) *
                                     static_cast<std::uint64_t>(largest.width);
    // Both sides are at most 65535 here, so the product stays below 2^32 and a count up to 2^32
    // cannot wrap the multiplication.
    return glyphBytes * count <= byteBudget;
}

}  // namespace

std::optional<std::string> buildSizeProblem(TextSurface& surface, const std::string& characters,
                                            const std::optional<CellBounds>& bounds, std::uint64_t byteBudget) {
    const SurfaceMetrics metrics = surface.metrics();
    if (bounds && boundsFit(*bounds, characters.size(), metrics, byteBudget)) {
        return std::nullopt;
    }
    std::uint64_t glyphBytes = 0;
    for (char byte : characters) {
        const Rect cell = surface.measureCharacter(static_cast<std::uint8_t>(byte));
        const GlyphSize size = glyphSize(cell.right, cell.bottom, metrics);
        // This has to precede the casts to unsigned below, where a negative side would become a
        // huge number.
        if (size.height < 1 || size.width < 1) {
            return describeFon2Error(Fon2Error::emptyGlyph);
        }
        if (size.height > kMaxGlyphDimension) {
            return describeFon2Error(Fon2Error::heightTooLarge);
        }
        if (size.width > kMaxGlyphDimension) {
            return describeFon2Error(Fon2Error::widthTooLarge);
        }
        glyphBytes += static_cast<std::uint64_t>(size.height) * static_cast<std::uint64_t>(size.width);
        // Tested after each addition, so the loop stops at the first glyph past the budget; a
        // repeated character counts each time.
        if (glyphBytes > byteBudget) {
            return "the glyphs would need more than " + std::to_string(byteBudget >> 20) + " MiB";
        }
    }
    return std::nullopt;
}

}  // namespace morvane
