#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glyphs/code_page_characters.h"
#include "glyphs/glyph_font.h"
#include "glyphs/text_surface.h"

namespace morvane {

struct FilterChain;

// Draws every character of the usable set (sorted, without 0 bytes and
// repeats) on the surface, reads each back as a glyph and turns it into
// palette indices; then runs the chain over each glyph. The surface grows to
// hold each glyph's cell. Nothing when no character is usable or the surface
// cannot grow.
std::optional<GlyphFont> buildFont(TextSurface& surface, const FilterChain* chain, std::string characters,
                                   std::int32_t kerning);

// The same for characters given as Unicode, in the order given, each glyph
// keeping its byte in the code page where it has one.
std::optional<GlyphFont> buildFontOfCharacters(TextSurface& surface, const FilterChain* chain,
                                               const std::vector<char32_t>& characters,
                                               const CodePageCharacters& codePage, std::int32_t kerning);

}  // namespace morvane
