/*
 * Predicts the glyph memory of a font from cell measurements alone and stops at the first
 * character that breaks a limit. The result keeps the sizes gathered up to that point along with
 * the refusal.
 */
#include "app/build_limits.h"

#include <algorithm>

#include "glyphs/character_set.h"

namespace morvane {

BuildSizeCheck checkBuildSize(TextSurface& surface, const std::string& characters, std::uint64_t byteBudget) {
    BuildSizeCheck check;
    const std::string usable = usableCharacterSet(characters);
    if (usable.empty()) {
        check.refusal = BuildRefusal::noCharacters;
        return check;
    }
    const SurfaceMetrics metrics = surface.metrics();
    for (char byte : usable) {
        const Rect cell = surface.measureCharacter(static_cast<std::uint8_t>(byte));
        // 64-bit sums: a line height near 2^31 must not wrap into a small one.
        const std::int64_t italicExtra = metrics.tmItalic != 0 ? metrics.tmAveCharWidth : 0;
        // An italic cell with right edge 9 and average width 6 counts as 9 + 6 + 1 = 16 wide.
        const std::int64_t width = std::int64_t{cell.right} + italicExtra + 1;
        const std::int64_t height = std::int64_t{cell.bottom} + 1;
        // Updated before the tests, so that the refusal message can name the size that was too
        // large.
        check.glyphHeight = std::max(check.glyphHeight, height);
        check.widestGlyph = std::max(check.widestGlyph, width);
        // Must precede the sum: the unsigned cast would turn a negative side into a huge number.
        if (height < 1 || width < 1) {
            check.refusal = BuildRefusal::emptyCell;
            return check;
        }
        if (height > kFon2MaxDimension) {
            check.refusal = BuildRefusal::heightTooLarge;
            return check;
        }
        if (width > kFon2MaxDimension) {
            check.refusal = BuildRefusal::widthTooLarge;
            return check;
        }
        check.glyphBytes += static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(width);
        if (check.glyphBytes > byteBudget) {
            check.refusal = BuildRefusal::tooMuchMemory;
            return check;
        }
    }
    return check;
}

}  // namespace morvane
