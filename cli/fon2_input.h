#pragma once

#include <optional>
#include <string>

#include "fon2/fon2_reader.h"

namespace morvane {

// A FON2 file a command reads: its bytes and the font they decode to.
struct Fon2Input {
    bool read = false;  // the bytes were read, whether or not they decode
    std::string bytes;
    std::optional<GlyphFont> font;
    std::string error;  // why there is no font, as a message: "a.fon2: not a readable FON2 file: ..."
};

// The file read up to the largest font the builder makes and decoded within
// the builder's glyph budget: a file beyond either is no font of ours, and a
// device that never ends is refused at the bound. The glyphs get their
// bytes' characters in the code page where the caller knows it.
Fon2Input readFon2Input(const std::string& fileName, const CodePageCharacters* codePage = nullptr);

}  // namespace morvane
