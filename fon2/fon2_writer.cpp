/*
 * Tells whether FON2 can hold a font, and lays out the file's bytes for one that it can.
 * fon2Problem makes all the checks; fon2Bytes makes none and narrows values by plain casts, so it
 * has to be given a font for which fon2Problem returned nothing. Both take the header from
 * fon2HeaderOf, which keeps the checks and the written bytes in agreement on code range and
 * constant width.
 */
#include "fon2/fon2_writer.h"

#include <algorithm>
#include <array>

#include "glyphs/glyph_packets.h"

namespace morvane {
namespace {

// The most a 16-bit field holds. Without this limit the casts on writing would drop the high bits,
// and a width of 65536 would go out as 0.
constexpr std::int32_t kMaxDimension = 65535;

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void writeHeader(const GlyphFont& font, const Fon2Header& header, std::vector<std::uint8_t>& out) {
    for (char c : {'F', 'O', 'N', '2'}) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    putU16(out, static_cast<std::uint16_t>(font.height));
    out.push_back(header.firstCode);
    out.push_back(header.lastCode);
    out.push_back(header.constantWidth ? 1 : 0);
    out.push_back(header.shadingType);
    // Stored as entries minus one so that 256 entries fit a byte: 768 / 3 - 1 is 255. An empty
    // palette would wrap to 255 as well, which is why fon2Problem refuses it.
    out.push_back(static_cast<std::uint8_t>(font.palette.size() / 3 - 1));
    out.push_back(header.flags);
    // The reader expects these two bytes exactly when bit 0 is set, so flag and value must go
    // together; otherwise all that follows shifts by two.
    if ((header.flags & 1) != 0) {
        putU16(out, static_cast<std::uint16_t>(font.kerning));
    }
}

// Every code's width, 0 where the font has no glyph; the glyphs' bytes are
// ascending, as codesFit makes sure.
void writeWidthTable(const GlyphFont& font, const Fon2Header& header, std::vector<std::uint8_t>& out) {
    std::array<std::uint16_t, 256> widths{};
    for (const Glyph& glyph : font.glyphs) {
        if (glyph.byte) {
            widths[*glyph.byte] = static_cast<std::uint16_t>(glyph.width);
        }
    }
    // One entry stands for all codes. The first code is sure to have a glyph here, because
    // constantWidthHolds asks for one at every code.
    if (header.constantWidth) {
        putU16(out, widths[header.firstCode]);
        return;
    }
    for (unsigned c = header.firstCode; c <= header.lastCode; ++c) {
        putU16(out, widths[c]);
    }
}

// The bytes the glyphs' packets take, or a little more: a packed glyph's
// packets, else its held pixels and two bytes per 128 pixels of every row
// beyond them (a row of zeros is a repeat packet per 128).
std::size_t packetBytesAbout(const GlyphFont& font) {
    // The result only sizes a reserve: a figure that is too low costs a reallocation, not a wrong
    // file.
    std::size_t bytes = 0;
    for (const Glyph& glyph : font.glyphs) {
        if (isPacked(glyph)) {
            bytes += glyph.packets.size();
            continue;
        }
        // Repeat packets for one blank row, rounded up: a width of 300 needs 3, so each row
        // outside the held part counts 6 bytes.
        const std::size_t repeats = (static_cast<std::size_t>(glyph.width) + 127) / 128;
        const Rect part = glyph.heldPart();
        const std::size_t pixels = glyph.pixels.size() +
                                   static_cast<std::size_t>(glyph.height - (part.bottom - part.top)) * 2 * repeats;
        bytes += pixels + pixels / 64;
    }
    return bytes;
}

// Every glyph has a byte within the header's codes, in ascending order; a
// constant width is every code's.
bool codesFit(const GlyphFont& font, const Fon2Header& header) {
    if (header.firstCode > header.lastCode) {
        return false;
    }
    std::optional<std::uint8_t> previous;
    for (const Glyph& glyph : font.glyphs) {
        // The byte is tested for presence before it is read. previous starts empty rather than 0,
        // since 0 is a valid first code, and >= turns away duplicates along with unsorted bytes.
        if (!glyph.byte || (previous && *previous >= *glyph.byte) || *glyph.byte < header.firstCode ||
            *glyph.byte > header.lastCode) {
            return false;
        }
        previous = glyph.byte;
    }
    return true;
}

// Counting is enough only because codesFit has already shown the bytes distinct and in range: for
// codes 65 to 67, three glyphs must then cover all three. Equal counts also mean there is at least
// one glyph, so front() has something to return.
bool constantWidthHolds(const GlyphFont& font, const Fon2Header& header) {
    const std::size_t codes = header.lastCode - header.firstCode + 1u;
    return !header.constantWidth ||
           (font.glyphs.size() == codes && std::all_of(font.glyphs.begin(), font.glyphs.end(), [&](const Glyph& g) {
                return g.width == font.glyphs.front().width;
            }));
}

}  // namespace

const char* describeFon2Error(Fon2Error error) {
    switch (error) {
        case Fon2Error::noGlyphs: return "the font has no characters";
        case Fon2Error::glyphCountMismatch: return "a glyph's pixels do not match its size";
        case Fon2Error::codesNotAscending: return "the character codes are not distinct and ascending";
        case Fon2Error::emptyGlyph: return "a glyph has no pixels";
        case Fon2Error::unevenHeights: return "the glyphs differ in height";
        case Fon2Error::heightTooLarge: return "the font is higher than 65535 pixels";
        case Fon2Error::widthTooLarge: return "a glyph is wider than 65535 pixels";
        case Fon2Error::unevenWidths: return "the header gives every code one width, and the glyphs differ";
        case Fon2Error::badPalette: return "the palette does not hold 1 to 256 entries of three bytes";
    }
    return "unknown error";
}

// The first problem found is the one reported. The order matters: codesFit has to pass before
// constantWidthHolds can rely on a count.
std::optional<Fon2Error> fon2Problem(const GlyphFont& font) {
    if (font.glyphs.empty()) {
        return Fon2Error::noGlyphs;
    }
    const Fon2Header header = fon2HeaderOf(font);
    if (!codesFit(font, header)) {
        return Fon2Error::codesNotAscending;
    }
    const std::int32_t height = font.height;
    for (const Glyph& glyph : font.glyphs) {
        if (glyph.height <= 0 || glyph.width <= 0) {
            return Fon2Error::emptyGlyph;
        }
        // The file stores one height, the font's own, so glyphs that agree with each other but not
        // with font.height are refused too.
        if (glyph.height != height) {
            return Fon2Error::unevenHeights;
        }
        if (glyph.height > kMaxDimension) {
            return Fon2Error::heightTooLarge;
        }
        if (glyph.width > kMaxDimension) {
            return Fon2Error::widthTooLarge;
        }
        if (!heldPartValid(glyph)) {
            return Fon2Error::glyphCountMismatch;
        }
    }
    if (!constantWidthHolds(font, header)) {
        return Fon2Error::unevenWidths;
    }
    if (font.palette.empty() || font.palette.size() > 3 * 256 || font.palette.size() % 3 != 0) {
        return Fon2Error::badPalette;
    }
    return std::nullopt;
}

// The 16 bytes in the reserve cover the 14 that magic, header and kerning take at most.
std::vector<std::uint8_t> fon2Bytes(const GlyphFont& font) {
    std::vector<std::uint8_t> out;
    // Room for the head and the packets, so that encoding seldom has to move
    // what it wrote.
    out.reserve(16 + 2 * 256 + font.palette.size() + packetBytesAbout(font) + 64);
    const Fon2Header header = fon2HeaderOf(font);
    writeHeader(font, header, out);
    writeWidthTable(font, header, out);
    out.insert(out.end(), font.palette.begin(), font.palette.end());
    // Packets carry no code. A reader matches them to the width table by order alone, so the
    // glyphs must go out in ascending byte order, which codesFit has checked.
    for (const Glyph& glyph : font.glyphs) {
        encodeGlyph(glyph, out);
    }
    return out;
}

}  // namespace morvane
