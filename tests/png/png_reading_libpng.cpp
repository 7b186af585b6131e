/*
 * Decodes a PNG file to packed 8-bit RGB with libpng's simplified API; the format is set before
 * the buffer is sized from it, and a failed step returns the empty image.
 */
#include <png.h>

#include "png_reading.h"

namespace morvane::testing {

RgbImage readPng(const std::string& fileName) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    RgbImage image;
    if (png_image_begin_read_from_file(&png, fileName.c_str()) == 0) {
        return image;
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) {
        return image;
    }
    image.width = png.width;
    image.height = png.height;
    image.rgb = std::move(rgb);
    return image;
}

}  // namespace morvane::testing
