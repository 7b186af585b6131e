#pragma once

#include <cstddef>

#include "glyphs/glyph.h"

namespace morvane {

// Told of every glyph of a build as soon as it is final (drawn, in palette
// indices, through the chain), so that work on it can go on while the rest
// of the font is drawn. glyphFinished runs on whichever thread finished the
// glyph, once for each index, in any order; buildStarts runs before any of
// them, on the building thread.
class GlyphSink {
public:
    virtual ~GlyphSink() = default;
    virtual void buildStarts(std::size_t glyphCount) = 0;
    virtual void glyphFinished(std::size_t index, const Glyph& glyph) = 0;
};

}  // namespace morvane
