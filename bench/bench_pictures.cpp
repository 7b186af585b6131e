/*
 * Computes the benchmarks' input from fixed formulas, so repeated runs measure the same bytes.
 * Pictures are sampled point by point against circle or ellipse tests, and rows follow from the
 * position alone. Results are returned by value, except that setBusyKernel writes into its
 * caller's filter; borderAndThreshold does this before the chain takes ownership.
 */
#include "bench/bench_pictures.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "filters/border_filter.h"
#include "filters/threshold_filter.h"

namespace morvane::bench {
namespace {

bool insideCircle(double x, double y, double cx, double cy, double radius) {
    const double dx = x - cx;
    const double dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

Glyph dialogPicture() {
    Glyph glyph;
    glyph.height = 200;
    glyph.width = 200;
    glyph.pixels.assign(200 * 200, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const bool disc = insideCircle(px, py, 100, 100, 75);
            // Along the middle the holes cover x from 38 to 98 and from 101 to 161, which leaves a
            // bar three pixels wide between them.
            const bool hole = insideCircle(px, py, 68, 100, 30) || insideCircle(px, py, 131, 100, 30);
            if (disc && !hole) {
                glyph.pixels[static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)] = 83;
            }
        }
    }
    return glyph;
}

Glyph ringGlyph() {
    Glyph glyph;
    glyph.height = 24;
    glyph.width = 20;
    glyph.character = U'O';
    glyph.byte = 'O';
    glyph.pixels.assign(24 * 20, 0);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Coverage of an elliptic ring 4 pixels thick, sampled 4 x 4.
            int covered = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Sample centres lie at 1/8, 3/8, 5/8 and 7/8 of a pixel; dividing by the
                    // half-axes 8.5 and 10.5 makes r exactly 1 on the outer ellipse.
                    const double px = (x + (sx + 0.5) / 4 - 10) / 8.5;
                    const double py = (y + (sy + 0.5) / 4 - 12.5) / 10.5;
                    const double r = std::sqrt(px * px + py * py);
                    covered += (r <= 1.0 && r >= 0.55) ? 1 : 0;
                }
            }
            if (covered > 0) {
                // All 16 samples covered give 224, and a single one gives 14; pixels with none
                // keep index 0.
                const int luminance = std::min(224, covered * 224 / 16);
                glyph.pixels[static_cast<std::size_t>(y) * 20 + static_cast<std::size_t>(x)] =
                    shadeToIndex(static_cast<std::uint8_t>(luminance));
            }
        }
    }
    return glyph;
}

std::vector<std::uint8_t> alternatingRow(std::size_t n) {
    std::vector<std::uint8_t> row(n);
    for (std::size_t i = 0; i < n; ++i) {
        row[i] = (i % 2 == 0) ? 0 : 80;
    }
    return row;
}

std::vector<std::uint8_t> uniformRow(std::size_t n) { return std::vector<std::uint8_t>(n, 83); }

std::vector<std::uint8_t> pairsRow(std::size_t n) {
    std::vector<std::uint8_t> row(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Gives 80 80 81 81 up to 111 111, then starts again at byte 64; neighbouring pairs
        // differ, so no run is longer than two.
        row[i] = static_cast<std::uint8_t>(80 + (i / 2) % 32);
    }
    return row;
}

void setBusyKernel(BorderFilter& filter) {
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            const int distance = std::abs(r - 2) + std::abs(c - 2);
            // Weights fall from -4 beside the centre to -1 in the corners, at distance 4. The
            // centre is set apart because its distance of 0 would be the divisor.
            filter.kernel[r][c] = (r == 2 && c == 2) ? 0.0f : -4.0f / static_cast<float>(distance);
        }
    }
}

FilterChain borderAndThreshold() {
    FilterChain chain;
    auto border = std::make_unique<BorderFilter>();
    setBusyKernel(*border);
    chain.filters.push_back(std::move(border));
    chain.filters.push_back(std::make_unique<ThresholdFilter>());
    return chain;
}

std::string allCodes() {
    std::string codes;
    for (int c = 1; c <= 255; ++c) {
        codes.push_back(static_cast<char>(c));
    }
    return codes;
}

}  // namespace morvane::bench
