/*
 * Checks what each of three game engines would do when it loads a damaged or unusual FON2 file. A
 * builder writes the file byte by byte, the cases cut, extend or alter it, and checkLoading gives
 * back the warnings and the place where the glyph data ends. Unlike a search for one line, the
 * main test compares the full list, so both the number of warnings and their order by engine are
 * part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/load_faults.h"

namespace morvane {
namespace {

// A FON2 file's bytes: the header, the kerning when flags bit 0 is set, one
// width a code, a two-entry palette, then the glyph data as given.
std::string fon2(std::uint16_t height, std::uint8_t first, std::uint8_t last, const std::vector<std::uint16_t>& widths,
                 const std::string& glyphData, std::uint8_t flags = 0) {
    std::string bytes = "FON2";
    // Two-byte values are stored low byte first, so a height of 0x8000 becomes 00 80.
    bytes += static_cast<char>(height & 0xFF);
    bytes += static_cast<char>(height >> 8);
    bytes += static_cast<char>(first);
    bytes += static_cast<char>(last);
    // The length is given because the text starts with zero bytes; without it the string would end
    // at the first one and the header would come out three bytes short.
    bytes += std::string("\x00\x00\x01", 3);  // variable widths, shading 0, palette size 1
    bytes += static_cast<char>(flags);
    // Only bit 0 brings the two kerning bytes. Flags 2 leaves them out, so the widths still start
    // at byte 12.
    if ((flags & 1) != 0) {
        bytes += std::string("\xFF\xFF", 2);  // kerning -1
    }
    // The number of widths is not checked against first and last, so a caller must pass one for
    // each code. An empty code range such as 'A'..'@' takes none.
    for (std::uint16_t width : widths) {
        bytes += static_cast<char>(width & 0xFF);
        bytes += static_cast<char>(width >> 8);
    }
    // Palette size 1 is the last entry's number, so two entries of three bytes follow: black, then
    // a grey of 200. The length is again given because of the zeros.
    bytes += std::string("\x00\x00\x00\xC8\xC8\xC8", 6);
    return bytes + glyphData;
}

struct Expected {
    Engine engine;
    bool fault;
    const char* part;  // a part of the line's text
};

// Used only in a failure message, to show the warnings that did come.
std::string linesOf(const LoadCheck& check) {
    std::string lines;
    for (const EngineWarning& w : check.warnings) {
        lines += warningLine(w) + "\n";
    }
    return lines;
}

// 'A' 2 x 2 (four pixels of 1: a run "\xFD\x01") and 'B' 1 x 2 (a literal "\x01\x01\x01").
const std::string kTwoGlyphs = "\xFD\x01" "\x01\x01\x01";

TEST(LoadFaults, EachWayAFileGoesWrongGivesItsLines) {
    // 27 bytes: the header is 0..11, the widths 12..15, the palette 16..21 and the glyph data
    // 22..26. The cuts below follow from this: 10 bytes end in the header, 15 in the widths and 20
    // in the palette. With kerning at 12..13, a cut to 13 bytes ends inside it.
    const std::string valid = fon2(2, 'A', 'B', {2, 1}, kTwoGlyphs);
    // A packet byte of 0 to 127 is followed by that many literal pixels plus one; a byte read as a
    // negative n repeats the next byte 1 - n times; 0x80 does nothing. So 0xFD, which is -3, gives
    // four pixels, too many for a glyph of 1 x 2, and 0x02 promises three. 0x01 with a single byte
    // after it promises two pixels and is cut short. For the size limit, 32769 x 65535 =
    // 2,147,516,415 is just past 2^31 = 2,147,483,648.
    const struct {
        const char* name;
        std::string bytes;
        // An engine without a line is expected to stay silent, as Woof does for the literal cut
        // short. An empty list means no warning from any engine, as for the no-op packets.
        std::vector<Expected> expected;  // every line, in order
    } cases[] = {
        {"not FON at all", "BMF2" + valid.substr(4),
         {{Engine::gzdoom, false, "does not start with \"FON2\""},
          {Engine::zdoom2, false, "does not start with \"FON2\""},
          {Engine::woof, false, "does not start with \"FON2\""}}},
        {"FON3", "FON3" + valid.substr(4),
         {{Engine::gzdoom, true, "version byte other than '1' or '2': fatal error"},
          {Engine::zdoom2, true, "version byte other than '1' or '2': fatal error"},
          {Engine::woof, false, "refused, the stock menu font is used"}}},
        {"ends in the header (A1)", valid.substr(0, 10),
         {{Engine::gzdoom, true, "ends inside the 12-byte header"},
          {Engine::zdoom2, true, "ends inside the 12-byte header"},
          {Engine::woof, false, "shorter than 12 bytes: refused"}}},
        {"no codes (G4, W7)", fon2(2, 'A', '@', {}, ""),
         {{Engine::gzdoom, true, "divides by zero"},
          {Engine::zdoom2, true, "divides by zero"},
          {Engine::woof, false, "no codes: the font is ignored"}}},
        {"a negative code count (G5, W7)", fon2(2, 'A', '?', {}, ""),
         {{Engine::gzdoom, true, "negative code count"},
          {Engine::zdoom2, true, "negative code count"},
          {Engine::woof, true, "every character is a 12-px blank"}}},
        {"ends in the kerning (A1)", fon2(2, 'A', 'B', {2, 1}, kTwoGlyphs, 1).substr(0, 13),
         {{Engine::gzdoom, true, "ends inside the kerning value"},
          {Engine::zdoom2, true, "ends inside the kerning value"},
          {Engine::woof, true, "ends inside the kerning value"}}},
        {"ends in the widths (A1)", valid.substr(0, 15),
         {{Engine::gzdoom, true, "ends inside the width table"},
          {Engine::zdoom2, true, "ends inside the width table"},
          {Engine::woof, true, "ends inside the width table"}}},
        {"ends in the palette (A1)", valid.substr(0, 20),
         {{Engine::gzdoom, true, "ends inside the palette"},
          {Engine::zdoom2, true, "ends inside the palette"},
          {Engine::woof, true, "ends inside the palette"}}},
        {"no packet header for 'B' (A2)", fon2(2, 'A', 'B', {2, 1}, "\xFD\x01"),
         {{Engine::gzdoom, true, "glyph 0x42's data ends before its last pixel, at a packet header"},
          {Engine::zdoom2, true, "glyph 0x42's data ends before its last pixel"},
          {Engine::woof, true, "glyph 0x42's data ends before its last pixel"}}},
        {"a literal past the glyph (G3, W2)", fon2(2, 'A', 'A', {1}, "\x02\x01\x01\x01"),
         {{Engine::gzdoom, true, "a packet of glyph 0x41 runs past its last pixel: fatal error"},
          {Engine::zdoom2, true, "a packet of glyph 0x41 runs past its last pixel: fatal error"},
          {Engine::woof, true, "Woof writes past the glyph's buffer"}}},
        {"a run past the glyph (G3, W2)", fon2(2, 'A', 'A', {1}, "\xFD\x01"),
         {{Engine::gzdoom, true, "runs past its last pixel"},
          {Engine::zdoom2, true, "runs past its last pixel"},
          {Engine::woof, true, "heap overflow"}}},
        {"a literal cut short (A3, A4)", fon2(2, 'A', 'A', {1}, "\x01\x01"),
         {{Engine::gzdoom, false, "glyph 0x41's data ends inside a packet: the missing pixels are drawn transparent"},
          {Engine::zdoom2, true, "glyph 0x41's data ends inside a packet: the glyph decoder reads past"}}},
        {"bytes after the glyph data", valid + std::string(3, '\0'),
         {{Engine::gzdoom, false, "the 3 bytes after the last glyph's data are ignored"},
          {Engine::zdoom2, false, "the 3 bytes after the last glyph's data are ignored"},
          {Engine::woof, false, "the 3 bytes after the last glyph's data are ignored"}}},
        {"a negative height for Woof (W1)", fon2(0x8000, 'A', 'A', {1}, ""),
         {{Engine::gzdoom, true, "glyph 0x41's data ends before its last pixel"},
          {Engine::zdoom2, true, "glyph 0x41's data ends before its last pixel"},
          {Engine::woof, true, "height 32768 is negative"}}},
        {"width x height from 2^31 (G7)", fon2(32769, 'A', 'A', {65535}, ""),
         {{Engine::gzdoom, true, "glyph 0x41: width x height is 2^31 or more"},
          {Engine::zdoom2, true, "glyph 0x41: width x height is 2^31 or more"},
          {Engine::woof, true, "height 32769 is negative"}}},
        {"flags 2 (W4)", fon2(2, 'A', 'B', {2, 1}, kTwoGlyphs, 2) + std::string(1, '\0'),
         {{Engine::gzdoom, false, "the 1 byte after the last glyph's data is ignored"},
          {Engine::zdoom2, false, "the 1 byte after the last glyph's data is ignored"},
          {Engine::woof, true, "the flags byte is 2 with bit 0 clear"}}},
        {"height 0", fon2(0, 'A', 'B', {2, 1}, ""),
         {{Engine::gzdoom, false, "height 0: no code has a glyph"},
          {Engine::zdoom2, false, "height 0: no code has a glyph"},
          {Engine::woof, false, "height 0: refused"}}},
        {"a no-op packet", fon2(2, 'A', 'B', {2, 1}, "\x80\xFD\x01\x80\x01\x01\x01"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The length goes with the pointer because the bytes hold zeros, so the end cannot be
        // found from them.
        const LoadCheck check = checkLoading(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        // Must stop the test on a mismatch: the loop below indexes the warnings by the expected
        // count and would read past their end if fewer came.
        ASSERT_EQ(check.warnings.size(), c.expected.size()) << linesOf(check);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const EngineWarning& w = check.warnings[i];
            EXPECT_EQ(w.engine, c.expected[i].engine) << warningLine(w);
            EXPECT_EQ(w.fault, c.expected[i].fault) << warningLine(w);
            EXPECT_NE(w.text.find(c.expected[i].part), std::string::npos)
                << warningLine(w) << "\nexpected: " << c.expected[i].part;
        }
    }
}

TEST(LoadFaults, TheGlyphDataEndsWhereTheEnginesStopReading) {
    const std::string valid = fon2(2, 'A', 'B', {2, 1}, kTwoGlyphs);
    const std::string longer = valid + "tail";
    const LoadCheck whole = checkLoading(reinterpret_cast<const std::uint8_t*>(longer.data()), longer.size());
    // The tail makes 31 bytes, yet the end stays at 27, just after the last packet of 'B'.
    EXPECT_EQ(whole.glyphDataEnd, valid.size());
    // Without its last byte the literal of 'B' promises two pixels and holds one. The data then
    // has no proper end, which is given as 0 and not as the place where reading stopped.
    const std::string cut = valid.substr(0, valid.size() - 1);
    const LoadCheck broken = checkLoading(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size());
    EXPECT_EQ(broken.glyphDataEnd, 0u);
}

}  // namespace
}  // namespace morvane
