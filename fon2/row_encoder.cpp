#include "fon2/row_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace morvane {
namespace {

constexpr std::size_t kMaxPacket = 128;

void writeLiteral(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint8_t>& out) {
    if (count == 0) {
        return;
    }
    out.push_back(static_cast<std::uint8_t>(count - 1));
    out.insert(out.end(), bytes, bytes + count);
}

void writeRepeat(std::size_t count, std::uint8_t byte, std::vector<std::uint8_t>& out) {
    out.push_back(static_cast<std::uint8_t>(257 - count));
    out.push_back(byte);
}

// How many of the n bytes from `from` on equal `byte`, eight at a time:
// glyph rows are mostly long runs of one index.
std::size_t equalBytes(const std::uint8_t* from, std::size_t n, std::uint8_t byte) {
    const std::uint64_t pattern = 0x0101010101010101ull * byte;
    std::size_t k = 0;
    while (k + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, from + k, sizeof word);
        const std::uint64_t differ = word ^ pattern;
        if (differ != 0) {
            if constexpr (std::endian::native == std::endian::little) {
                return k + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
            }
            break;
        }
        k += 8;
    }
    while (k < n && from[k] == byte) {
        ++k;
    }
    return k;
}

// The first j in [from, limit) with row[j] == row[j - 1], or limit; from >= 1.
std::size_t nextEqualPair(const std::uint8_t* row, std::size_t from, std::size_t limit) {
    std::size_t j = from;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kLow = 0x0101010101010101ull;
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        while (j + 8 <= limit) {
            std::uint64_t here;
            std::uint64_t before;
            std::memcpy(&here, row + j, sizeof here);
            std::memcpy(&before, row + j - 1, sizeof before);
            const std::uint64_t x = here ^ before;  // a zero byte where a pair ends
            const std::uint64_t zeros = (x - kLow) & ~x & kHigh;
            if (zeros != 0) {
                // The lowest flagged byte is a true zero byte of x.
                return j + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
            }
            j += 8;
        }
    }
    while (j < limit && row[j] != row[j - 1]) {
        ++j;
    }
    return j;
}

}  // namespace

void encodeRow(const std::uint8_t* row, std::size_t n, std::vector<std::uint8_t>& out) {
    if (n == 0) {
        return;
    }
    // Pending literal bytes always end just before the byte being read, so
    // they are a span of the row: [pending, pending + pendingCount).
    const std::uint8_t* pending = row;
    std::size_t pendingCount = 1;
    std::size_t equalAtEnd = 1;
    bool repeating = false;
    std::uint8_t runByte = 0;
    std::size_t runCount = 0;

    for (std::size_t i = 1; i < n; ++i) {
        const std::uint8_t c = row[i];
        if (repeating) {
            if (c == runByte && runCount < kMaxPacket) {
                const std::size_t more = equalBytes(row + i + 1, std::min(kMaxPacket - runCount - 1, n - i - 1), runByte);
                runCount += 1 + more;
                i += more;
                continue;
            }
            writeRepeat(runCount, runByte, out);
            repeating = false;
            pending = row + i;
            pendingCount = 1;
            equalAtEnd = 1;
            continue;
        }
        const std::uint8_t previous = row[i - 1];
        if (c != previous && pendingCount < kMaxPacket) {
            // Bytes unlike the one before only lengthen the literal; skip to
            // the next equal pair or the literal's last byte.
            const std::size_t limit = std::min(n, i + (kMaxPacket - pendingCount));
            const std::size_t j = nextEqualPair(row, i + 1, limit);
            pendingCount += j - i;
            equalAtEnd = 1;
            i = j - 1;
            continue;
        }
        ++pendingCount;
        if (pendingCount == kMaxPacket + 1) {
            // A full literal is cut whatever follows; c starts afresh even if
            // it equals the byte before it.
            writeLiteral(pending, kMaxPacket, out);
            pending = row + i;
            pendingCount = 1;
            equalAtEnd = 1;
        } else if (c != previous) {
            equalAtEnd = 1;
        } else if (++equalAtEnd == 2 && pendingCount == 2) {
            repeating = true;
            runByte = c;
            runCount = 2;
        } else if (equalAtEnd == 3) {
            // A pair after other bytes stays in the literal; a third equal
            // byte is worth a repeat packet of its own.
            writeLiteral(pending, pendingCount - 3, out);
            repeating = true;
            runByte = c;
            runCount = 3;
        }
    }
    if (repeating) {
        writeRepeat(runCount, runByte, out);
    } else {
        writeLiteral(pending, pendingCount, out);
    }
}

void encodeGlyph(const Glyph& glyph, std::vector<std::uint8_t>& out) {
    if (glyph.width <= 0) {
        return;
    }
    const auto width = static_cast<std::size_t>(glyph.width);
    for (std::int32_t r = 0; r < glyph.height; ++r) {
        encodeRow(glyph.pixels.data() + static_cast<std::size_t>(r) * width, width, out);
    }
}

}  // namespace morvane
