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

}  // namespace morvane
