/*
 * Turns RGB and palette canvases into PNG files in memory with libpng. Each encodePng overload
 * turns down a canvas that cannot be written, then hands the canvas's own pixel rows to writePng
 * with the matching colour type and stride, so no pixels are copied beforehand. writePng collects
 * the file in PngOutput, and encoded makes the result or the error text from it.
 */
#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include "platform/png/png_image.h"

namespace morvane {
namespace {

struct PngOutput {
    std::vector<std::uint8_t> bytes;
    const char* error = nullptr;
};

void appendBytes(png_structp png, png_bytep data, std::size_t length) {
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    output->bytes.insert(output->bytes.end(), data, data + length);
}

// Nothing is pending once bytes are in the vector. The function is still needed, because for a
// null one libpng would flush the io pointer as a FILE.
void flushNothing(png_structp) {}

void keepError(png_structp png, png_const_charp message) {
    static_cast<PngOutput*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// Given instead of null so that libpng does not print warnings of its own.
void ignoreWarning(png_structp, png_const_charp) {}

// The rows, unfiltered, compressed by zlib's run-length strategy: a preview
// is long runs of a few colours, which that finds without zlib's search for
// earlier matches, at a small part of the default's time for a file little
// larger (bench/README.md gives both). libpng reports errors by a long jump,
// so nothing here has a destructor to skip: the caller owns the output.
bool writePng(PngOutput& output, std::uint32_t width, std::uint32_t height, int colourType,
              const std::vector<png_color>& palette, const std::uint8_t* rows, std::size_t stride) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, keepError, ignoreWarning);
    if (png == nullptr) {
        output.error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Two failures meet here: no memory for info, and a later libpng error that jumps back with a
    // nonzero value. png and info do not change between the setjmp and such a jump, so they still
    // hold what must be freed, and the destroy call accepts a null info. The fallback text covers
    // the first case, where keepError may not have run.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        if (output.error == nullptr) {
            output.error = "out of memory";
        }
        return false;
    }
    png_set_write_fn(png, &output, appendBytes, flushNothing);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // An empty palette means colour rows, which need no PLTE chunk. The palette has to be set
    // before png_write_info, which writes it.
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        png_set_check_for_invalid_index(png, 0);  // every index comes from the palette it is written with
    }
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y) {
        // The stride is in bytes: an RGB canvas 100 pixels wide has a stride of 300, so row 2
        // starts at byte 600.
        png_write_row(png, rows + y * stride);
    }
    // The null info means that no further chunks are added after the pixels.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// With written false, output.error must not be null, as it is appended to a string; writePng sets
// it before each false return. On success the bytes are moved out, which leaves output spent.
std::optional<std::vector<std::uint8_t>> encoded(PngOutput& output, bool written, std::string* error) {
    if (written) {
        return std::move(output.bytes);
    }
    if (error != nullptr) {
        *error = std::string("cannot encode the PNG image: ") + output.error;
    }
    return std::nullopt;
}

// PNG has no pictures of zero width or height, so an empty canvas is refused before libpng is set
// up.
bool encodable(std::int32_t width, std::int32_t height, std::string* error) {
    if (width > 0 && height > 0) {
        return true;
    }
    if (error != nullptr) {
        *error = "cannot encode the PNG image: it is empty";
    }
    return false;
}

}  // namespace

bool pngSupported() { return true; }

std::optional<std::vector<std::uint8_t>> encodePng(const ImageCanvas& canvas, std::string* error) {
    if (!encodable(canvas.width(), canvas.height(), error)) {
        return std::nullopt;
    }
    PngOutput output;
    // The empty braces are the missing palette, and an RGB row takes 3 bytes a pixel.
    const bool written = writePng(output, static_cast<std::uint32_t>(canvas.width()),
                                  static_cast<std::uint32_t>(canvas.height()), PNG_COLOR_TYPE_RGB, {},
                                  canvas.rgb().data(), static_cast<std::size_t>(canvas.width()) * 3);
    return encoded(output, written, error);
}

std::optional<std::vector<std::uint8_t>> encodePng(const PaletteCanvas& canvas, std::string* error) {
    if (!encodable(canvas.width(), canvas.height(), error)) {
        return std::nullopt;
    }
    // An empty colour list is refused with the same message, as a palette PNG needs at least one
    // entry.
    if (canvas.overflowed() || canvas.colours().empty()) {
        if (error != nullptr) {
            *error = "cannot encode the PNG image: more colours than a palette holds";
        }
        return std::nullopt;
    }
    std::vector<png_color> palette;
    for (const ColorRef colour : canvas.colours()) {
        // Red sits in the lowest byte of a ColorRef: 0x00332211 gives red 0x11, green 0x22 and
        // blue 0x33. The order of the colours is kept, since the pixel indices refer to it.
        palette.push_back({static_cast<png_byte>(colour & 0xFF), static_cast<png_byte>((colour >> 8) & 0xFF),
                           static_cast<png_byte>((colour >> 16) & 0xFF)});
    }
    PngOutput output;
    const bool written = writePng(output, static_cast<std::uint32_t>(canvas.width()),
                                  static_cast<std::uint32_t>(canvas.height()), PNG_COLOR_TYPE_PALETTE, palette,
                                  canvas.indices().data(), static_cast<std::size_t>(canvas.width()));
    return encoded(output, written, error);
}

}  // namespace morvane
