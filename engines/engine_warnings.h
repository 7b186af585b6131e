#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engines/engine.h"
#include "common/text.h"
#include "glyphs/code_page_characters.h"

namespace morvane {

// One line about what the font will do in one engine: what goes wrong, the
// codes concerned and what the author can do. A fault is a condition under
// which the engine itself misbehaves (reads or writes out of bounds, divides
// by zero, leaves values undefined).
struct EngineWarning {
    Engine engine = Engine::gzdoom;
    bool fault = false;
    std::string text;
    // True of every font the builder makes, whatever its settings (the game
    // palette's luminance range, the engine's menus): said once, not per font.
    bool standing = false;
};

// Every warning for every engine, in the order gzdoom, zdoom2, woof. Without
// a code page the warnings that depend on what the bytes mean are left out.
std::vector<EngineWarning> engineWarnings(const GlyphFont& font, const std::optional<CodePageCharacters>& codePage);

// Lists longer than this give their count and their first entries, then "…".
inline constexpr std::size_t kListedEntries = 8;

// "a, b, c", or past kListedEntries "66 of them: a, b, … h, …".
std::string listedEntries(const std::vector<std::string>& entries);

// "U+0416 Ж": the code point, and the character itself where it prints.
std::string characterName(char32_t c);

// "gzdoom: ..." or "woof: fault: ...".
std::string warningLine(const EngineWarning& warning);

}  // namespace morvane
