/*
 * Checks the size of each cell as it is measured and keeps a running byte total, so the outcome
 * depends on the order of measuring; the first problem stays set for the object's life.
 */
#include "cli/size_checked_surface.h"

#include "fon2/fon2_writer.h"

namespace morvane {

// The metrics are read once, so the overhang is fixed from here on; the wrapped surface is held by
// reference and must outlive this object.
SizeCheckedSurface::SizeCheckedSurface(TextSurface& surface, std::uint64_t byteBudget)
    : surface_(surface), metrics_(surface.metrics()), byteBudget_(byteBudget) {}

Rect SizeCheckedSurface::measureCharacter(std::uint8_t ch) {
    if (problem_) {
        return Rect{};
    }
    const Rect cell = surface_.measureCharacter(ch);
    problem_ = cellProblem(cell);
    return problem_ ? Rect{} : cell;
}

// The glyph the builder makes of the cell: the row and column before it, and
// an italic font's overhang.
std::optional<std::string> SizeCheckedSurface::cellProblem(const Rect& cell) {
    // Widened before adding, so a cell edge near the 32-bit limit cannot overflow.
    const std::int64_t width = std::int64_t{cell.right} + (metrics_.tmItalic != 0 ? metrics_.tmAveCharWidth : 0) + 1;
    const std::int64_t height = std::int64_t{cell.bottom} + 1;
    if (height < 1 || width < 1) {
        return describeFon2Error(Fon2Error::emptyGlyph);
    }
    if (height > kMaxDimension) {
        return describeFon2Error(Fon2Error::heightTooLarge);
    }
    if (width > kMaxDimension) {
        return describeFon2Error(Fon2Error::widthTooLarge);
    }
    // An upright cell with right 7 and bottom 15 adds 8 * 16 = 128 bytes.
    glyphBytes_ += static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(width);
    if (glyphBytes_ > byteBudget_) {
        return "the glyphs would need more than " + std::to_string(byteBudget_ >> 20) + " MiB";
    }
    return std::nullopt;
}

}  // namespace morvane
