#pragma once

#include <cstdint>
#include <optional>

#include "glyphs/code_page_characters.h"

namespace morvane {

// The code page the command line reads text and font bytes in unless told
// otherwise, as build's --codepage does.
inline constexpr std::uint32_t kDefaultCodePage = 1252;

// The characters of code page N as this platform converts its bytes (iconv
// natively, the system on Windows), named for the user ("code page 1251").
// Nothing when the code page is not known here.
std::optional<CodePageCharacters> charactersOfCodePage(std::uint32_t codePage);

}  // namespace morvane
