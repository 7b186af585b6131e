#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "glyphs/text_surface.h"

namespace morvane {

// A surface that makes the build's size checks on the builder's own
// measurements as it goes, so that no character is measured twice: the first
// glyph FON2 cannot hold (no rows or columns, more than 65535 of either) or
// that would take the glyphs past the byte budget is refused, and from then
// on every character measures as an empty cell, so that the glyphs the
// builder keeps never pass the budget. The build's result is then thrown away.
class SizeCheckedSurface final : public TextSurface {
public:
    static constexpr std::int64_t kMaxDimension = 65535;
    // All glyphs of one build together; a font thousands of pixels high would
    // otherwise ask for gigabytes before the writer could refuse it.
    static constexpr std::uint64_t kGlyphByteBudget = std::uint64_t{256} << 20;

    explicit SizeCheckedSurface(TextSurface& surface, std::uint64_t byteBudget = kGlyphByteBudget);

    // The reason for the refusal, for the user; nothing while the sizes are fine.
    const std::optional<std::string>& problem() const { return problem_; }

    SurfaceMetrics metrics() const override { return metrics_; }
    Rect measureCharacter(std::uint8_t ch) override;
    void drawCharacter(std::uint8_t ch, const Rect& rect) override { surface_.drawCharacter(ch, rect); }
    void fillBlack(const Rect& rect) override { surface_.fillBlack(rect); }
    bool hasCharacter(std::uint8_t ch) const override { return surface_.hasCharacter(ch); }
    ColorRef pixel(std::int32_t x, std::int32_t y) const override { return surface_.pixel(x, y); }

private:
    std::optional<std::string> cellProblem(const Rect& cell);

    TextSurface& surface_;
    const SurfaceMetrics metrics_;
    const std::uint64_t byteBudget_;
    std::uint64_t glyphBytes_ = 0;
    std::optional<std::string> problem_;
};

}  // namespace morvane
