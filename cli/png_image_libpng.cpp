#include <png.h>

#include "cli/png_image.h"

namespace morvane {

bool pngSupported() { return true; }

// One encode into a buffer of the largest size the image can take. FAST
// writes the rows unfiltered with a quick zlib level: a preview is long runs
// of a few colours, which that compresses nearly as well as the slow search
// does, in a small part of the time (bench/README.md gives both).
std::optional<std::vector<std::uint8_t>> encodePng(const ImageCanvas& canvas, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.width());
    image.height = static_cast<png_uint_32>(canvas.height());
    image.format = PNG_FORMAT_RGB;
    image.flags = PNG_IMAGE_FLAG_FAST;
    const png_int_32 rowStride = canvas.width() * 3;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, canvas.rgb().data(), rowStride, nullptr) != 0) {
        bytes.resize(size);
        return bytes;
    }
    if (error != nullptr) {
        *error = std::string("cannot encode the PNG image: ") + image.message;
    }
    png_image_free(&image);
    return std::nullopt;
}

}  // namespace morvane
