#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "glyphs/text_surface.h"

namespace morvane {

inline constexpr std::int64_t kMaxGlyphDimension = 65535;
// All glyphs of one build together; a font thousands of pixels high would
// otherwise ask for gigabytes before the writer could refuse it.
inline constexpr std::uint64_t kBuildByteBudget = std::uint64_t{256} << 20;

// What a surface knows of its cells without measuring a character: the line
// height (the same for every character) and a width no character exceeds.
struct CellBounds {
    std::int32_t lineHeight = 0;
    std::int32_t widestCharacter = 0;
};

// Why the glyphs of the characters cannot be built (no rows or columns, more
// than 65535 of either, past the byte budget), measured as the builder
// measures, before anything is drawn; nothing when they can. Where the bounds
// show that every glyph fits, no character is measured: the builder measures
// each once anyway, and only right before drawing it is its glyph loaded once.
std::optional<std::string> buildSizeProblem(TextSurface& surface, const std::string& characters,
                                            const std::optional<CellBounds>& bounds,
                                            std::uint64_t byteBudget = kBuildByteBudget);

}  // namespace morvane
