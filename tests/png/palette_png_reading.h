#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::testing {

// A PNG file as its chunks say, its pixels decoded without transforms (with
// libpng, or on Windows with the Windows Imaging Component).
struct PalettePng {
    bool decoded = false;
    int colourType = -1;
    int bitDepth = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> palette;       // PLTE, 3 bytes an entry
    std::vector<std::uint8_t> transparency;  // tRNS
    bool hasOffsets = false;                 // a grAb chunk
    std::vector<std::uint8_t> indices;       // width * height, row-major
};

PalettePng readPalettePng(const std::string& fileName);

}  // namespace morvane::testing
