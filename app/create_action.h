#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/name_table.h"
#include "glyphs/font_request.h"

namespace morvane {

struct MainWindowState;

// The six settings as the Create action reads them: at most 31 characters
// each, 8-bit text but for the typeface, which is UTF-16.
struct FontSettingsTexts {
    std::wstring typeface;
    std::string height;
    std::string weight;
    std::string kerning;
    std::string codePage;
    bool italic = false;
};

struct CreateSettings {
    FontRequest font;  // the charset is any number in range, unchanged
    std::int32_t kerning = 0;
};

inline constexpr int kSettingsTextLimit = 32;  // 31 characters and the terminator

FontSettingsTexts readFontSettingsTexts(const MainWindowState& window);
// Numbers by strtol's rule on a 32-bit long; the code page is a table name,
// else a number in range, else 0; an unknown weight name is added with 0.
CreateSettings settingsFromTexts(const FontSettingsTexts& texts, NameTable& weightTable,
                                 const NameTable& charsetTable);

// "Создать!": a new currentGlyphFont from the window's settings and the
// application's filter chain, written to the chosen output ("dbigfont.fon2"
// until one is chosen), then a repaint.
void buildFromSettings();

}  // namespace morvane
