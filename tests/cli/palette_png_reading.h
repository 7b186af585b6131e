#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::testing {

// A PNG file as its chunks say, decoded with libpng without transforms.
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

// The names of an archive's entries in their order, read with libzip.
std::vector<std::string> zipEntryNames(const std::string& fileName);
// One entry's bytes; empty when it is not there.
std::vector<std::uint8_t> zipEntryBytes(const std::string& fileName, const std::string& entry);

}  // namespace morvane::testing
