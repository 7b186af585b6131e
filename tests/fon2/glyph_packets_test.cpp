#include "glyphs/glyph_packets.h"

#include <gtest/gtest.h>

#include <random>

#include "fon2/fon2_reader.h"

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes repeat(std::uint8_t b, std::size_t n) { return Bytes(n, b); }
Bytes alternating(std::size_t n, std::uint8_t a = 0x00, std::uint8_t b = 0x50) {
    Bytes row;
    for (std::size_t i = 0; i < n; ++i) {
        row.push_back(i % 2 == 0 ? a : b);
    }
    return row;
}
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}
Bytes encoded(const Bytes& row) {
    Bytes out;
    encodeRow(row.data(), row.size(), out);
    return out;
}

// Decodes one row's packets; fails the test on a packet that crosses the row.
Bytes decodeRow(const Bytes& packets, std::size_t n) {
    Bytes row;
    std::size_t i = 0;
    while (row.size() < n) {
        EXPECT_LT(i, packets.size());
        if (i >= packets.size()) {
            break;
        }
        const std::uint8_t control = packets[i++];
        EXPECT_NE(control, 0x80);
        if (control < 0x80) {
            row.insert(row.end(), packets.begin() + static_cast<long>(i), packets.begin() + static_cast<long>(i + control + 1));
            i += control + 1u;
        } else {
            row.insert(row.end(), 257u - control, packets[i++]);
        }
    }
    EXPECT_EQ(i, packets.size()) << "packets left after the row";
    EXPECT_EQ(row.size(), n) << "a packet crossed the row's end";
    return row;
}

// The encoding walked one byte at a time, as the rules state it; the
// encoder's fast paths must give the same bytes.
Bytes referenceEncoding(const Bytes& input) {
    const std::uint8_t* row = input.data();
    const std::size_t n = input.size();
    Bytes out;
    auto writeLiteral = [&out](const std::uint8_t* bytes, std::size_t count) {
        if (count == 0) return;
        out.push_back(static_cast<std::uint8_t>(count - 1));
        out.insert(out.end(), bytes, bytes + count);
    };
    auto writeRepeat = [&out](std::size_t count, std::uint8_t byte) {
        out.push_back(static_cast<std::uint8_t>(257 - count));
        out.push_back(byte);
    };
    constexpr std::size_t kMaxPacket = 128;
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
            writeRepeat(runCount, runByte);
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
            writeLiteral(pending, kMaxPacket);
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
            writeLiteral(pending, pendingCount - 3);
            repeating = true;
            runByte = c;
            runCount = 3;
        }
    }
    if (repeating) {
        writeRepeat(runCount, runByte);
    } else {
        writeLiteral(pending, pendingCount);
    }
    return out;
}

TEST(EncodeRow, WorkedExamples) {
    const Bytes distinct128 = [] {
        Bytes r;
        for (int i = 0; i < 129; ++i) r.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? 0x50 + i % 7 : 0x10 + i % 5));
        return r;
    }();
    struct Case {
        const char* name;
        Bytes row;
        Bytes written;
    };
    const Bytes alt130 = alternating(130);
    const Bytes tricky = concat({alternating(126), {0x00, 0x50, 0x50, 0x50}});
    const Case cases[] = {
        {"one byte", {0x00}, {0x00, 0x00}},
        {"ten zeros", repeat(0, 10), {0xF7, 0x00}},
        {"runs around a pair", {0, 0, 0, 0x50, 0x51, 0x51, 0, 0, 0, 0}, {0xFE, 0x00, 0x02, 0x50, 0x51, 0x51, 0xFD, 0x00}},
        {"run inside", {0x6F, 0x50, 0x50, 0x50, 0x50, 0x6F}, {0x00, 0x6F, 0xFD, 0x50, 0x00, 0x6F}},
        {"pair after a byte stays literal", {0x10, 0x20, 0x20}, {0x02, 0x10, 0x20, 0x20}},
        {"three after a byte", {0x10, 0x20, 0x20, 0x20}, {0x00, 0x10, 0xFE, 0x20}},
        {"pair at the start", {0x10, 0x10, 0x20}, {0xFF, 0x10, 0x00, 0x20}},
        {"pair then three", {0x10, 0x10, 0x20, 0x20, 0x20}, {0xFF, 0x10, 0xFE, 0x20}},
        {"128 equal", repeat(7, 128), {0x81, 0x07}},
        {"129 equal", repeat(0, 129), {0x81, 0x00, 0x00, 0x00}},
        {"130 equal", repeat(0, 130), {0x81, 0x00, 0xFF, 0x00}},
        {"256 equal", repeat(9, 256), {0x81, 0x09, 0x81, 0x09}},
        {"130 alternating", alt130, concat({{0x7F}, Bytes(alt130.begin(), alt130.begin() + 128), {0x01, 0x00, 0x50}})},
        {"cut literal then pair", tricky, concat({{0x7F}, Bytes(tricky.begin(), tricky.begin() + 128), {0xFF, 0x50}})},
        {"128 distinct", Bytes(distinct128.begin(), distinct128.begin() + 128),
         concat({{0x7F}, Bytes(distinct128.begin(), distinct128.begin() + 128)})},
        {"129 distinct", distinct128,
         concat({{0x7F}, Bytes(distinct128.begin(), distinct128.begin() + 128), {0x00, distinct128.back()}})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoded(c.row), c.written) << c.name;
    }
}

