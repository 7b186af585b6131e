/*
 * Writes palette or RGB pictures as PNG files in memory with libpng, asking for the pixels a band
 * at a time. encodePngInBands converts the palette, creates the libpng structs and calls writePng,
 * which writes the header chunks and pulls the bands from the callback in order from the top.
 * libpng's output collects in PngOutput through appendBytes. writePng returns false both after a
 * long jump and for a bad band, so the structs are freed at one place.
 */
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>

#include "platform/png/png_encoder.h"

namespace morvane {
namespace {

// libpng reaches this object through two pointers, the io pointer in appendBytes and the error
// pointer in keepError, so it must outlive the png struct.
struct PngOutput {
    std::vector<std::uint8_t> bytes;
    char error[160] = "";  // libpng's message may live in a frame the long jump leaves
};

void appendBytes(png_structp png, png_bytep data, std::size_t length) {
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        output->bytes.insert(output->bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    // An exception must not unwind through libpng's C frames, nor a long jump
    // leave a handler (the exception would never be finished).
    if (!stored) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

// libpng does not allow an error handler to return, so this one jumps to the setjmp in writePng. A
// message of more than 159 characters is cut to fit.
void keepError(png_structp png, png_const_charp message) {
    auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
    std::snprintf(output->error, sizeof output->error, "%s", message);
    png_longjmp(png, 1);
}

// A null handler would make libpng print its warnings itself.
void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump, so nothing here has a destructor to
// skip: the caller owns the output, the colours and the rows, which come a
// band at a time.
bool writePng(png_structp png, png_infop info, const PngPicture& picture, const png_color* colours, int colourCount,
              std::int32_t bandRows, const PngRows& rows, PngOutput& output) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    const auto width = static_cast<png_uint_32>(picture.width);
    const auto height = static_cast<png_uint_32>(picture.height);
    // A palette of no entries is what marks an RGB picture; the same test chooses the stride
    // below.
    const int colourType = colourCount > 0 ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colourCount > 0) {
        png_set_PLTE(png, info, colours, colourCount);
        png_set_check_for_invalid_index(png, 0);  // the picture's indices were checked against the palette
    }
    if (!picture.alphas.empty()) {
        png_set_tRNS(png, info, picture.alphas.data(), static_cast<int>(picture.alphas.size()), nullptr);
    }
    // Unfiltered rows keep a run of equal indices as a run of equal bytes, which is what Z_RLE
    // looks for. Both settings must be made before the first row is written.
    if (picture.compression == PngCompression::Runs) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_strategy(png, Z_RLE);
    }
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * (colourCount > 0 ? 1 : 3);
    for (std::int32_t top = 0; top < picture.height; top += bandRows) {
        // The last band takes what is left: height 10 with bandRows 4 gives bands of 4, 4 and 2
        // rows.
        const std::int32_t count = std::min(bandRows, picture.height - top);
        // The span does not own its bytes, so the callback must keep them valid until the rows of
        // this band are written.
        const std::span<const std::uint8_t> band = rows(top, count);
        // The problem string is gone before the first png_write_row, so a long jump from there
        // skips no destructor.
        if (const auto problem = pngBandProblem(picture, count, band)) {
            std::snprintf(output.error, sizeof output.error, "%s", problem->c_str());
            return false;
        }
        for (std::int32_t y = 0; y < count; ++y) {
            png_write_row(png, band.data() + static_cast<std::size_t>(y) * stride);
        }
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePngInBands(const PngPicture& picture, std::int32_t bandRows,
                                                          const PngRows& rows, std::string* error) {
    // A bandRows of 0 or less would not move top towards the height in writePng's loop.
    if (bandRows <= 0 || picture.height <= 0) {
        if (error != nullptr) {
            *error = "cannot encode a PNG picture of no rows";
        }
        return std::nullopt;
    }
    std::vector<png_color> colours(picture.palette.size() / 3);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = png_color{picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]};
    }
    PngOutput output;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, keepError, ignoreWarning);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    bool written = false;
    if (info != nullptr) {
        png_set_write_fn(png, &output, appendBytes, flushNothing);
        written = writePng(png, info, picture, colours.data(), static_cast<int>(colours.size()), bandRows, rows, output);
    }
    png_destroy_write_struct(&png, &info);
    if (!written) {
        // The text is still empty when a create call returned null without reporting an error,
        // hence the fallback.
        if (error != nullptr) {
            *error = std::string("cannot encode the PNG picture: ") +
                     (output.error[0] != '\0' ? output.error : "out of memory");
        }
        return std::nullopt;
    }
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // file would be copied.
    return std::move(output.bytes);
}

}  // namespace morvane
