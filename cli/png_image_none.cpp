#include "cli/png_image.h"

namespace morvane {

// The Windows build writes no PNG files: it has no libpng, and WIC is not wired up.
bool pngSupported() { return false; }

std::optional<std::vector<std::uint8_t>> encodePng(const ImageCanvas&, std::string* error) {
    if (error != nullptr) {
        *error = "PNG output is not part of the Windows build";
    }
    return std::nullopt;
}

}  // namespace morvane