// Rows of every length up to 600 built from runs and alternations, the packet
// boundaries 127..130 among them: decoding gives the row back, no packet
// crosses the row and 0x80 is never written.
TEST(EncodeRow, RoundTripsGeneratedRows) {
    std::mt19937 random(12345);
    const std::uint8_t shades[] = {0, 80, 83, 95, 111};
    for (std::size_t n = 1; n <= 600; ++n) {
        for (int variant = 0; variant < 4; ++variant) {
            Bytes row;
            while (row.size() < n) {
                const std::size_t run = variant == 0 ? 1 : 1 + random() % (variant == 3 ? 200 : 4);
                const std::uint8_t b = shades[random() % 5];
                row.insert(row.end(), std::min(run, n - row.size()), b);
            }
            const Bytes packets = encoded(row);
            ASSERT_EQ(decodeRow(packets, n), row) << "n=" << n << " variant=" << variant;
        }
    }
    for (std::size_t n : {127u, 128u, 129u, 130u, 257u, 258u}) {
        EXPECT_EQ(decodeRow(encoded(repeat(83, n)), n), repeat(83, n));
        EXPECT_EQ(decodeRow(encoded(alternating(n)), n), alternating(n));
    }
}

TEST(EncodeRow, GivesExactlyTheByteByByteEncoding) {
    // A literal of every length around the 128 cut, then a run of each
    // short length, then a little more.
    for (std::size_t literal = 120; literal <= 260; ++literal) {
        for (std::size_t run = 1; run <= 5; ++run) {
            for (const Bytes& after : {Bytes{}, Bytes{0x10}, Bytes{0x10, 0x11}, Bytes{0x10, 0x10, 0x10}}) {
                const Bytes row = concat({alternating(literal), repeat(0x33, run), after});
                ASSERT_EQ(encoded(row), referenceEncoding(row)) << "literal " << literal << " run " << run;
            }
        }
    }
    std::mt19937 random(777);
    for (int trial = 0; trial < 6000; ++trial) {
        const std::size_t n = 1 + random() % 700;
        // Few values give many pairs and runs; many values give literals
        // long enough to be cut at 128 just before a pair or a run.
        constexpr int kAlphabets[] = {1, 2, 3, 4, 150};
        const int alphabet = kAlphabets[random() % 5];
        const bool longRuns = random() % 2 == 0;
        Bytes row;
        while (row.size() < n) {
            const std::size_t run = longRuns && random() % 3 == 0 ? 1 + random() % 140
                                    : random() % 4 == 0   ? 2 + random() % 2
                                                          : 1;
            row.insert(row.end(), std::min(run, n - row.size()), static_cast<std::uint8_t>(80 + random() % alphabet));
        }
        ASSERT_EQ(encoded(row), referenceEncoding(row)) << "trial " << trial << " n " << n;
    }
}

TEST(EncodeGlyph, EncodesEveryRowOnItsOwn) {
    // Two rows that would join into one run if packets could span rows.
    const Glyph glyph{'a', 'a', 2, 3, {5, 5, 5, 5, 5, 5}};
    Bytes out;
    encodeGlyph(glyph, out);
    EXPECT_EQ(out, (Bytes{0xFE, 5, 0xFE, 5}));
}

// The part of a whole glyph as a held glyph; the whole glyph must be zeros
// outside it.
Glyph heldPart(const Glyph& whole, const Rect& part) {
    Glyph held{whole.character, whole.byte, whole.height, whole.width, {}, part};
    for (std::int32_t y = part.top; y < part.bottom; ++y) {
        const auto from = whole.pixels.begin() + static_cast<std::ptrdiff_t>(y) * whole.width + part.left;
        held.pixels.insert(held.pixels.end(), from, from + (part.right - part.left));
    }
    return held;
}

