#include "platform/freetype/glyph_raster.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <optional>
#include <vector>

namespace morvane {
namespace {

// Hinted outlines, as GDI's anti-aliased text uses; never embedded bitmaps.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;

// The widest and highest bilevel glyph drawn into a bitmap of its own, in
// pixels: a larger one would cost megabytes for each character.
constexpr FT_Pos kLargestOwnBitmap = 1024;

// Wine's slant for a synthetic italic: x += y / 4.
constexpr FT_Fixed kItalicShear = 0x10000 / 4;

// The glyph's box in whole pixels from its origin, y up; GDI draws nothing
// of the glyph outside it.
FT_BBox pixelBox(const FT_BBox& box) {
    return FT_BBox{box.xMin >> 6, box.yMin >> 6, (box.xMax + 63) >> 6, (box.yMax + 63) >> 6};
}

FT_BBox shearedBox(const FT_BBox& box) {
    FT_BBox sheared{box.xMin, box.yMin, box.xMax, box.yMax};
    const FT_Pos bottomShift = ::FT_MulFix(box.yMin, kItalicShear);
    const FT_Pos topShift = ::FT_MulFix(box.yMax, kItalicShear);
    sheared.xMin = box.xMin + std::min(bottomShift, topShift);
    sheared.xMax = box.xMax + std::max(bottomShift, topShift);
    return sheared;
}

// Loads the glyph's outline with GDI's synthetic styles applied; the answer is
// the box the drawn glyph is cut to.
std::optional<FT_BBox> loadOutline(FT_Face face, FT_UInt glyphIndex, const GlyphStyle& style, bool inSlot) {
    const FT_Int32 flags = style.monochrome ? kLoadFlags | FT_LOAD_TARGET_MONO : kLoadFlags;
    if ((!inSlot && ::FT_Load_Glyph(face, glyphIndex, flags) != 0) || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return std::nullopt;
    }
    FT_Outline& outline = face->glyph->outline;
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    FT_BBox box{metrics.horiBearingX, metrics.horiBearingY - metrics.height, metrics.horiBearingX + metrics.width,
                metrics.horiBearingY};
    if (style.syntheticBold) {
        // Wine's strength: a pixel at 24 pixels per em, in proportion elsewhere.
        const FT_Pos strength = static_cast<FT_Pos>((style.pixelsPerEm * 64 + 12) / 24);
        ::FT_Outline_Embolden(&outline, strength);
        ::FT_Outline_Get_CBox(&outline, &box);
    }
    if (style.syntheticItalic) {
        FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
        ::FT_Outline_Transform(&outline, &shear);
        box = shearedBox(box);
    }
    return pixelBox(box);
}

// GDI's anti-aliased text under Wine: coverage cut to 17 levels, levels 0 and
// 1 left out, the rest blended along this gamma ramp.
constexpr std::uint8_t kLevelRamp[17] = {0,    0x4d, 0x68, 0x7c, 0x8c, 0x9a, 0xa7, 0xb2, 0xbd,
                                         0xc7, 0xd0, 0xd9, 0xe1, 0xe9, 0xf0, 0xf8, 0xff};
constexpr std::uint32_t kFullLevel = 16;

constexpr std::uint8_t blendLevel(std::uint32_t under, std::uint32_t ink, std::uint32_t level) {
    if (level >= kFullLevel) {
        return static_cast<std::uint8_t>(ink);
    }
    if (under == ink) {
        return static_cast<std::uint8_t>(under);
    }
    if (under < ink) {
        const std::uint32_t darkest = kLevelRamp[level] * ink / 255;
        return static_cast<std::uint8_t>(ink - (ink - under) * (ink - darkest) / ink);
    }
    const std::uint32_t ramp = kLevelRamp[kFullLevel - level];
    const std::uint32_t lightest = ramp + (255 - ramp) * ink / 255;
    return static_cast<std::uint8_t>(ink + (under - ink) * (lightest - ink) / (255 - ink));
}

// Nearly all ink falls on the black cell, where a level blends to a grey of
// its own: those greys for every ink, made by the compiler.
using LevelGreys = std::array<std::uint8_t, kFullLevel + 1>;
constexpr std::array<LevelGreys, 256> kGreysOnBlack = [] {
    std::array<LevelGreys, 256> greys{};
    for (std::uint32_t ink = 0; ink < 256; ++ink) {
        for (std::uint32_t level = 0; level <= kFullLevel; ++level) {
            greys[ink][level] = blendLevel(0, ink, level);
        }
    }
    return greys;
}();

struct SpanTarget {
    GreyCanvas* canvas;
    std::uint32_t ink;
    // The canvas rows and columns the clip box leaves, the inked box's share.
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
    const LevelGreys* onBlack;
};

// Rows come bottom-up from the rasteriser; the clip box keeps them on the canvas.
void blendSpans(int y, int count, const FT_Span* spans, void* user) {
    auto* target = static_cast<SpanTarget*>(user);
    const std::int32_t row = target->canvas->height - 1 - y;
    if (row < target->top || row >= target->bottom) {
        return;
    }
    std::uint8_t* line = target->canvas->greys.data() + static_cast<std::ptrdiff_t>(row) * target->canvas->width;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t level = spans[i].coverage * (kFullLevel + 1) / 256;
        if (level <= 1) {
            continue;
        }
        const std::int32_t begin = std::max<std::int32_t>(spans[i].x, target->left);
        const std::int32_t end = std::min<std::int32_t>(spans[i].x + spans[i].len, target->right);
        if (level >= kFullLevel) {
            // Full coverage is the ink, whatever lies under it.
            if (begin < end) {
                std::fill(line + begin, line + end, static_cast<std::uint8_t>(target->ink));
            }
            continue;
        }
        const std::uint8_t onBlack = (*target->onBlack)[level];
        for (std::int32_t x = begin; x < end; ++x) {
            line[x] = line[x] == 0 ? onBlack : blendLevel(line[x], target->ink, level);
        }
    }
}

// Bilevel text, where the face's gasp table asks for no smoothing at this
// size. GDI under Wine draws the glyph into a bitmap of its own box, cut at
// the cell's top, and the rasteriser's dropout control sets pixels along that
// cut that a taller bitmap leaves clear (a tilde above the ascent); so the
// glyph is drawn the same way, then every set bit inside the clip box is ink.
// A box wider or higher than kLargestOwnBitmap is drawn into the canvas's own
// bit plane instead, cut only where the canvas ends.
void renderMonochrome(FT_Outline& outline, FT_Library library, const FT_BBox& box, const FT_BBox& clip,
                      std::uint8_t ink, GreyCanvas& canvas) {
    FT_BBox area{box.xMin, box.yMin, box.xMax, std::min(box.yMax, clip.yMax)};
    FT_Pos pitch = canvas.bitPitch();
    if (area.xMax - area.xMin <= kLargestOwnBitmap && area.yMax - area.yMin <= kLargestOwnBitmap) {
        pitch = (area.xMax - area.xMin + 7) / 8;
    } else {
        area = FT_BBox{0, 0, canvas.width, canvas.height};
    }
    // Either bitmap lives in the canvas's scratch, which keeps its room from glyph to glyph.
    canvas.bits.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(area.yMax - area.yMin), 0);
    std::uint8_t* bits = canvas.bits.data();
    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(area.yMax - area.yMin);
    bitmap.width = static_cast<unsigned>(area.xMax - area.xMin);
    bitmap.pitch = static_cast<int>(pitch);
    bitmap.buffer = bits;
    bitmap.num_grays = 2;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    ::FT_Outline_Translate(&outline, -area.xMin * 64, -area.yMin * 64);
    ::FT_Outline_Get_Bitmap(library, &outline, &bitmap);
    for (FT_Pos y = clip.yMin; y < clip.yMax; ++y) {
        // The bitmap's first row is its top one; the canvas's rows run down.
        const std::uint8_t* bitRow = bits + (area.yMax - 1 - y) * pitch;
        const std::int32_t row = canvas.height - 1 - static_cast<std::int32_t>(y);
        std::uint8_t* line = canvas.greys.data() + static_cast<std::ptrdiff_t>(row) * canvas.width;
        for (FT_Pos x = clip.xMin; x < clip.xMax; ++x) {
            const FT_Pos bit = x - area.xMin;
            if ((bitRow[bit >> 3] & (0x80 >> (bit & 7))) != 0) {
                line[x] = ink;
            }
        }
    }
    canvas.markInked(Rect{static_cast<std::int32_t>(clip.xMin), static_cast<std::int32_t>(canvas.height - clip.yMax),
                          static_cast<std::int32_t>(clip.xMax), static_cast<std::int32_t>(canvas.height - clip.yMin)});
}

}  // namespace

