#include "platform/freetype/gdi_metrics.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>

namespace morvane {
namespace {

constexpr std::int32_t kDefaultCellHeight = 16;

// Ascent and descent in font units: the Windows metrics of the OS/2 table,
// the horizontal header's when those are both 0, the face's own without
// either table.
struct VerticalUnits {
    std::int64_t ascent = 0;
    std::int64_t descent = 0;
};

VerticalUnits verticalUnits(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(::FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Some fonts store usWinDescent as a negative number; GDI takes its size.
    if (os2 != nullptr && os2->version != 0xFFFFu) {
        const std::int64_t winDescent = std::abs(static_cast<std::int16_t>(os2->usWinDescent));
        if (os2->usWinAscent + winDescent != 0) {
            return {os2->usWinAscent, winDescent};
        }
    }
    const auto* hhea = static_cast<const TT_HoriHeader*>(::FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea != nullptr && hhea->Ascender - hhea->Descender != 0) {
        return {hhea->Ascender, -static_cast<std::int64_t>(hhea->Descender)};
    }
    return {face->ascender, -static_cast<std::int64_t>(face->descender)};
}

// Round half away from zero, as MulDiv does.
std::int64_t mulDiv(std::int64_t number, std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t product = number * numerator;
    const std::int64_t half = denominator / 2;
    return product >= 0 ? (product + half) / denominator : (product - half) / denominator;
}

// GDI scales font units straight to whole pixels with a 16.16 factor; going
// through FreeType's 26.6 scale would round twice (19.49 to 19.5 to 20).
std::int32_t roundedPixels(std::int64_t units, FT_Fixed pixelsPerUnit) {
    return static_cast<std::int32_t>(::FT_MulFix(static_cast<FT_Long>(units), pixelsPerUnit));
}

FT_Fixed pixelsPerUnitOf(FT_Face face) {
    return static_cast<FT_Fixed>(mulDiv(face->size->metrics.y_ppem, std::int64_t{1} << 16, face->units_per_EM));
}

// tmAveCharWidth's source in font units: the OS/2 table's average, half the
// widest advance without one.
std::int64_t averageWidthUnits(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(::FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    std::int64_t averageUnits = os2 != nullptr && os2->version != 0xFFFFu ? os2->xAvgCharWidth : 0;
    return averageUnits > 0 ? averageUnits : face->max_advance_width / 2;
}

}  // namespace

std::uint32_t pixelsPerEmForHeight(FT_Face face, std::int32_t height) {
    std::int64_t ppem = 0;
    if (height == 0) {
        height = kDefaultCellHeight;
    }
    if (height > 0) {
        // The largest em size whose unrounded cell stays below the height
        // plus half a pixel: what GDI answers, checked against Wine for
        // heights 5..80 of several faces.
        const VerticalUnits units = verticalUnits(face);
        const std::int64_t cell = units.ascent + units.descent;
        ppem = cell > 0 ? ((2 * std::int64_t{height} + 1) * face->units_per_EM - 1) / (2 * cell) : height;
    } else {
        ppem = -static_cast<std::int64_t>(height);
    }
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ppem, 1, kMaxPixelsPerEm));
}

GdiMetrics gdiMetrics(FT_Face face, bool syntheticBold) {
    GdiMetrics metrics;
    const FT_Fixed pixelsPerUnit = pixelsPerUnitOf(face);
    const VerticalUnits units = verticalUnits(face);
    metrics.ascent = roundedPixels(units.ascent, pixelsPerUnit);
    metrics.descent = roundedPixels(units.descent, pixelsPerUnit);
    metrics.height = metrics.ascent + metrics.descent;

    metrics.aveCharWidth = std::max(1, roundedPixels(averageWidthUnits(face), pixelsPerUnit));
    // The emboldened strokes widen every advance by a pixel; GDI counts it in the average too.
    if (syntheticBold) {
        metrics.aveCharWidth += 1;
    }
    return metrics;
}

FixedPitchWidths fixedPitchWidths(FT_Face face) {
    if (!FT_IS_FIXED_WIDTH(face)) {
        return {};
    }
    const FT_Fixed pixelsPerUnit = pixelsPerUnitOf(face);
    const std::int64_t averageUnits = averageWidthUnits(face);
    return FixedPitchWidths{roundedPixels(averageUnits, pixelsPerUnit), roundedPixels(2 * averageUnits, pixelsPerUnit)};
}

}  // namespace morvane
