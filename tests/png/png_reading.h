#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::testing {

// A decoded PNG file, 8-bit RGB; empty when it does not decode.
struct RgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;

    // 0xRRGGBB
    std::uint32_t at(std::uint32_t x, std::uint32_t y) const {
        const std::size_t i = (std::size_t{y} * width + x) * 3;
        return std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
    }
};

// Through a decoder that is not the one that wrote the file where there is a
// choice: libpng natively, the Windows Imaging Component on Windows.
RgbImage readPng(const std::string& fileName);

}  // namespace morvane::testing
