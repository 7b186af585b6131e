/*
 * Encodes palette indices as a PNG file in memory with libpng. encodePalettePng checks the input,
 * converts the palette and creates the libpng structs; writeRows then sends the header chunks and
 * the rows through libpng, which hands its output to appendToVector. A libpng error while writing
 * jumps back into writeRows, which returns false, so the structs are freed at one place for
 * success and failure alike.
 */
#include <png.h>

#include <csetjmp>
#include <new>

#include "platform/png/palette_png.h"

namespace morvane {
namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");  // an exception must not unwind through libpng's C frames
    }
}

// Appended bytes need no flushing, but a null flush function would make libpng use its own, which
// treats the io pointer as a FILE.
void flushNothing(png_structp) {}

// libpng reports errors by longjmp: everything with a destructor lives in the
// caller, and this function holds plain pointers only.
bool writeRows(png_structp png, png_infop info, int width, int height, const std::uint8_t* indices,
               const png_color* colours, int colourCount) {
    // setjmp gives 0 on the direct call and a nonzero value when an error in one of the calls
    // below jumps back here.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, colourCount);
    png_byte transparent = 0;
    png_set_tRNS(png, info, &transparent, 1, nullptr);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // An index is one byte, so with width 5 row 2 starts at index 10.
        png_write_row(png, indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    }
    png_write_end(png, info);
    return true;
}

bool fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePalettePng(int width, int height,
                                                          const std::vector<std::uint8_t>& indices,
                                                          const std::vector<std::uint8_t>& palette,
                                                          std::string* error) {
    if (const auto problem = palettePictureProblem(width, height, indices, palette)) {
        fail(error, *problem);
        return std::nullopt;
    }
    const std::size_t entries = palette.size() / 3;
    std::vector<png_color> colours(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        colours[i] = png_color{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    }
    std::vector<std::uint8_t> bytes;
    // Without handlers libpng uses its own, which print the message and jump; the caller therefore
    // gets only the fixed text below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    bool written = false;
    if (info != nullptr) {
        png_set_write_fn(png, &bytes, appendToVector, flushNothing);
        written = writeRows(png, info, width, height, indices.data(), colours.data(), static_cast<int>(entries));
    }
    // This accepts null pointers, so it also serves when either create call failed.
    png_destroy_write_struct(&png, &info);
    if (!written) {
        fail(error, "cannot encode a PNG picture (libpng failed)");
        return std::nullopt;
    }
    return bytes;
}

}  // namespace morvane
