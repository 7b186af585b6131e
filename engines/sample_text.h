#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "glyphs/code_page_characters.h"

namespace morvane {

// Each character's one byte in the code page; nothing, with the first
// character it lacks named in error, when one has no byte of its own.
std::optional<std::vector<std::uint8_t>> codePageBytes(const std::vector<char32_t>& characters,
                                                       const CodePageCharacters& codePage, std::string* error);

}  // namespace morvane
