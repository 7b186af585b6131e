#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <functional>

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

void flushNothing(png_structp) {}

void keepError(png_structp png, png_const_charp message) {
    static_cast<PngOutput*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// The rows come a band at a time (rows [top, top + count) from band(top,
// count), stride bytes apart); nullptr stops the picture.
using RowBand = std::function<const std::uint8_t*(std::uint32_t top, std::uint32_t count)>;

// The rows, unfiltered, compressed by zlib's run-length strategy: a preview
// is long runs of a few colours, which that finds without zlib's search for
// earlier matches, at a small part of the default's time for a file little
// larger (bench/README.md gives both). libpng reports errors by a long jump,
// so nothing here has a destructor to skip: the caller owns the output.
bool writePng(PngOutput& output, std::uint32_t width, std::uint32_t height, int colourType,
              const std::vector<png_color>& palette, std::uint32_t bandRows, const RowBand& band, std::size_t stride) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, keepError, ignoreWarning);
    if (png == nullptr) {
        output.error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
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
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        png_set_check_for_invalid_index(png, 0);  // every index comes from the palette it is written with
    }
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (std::uint32_t top = 0; top < height; top += bandRows) {
        const std::uint32_t count = std::min(bandRows, height - top);
        const std::uint8_t* rows = band(top, count);
        if (rows == nullptr) {
            png_destroy_write_struct(&png, &info);
            output.error = "its rows could not be painted";
            return false;
        }
        for (std::uint32_t y = 0; y < count; ++y) {
            png_write_row(png, rows + y * stride);
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::optional<std::vector<std::uint8_t>> encoded(PngOutput& output, bool written, std::string* error) {
    if (written) {
        return std::move(output.bytes);
    }
    if (error != nullptr) {
        *error = std::string("cannot encode the PNG image: ") + output.error;
    }
    return std::nullopt;
}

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
    const auto height = static_cast<std::uint32_t>(canvas.height());
    const bool written = writePng(output, static_cast<std::uint32_t>(canvas.width()), height, PNG_COLOR_TYPE_RGB, {},
                                  height, [&canvas](std::uint32_t, std::uint32_t) { return canvas.rgb().data(); },
                                  static_cast<std::size_t>(canvas.width()) * 3);
    return encoded(output, written, error);
}

std::optional<std::vector<std::uint8_t>> encodePng(const PaletteCanvas& canvas, std::string* error) {
    return encodePngInBands(canvas.width(), canvas.height(), canvas.overflowed() ? std::vector<ColorRef>{} : canvas.colours(),
                            canvas.height(),
                            [&canvas](std::int32_t, std::int32_t) { return canvas.indices().data(); }, error);
}

std::optional<std::vector<std::uint8_t>> encodePngInBands(std::int32_t width, std::int32_t height,
                                                          const std::vector<ColorRef>& colours, std::int32_t bandRows,
                                                          const PaletteBand& band, std::string* error) {
    if (!encodable(width, height, error)) {
        return std::nullopt;
    }
    if (colours.empty() || colours.size() > 256 || bandRows <= 0) {
        if (error != nullptr) {
            *error = colours.size() > 256 || colours.empty()
                         ? "cannot encode the PNG image: more colours than a palette holds"
                         : "cannot encode the PNG image: no rows a band";
        }
        return std::nullopt;
    }
    std::vector<png_color> palette;
    for (const ColorRef colour : colours) {
        palette.push_back({static_cast<png_byte>(colour & 0xFF), static_cast<png_byte>((colour >> 8) & 0xFF),
                           static_cast<png_byte>((colour >> 16) & 0xFF)});
    }
    PngOutput output;
    const bool written = writePng(
        output, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), PNG_COLOR_TYPE_PALETTE, palette,
        static_cast<std::uint32_t>(bandRows),
        [&band](std::uint32_t top, std::uint32_t count) {
            return band(static_cast<std::int32_t>(top), static_cast<std::int32_t>(count));
        },
        static_cast<std::size_t>(width));
    return encoded(output, written, error);
}

}  // namespace morvane
