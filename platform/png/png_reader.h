#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace morvane {

// A PNG file's picture as the engines take it: every pixel red, green, blue,
// alpha; and where the file has a palette (colour type 3), each pixel's index
// and the palette with its alphas, so a picture drawn through a palette keeps it.
struct PngImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;     // 4 bytes a pixel, row-major
    std::vector<std::uint8_t> indices;  // colour type 3 only: one a pixel
    std::vector<std::uint8_t> palette;  // colour type 3 only: PLTE, 3 bytes an entry
    std::vector<std::uint8_t> alphas;   // colour type 3 only: tRNS, entries past it opaque
};

// The picture of a PNG file in memory: colour types 0, 2, 3, 4 and 6 at 8 bits
// (and 16, of which the high byte counts), grey and palette pictures also at
// 1, 2 and 4 bits; gAMA, sRGB, iCCP and other chunks are ignored, as the
// engines ignore them. A picture of more than maxPixels pixels is refused
// before anything is allocated. Nothing, with the reason in error, for a file
// that is no PNG, is damaged or interlaced.
std::optional<PngImage> readPng(std::span<const std::uint8_t> file, std::uint64_t maxPixels, std::string* error);

}  // namespace morvane
