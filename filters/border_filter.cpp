#include "filters/border_filter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace morvane {
namespace {

// The pixel p moved by floor(sum + 0.5): below 80 saturates, above 111
// erases; a NaN sum (a "nan" weight, or inf and -inf together) keeps it.
std::uint8_t shiftedShade(std::uint8_t p, float sum) {
    if (std::isnan(sum)) {
        return p;
    }
    // Beyond +-256 every shade saturates or erases alike, and the shift fits
    // an int; in double, sum + 0.5 is exact.
    const float clamped = sum < -256.0f ? -256.0f : sum > 256.0f ? 256.0f : sum;
    const int q = p - static_cast<int>(std::floor(static_cast<double>(clamped) + 0.5));
    return q < 80 ? 80 : q > 111 ? 0 : static_cast<std::uint8_t>(q);
}

}  // namespace

BorderFilter::BorderFilter() : Filter("Border") {}

std::string BorderFilter::parametersText() const {
    // General notation, six significant digits, as a default "C" stream
    // writes a float; to_chars keeps the exponent at two digits under every
    // C runtime.
    std::string text;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (r == 2 && c == 2) {
                continue;
            }
            char buffer[32];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(kernel[r][c]),
                                              std::chars_format::general, 6);
            text.append(buffer, result.ptr);
            text.push_back(' ');
        }
    }
    return text;
}

void BorderFilter::apply(Glyph& glyph) const {
    // Only the held part: every pixel around it is 0, which stays 0 and is
    // open as the frame below is.
    const Rect part = glyph.heldPart();
    if (!heldPartValid(glyph) || part.left >= part.right || part.top >= part.bottom) {
        return;
    }
    const auto height = static_cast<std::size_t>(part.bottom - part.top);
    const auto width = static_cast<std::size_t>(part.right - part.left);
    // Neighbours are read from a copy, so no result depends on another; its
    // frame of two zero rows and columns makes outside the glyph open. The
    // copy holds floats, as the sums do, so that a row's tests and additions
    // go in vectors.
    const std::size_t stride = width + 4;
    std::vector<float> copy((height + 4) * stride, 0.0f);
    for (std::size_t y = 0; y < height; ++y) {
        std::copy_n(&glyph.pixels[y * width], width, &copy[(y + 2) * stride + 2]);
    }
    // A row's sums, one weight at a time over the whole row: each pixel
    // still adds its weights in the rule's order, rounded to float after each.
    std::vector<float> sums(width);
    for (std::size_t y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (std::size_t r = 0; r < 5; ++r) {
            for (std::size_t c = 0; c < 5; ++c) {
                if (r == 2 && c == 2) {
                    continue;
                }
                const float weight = kernel[r][c];
                const float* neighbours = &copy[(y + r) * stride + c];
                for (std::size_t x = 0; x < width; ++x) {
                    sums[x] += neighbours[x] == 0.0f ? weight : 0.0f;
                }
            }
        }
        std::uint8_t* row = &glyph.pixels[y * width];
        for (std::size_t x = 0; x < width; ++x) {
            row[x] = row[x] == 0 ? 0 : shiftedShade(row[x], sums[x]);
        }
    }
}

}  // namespace morvane
