#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glyphs/text_surface.h"

namespace morvane {

// Why a build is not started: FON2 stores heights and widths in 16 bits, and
// a font of thousands of pixels would need gigabytes of glyph buffers (and of
// rasteriser memory) long before it reached the writer.
enum class BuildRefusal {
    noCharacters,   // nothing usable in the character set
    emptyCell,      // the font measures a character with no rows or columns
    heightTooLarge, // glyph height beyond 65535
    widthTooLarge,  // glyph width beyond 65535
    tooMuchMemory,  // all glyphs together beyond the byte budget
};

inline constexpr std::int64_t kFon2MaxDimension = 65535;
inline constexpr std::uint64_t kGlyphByteBudget = std::uint64_t{256} << 20;

// Whether a requested height (CreateFontW's: above 0 the cell, below 0 the em)
// can give a font FON2 holds. Checked before the font is made: a glyph is a
// row higher than its cell, and GDI answers heights from about 80000 on with
// a tiny fallback font instead of refusing them.
bool requestedHeightFits(std::int32_t height);

// What a surface knows of its cells without measuring a character: the line
// height (the same for every character) and a width no character exceeds.
struct CellBounds {
    std::int32_t lineHeight = 0;
    std::int32_t widestCharacter = 0;
};

// The glyph sizes a build on this surface would make, measured the way the
// builder measures them (nothing is drawn), and whether they are refused.
struct BuildSizeCheck {
    std::optional<BuildRefusal> refusal;
    std::int64_t glyphHeight = 0;   // the largest glyph height seen
    std::int64_t widestGlyph = 0;   // the largest glyph width seen
    std::uint64_t glyphBytes = 0;   // the bytes counted up to the stop
};

// Where bounds show that every glyph fits, no character is measured (the
// builder measures each once anyway); otherwise every one is, in set order.
BuildSizeCheck checkBuildSize(TextSurface& surface, const std::string& characters,
                              const std::optional<CellBounds>& bounds = std::nullopt,
                              std::uint64_t byteBudget = kGlyphByteBudget);

// The same for characters given as Unicode: a list of a million characters
// is refused here, before anything is drawn, when its glyphs would not fit
// the budget.
BuildSizeCheck checkBuildSizeOfCharacters(TextSurface& surface, const std::vector<char32_t>& characters,
                                          const std::optional<CellBounds>& bounds = std::nullopt,
                                          std::uint64_t byteBudget = kGlyphByteBudget);

// A short English description, for the command line.
std::string describeBuildRefusal(BuildRefusal refusal, std::uint64_t byteBudget = kGlyphByteBudget);

}  // namespace morvane
