#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane {

// An installed font family as the font services list it.
struct InstalledFamily {
    std::string family;               // UTF-8
    std::vector<std::string> styles;  // "Bold", "Oblique", ... in the order listed
    std::uint32_t codePageRange = 0;  // the code pages its faces claim, GDI's fsCsb[0] bits, all faces together
};

// The installed scalable families, sorted by name; with a character set other
// than DEFAULT_CHARSET only those whose faces claim its code page, the
// families that a font of that set can be made from. fontconfig natively,
// EnumFontFamiliesExW on Windows.
std::vector<InstalledFamily> installedFamilies(std::uint32_t charset);

}  // namespace morvane
