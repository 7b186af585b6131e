#include "glyphs/glyph.h"

#include "glyphs/glyph_packets.h"

#include <algorithm>
#include <array>

namespace morvane {
namespace {

// Both surfaces draw grey ink on black, so most pixels are greys: their
// luminance comes from a table made with rec709Luminance itself.
using GreyTable = std::array<std::uint8_t, 256>;

const GreyTable& greyLuminance() {
    static const GreyTable table = [] {
        GreyTable t{};
        for (std::uint32_t v = 0; v < 256; ++v) {
            t[v] = rec709Luminance(v | (v << 8) | (v << 16));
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
    return rec709Luminance(color);
}

}  // namespace

void PixelSource::readRow(std::int32_t y, std::int32_t left, std::int32_t right, ColorRef* out) const {
    // One virtual call per point; out needs room for right - left colours, and an empty range
    // writes nothing.
    for (std::int32_t x = left; x < right; ++x) {
        *out++ = pixel(x, y);
    }
}

namespace {

// A grey's palette index without its luminance: a grey's luminance is the
// grey itself or one less, with the same index, so the grey gives it. No
// table, so that the compiler can do a row many points at a time.
constexpr std::uint8_t greyIndex(std::uint8_t grey) {
    return grey == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(111 - grey / 8);
}

// What readGlyph makes of each point: its luminance, or its palette index.
enum class ReadAs { Luminance, Index };

// The glyph of the rectangle holding the part `held` (in the glyph's own
// coordinates, inside it), read from the source.
Glyph readGlyph(const PixelSource& source, const Rect& rect, const Rect& held, ReadAs readAs) {
    Glyph glyph;
    glyph.height = rect.bottom - rect.top;
    glyph.width = rect.right - rect.left;
    if (glyph.height <= 0 || glyph.width <= 0) {
        return glyph;
    }
    if (held.left != 0 || held.top != 0 || held.right != glyph.width || held.bottom != glyph.height) {
        glyph.held = held;
    }
    const std::int32_t columns = held.right - held.left;
    glyph.pixels.resize(static_cast<std::size_t>(held.bottom - held.top) * static_cast<std::size_t>(columns));
    const GreyTable& greys = greyLuminance();
    // A row is read in pieces of a fixed size, so no buffer is made per glyph.
    constexpr std::int32_t kPiece = 128;
    std::array<ColorRef, kPiece> colours;
    std::uint8_t* out = glyph.pixels.data();
    // Grey rows go straight into the glyph; each stretch of them then goes
    // through the grey's conversion at once, not row by row.
    std::uint8_t* greysFrom = out;
    const auto convertGreys = [&] {
        if (readAs == ReadAs::Index) {
            std::transform(greysFrom, out, greysFrom, greyIndex);
        } else {
            std::transform(greysFrom, out, greysFrom, [&greys](std::uint8_t grey) { return greys[grey]; });
        }
    };
    const std::int32_t left = rect.left + held.left;
    for (std::int32_t y = rect.top + held.top; y < rect.top + held.bottom; ++y) {
        if (source.readGreyRow(y, left, left + columns, out)) {
            out += columns;
            continue;
        }
        convertGreys();
        for (std::int32_t done = 0; done < columns; done += kPiece) {
            const std::int32_t count = std::min(columns - done, kPiece);
            source.readRow(y, left + done, left + done + count, colours.data());
            for (std::int32_t i = 0; i < count; ++i) {
                const std::uint8_t luminance = luminanceOf(colours[static_cast<std::size_t>(i)], greys);
                *out++ = readAs == ReadAs::Index ? shadeToIndex(luminance) : luminance;
            }
        }
        greysFrom = out;
    }
    convertGreys();
    return glyph;
}

// The part of the rectangle inside `drawable`, in the glyph's own
// coordinates; none is an empty part.
Rect drawablePart(const Rect& rect, const Rect& drawable) {
    const std::int64_t width = std::max(rect.right - rect.left, 0);
    const std::int64_t height = std::max(rect.bottom - rect.top, 0);
    auto inGlyph = [](std::int64_t v, std::int64_t size) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, size)); };
    const Rect held{inGlyph(std::int64_t{drawable.left} - rect.left, width),
                    inGlyph(std::int64_t{drawable.top} - rect.top, height),
                    inGlyph(std::int64_t{drawable.right} - rect.left, width),
                    inGlyph(std::int64_t{drawable.bottom} - rect.top, height)};
    if (held.left >= held.right || held.top >= held.bottom) {
        return Rect{0, 0, 0, 0};
    }
    return held;
}

}  // namespace

bool heldPartValid(const Glyph& glyph) {
    if (isPacked(glyph)) {
        return glyph.pixels.empty() && !glyph.held && glyph.height >= 0 && glyph.width >= 0;
    }
    const Rect part = glyph.heldPart();
    if (glyph.height < 0 || glyph.width < 0 || part.left < 0 || part.top < 0 || part.left > part.right ||
        part.top > part.bottom || part.right > glyph.width || part.bottom > glyph.height) {
        return false;
    }
    return glyph.pixels.size() ==
           static_cast<std::size_t>(part.bottom - part.top) * static_cast<std::size_t>(part.right - part.left);
}

std::vector<std::uint8_t> wholePixels(const Glyph& glyph) {
    if (glyph.height <= 0 || glyph.width <= 0 || !heldPartValid(glyph)) {
        return {};
    }
    if (isPacked(glyph)) {
        return unpackedPixels(glyph);
    }
    if (!glyph.held) {
        return glyph.pixels;
    }
    const Rect part = *glyph.held;
    const auto width = static_cast<std::size_t>(glyph.width);
    const auto columns = static_cast<std::size_t>(part.right - part.left);
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(glyph.height) * width, 0);
    for (std::int32_t y = part.top; y < part.bottom; ++y) {
        std::copy_n(glyph.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y - part.top) * columns),
                    columns,
                    whole.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width +
                                                                 static_cast<std::size_t>(part.left)));
    }
    return whole;
}

Glyph glyphFromPixels(const PixelSource& source, const Rect& rect) {
    return readGlyph(source, rect,
                     Rect{0, 0, std::max(rect.right - rect.left, 0), std::max(rect.bottom - rect.top, 0)},
                     ReadAs::Luminance);
}

Glyph indexedGlyphFromDrawable(const PixelSource& source, const Rect& rect, const Rect& drawable) {
    return readGlyph(source, rect, drawablePart(rect, drawable), ReadAs::Index);
}

std::uint8_t rec709Luminance(ColorRef color) {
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
    // Integer division puts eight levels on one index: 224 gives 83, and 1 to 7 all give 111. Zero
    // is handled above, so empty pixels do not become the darkest shade.
    return static_cast<std::uint8_t>(111 - luminance / 8);
}

void shadesToIndices(Glyph& glyph) {
    for (std::uint8_t& byte : glyph.pixels) {
        byte = shadeToIndex(byte);
    }
}

}  // namespace morvane