void GreyCanvas::fill(const Rect& rect, std::uint8_t grey) {
    std::int32_t left = std::max(rect.left, 0);
    std::int32_t top = std::max(rect.top, 0);
    std::int32_t right = std::min(rect.right, width);
    std::int32_t bottom = std::min(rect.bottom, height);
    if (grey != 0) {
        markInked(Rect{left, top, right, bottom});
    } else {
        // Outside the inked box the canvas is black already.
        if (left <= inked.left && top <= inked.top && right >= inked.right && bottom >= inked.bottom) {
            left = inked.left;
            top = inked.top;
            right = inked.right;
            bottom = inked.bottom;
            inked = Rect{0, 0, 0, 0};
        } else {
            left = std::max(left, inked.left);
            top = std::max(top, inked.top);
            right = std::min(right, inked.right);
            bottom = std::min(bottom, inked.bottom);
        }
    }
    for (std::int32_t y = top; y < bottom; ++y) {
        if (left < right) {
            const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * width;
            std::fill(greys.begin() + row + left, greys.begin() + row + right, grey);
        }
    }
}

void GreyCanvas::grow(std::int32_t newWidth, std::int32_t newHeight) {
    newWidth = std::max(newWidth, width);
    newHeight = std::max(newHeight, height);
    if (newWidth == width && newHeight == height) {
        return;
    }
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight), 0);
    for (std::int32_t y = 0; y < height; ++y) {
        std::copy_n(greys.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    grown.begin() + static_cast<std::ptrdiff_t>(y) * newWidth);
    }
    greys = std::move(grown);
    width = newWidth;
    height = newHeight;
}

