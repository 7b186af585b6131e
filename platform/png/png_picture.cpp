/*
 * Checks that a picture can be written as a PNG and brings both kinds of canvas into one form
 * before encoding. Each canvas overload builds a PngPicture and passes it to the encodePng that
 * takes one, which runs pngPictureProblem first and then hands the whole picture to
 * encodePngInBands as a single band. Problems travel as text: an empty optional means none was
 * found, and encodePng copies the text to error only when the caller gave a place for it.
 */
#include <algorithm>

#include "platform/png/png_encoder.h"

namespace morvane {

std::string pngTooLarge(std::int64_t width, std::int64_t height) {
    return "a " + std::to_string(width) + " x " + std::to_string(height) + " picture is larger than a PNG file holds here (" +
           std::to_string(kMaxPngSide) + " pixels a side)";
}

std::optional<std::string> pngPictureProblem(const PngPicture& picture) {
    const std::size_t entries = picture.palette.size() / 3;
    const std::size_t bytesPerPixel = picture.palette.empty() ? 3 : 1;
    // A pixel takes 3 bytes without a palette and 1 with one, so a 4 x 2 picture needs 24 bytes or
    // 8. The signs are tested before the casts, since a negative side would turn into a huge
    // unsigned one.
    const bool sized = picture.width > 0 && picture.height > 0 &&
                       picture.pixels.size() == static_cast<std::size_t>(picture.width) *
                                                    static_cast<std::size_t>(picture.height) * bytesPerPixel;
    const bool paletteWhole = picture.palette.size() % 3 == 0 && entries <= 256 && picture.alphas.size() <= entries;
    if (picture.width > kMaxPngSide || picture.height > kMaxPngSide) {
        return pngTooLarge(picture.width, picture.height);
    }
    if (!sized || !paletteWhole || (picture.palette.empty() && !picture.alphas.empty())) {
        return "cannot encode a " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
               " PNG picture from " + std::to_string(picture.pixels.size()) + " bytes of pixels, " +
               std::to_string(entries) + " colours and " + std::to_string(picture.alphas.size()) + " alphas";
    }
    // The size check above has ruled out an empty pixel span, so max_element has an element to
    // return. With 4 entries the highest index that passes is 3.
    if (!picture.palette.empty()) {
        const std::uint8_t highest = *std::max_element(picture.pixels.begin(), picture.pixels.end());
        if (highest >= entries) {
            return "cannot encode a PNG picture: a pixel names colour " + std::to_string(highest) +
                   " of a palette of " + std::to_string(entries);
        }
    }
    return std::nullopt;
}

// Holds a band to the rules of a whole picture: the copy keeps the width, palette and alphas and
// takes only its height and pixels from the band.
std::optional<std::string> pngBandProblem(const PngPicture& picture, std::int32_t rows,
                                          std::span<const std::uint8_t> pixels) {
    PngPicture band = picture;
    band.height = rows;
    band.pixels = pixels;
    return pngPictureProblem(band);
}

// The whole picture as one band, once it is known to be one PNG holds.
std::optional<std::vector<std::uint8_t>> encodePng(const PngPicture& picture, std::string* error) {
    if (const auto problem = pngPictureProblem(picture)) {
        if (error != nullptr) {
            *error = *problem;
        }
        return std::nullopt;
    }
    return encodePngInBands(picture, picture.height,
                            [&picture](std::int32_t, std::int32_t) { return picture.pixels; }, error);
}

std::optional<std::vector<std::uint8_t>> encodePng(const ImageCanvas& canvas, std::string* error) {
    return encodePng(PngPicture{canvas.width(), canvas.height(), canvas.rgb(), {}, {}, PngCompression::Runs}, error);
}

std::optional<std::vector<std::uint8_t>> encodePng(const PaletteCanvas& canvas, std::string* error) {
    if (canvas.overflowed()) {
        if (error != nullptr) {
            *error = "cannot encode the PNG image: more colours than a palette holds";
        }
        return std::nullopt;
    }
    std::vector<std::uint8_t> palette;
    palette.reserve(canvas.colours().size() * 3);
    // The lowest byte of a colour goes first, so 0x00332211 becomes the bytes 0x11, 0x22, 0x33: a
    // ColorRef keeps red at the bottom.
    for (const ColorRef colour : canvas.colours()) {
        palette.insert(palette.end(), {static_cast<std::uint8_t>(colour & 0xFF),
                                       static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                                       static_cast<std::uint8_t>((colour >> 16) & 0xFF)});
    }
    return encodePng(
        PngPicture{canvas.width(), canvas.height(), canvas.indices(), palette, {}, PngCompression::Runs}, error);
}

}  // namespace morvane
