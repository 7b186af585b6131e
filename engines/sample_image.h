#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engines/pixel_colors.h"
#include "engines/text_layout.h"

namespace morvane {

// One engine's drawing of a text: where the glyphs go and what colours their pixels show.
struct SampleBlock {
    Engine engine = Engine::gzdoom;
    TextLayout layout;
    PixelColors colors{};
};

struct SampleImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, row-major

    Rgb at(std::int32_t x, std::int32_t y) const;
};

inline constexpr Rgb kSampleBackground{24, 24, 40};
inline constexpr std::int32_t kSampleMargin = 4;  // font pixels around and between blocks
inline constexpr std::uint64_t kMaxSampleBytes = std::uint64_t{256} << 20;

// The blocks one under another on a dark background, every font pixel a
// scale x scale square. A block starts kSampleMargin pixels in from the left
// (further when glyphs reach left of the pen's start) and below the block
// above. Nothing, with the reason in error, when it would be too large.
std::optional<SampleImage> drawSample(const GlyphFont& font, const std::vector<SampleBlock>& blocks,
                                      std::int32_t scale, std::string* error);

// The size drawSample gives, in pixels every font pixel scale x scale,
// known before anything is drawn.
struct SampleSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};
SampleSize sampleSize(const GlyphFont& font, const std::vector<SampleBlock>& blocks, std::int32_t scale);

// Where the pen's start of a block's first line lands in an unscaled sample.
struct SampleOrigin {
    std::int64_t x = 0;
    std::int64_t y = 0;
};
std::vector<SampleOrigin> sampleOrigins(const GlyphFont& font, const std::vector<SampleBlock>& blocks);

}  // namespace morvane