bool drawsMeasuredLoad(const GlyphStyle& style) {
    return !style.monochrome;
}

std::int32_t glyphAdvance(FT_Face face, FT_UInt glyphIndex, const GlyphStyle& style, bool* loaded) {
    const bool ok = ::FT_Load_Glyph(face, glyphIndex, kLoadFlags) == 0;
    if (loaded != nullptr) {
        *loaded = ok;
    }
    if (!ok) {
        return 0;
    }
    FT_Pos advance = face->glyph->metrics.horiAdvance;
    // A monospaced face's full-width character advances two half widths, so
    // that it lines up with two half-width ones (freetype.c, get_advance_metric).
    if (style.halfWidth > 0 && (advance + 63) >> 6 == style.fullWidth) {
        advance = FT_Pos{2} * style.halfWidth * 64;
    }
    if (style.syntheticBold) {
        advance += 64;
    }
    return static_cast<std::int32_t>((advance + 63) >> 6);
}

void renderGlyph(FT_Face face, FT_UInt glyphIndex, const GlyphStyle& style, std::int32_t originX,
                 std::int32_t baselineY, std::int32_t cellTop, std::uint8_t ink, GreyCanvas& canvas,
                 bool inSlot) {
    const std::optional<FT_BBox> box = loadOutline(face, glyphIndex, style, inSlot && drawsMeasuredLoad(style));
    if (!box) {
        return;
    }
    // The rasteriser's y axis points up; the canvas's row 0 is its top.
    const FT_Pos shiftX = originX;
    const FT_Pos shiftY = canvas.height - static_cast<FT_Pos>(baselineY);
    FT_Outline& outline = face->glyph->outline;
    ::FT_Outline_Translate(&outline, shiftX * 64, shiftY * 64);
    const FT_BBox clip{std::max<FT_Pos>(box->xMin + shiftX, 0), std::max<FT_Pos>(box->yMin + shiftY, 0),
                       std::min<FT_Pos>(box->xMax + shiftX, canvas.width),
                       std::min<FT_Pos>({box->yMax + shiftY, canvas.height - FT_Pos{cellTop}, FT_Pos{canvas.height}})};
    if (clip.xMin >= clip.xMax || clip.yMin >= clip.yMax) {
        return;
    }
    if (style.monochrome) {
        const FT_BBox glyphBox{box->xMin + shiftX, box->yMin + shiftY, box->xMax + shiftX, box->yMax + shiftY};
        renderMonochrome(outline, face->glyph->library, glyphBox, clip, ink, canvas);
        return;
    }
    // Canvas rows run down, the rasteriser's rows up.
    SpanTarget target{&canvas,
                      ink,
                      static_cast<std::int32_t>(clip.xMin),
                      static_cast<std::int32_t>(canvas.height - clip.yMax),
                      static_cast<std::int32_t>(clip.xMax),
                      static_cast<std::int32_t>(canvas.height - clip.yMin),
                      &kGreysOnBlack[ink]};
    canvas.markInked(Rect{target.left, target.top, target.right, target.bottom});
    FT_Raster_Params params{};
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = blendSpans;
    params.user = &target;
    params.clip_box = clip;
    ::FT_Outline_Render(face->glyph->library, &outline, &params);
}

}  // namespace morvane
