#include "glyphs/glyph_packets.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace morvane {
namespace {

constexpr std::size_t kMaxPacket = 128;
constexpr std::size_t kRoomKept = 1 << 20;  // a huge glyph's room is not kept

// The packets of one row, written through a pointer into room made
// beforehand. The literal not yet written is a span of the row.
class RowPackets {
public:
    // Bytes up to readableEnd may be read past a literal's end (they are
    // never written out): short literals are copied as one block of 16.
    RowPackets(std::uint8_t* out, const std::uint8_t* readableEnd) : out_(out), readableEnd_(readableEnd) {}

    std::size_t pendingCount() const { return count_; }
    std::uint8_t* end() const { return out_; }

    // Adds up to `count` bytes from `at` to the literal, as many as one
    // packet holds; returns how many.
    std::size_t addToLiteral(const std::uint8_t* at, std::size_t count) {
        if (count_ == 0) {
            pending_ = at;
        }
        const std::size_t taken = std::min(count, kMaxPacket - count_);
        count_ += taken;
        return taken;
    }

    void writeLiteral() {
        if (count_ == 0) {
            return;
        }
        *out_++ = static_cast<std::uint8_t>(count_ - 1);
        if (count_ <= kBlock && static_cast<std::size_t>(readableEnd_ - pending_) >= kBlock) {
            std::memcpy(out_, pending_, kBlock);
        } else {
            std::memcpy(out_, pending_, count_);
        }
        out_ += count_;
        count_ = 0;
    }

    // A run of `length` equal bytes from `at` with no literal pending:
    // repeat packets of at most 128, and a last single byte left to start
    // the next literal.
    void writeRun(const std::uint8_t* at, std::size_t length) {
        const std::uint8_t byte = *at;
        for (; length > kMaxPacket; length -= kMaxPacket, at += kMaxPacket) {
            writeRepeat(kMaxPacket, byte);
        }
        if (length == 1) {
            addToLiteral(at, 1);
        } else {
            writeRepeat(length, byte);
        }
    }

    static constexpr std::size_t kBlock = 16;

private:
    void writeRepeat(std::size_t count, std::uint8_t byte) {
        out_[0] = static_cast<std::uint8_t>(257 - count);
        out_[1] = byte;
        out_ += 2;
    }

    std::uint8_t* out_;
    const std::uint8_t* readableEnd_;
    const std::uint8_t* pending_ = nullptr;
    std::size_t count_ = 0;
};

// Room for a row of n bytes: at most n + ceil(n / 128) bytes of packets (a
// literal's count byte per 128 bytes is the worst case). Whoever makes room
// adds RowPackets::kBlock once, for the block copy's overshoot.
std::size_t roomForRow(std::size_t n) { return n + (n + kMaxPacket - 1) / kMaxPacket; }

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

// The row's packets from out on; returns their end. The row is taken run by
// run. Single bytes join the literal; a pair joins it too unless it would
// start it, when it is a repeat; three or more equal bytes end the literal
// and repeat. A literal is cut at 128 bytes whatever follows, and the rest of
// a run it cuts starts afresh.
std::uint8_t* encodeRowAt(const std::uint8_t* row, std::size_t n, std::uint8_t* out, const std::uint8_t* readableEnd) {
    RowPackets packets(out, readableEnd);
    std::size_t i = 0;
    while (i < n) {
        const std::size_t length = 1 + equalBytes(row + i + 1, n - i - 1, row[i]);
        if (length == 1) {
            // Up to the next pair, every byte is a run of one.
            const std::size_t pair = nextEqualPair(row, i + 1, n);
            const std::size_t singlesEnd = pair == n ? n : pair - 1;
            while (i < singlesEnd) {
                if (packets.pendingCount() == kMaxPacket) {
                    packets.writeLiteral();
                }
                i += packets.addToLiteral(row + i, singlesEnd - i);
            }
            continue;
        }
        const std::size_t pending = packets.pendingCount();
        if (pending == 0) {
            packets.writeRun(row + i, length);
        } else if (length == 2 && pending + 2 <= kMaxPacket) {
            packets.addToLiteral(row + i, 2);
        } else if (length >= 3 && pending + 3 <= kMaxPacket) {
            packets.writeLiteral();
            packets.writeRun(row + i, length);
        } else {
            // The run's first bytes fill the literal to 128.
            const std::size_t joining = kMaxPacket - pending;
            packets.addToLiteral(row + i, joining);
            packets.writeLiteral();
            packets.writeRun(row + i + joining, length - joining);
        }
        i += length;
    }
    packets.writeLiteral();
    return packets.end();
}

}  // namespace

