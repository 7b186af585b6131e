/*
 * Turns laid-out, coloured text blocks into one RGB image, stacked top to bottom. Each block's
 * characters are first measured into an extent in font pixels; the extents give the origins, and
 * origins and extents together give the total size. Drawing then fills the background and paints
 * each glyph pixel as a scale x scale square at its block's origin. Measuring and painting pick
 * glyphs through the same lookup and use the same line step, so a change to either must reach both
 * or pixels land outside the buffer.
 */
#include "engines/sample_image.h"

#include <algorithm>

#include "engines/folder_font_lookup.h"

namespace morvane {
namespace {

// The glyph a placed character draws: a FON2 font's by code, a folder font's by character.
const Glyph* drawnGlyph(const GlyphFont& font, const PlacedCharacter& placed) {
    // layOutText sets only the byte and layOutFolderText only the character; a line break has
    // neither and gives null.
    if (placed.glyph) {
        return glyphOfByte(font, *placed.glyph);
    }
    return placed.character ? glyphOfCharacter(font, *placed.character) : nullptr;
}

struct BlockExtent {
    std::int64_t left = 0;   // relative to the pen's start
    std::int64_t right = 0;
    std::int64_t height = 0;
};

// Line ends count as well as glyphs, since a trailing blank moves the pen without drawing and a
// glyph may be wider than its advance. Left starts at 0, so it only ever goes negative, when the
// pen has moved back past its start.
BlockExtent extentOf(const GlyphFont& font, const SampleBlock& block) {
    BlockExtent extent;
    for (std::int64_t end : block.layout.lineEnds) {
        extent.right = std::max(extent.right, end);
    }
    for (const PlacedCharacter& placed : block.layout.characters) {
        if (const Glyph* glyph = drawnGlyph(font, placed)) {
            extent.left = std::min(extent.left, placed.penX);
            extent.right = std::max(extent.right, placed.penX + glyph->width);
        }
    }
    // A folder font's glyph may stand taller than its FontHeight.
    std::int64_t tallest = font.height;
    for (const PlacedCharacter& placed : block.layout.characters) {
        if (const Glyph* glyph = drawnGlyph(font, placed)) {
            tallest = std::max<std::int64_t>(tallest, glyph->height);
        }
    }
    const auto lines = static_cast<std::int64_t>(block.layout.lineEnds.size());
    // The tallest glyph is counted on the last line, whichever line it is on, so no line is cut
    // off. Two lines with a step of 9 and a tallest glyph of 8 give 9 + 8 = 17.
    extent.height = (lines - 1) * lineStep(font, block.engine) + tallest;
    return extent;
}

// Takes unscaled coordinates and checks no bounds: the image must already be sized for them. At
// scale 3, x = 2 covers columns 6 to 8.
void fill(SampleImage& image, std::int64_t x, std::int64_t y, std::int32_t scale, const Rgb& color) {
    for (std::int64_t row = y * scale; row < (y + 1) * scale; ++row) {
        std::uint8_t* at = image.rgb.data() + (row * image.width + x * scale) * 3;
        for (std::int32_t i = 0; i < scale; ++i, at += 3) {
            at[0] = color.r;
            at[1] = color.g;
            at[2] = color.b;
        }
    }
}

void drawBlock(SampleImage& image, const GlyphFont& font, const SampleBlock& block, const SampleOrigin& origin,
               std::int32_t scale) {
    const std::int64_t step = lineStep(font, block.engine);
    for (const PlacedCharacter& placed : block.layout.characters) {
        const Glyph* glyph = drawnGlyph(font, placed);
        if (glyph == nullptr) {
            continue;
        }
        const std::vector<std::uint8_t> pixels = wholePixels(*glyph);
        const std::int64_t left = origin.x + placed.penX;
        const std::int64_t top = origin.y + placed.line * step;
        // Without pixels the glyph is skipped, as indexing an empty vector would be undefined.
        for (std::int64_t row = 0; row < glyph->height && !pixels.empty(); ++row) {
            for (std::int64_t column = 0; column < glyph->width; ++column) {
                const auto& color = block.colors[pixels[static_cast<std::size_t>(row * glyph->width + column)]];
                // A transparent pixel writes nothing, so the background or an earlier overlapping
                // glyph stays visible.
                if (color) {
                    fill(image, left + column, top + row, scale, *color);
                }
            }
        }
    }
}

}  // namespace

Rgb SampleImage::at(std::int32_t x, std::int32_t y) const {
    // Widened before multiplying, so the index is not computed in 32 bits. x and y must lie inside
    // the image.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::vector<SampleOrigin> sampleOrigins(const GlyphFont& font, const std::vector<SampleBlock>& blocks) {
    std::vector<BlockExtent> extents;
    std::int64_t left = 0;
    for (const SampleBlock& block : blocks) {
        extents.push_back(extentOf(font, block));
        // The furthest left reach of all blocks shifts every one alike, keeping their pen starts
        // aligned: a reach of -3 puts them all at x = 4 + 3 = 7.
        left = std::min(left, extents.back().left);
    }
    std::vector<SampleOrigin> origins;
    std::int64_t y = kSampleMargin;
    for (const BlockExtent& extent : extents) {
        origins.push_back({kSampleMargin - left, y});
        y += extent.height + kSampleMargin;
    }
    return origins;
}

SampleSize sampleSize(const GlyphFont& font, const std::vector<SampleBlock>& blocks, std::int32_t scale) {
    const std::vector<SampleOrigin> origins = sampleOrigins(font, blocks);
    // Height begins with the top margin and each block adds its own plus one below: a single block
    // 17 high gives 4 + 17 + 4 = 25.
    SampleSize size{0, kSampleMargin};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const BlockExtent extent = extentOf(font, blocks[i]);
        size.width = std::max(size.width, origins[i].x + extent.right + kSampleMargin);
        size.height += extent.height + kSampleMargin;
    }
    return {size.width * scale, size.height * scale};
}

std::optional<SampleImage> drawSample(const GlyphFont& font, const std::vector<SampleBlock>& blocks,
                                      std::int32_t scale, std::string* error) {
    const std::vector<SampleOrigin> origins = sampleOrigins(font, blocks);
    const SampleSize scaled = sampleSize(font, blocks, 1);
    const std::int64_t width = scaled.width;
    const std::int64_t height = scaled.height;
    const std::int64_t limit = static_cast<std::int64_t>(kMaxSampleBytes);
    // The order matters: once each side is at most 2^28, width * height stays within 2^56 and
    // cannot overflow.
    if (width > limit || height > limit || width * height > limit || width * height * scale * scale * 3 > limit) {
        if (error != nullptr) {
            *error = "the sample would be " + std::to_string(width * scale) + " x " + std::to_string(height * scale) +
                     " pixels, too large to draw";
        }
        return std::nullopt;
    }
    SampleImage image;
    image.width = static_cast<std::int32_t>(width * scale);
    image.height = static_cast<std::int32_t>(height * scale);
    image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    for (std::size_t i = 0; i < image.rgb.size(); i += 3) {
        image.rgb[i] = kSampleBackground.r;
        image.rgb[i + 1] = kSampleBackground.g;
        image.rgb[i + 2] = kSampleBackground.b;
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        drawBlock(image, font, blocks[i], origins[i], scale);
    }
    return image;
}

}  // namespace morvane
