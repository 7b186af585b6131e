/*
 * Checks that a font fits FON2, lays the whole file out in memory and then replaces the target
 * with it. fon2Problem comes first, because the layout functions take the first glyph and first
 * character without looking and narrow sizes to 16 bits. The header, width table, palette and
 * encoded glyphs are appended to one buffer in the order the reader expects. Errors from replacing
 * the file are translated into Fon2Error, so callers deal with one set of reasons.
 */
#include "fon2/fon2_writer.h"

#include <algorithm>

#include "common/atomic_file.h"
#include "fon2/game_palette.h"
#include "fon2/row_encoder.h"

namespace morvane {
namespace {

// The largest value the 16-bit height and width fields can hold.
constexpr std::int32_t kMaxDimension = 65535;

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// char may be signed, and codes from 0x80 up would then be negative; the cast keeps comparisons
// and the width table in byte order.
std::uint8_t codeAt(const std::string& chars, std::size_t i) { return static_cast<std::uint8_t>(chars[i]); }

void writeHeader(const GlyphFont& font, std::vector<std::uint8_t>& out) {
    for (char c : {'F', 'O', 'N', '2'}) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    // One height stands for all glyphs, which holds because fon2Problem refuses uneven ones.
    putU16(out, static_cast<std::uint16_t>(font.glyphs.front().height));
    out.push_back(codeAt(font.chars, 0));
    out.push_back(codeAt(font.chars, font.chars.size() - 1));
    out.push_back(0);    // a width for every code follows
    out.push_back(0);    // shading type
    out.push_back(255);  // 255 + 1 palette entries
    // Bit 0 tells the reader that two bytes of kerning follow, so this flag and the condition
    // below must agree, or everything after would be read two bytes off.
    out.push_back(font.kerning != 0 ? 1 : 0);
    if (font.kerning != 0) {
        putU16(out, static_cast<std::uint16_t>(font.kerning));
    }
}

void writeWidthTable(const GlyphFont& font, std::vector<std::uint8_t>& out) {
    const unsigned first = codeAt(font.chars, 0);
    const unsigned last = codeAt(font.chars, font.chars.size() - 1);
    std::size_t p = 0;
    // Walks codes and characters in step, which works only with ascending, distinct codes. For the
    // characters A and C it writes A's width, 0 for B, then C's width. The zero tells the reader
    // that B has no pixel data.
    for (unsigned c = first; c <= last; ++c) {
        if (p < font.chars.size() && codeAt(font.chars, p) == c) {
            putU16(out, static_cast<std::uint16_t>(font.glyphs[p].width));
            ++p;
        } else {
            putU16(out, 0);
        }
    }
}

Fon2Error fon2ErrorFor(AtomicFileError error) {
    switch (error) {
        case AtomicFileError::targetReadOnly: return Fon2Error::targetReadOnly;
        case AtomicFileError::cannotCreate: return Fon2Error::cannotCreate;
        case AtomicFileError::cannotWrite: return Fon2Error::cannotWrite;
        case AtomicFileError::cannotReplace: return Fon2Error::cannotReplace;
        case AtomicFileError::targetIsFolder: return Fon2Error::targetIsFolder;
    }
    // Reached only by a value outside the enumeration; the switch has no default.
    return Fon2Error::cannotWrite;
}

bool fail(Fon2Error* error, Fon2Error reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

}  // namespace

const char* describeFon2Error(Fon2Error error) {
    switch (error) {
        case Fon2Error::noGlyphs: return "the font has no characters";
        case Fon2Error::glyphCountMismatch: return "the font's characters and glyphs do not match";
        case Fon2Error::codesNotAscending: return "the character codes are not distinct and ascending";
        case Fon2Error::emptyGlyph: return "a glyph has no pixels";
        case Fon2Error::unevenHeights: return "the glyphs differ in height";
        case Fon2Error::heightTooLarge: return "the font is higher than 65535 pixels";
        case Fon2Error::widthTooLarge: return "a glyph is wider than 65535 pixels";
        case Fon2Error::cannotCreate: return "cannot create a file in the target's folder";
        case Fon2Error::cannotWrite: return "cannot write the file";
        case Fon2Error::targetReadOnly: return "the existing file is read-only";
        case Fon2Error::cannotReplace: return "cannot replace the existing file";
        case Fon2Error::targetIsFolder: return "a folder stands at its name";
    }
    return "unknown error";
}

std::optional<Fon2Error> fon2Problem(const GlyphFont& font) {
    // Tested first, since the height below is taken from the first glyph.
    if (font.chars.empty() || font.glyphs.empty()) {
        return Fon2Error::noGlyphs;
    }
    if (font.chars.size() != font.glyphs.size()) {
        return Fon2Error::glyphCountMismatch;
    }
    for (std::size_t i = 1; i < font.chars.size(); ++i) {
        // An equal neighbour is refused too: the width table has one slot per code, so a duplicate
        // would never be matched and would block all characters after it.
        if (codeAt(font.chars, i - 1) >= codeAt(font.chars, i)) {
            return Fon2Error::codesNotAscending;
        }
    }
    const std::int32_t height = font.glyphs.front().height;
    for (const Glyph& glyph : font.glyphs) {
        if (glyph.height <= 0 || glyph.width <= 0) {
            return Fon2Error::emptyGlyph;
        }
        if (glyph.height != height) {
            return Fon2Error::unevenHeights;
        }
        if (glyph.height > kMaxDimension) {
            return Fon2Error::heightTooLarge;
        }
        if (glyph.width > kMaxDimension) {
            return Fon2Error::widthTooLarge;
        }
        // The sizes are known to be positive and within 16 bits by the time the held part is
        // checked.
        if (!heldPartValid(glyph)) {
            return Fon2Error::glyphCountMismatch;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> fon2Bytes(const GlyphFont& font) {
    // The held pixels, and two bytes per 128 pixels of every row beyond them
    // (a row of zeros is a repeat packet per 128).
    std::size_t pixelCount = 0;
    for (const Glyph& glyph : font.glyphs) {
        // Rounded up: a zero row 300 pixels wide takes 3 repeat packets, so 6 bytes.
        const std::size_t repeats = (static_cast<std::size_t>(glyph.width) + 127) / 128;
        const Rect part = glyph.heldPart();
        pixelCount += glyph.pixels.size() +
                      static_cast<std::size_t>(glyph.height - (part.bottom - part.top)) * 2 * repeats;
    }
    std::vector<std::uint8_t> out;
    // Room for the head and for packets a little longer than the pixels, so
    // that encoding seldom has to move what it wrote.
    out.reserve(16 + 2 * 256 + kGamePaletteBytes + pixelCount + pixelCount / 64 + 64);
    writeHeader(font, out);
    writeWidthTable(font, out);
    out.insert(out.end(), kGamePalette.begin(), kGamePalette.end());
    for (const Glyph& glyph : font.glyphs) {
        encodeGlyph(glyph, out);
    }
    return out;
}

bool writeFon2(const GlyphFont& font, const std::string& fileName, Fon2Error* error, std::error_code* reason) {
    // A font that is refused here leaves the target untouched, and fon2Bytes is never called with
    // it.
    if (auto problem = fon2Problem(font)) {
        return fail(error, *problem);
    }
    AtomicFileError fileError{};
    if (!replaceFile(fileName, fon2Bytes(font), &fileError, reason)) {
        return fail(error, fon2ErrorFor(fileError));
    }
    return true;
}

}  // namespace morvane
