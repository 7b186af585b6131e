#include "glyphs/glyph.h"

#include <algorithm>
#include <array>

namespace morvane {
namespace {

// Both surfaces draw grey ink on black, so most pixels are greys: their
// luminance comes from a table made with pixelLuminance itself.
using GreyTable = std::array<std::uint8_t, 256>;

const GreyTable& greyLuminance() {
    static const GreyTable table = [] {
        GreyTable t{};
        for (std::uint32_t v = 0; v < 256; ++v) {
            t[v] = pixelLuminance(v | (v << 8) | (v << 16));
        }
        return t;
    }();
    return table;
}

std::uint8_t luminanceOf(ColorRef color, const GreyTable& greys) {
    const std::uint32_t low = color & 0xFFu;
    if (color == low * 0x010101u) {
        return greys[low];
    }
    return pixelLuminance(color);
}

}  // namespace

void PixelSource::readRow(std::int32_t y, std::int32_t left, std::int32_t right, ColorRef* out) const {
    for (std::int32_t x = left; x < right; ++x) {
        *out++ = pixel(x, y);
    }
}

namespace {

// The held part of the glyph: `rows` x `columns` from the rectangle's top-left.
Glyph readGlyph(std::uint8_t code, const PixelSource& source, const Rect& rect, std::int32_t rows,
                std::int32_t columns) {
    Glyph glyph;
    glyph.code = code;
    glyph.height = rect.bottom - rect.top;
    glyph.width = rect.right - rect.left;
    if (glyph.height <= 0 || glyph.width <= 0) {
        return glyph;
    }
    glyph.heldHeight = rows == glyph.height ? Glyph::kWhole : rows;
    glyph.heldWidth = columns == glyph.width ? Glyph::kWhole : columns;
    glyph.pixels.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    const GreyTable& greys = greyLuminance();
    // A row is read in pieces of a fixed size, so no buffer is made per glyph.
    constexpr std::int32_t kPiece = 128;
    std::array<ColorRef, kPiece> colours;
    std::uint8_t* out = glyph.pixels.data();
    for (std::int32_t y = rect.top; y < rect.top + rows; ++y) {
        for (std::int32_t done = 0; done < columns; done += kPiece) {
            const std::int32_t count = std::min(columns - done, kPiece);
            source.readRow(y, rect.left + done, rect.left + done + count, colours.data());
            for (std::int32_t i = 0; i < count; ++i) {
                *out++ = luminanceOf(colours[static_cast<std::size_t>(i)], greys);
            }
        }
    }
    return glyph;
}

}  // namespace

std::vector<std::uint8_t> wholePixels(const Glyph& glyph) {
    if (glyph.height <= 0 || glyph.width <= 0) {
        return {};
    }
    const auto width = static_cast<std::size_t>(glyph.width);
    const auto rows = static_cast<std::size_t>(glyph.heldRows());
    const auto columns = static_cast<std::size_t>(glyph.heldColumns());
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(glyph.height) * width, 0);
    for (std::size_t y = 0; y < rows && (y + 1) * columns <= glyph.pixels.size(); ++y) {
        std::copy_n(glyph.pixels.begin() + static_cast<std::ptrdiff_t>(y * columns), columns,
                    whole.begin() + static_cast<std::ptrdiff_t>(y * width));
    }
    return whole;
}

Glyph glyphFromPixels(std::uint8_t code, const PixelSource& source, const Rect& rect) {
    return readGlyph(code, source, rect, std::max(rect.bottom - rect.top, 0), std::max(rect.right - rect.left, 0));
}

Glyph glyphFromDrawable(std::uint8_t code, const PixelSource& source, const Rect& rect, const Rect& drawable) {
    if (rect.left < drawable.left || rect.top < drawable.top) {
        return glyphFromPixels(code, source, rect);
    }
    const std::int32_t rows = std::clamp(std::min(rect.bottom, drawable.bottom) - rect.top, 0,
                                         std::max(rect.bottom - rect.top, 0));
    const std::int32_t columns = std::clamp(std::min(rect.right, drawable.right) - rect.left, 0,
                                            std::max(rect.right - rect.left, 0));
    return readGlyph(code, source, rect, rows, columns);
}

std::uint8_t pixelLuminance(ColorRef color) {
    if (color == 0 || color == kInvalidColor) {
        return 0;
    }
    const double red = color & 0xFFu;
    const double green = (color >> 8) & 0xFFu;
    const double blue = (color >> 16) & 0xFFu;
    // The order of the sum is part of the result: (43, 43, 43) gives 42.
    double sum = 0.7154 * green + 0.2125 * red;
    sum += 0.0721 * blue;
    return static_cast<std::uint8_t>(sum);
}

std::uint8_t shadeToIndex(std::uint8_t luminance) {
    if (luminance == 0) {
        return 0;
    }
    return static_cast<std::uint8_t>(111 - luminance / 8);
}

void shadesToIndices(Glyph& glyph) {
    for (std::uint8_t& byte : glyph.pixels) {
        byte = shadeToIndex(byte);
    }
}

}  // namespace morvane
