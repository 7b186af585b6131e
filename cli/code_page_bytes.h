#pragma once

#include <cstdint>
#include <optional>

#include "engines/engine_text.h"

namespace morvane {

// The code page the command line reads text and font bytes in unless told
// otherwise, as build's --codepage does.
inline constexpr std::uint32_t kDefaultCodePage = 1252;

// Nothing when the code page is not known here (to iconv natively, to the
// system on Windows).
std::optional<ByteCharacters> codePageCharacters(std::uint32_t codePage);

// The code page a build draws a character set's bytes through: its own, or
// for ANSI_CHARSET and DEFAULT_CHARSET ansiCodePage natively and the
// system's ANSI code page on Windows; 0 for SYMBOL_CHARSET, which has none.
std::uint32_t codePageOfCharset(std::uint32_t charset, std::uint32_t ansiCodePage);

}  // namespace morvane
