#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "folderfont/folder_font.h"
#include "glyphs/font_request.h"

namespace morvane {

// What a code page makes of each byte, named for the user ("code page
// 1251"). Nothing when the code page is not known here.
struct CodePageCharacters {
    ByteCharacters characters;
    std::string name;
};

// The characters a build of the request draws: the code page its character
// set is drawn through.
std::optional<CodePageCharacters> charactersOfRequest(const FontRequest& request);

// The characters of code page N.
std::optional<CodePageCharacters> charactersOfCodePage(std::uint32_t codePage);

// Why this build of the command line cannot write folder fonts and pk3
// archives, or nothing when it can.
std::optional<std::string> folderFontsUnavailable();

}  // namespace morvane