TEST(EncodeGlyph, AHeldGlyphGivesThePacketsOfItsWholePixels) {
    // Held rows whose first and last bytes are runs and literals that the
    // zeros around them join or end, across the 128-byte packet limit too.
    struct Case {
        const char* what;
        std::int32_t width;
        std::int32_t height;
        Rect part;
        Bytes heldRow;  // repeated to fill each held row
    };
    const Case cases[] = {
        {"ends in zeros that run on", 300, 5, {0, 0, 100, 3}, concat({alternating(97, 90, 91), repeat(0, 3)})},
        {"ends in a literal", 300, 4, {0, 0, 100, 4}, alternating(100, 83, 0)},
        {"a literal of 127 then a zero", 140, 2, {0, 0, 128, 1}, concat({alternating(127, 83, 90), Bytes{0}})},
        {"ends in a run of ink", 129, 3, {0, 0, 100, 2}, repeat(111, 100)},
        {"ends in one zero", 101, 3, {0, 0, 100, 3}, concat({repeat(85, 99), Bytes{0}})},
        {"starts after one zero", 60, 3, {1, 1, 60, 2}, alternating(59, 90, 91)},
        {"starts after two zeros, a pair", 60, 3, {2, 0, 40, 3}, concat({Bytes{95, 95}, alternating(36, 90, 0)})},
        {"in the middle, 127 after 1 zero", 300, 6, {1, 2, 129, 5}, alternating(128, 88, 89)},
        {"no held part", 50, 3, {0, 0, 0, 0}, {}},
        {"zero rows around, 1 past a packet", 257, 4, {0, 1, 257, 2}, alternating(257, 95, 96)},
    };
    for (const Case& c : cases) {
        Glyph whole{'a', 'a', c.height, c.width, Bytes(static_cast<std::size_t>(c.width * c.height), 0)};
        for (std::int32_t y = c.part.top; y < c.part.bottom; ++y) {
            for (std::int32_t x = c.part.left; x < c.part.right; ++x) {
                whole.pixels[static_cast<std::size_t>(y * c.width + x)] =
                    c.heldRow[static_cast<std::size_t>(x - c.part.left) % c.heldRow.size()];
            }
        }
        const Glyph held = heldPart(whole, c.part);
        ASSERT_EQ(wholePixels(held), whole.pixels) << c.what;
        Bytes fromHeld;
        Bytes fromWhole;
        encodeGlyph(held, fromHeld);
        encodeGlyph(whole, fromWhole);
        EXPECT_EQ(fromHeld, fromWhole) << c.what;

        // Packed, the glyph keeps exactly those packets and no pixels, and
        // gives its pixels and its packets back unchanged.
        Glyph packed = held;
        packGlyph(packed);
        ASSERT_TRUE(isPacked(packed)) << c.what;
        EXPECT_EQ(packed.pixels.capacity(), 0u) << c.what;
        EXPECT_FALSE(packed.held.has_value()) << c.what;
        EXPECT_TRUE(heldPartValid(packed)) << c.what;
        EXPECT_EQ(packed.packets, fromWhole) << c.what;
        EXPECT_EQ(wholePixels(packed), whole.pixels) << c.what;
        Bytes fromPacked;
        encodeGlyph(packed, fromPacked);
        EXPECT_EQ(fromPacked, fromWhole) << c.what;
    }
}

TEST(PackGlyph, PacketsThatDoNotGiveTheGlyphsPixelsGiveNoPixels) {
    Glyph glyph{'a', 'a', 2, 3, {5, 5, 5, 6, 6, 6}};
    packGlyph(glyph);
    ASSERT_EQ(glyph.packets, (Bytes{0xFE, 5, 0xFE, 6}));
    const Bytes broken[] = {
        {0xFE, 5, 0xFE},           // a repeat without its byte
        {0xFE, 5},                 // a row short
        {0xFE, 5, 0xFE, 6, 0x00, 7},  // a byte past the glyph
        {0xFE, 5, 0x02, 6, 6},     // a literal longer than the data
        {0x80},                    // no pixels at all
    };
    for (const Bytes& packets : broken) {
        Glyph bad = glyph;
        bad.packets = packets;
        EXPECT_TRUE(wholePixels(bad).empty()) << packets.size();
    }
}

TEST(EncodeGlyph, AHeldPartOutsideTheGlyphOrOfTheWrongSizeGivesNothing) {
    const Glyph cases[] = {
        Glyph{'a', 'a', 3, 4, Bytes(4, 90), Rect{1, 1, 5, 2}},   // past the right edge
        Glyph{'a', 'a', 3, 4, Bytes(4, 90), Rect{0, 2, 4, 4}},   // past the bottom (8 bytes would be needed)
        Glyph{'a', 'a', 3, 4, Bytes(3, 90), Rect{0, 0, 4, 1}},   // fewer bytes than the part
        Glyph{'a', 'a', 3, 4, Bytes(4, 90), Rect{-1, 0, 3, 1}},  // before the left edge
    };
    for (const Glyph& glyph : cases) {
        Bytes out;
        encodeGlyph(glyph, out);
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(wholePixels(glyph).empty());
        Glyph packed = glyph;
        packGlyph(packed);
        EXPECT_FALSE(isPacked(packed));
    }
}

}  // namespace
}  // namespace morvane
