#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/code_pages.h"
#include "engines/engine_text.h"

namespace morvane {

// The characters of UTF-8 text; nothing when it is not valid UTF-8 (overlong
// forms, surrogates and code points above U+10FFFF included).
std::optional<std::vector<char32_t>> utf8Characters(std::string_view text);

// Each character's one byte in the code page; nothing, with the first
// character it lacks named in error, when one has no byte of its own.
std::optional<std::vector<std::uint8_t>> codePageBytes(const std::vector<char32_t>& characters,
                                                       const ByteCharacters& codePage, std::uint32_t codePageNumber,
                                                       std::string* error);

}  // namespace morvane
