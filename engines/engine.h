#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "glyphs/glyph_font.h"

namespace morvane {

// The game engines whose way of loading and drawing a FON2 font is imitated.
enum class Engine { gzdoom, zdoom2, woof };

inline constexpr Engine kAllEngines[] = {Engine::gzdoom, Engine::zdoom2, Engine::woof};

// "gzdoom", "zdoom2", "woof".
std::string engineName(Engine engine);
std::optional<Engine> engineNamed(std::string_view name);

// Whether the engine reads its text as bytes (zdoom2, woof) rather than as UTF-8.
bool readsBytes(Engine engine);

// The codes the font's FON2 header gives widths, first to last.
std::uint8_t firstCode(const GlyphFont& font);
std::uint8_t lastCode(const GlyphFont& font);
// The palette's last entry, P: the header's palette size byte.
std::size_t paletteSize(const GlyphFont& font);

// first <= code <= last.
bool inRange(const GlyphFont& font, std::uint32_t code);
// Whether the engine gives the code a glyph when it loads the font.
bool hasGlyph(const GlyphFont& font, Engine engine, std::uint32_t code);
// The width-table entry of the code, 0 outside the range.
std::int64_t widthOf(const GlyphFont& font, std::uint32_t code);
// The advance of a character without glyph in GZDoom and ZDoom.
std::int64_t spaceWidth(const GlyphFont& font);
// The kerning the engine adds after characters.
std::int64_t kerningOf(const GlyphFont& font, Engine engine);

// Woof's fixed gap for a character it does not draw.
inline constexpr std::int64_t kWoofBlank = 12;
// Woof's distance between menu items, whatever the font's height.
inline constexpr std::int64_t kWoofLineHeight = 16;

}  // namespace morvane
