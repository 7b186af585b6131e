#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/code_page_characters.h"

namespace morvane {

// The characters of code page N, named for the user ("code page 1251").
// Nothing when the code page is not known here.
std::optional<CodePageCharacters> charactersOfCodePage(std::uint32_t codePage);

// Why this build of the command line cannot write folder fonts and pk3
// archives, or nothing when it can.
std::optional<std::string> folderFontsUnavailable();

}  // namespace morvane
