#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_options.h"
#include "cli/folder_font_export.h"
#include "glyphs/font_request.h"

namespace morvane {

inline constexpr const char* kDefaultOutput = "dbigfont.fon2";
inline constexpr const char* kDefaultCharsFile = "chars.txt";

// What "morvane-cli build" was asked for.
struct BuildSettings {
    FontRequest font;
    std::int32_t kerning = 0;
    std::optional<std::string> charsFile;    // none: chars.txt if it opens, else the built-in set
    std::optional<std::string> charsText;    // --chars-text: the distinct characters of this UTF-8 text
    std::optional<std::string> ranges;       // --ranges: code points and ranges of them
    std::optional<std::string> charsFrom;    // --chars-from: the characters a UTF-8 text file draws
    std::vector<std::string> languages;      // --language: the LANGUAGE lump's sections to read
    std::optional<std::string> filtersFile;  // none: no chain
    std::string output = kDefaultOutput;
    bool writesFon2 = true;                  // false with --folder-font or --pk3 and no --output
    FolderFontTargets folderFont;
    std::optional<std::string> preview;
    std::int32_t previewScale = 1;           // --scale: each preview pixel as N x N
    bool exactFace = false;                  // --exact-face: another face than --face is an error
    bool engineWarnings = false;             // --engines: what the font will do in each engine
    std::vector<std::string> notes;          // warnings about what was given

    // Whether characters are given as Unicode, beyond a chars file.
    bool givesUnicodeCharacters() const { return charsText || ranges || charsFrom; }
};

const std::vector<OptionRule>& buildOptionRules();

// The font request and files of the options. With none of the six main-window
// settings the request is the program's start-up font; with any of them, the
// request that "Создать!" makes, the untouched controls' values filling in the
// rest. Nothing, with the reason in error, on a value that does not parse.
std::optional<BuildSettings> buildSettingsFromOptions(const ParsedOptions& options, std::string* error);

}  // namespace morvane
