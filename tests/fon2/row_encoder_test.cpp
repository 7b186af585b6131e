/*
 * Checks the packets encodeRow writes, first against bytes worked out by hand and then by decoding
 * them again with a small decoder kept here. A control byte below 0x80 stands before control + 1
 * literal bytes, and one above 0x80 before a single byte repeated 257 - control times, so either
 * kind covers at most 128 bytes. encoded() runs one row through the encoder, and decodeRow() turns
 * the packets back while checking that they end exactly with the row. The last test goes through
 * encodeGlyph to see that packets stop at row ends.
 */
#include "fon2/row_encoder.h"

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
        // EXPECT_LT records the failure but does not return, so the loop has to stop itself before
        // it reads past the packets.
        if (i >= packets.size()) {
            break;
        }
        const std::uint8_t control = packets[i++];
        EXPECT_NE(control, 0x80);
        if (control < 0x80) {
            row.insert(row.end(), packets.begin() + static_cast<long>(i), packets.begin() + static_cast<long>(i + control + 1));
            i += control + 1u;
        } else {
            // 0xFE gives 257 - 254 = 3 copies, and 0x81 gives the longest run, 128.
            row.insert(row.end(), 257u - control, packets[i++]);
        }
    }
    EXPECT_EQ(i, packets.size()) << "packets left after the row";
    EXPECT_EQ(row.size(), n) << "a packet crossed the row's end";
    return row;
}

TEST(EncodeRow, WorkedExamples) {
    // Holds 129 bytes, not all different: what counts is that neighbours differ, since even places
    // hold 0x50..0x56 and odd ones 0x10..0x14. No run can form, so the row must come out as
    // literals.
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
    // The three 0x50 start at index 127, the last place of a full literal. The literal takes the
    // first of them and the other two become the run 0xFF 0x50.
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
                // Variant 0 adds one byte at a time, 1 and 2 add runs of 1 to 4, and 3 adds runs
                // of 1 to 200, long enough to need splitting. Equal shades drawn in a row join
                // into longer runs.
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

TEST(EncodeGlyph, EncodesEveryRowOnItsOwn) {
    // Two rows that would join into one run if packets could span rows.
    const Glyph glyph{2, 3, 'a', {5, 5, 5, 5, 5, 5}};
    Bytes out;
    encodeGlyph(glyph, out);
    EXPECT_EQ(out, (Bytes{0xFE, 5, 0xFE, 5}));
}

}  // namespace
}  // namespace morvane
