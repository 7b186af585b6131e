#include "filters/border_filter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace morvane {
namespace {

// A pixel's shift is floor(sum + 0.5), worked in double where it is exact
// for every float, then clamped to [-256, 256]: beyond that every byte
// saturates to 80 or erases alike. It is kept as a code, shift + 256, with
// kNaNCode for a NaN sum (a "nan" weight, or inf and -inf together), which
// keeps the pixel as it is.
constexpr std::uint32_t kNaNCode = 513;
constexpr std::uint32_t kNoShift = 256;

std::uint32_t shiftCode(float sum) {
    if (std::isnan(sum)) {
        return kNaNCode;
    }
    const double s = std::floor(static_cast<double>(sum) + 0.5);
    if (s > 256) {
        return 512;
    }
    if (s < -256) {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(s) + 256);
}

// The pixel p moved by a shift code: below 80 saturates, above 111 erases.
std::uint8_t shiftedShade(std::uint8_t p, std::uint32_t code) {
    if (code == kNaNCode) {
        return p;
    }
    const std::int32_t q = p + 256 - static_cast<std::int32_t>(code);
    if (q < 80) {
        return 80;
    }
    if (q > 111) {
        return 0;
    }
    return static_cast<std::uint8_t>(q);
}

// A pixel's sum depends only on the weights and on which of its 24 neighbours
// are open, so it is worked out once per pattern and remembered. Bit
// (dy + 2) * 5 + (dx + 2) of a pattern is the neighbour at (dy, dx), so
// ascending bits are the order of the additions; the centre bit is never set.
// One memo, kept while the weights stay the same: the glyphs of a font share
// most of their patterns.
class ShiftCache {
public:
    using Kernel = std::array<std::array<float, 5>, 5>;

    // The memo for these weights, emptied when they differ from the last ones
    // (compared bit for bit, so a NaN weight matches itself).
    static ShiftCache& forKernel(const Kernel& kernel) {
        static ShiftCache cache;
        if (!cache.valid_ || std::memcmp(&cache.kernel_, &kernel, sizeof kernel) != 0) {
            std::memcpy(&cache.kernel_, &kernel, sizeof kernel);
            cache.slots_.fill(0);
            cache.valid_ = true;
        }
        return cache;
    }

    // The shift code of the pattern: shift + 256, or kNaNCode.
    std::uint32_t shiftCodeFor(std::uint32_t pattern) {
        // Multiplying by an odd number permutes the 25-bit patterns, so the
        // slot and the tag together name the pattern exactly.
        const std::uint32_t mixed = (pattern * 0x9E3779B1u) & kPatternMask;
        std::uint32_t& entry = slots_[mixed >> kTagBits];
        const std::uint32_t tag = (mixed & kTagMask) | kFilled;
        if ((entry & (kTagMask | kFilled)) != tag) {
            entry = tag | (shiftCode(sumFor(pattern)) << kShiftAt);
        }
        return entry >> kShiftAt;
    }

private:
    // A slot holds a 13-bit tag, a filled flag and the shift + 256 (0..512,
    // or 513 for a NaN sum) in one word: 4096 slots stay in 16 KiB.
    static constexpr int kSlotBits = 12;
    static constexpr int kTagBits = 25 - kSlotBits;
    static constexpr std::uint32_t kPatternMask = (1u << 25) - 1;
    static constexpr std::uint32_t kTagMask = (1u << kTagBits) - 1;
    static constexpr std::uint32_t kFilled = 1u << kTagBits;
    static constexpr int kShiftAt = kTagBits + 1;

    // Single precision, rounded after every addition, in this order.
    float sumFor(std::uint32_t pattern) const {
        float sum = 0.0f;
        while (pattern != 0) {
            const auto bit = static_cast<std::size_t>(std::countr_zero(pattern));
            sum += kernel_[bit / 5][bit % 5];
            pattern &= pattern - 1;
        }
        return sum;
    }