void encodeRow(const std::uint8_t* row, std::size_t n, std::vector<std::uint8_t>& out) {
    if (n == 0) {
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + roomForRow(n) + RowPackets::kBlock);
    std::uint8_t* end = encodeRowAt(row, n, out.data() + start, row + n);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void encodeGlyph(const Glyph& glyph, std::vector<std::uint8_t>& out) {
    if (isPacked(glyph)) {
        out.insert(out.end(), glyph.packets.begin(), glyph.packets.end());
        return;
    }
    if (glyph.width <= 0 || glyph.height <= 0 || !heldPartValid(glyph)) {
        return;  // not a glyph FON2 takes
    }
    const auto width = static_cast<std::size_t>(glyph.width);
    const Rect part = glyph.heldPart();
    const auto top = static_cast<std::size_t>(part.top);
    const auto bottom = static_cast<std::size_t>(part.bottom);
    const auto left = static_cast<std::size_t>(part.left);
    const auto columns = static_cast<std::size_t>(part.right - part.left);
    const std::uint8_t* pixels = glyph.pixels.data();
    // Every row outside the held part is all zeros: its packets are made once.
    static std::vector<std::uint8_t> line;
    std::vector<std::uint8_t> zeroRow;
    if (top > 0 || bottom < static_cast<std::size_t>(glyph.height) || columns < width) {
        line.assign(width, 0);
        encodeRow(line.data(), width, zeroRow);
    }
    const auto putZeroRows = [&](std::size_t count) {
        for (std::size_t r = 0; r < count; ++r) {
            out.insert(out.end(), zeroRow.begin(), zeroRow.end());
        }
    };
    putZeroRows(top);
    // The packets are made in room that stays allocated, and only what they
    // take is appended: making the worst case's room in `out` itself would
    // clear (and fault in) four times the memory. A held row narrower than
    // the glyph is completed with its zeros in `line` first, so its packets
    // are those of the whole row.
    static std::vector<std::uint8_t> room;
    const std::size_t needed = (bottom - top) * roomForRow(width) + RowPackets::kBlock;
    if (room.size() < needed) {
        room.resize(needed);
    }
    std::uint8_t* end = room.data();
    for (std::size_t r = 0; r < bottom - top; ++r) {
        const std::uint8_t* row = pixels + r * columns;
        if (columns < width) {
            std::copy_n(row, columns, line.data() + left);
            end = encodeRowAt(line.data(), width, end, line.data() + width);
        } else {
            end = encodeRowAt(row, width, end, pixels + glyph.pixels.size());
        }
    }
    out.insert(out.end(), room.data(), end);
    putZeroRows(static_cast<std::size_t>(glyph.height) - bottom);
    if (room.size() > kRoomKept) {
        room = {};
    }
    if (line.size() > kRoomKept) {
        line = {};
    }
}

void packGlyph(Glyph& glyph) {
    if (isPacked(glyph) || glyph.width <= 0 || glyph.height <= 0 || !heldPartValid(glyph)) {
        return;
    }
    // Made in room that stays allocated and copied out at their size: one
    // allocation a glyph, where growing the glyph's own vector row by row
    // would take several and a copy to shrink it.
    static std::vector<std::uint8_t> packets;
    packets.clear();
    encodeGlyph(glyph, packets);
    glyph.packets.assign(packets.begin(), packets.end());
    if (packets.capacity() > kRoomKept) {
        packets = std::vector<std::uint8_t>();
    }
    std::vector<std::uint8_t>().swap(glyph.pixels);  // their memory too, not only their bytes
    glyph.held = std::nullopt;
}

std::vector<std::uint8_t> unpackedPixels(const Glyph& glyph) {
    if (glyph.width <= 0 || glyph.height <= 0) {
        return {};
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
    const std::uint8_t* in = glyph.packets.data();
    const std::uint8_t* const end = in + glyph.packets.size();
    std::size_t filled = 0;
    while (in < end && filled < pixels.size()) {
        const std::uint8_t control = *in++;
        if (control < 0x80) {
            const std::size_t count = control + 1u;
            if (count > pixels.size() - filled || count > static_cast<std::size_t>(end - in)) {
                return {};
            }
            std::memcpy(pixels.data() + filled, in, count);
            in += count;
            filled += count;
        } else if (control > 0x80) {
            const std::size_t count = 257u - control;
            if (count > pixels.size() - filled || in == end) {
                return {};
            }
            std::memset(pixels.data() + filled, *in++, count);
            filled += count;
        }
    }
    if (filled != pixels.size() || in != end) {
        return {};
    }
    return pixels;
}

}  // namespace morvane
