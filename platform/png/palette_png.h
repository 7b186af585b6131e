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

// Why these pixels and colours make no palette picture, or nothing when
// they do: a size of 0, a pixel count that is not width * height, a palette
// of no entry, more than 256 or a part of one.
inline std::optional<std::string> palettePictureProblem(int width, int height,
                                                        const std::vector<std::uint8_t>& indices,
                                                        const std::vector<std::uint8_t>& palette) {
    const std::size_t entries = palette.size() / 3;
    if (width > 0 && height > 0 &&
        indices.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) && entries != 0 &&
        entries <= 256 && palette.size() % 3 == 0) {
        return std::nullopt;
    }
    return "cannot encode a " + std::to_string(width) + " x " + std::to_string(height) + " PNG picture from " +
           std::to_string(indices.size()) + " pixels and " + std::to_string(entries) + " colours";
}

}  // namespace morvane