    bool valid_ = false;
    Kernel kernel_{};
    std::array<std::uint32_t, 1 << kSlotBits> slots_{};
};

// Five open flags of one column, rows y-2..y+2 in bits 0..4, spread to bits
// 0, 5, 10, 15, 20: shifted by the column's offset they land in a pattern.
constexpr std::array<std::uint32_t, 32> kSpreadColumn = [] {
    std::array<std::uint32_t, 32> table{};
    for (std::uint32_t v = 0; v < 32; ++v) {
        for (std::uint32_t r = 0; r < 5; ++r) {
            table[v] |= ((v >> r) & 1u) << (5 * r);
        }
    }
    return table;
}();

// Eight bytes as one word, the first byte in the lowest bits on any machine,
// so that bit 8k of a byte mask is the byte at offset k.
std::uint64_t loadWord(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

void storeWord(std::uint8_t* bytes, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    std::memcpy(bytes, &word, sizeof word);
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// 1 in each byte of the word that is 0, else 0; no carry crosses a byte.
std::uint64_t zeroBytes(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    return (~(((word & kLow7) + kLow7) | word) >> 7) & kOnes;
}

// After a pattern moves one column, the bits that wrapped into the next
// row's last column.
constexpr std::uint32_t kStayingColumns = ~(1u << 4 | 1u << 9 | 1u << 14 | 1u << 19 | 1u << 24);

bool anyInk(const std::uint8_t* bytes) { return loadWord(bytes) != 0; }

// The first and one past the last non-zero byte of the row; first == last
// when there is none. Eight bytes at a time: most of a glyph is empty.
void inkSpan(const std::uint8_t* row, std::size_t n, std::size_t& first, std::size_t& last) {
    first = 0;
    while (first + 8 <= n && !anyInk(row + first)) {
        first += 8;
    }
    while (first < n && row[first] == 0) {
        ++first;
    }
    last = n;
    while (last >= first + 8 && !anyInk(row + last - 8)) {
        last -= 8;
    }
    while (last > first && row[last - 1] == 0) {
        --last;
    }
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
    // The one scratch buffer: a row of column patterns, then a copy of the
    // glyph inside a frame of two zero rows and columns (outside the glyph
    // counts as open). Neighbours are read from the copy, so no result
    // depends on another. Columns are worked eight at a time, so reads and
    // writes may pass the row's end by seven bytes: the slack after each part.
    const std::size_t stride = width + 4;
    constexpr std::size_t kSlack = 8;
    std::vector<std::uint8_t> scratch(stride + kSlack + (height + 4) * stride + kSlack, 0);
    std::uint8_t* columns = scratch.data();
    std::uint8_t* framed = columns + stride + kSlack;
    for (std::size_t y = 0; y < height; ++y) {
        std::memcpy(framed + (y + 2) * stride + 2, glyph.pixels.data() + y * width, width);
    }
    ShiftCache& cache = ShiftCache::forKernel(kernel);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = framed + (y + 2) * stride + 2;
        std::size_t first = 0;
        std::size_t last = 0;
        inkSpan(row, width, first, last);
        if (first == last) {
            continue;
        }
        // columns[x] holds which of the five rows y-2..y+2 are open at column
        // x - 2; pixel x sees columns x..x+4.
        const std::uint8_t* r0 = framed + y * stride;
        const std::uint8_t* r1 = r0 + stride;
        const std::uint8_t* r2 = r1 + stride;
        const std::uint8_t* r3 = r2 + stride;
        const std::uint8_t* r4 = r3 + stride;
        for (std::size_t x = first; x < last + 4; x += 8) {
            storeWord(columns + x, zeroBytes(loadWord(r0 + x)) | zeroBytes(loadWord(r1 + x)) << 1 |
                                       zeroBytes(loadWord(r2 + x)) << 2 | zeroBytes(loadWord(r3 + x)) << 3 |
                                       zeroBytes(loadWord(r4 + x)) << 4);
        }
        std::uint8_t* out = glyph.pixels.data() + y * width;
        // The pattern slides along the row: one column leaves, one comes in.
        std::uint32_t pattern = kSpreadColumn[columns[first]] << 1 | kSpreadColumn[columns[first + 1]] << 2 |
                                kSpreadColumn[columns[first + 2]] << 3 | kSpreadColumn[columns[first + 3]] << 4;
        for (std::size_t x = first; x < last; ++x) {
            pattern = ((pattern >> 1) & kStayingColumns) | kSpreadColumn[columns[x + 4]] << 4;
            const std::uint8_t p = row[x];
            if (p == 0) {
                continue;
            }
            out[x] = shiftedShade(p, pattern == 0 ? kNoShift : cache.shiftCodeFor(pattern));
        }
    }
}

}  // namespace morvane
