#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/name_table.h"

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

// The arguments of the CreateFontW call, in its order.
struct CreateFontArguments {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint32_t italic = 0;
    std::uint32_t underline = 0;
    std::uint32_t strikeOut = 0;
    std::int32_t charset = 0;  // any number in range goes through unchanged
    std::uint32_t outputPrecision = OUT_TT_PRECIS;
    std::uint32_t clipPrecision = CLIP_DEFAULT_PRECIS;
    std::uint32_t quality = PROOF_QUALITY;
    std::uint32_t pitchAndFamily = 0;
    std::wstring faceName;
};

struct CreateSettings {
    CreateFontArguments font;
    std::int32_t kerning = 0;
};

inline constexpr int kSettingsTextLimit = 32;  // 31 characters and the terminator

FontSettingsTexts readFontSettingsTexts(const MainWindowState& window);
// Numbers by strtol's rule on a 32-bit long; the code page is a table name,
// else a number in range, else 0; an unknown weight name is added with 0.
CreateSettings settingsFromTexts(const FontSettingsTexts& texts, NameTable& weightTable,
                                 const NameTable& charsetTable);
HFONT createFontFromArguments(const CreateFontArguments& arguments);

// "Создать!": a new currentGlyphFont from the window's settings and the
// application's filter chain, written to "dbigfont.fon2", then a repaint.
void buildFromSettings();

}  // namespace morvane
