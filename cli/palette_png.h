#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

// An 8-bit palette PNG (colour type 3): PLTE the palette (3 bytes an entry,
// 1..256 entries), tRNS one 0 byte so entry 0 is transparent, no other
// chunk. Nothing, with the reason in error, where it cannot be made.
std::optional<std::vector<std::uint8_t>> encodePalettePng(int width, int height,
                                                          const std::vector<std::uint8_t>& indices,
                                                          const std::vector<std::uint8_t>& palette,
                                                          std::string* error);

}  // namespace morvane
