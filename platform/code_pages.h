#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "glyphs/code_page_characters.h"

namespace morvane {

// The code page the command line reads text and font bytes in unless told
// otherwise, as build's --codepage does.
inline constexpr std::uint32_t kDefaultCodePage = 1252;

// The characters of code page N as this platform converts its bytes (iconv
// natively, the system on Windows), named for the user ("code page 1251").
// Nothing when the code page is not known here.
std::optional<CodePageCharacters> charactersOfCodePage(std::uint32_t codePage);

// Every code page number charactersOfCodePage knows here, ascending.
std::vector<std::uint32_t> knownCodePages();

// The code page a font of the character set draws its bytes through here
// (DEFAULT_CHARSET, OEM_CHARSET and MAC_CHARSET the ANSI one, which is
// ansiCodePage natively and the system's own on Windows); 0 for the symbol
// code page.
std::uint32_t codePageOfCharset(std::uint32_t charset, std::uint32_t ansiCodePage);

}  // namespace morvane
