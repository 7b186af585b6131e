/*
 * Reads a PNG with libpng and hands back its raw parts, so a test can see how the file was stored
 * and not just how it looks. readPalettePng opens the file and decode fills the result while a
 * callback notes a grAb chunk. No transforms are set, so the rows arrive as stored.
 */
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "palette_png_reading.h"

namespace morvane::testing {
namespace {

struct GrabSeen {
    bool seen = false;
};

int noteUnknownChunk(png_structp png, png_unknown_chunkp chunk) {
    if (std::memcmp(chunk->name, "grAb", 4) == 0) {
        static_cast<GrabSeen*>(png_get_user_chunk_ptr(png))->seen = true;
    }
    // A positive result tells libpng that the chunk has been dealt with; a negative one would be
    // an error.
    return 1;
}

bool decode(std::FILE* file, PalettePng& out, GrabSeen& grab) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    // libpng errors jump back to here, and the clean-up then serves both cases. png and info must
    // not change after this point, or their values would be unreliable after the jump. Parts
    // already read stay in out.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    // Has to be set before png_read_info, which already reads the chunks ahead of the pixels.
    png_set_read_user_chunk_fn(png, &grab, noteUnknownChunk);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.colourType = png_get_color_type(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    png_colorp colours = nullptr;
    int colourCount = 0;
    // The array belongs to info, so it is copied before the structs are destroyed.
    if (png_get_PLTE(png, info, &colours, &colourCount) != 0) {
        for (int i = 0; i < colourCount; ++i) {
            out.palette.insert(out.palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
        }
    }
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0) {
        out.transparency.assign(alpha, alpha + alphaCount);
    }
    // For 8-bit indices this equals the width; smaller depths would come packed, several to a
    // byte.
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    out.indices.resize(rowBytes * out.height);
    for (std::uint32_t y = 0; y < out.height; ++y) {
        png_read_row(png, out.indices.data() + y * rowBytes, nullptr);
    }
    // Reads the chunks after the pixels, so a grAb there is noted too.
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

PalettePng readPalettePng(const std::string& fileName) {
    PalettePng out;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        return out;
    }
    GrabSeen grab;
    out.decoded = decode(file, out, grab);
    out.hasOffsets = grab.seen;
    std::fclose(file);
    return out;
}

}  // namespace morvane::testing
