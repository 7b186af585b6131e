#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engines/engine_warnings.h"

namespace morvane {

// What the engines make of a file's bytes while they load it, for the files
// a strict reader refuses: a wrong magic, a file that ends too early, a
// packet that runs past its glyph, an empty or negative code range, bytes
// after the glyph data.
struct LoadCheck {
    std::vector<EngineWarning> warnings;  // in the order gzdoom, zdoom2, woof
    // Where the last glyph's data ends when the engines read every glyph
    // (then the bytes after it are ignored by all three); 0 otherwise.
    std::size_t glyphDataEnd = 0;
};

LoadCheck checkLoading(const std::uint8_t* data, std::size_t size);

}  // namespace morvane
