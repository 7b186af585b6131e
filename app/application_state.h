#pragma once

#include <optional>
#include <string>

#include "glyphs/glyph_font.h"

namespace morvane {

// What the process holds beside its windows: the character set read once at
// start-up and the font of the latest build (none before the first one, and
// none after a build that could not be made).
struct ApplicationState {
    std::string characterSet;
    std::optional<GlyphFont> currentGlyphFont;
};

ApplicationState& applicationState();

}  // namespace morvane
