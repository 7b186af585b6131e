#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "glyphs/glyph_font.h"
#include "glyphs/glyph_sink.h"
#include "glyphs/text_surface.h"

namespace morvane {

struct FilterChain;

// Draws every character of the usable set (sorted, without 0 bytes and
// repeats) on the surface, reads each back as a glyph, turns it into palette
// indices and runs the chain over it. Nothing when no character is usable.
// For a large font the chain runs on helper threads while the drawing goes
// on; each glyph is filtered on its own, so the result is the same. A sink
// is given every glyph as soon as it is final, on the same threads.
std::optional<GlyphFont> buildFont(TextSurface& surface, const FilterChain* chain, std::string characters,
                                   std::int32_t kerning, GlyphSink* sink = nullptr);

// buildFont without a chain: the drawing alone, for callers that time it.
std::optional<GlyphFont> drawGlyphs(TextSurface& surface, std::string characters, std::int32_t kerning);

}  // namespace morvane
