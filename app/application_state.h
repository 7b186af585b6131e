#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "common/name_table.h"
#include "filters/filter_chain.h"
#include "glyphs/code_page_characters.h"
#include "glyphs/glyph_font.h"

namespace morvane {

// What the process holds beside its windows: the character set read once at
// start-up, the font of the latest build (none before the first one, and
// none after a build that could not be made), and the filter chain with the
// two name tables the Filters dialog lists (the chain is made, and the tables
// filled, by the first "Фильтры..." press).
struct ApplicationState {
    // The bytes the builder draws. A set given as characters (a UTF-8 chars
    // file, or one saved by the Символы window) is kept in unicodeCharacters
    // and becomes these bytes through the code page of each build.
    std::string characterSet;
    std::optional<std::vector<char32_t>> unicodeCharacters;
    // The code page the latest build drew its bytes through.
    std::optional<CodePageCharacters> fontCodePage;
    std::optional<GlyphFont> currentGlyphFont;
    std::optional<FilterChain> filterChain;
    NameTable filterKindTable = makeFilterKindTable();
    NameTable conditionTable = makeConditionTable();
};

ApplicationState& applicationState();

// The application's chain: null until "Фильтры..." was first pressed.
FilterChain* applicationFilterChain();

// The Filters button's action: the first press makes the chain; every press
// shows the Filters dialog on it, owned by the main window.
void openFilters(HINSTANCE instance, HWND mainWindow);

}  // namespace morvane
