#include "filters/border_filter.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace morvane {
namespace {

// The pixel's new byte from its own byte p and the rounded sum of the weights
// of its open neighbours. Worked in double, where p - s is exact for every
// 32-bit s and still ordered beyond it: a sum too large for 32 bits (or an
// infinite one) saturates to 80 or erases instead of overflowing. A NaN sum
// (a "nan" weight, or inf and -inf together) leaves the pixel as it was.
std::uint8_t shiftedShade(std::uint8_t p, float sum) {
    if (std::isnan(sum)) {
        return p;
    }
    const double q = static_cast<double>(p) - std::floor(static_cast<double>(sum) + 0.5);
    if (q < 80) {
        return 80;
    }
    if (q > 111) {
        return 0;
    }
    return static_cast<std::uint8_t>(q);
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
    if (glyph.height <= 0 || glyph.width <= 0) {
        return;
    }
    const std::int32_t height = glyph.height;
    const std::int32_t width = glyph.width;
    // Neighbours are read from the copy, so no result depends on another.
    const std::vector<std::uint8_t> copy = glyph.pixels;
    auto open = [&](std::int32_t y, std::int32_t x) {
        return x < 0 || x >= width || y >= height || y < 0 ||
               copy[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] == 0;
    };
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            const std::uint8_t p = copy[at];
            if (p == 0) {
                continue;
            }
            // Single precision, rounded after every addition, in this order.
            float sum = 0.0f;
            for (std::int32_t dy = -2; dy <= 2; ++dy) {
                for (std::int32_t dx = -2; dx <= 2; ++dx) {
                    if ((dy != 0 || dx != 0) && open(y + dy, x + dx)) {
                        sum += kernel[dy + 2][dx + 2];
                    }
                }
            }
            glyph.pixels[at] = shiftedShade(p, sum);
        }
    }
}

}  // namespace morvane
