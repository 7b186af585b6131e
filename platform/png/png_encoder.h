#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "preview/glyph_preview.h"
#include "preview/palette_canvas.h"

namespace morvane {

// How hard zlib works. Runs suits previews and samples: long runs of a few
// colours, found without zlib's search for earlier matches, at a small part
// of the default's time for a file little larger (bench/README.md gives both).
// The Windows Imaging Component makes its own choice.
enum class PngCompression { Default, Runs };

// An 8-bit picture, row-major: with a palette (PLTE, 3 bytes an entry, 1..256
// entries) one index a pixel, without one 3 bytes (red, green, blue) a pixel.
// alphas, where given, is the tRNS chunk: one alpha for each of the first
// palette entries, the rest opaque.
struct PngPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::span<const std::uint8_t> pixels;
    std::span<const std::uint8_t> palette;
    std::span<const std::uint8_t> alphas;
    PngCompression compression = PngCompression::Default;
};

// The widest and tallest picture written: libpng's own limit unless its user
// limits are raised (the format's is 2^31 - 1); the Windows build keeps to
// it too, so both refuse the same pictures.
inline constexpr std::int64_t kMaxPngSide = 1000000;

// "a W x H picture is larger than a PNG file holds here (N pixels a side)".
std::string pngTooLarge(std::int64_t width, std::int64_t height);

// Why the picture cannot be written, or nothing when it can: no pixel, a
// pixel count other than width * height, a side past kMaxPngSide, a palette of more than 256 entries
// or a part of one, an index past the palette, more alphas than entries.
std::optional<std::string> pngPictureProblem(const PngPicture& picture);

// The picture as a PNG file, in memory (libpng natively, the Windows Imaging
// Component on Windows). Nothing, with the reason in error, where it cannot
// be made.
std::optional<std::vector<std::uint8_t>> encodePng(const PngPicture& picture, std::string* error);

// The pixels of rows [top, top + rows) of a picture, laid out as its pixels
// are; empty when they cannot be had.
using PngRows = std::function<std::span<const std::uint8_t>(std::int32_t top, std::int32_t rows)>;
// The picture with its pixels asked for a band of bandRows rows at a time
// (the last band fewer; picture.pixels is not looked at), so that only a band
// is held: the file encodePng gives for the same pixels whole.
std::optional<std::vector<std::uint8_t>> encodePngInBands(const PngPicture& picture, std::int32_t bandRows,
                                                          const PngRows& rows, std::string* error);
// Why a band of rows cannot be written in the picture, or nothing.
std::optional<std::string> pngBandProblem(const PngPicture& picture, std::int32_t rows,
                                          std::span<const std::uint8_t> pixels);

// Whether this build can write PNG files at all.
inline bool pngSupported() { return true; }

// A canvas as an RGB picture, and as a palette picture (which must not have
// overflowed), written with run-length compression.
std::optional<std::vector<std::uint8_t>> encodePng(const ImageCanvas& canvas, std::string* error);
std::optional<std::vector<std::uint8_t>> encodePng(const PaletteCanvas& canvas, std::string* error);

}  // namespace morvane
