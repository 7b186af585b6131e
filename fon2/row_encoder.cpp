#include "fon2/row_encoder.h"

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
                ++runCount;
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
