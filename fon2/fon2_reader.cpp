/*
 * Reads a FON2 file front to back in one pass: magic, header, optional kerning, widths, palette,
 * then the packets of each code of non-zero width. One ByteReader holds the position that all
 * steps share, and since it does not check bounds itself, each read comes after a has() that
 * covers it. The first thing wrong ends the read through failWith, so a caller never gets half a
 * font. The glyph sizes are summed and held against the caller's limit before any glyph is
 * decoded.
 */
#include "fon2/fon2_reader.h"

#include <cstring>

#include "common/bounded_read.h"
#include "glyphs/game_palette.h"

namespace morvane {
namespace {

// A cursor over bytes it does not own, so the buffer must outlive it. u8, u16 and take trust the
// caller to have asked has() first.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // A subtraction, because offset_ + count could wrap for a huge count. It cannot go below zero
    // while reads stay within what has() granted.
    bool has(std::size_t count) const { return size_ - offset_ >= count; }
    std::size_t offset() const { return offset_; }
    std::size_t remaining() const { return size_ - offset_; }
    std::uint8_t u8() { return data_[offset_++]; }
    // Low byte first on any machine: the bytes 0x2C 0x01 give 300.
    std::uint16_t u16() {
        const std::uint16_t value = static_cast<std::uint16_t>(data_[offset_] | (data_[offset_ + 1] << 8));
        offset_ += 2;
        return value;
    }
    // The pointer leads into the caller's buffer; nothing is copied.
    const std::uint8_t* take(std::size_t count) {
        const std::uint8_t* at = data_ + offset_;
        offset_ += count;
        return at;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

std::optional<GlyphFont> failWith(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return std::nullopt;
}

// A pixel names a palette entry; engines that look it up in a table of the
// file's entries read past that table when it names one beyond them.
bool indexFits(std::uint8_t index, std::uint8_t paletteSize, std::size_t offset, std::string& problem) {
    // paletteSize is the stored byte, entries minus one, hence <= and not <: a stored 3 means four
    // entries, so index 3 passes and 4 is refused.
    if (index <= paletteSize) {
        return true;
    }
    problem = "pixel index " + std::to_string(index) + " is beyond the palette's " +
              std::to_string(paletteSize + 1u) + " entries at offset " + std::to_string(offset);
    return false;
}

// PackBits into exactly out.size() bytes; packets may cross rows but not the glyph.
bool decodeGlyphData(ByteReader& in, std::uint8_t paletteSize, std::vector<std::uint8_t>& out,
                     std::string& problem) {
    std::size_t filled = 0;
    // The glyph's pixel count ends the loop, not a marker in the data, so the reader is left
    // exactly where the next glyph's packets begin.
    while (filled < out.size()) {
        if (!in.has(1)) {
            problem = "glyph data ends early";
            return false;
        }
        const std::uint8_t control = in.u8();
        if (control < 0x80) {
            // A control of 0x04 announces 5 literal bytes, 0x7F the most, 128.
            const std::size_t count = control + 1u;
            if (count > out.size() - filled) {
                problem = "a literal packet runs past its glyph";
                return false;
            }
            if (!in.has(count)) {
                problem = "glyph data ends early";
                return false;
            }
            const std::size_t at = in.offset();
            const std::uint8_t* literal = in.take(count);
            // Checked one by one before the copy, so that the message can give the file offset of
            // the very pixel that is out of range.
            for (std::size_t i = 0; i < count; ++i) {
                if (!indexFits(literal[i], paletteSize, at + i, problem)) {
                    return false;
                }
            }
            std::memcpy(out.data() + filled, literal, count);
            filled += count;
        } else if (control > 0x80) {
            // A control of 0xFF repeats the next byte 2 times, 0x81 repeats it 128 times.
            const std::size_t count = 257u - control;
            if (count > out.size() - filled) {
                problem = "a repeat packet runs past its glyph";
                return false;
            }
            if (!in.has(1)) {
                problem = "glyph data ends early";
                return false;
            }
            const std::size_t at = in.offset();
            const std::uint8_t index = in.u8();
            if (!indexFits(index, paletteSize, at, problem)) {
                return false;
            }
            std::memset(out.data() + filled, index, count);
            filled += count;
        }
        // 0x80 is PackBits' no-op; this program never writes it.
    }
    return true;
}

std::uint16_t widthOfCode(const Fon2Header& header, const std::vector<std::uint16_t>& widths, unsigned code) {
    // A constant-width file stores a single width. Otherwise the table starts at firstCode: with
    // firstCode 32, code 65 is entry 33. The code must lie within the header's range.
    return header.constantWidth ? widths.front() : widths[code - header.firstCode];
}

char32_t characterOf(std::uint8_t byte, const ByteCharacters* characters) {
    return characters != nullptr ? (*characters)[byte].value_or(kNoCharacter) : byte;
}

}  // namespace

std::optional<GlyphFont> readFon2(const std::uint8_t* data, std::size_t size, std::uint64_t maxGlyphBytes,
                                  std::string* error, const ByteCharacters* characters) {
    ByteReader in(data, size);
    GlyphFont font;
    Fon2Header header;
    if (!in.has(4) || std::memcmp(in.take(4), "FON2", 4) != 0) {
        return failWith(error, "not a FON2 file (bad magic)");
    }
    // Covers every field up to and including the flags: two bytes of height and six single bytes.
    if (!in.has(8)) {
        return failWith(error, "truncated header");
    }
    font.height = in.u16();
    header.firstCode = in.u8();
    header.lastCode = in.u8();
    header.constantWidth = in.u8() != 0;
    header.shadingType = in.u8();
    const std::uint8_t paletteSize = in.u8();  // entries - 1
    header.flags = in.u8();
    if (font.height == 0) {
        return failWith(error, "the height is 0 at offset 4 (a font needs at least one row)");
    }
    // Must come before codeCount is worked out: codes 34 to 32 would give -2 + 1u, which wraps to
    // a huge count.
    if (header.lastCode < header.firstCode) {
        return failWith(error, "last character code is below the first");
    }
    if ((header.flags & 1) != 0) {
        if (!in.has(2)) {
            return failWith(error, "truncated kerning value");
        }
        // The cast restores the sign: 0xFFFF is a kerning of -1.
        font.kerning = static_cast<std::int16_t>(in.u16());
    }
    const std::size_t codeCount = header.lastCode - header.firstCode + 1u;
    const std::size_t widthCount = header.constantWidth ? 1 : codeCount;
    if (!in.has(2 * widthCount)) {
        return failWith(error, "truncated width table");
    }
    std::vector<std::uint16_t> widths;
    for (std::size_t i = 0; i < widthCount; ++i) {
        widths.push_back(in.u16());
    }
    const std::size_t paletteBytes = 3 * (paletteSize + 1u);
    if (!in.has(paletteBytes)) {
        return failWith(error, "truncated palette");
    }
    const std::uint8_t* palette = in.take(paletteBytes);
    font.palette.assign(palette, palette + paletteBytes);

    std::uint64_t glyphBytes = 0;
    // The counter is wider than a byte because lastCode may be 255, which a byte counter could
    // never pass. The sum is 64-bit, as 256 glyphs of 65535 by 65535 go far beyond 32 bits.
    for (unsigned code = header.firstCode; code <= header.lastCode; ++code) {
        glyphBytes += std::uint64_t{widthOfCode(header, widths, code)} * static_cast<std::uint64_t>(font.height);
    }
    if (glyphBytes > maxGlyphBytes) {
        return failWith(error, "the glyphs would need " + byteCountText(glyphBytes) + ", more than the limit of " +
                                   byteCountText(maxGlyphBytes));
    }

    // Each glyph's packets are checked by decoding them here, and kept as
    // they are: the font holds its glyphs packed, as a built font does.
    std::vector<std::uint8_t> pixels;
    for (unsigned code = header.firstCode; code <= header.lastCode; ++code) {
        const std::uint16_t width = widthOfCode(header, widths, code);
        // A code of width 0 has no packets in the file, so nothing may be consumed for it.
        if (width == 0) {
            continue;
        }
        Glyph glyph;
        glyph.byte = static_cast<std::uint8_t>(code);
        glyph.character = characterOf(*glyph.byte, characters);
        glyph.height = font.height;
        glyph.width = width;
        // The densest packet, a two-byte repeat, gives 128 pixels: no file
        // holds more than 64 pixels a byte, so none can ask for more.
        const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(font.height);
        // With 10 bytes left, 640 pixels still pass and 641 are refused, before the resize below
        // sets memory aside for them.
        if (pixelCount > in.remaining() * 64) {
            return failWith(error, "glyph data ends early (code " + std::to_string(code) + ")");
        }
        // The buffer is reused from glyph to glyph. Old pixels cannot show through, as a
        // successful decode fills every byte.
        pixels.resize(pixelCount);
        std::string problem;
        const std::size_t start = in.offset();
        if (!decodeGlyphData(in, paletteSize, pixels, problem)) {
            return failWith(error, problem + " (code " + std::to_string(code) + ")");
        }
        // Offsets count from data, so start to in.offset() is exactly what the decoder consumed,
        // any no-op packets included.
        glyph.packets.assign(data + start, data + in.offset());
        font.glyphs.push_back(std::move(glyph));
    }
    if (in.remaining() != 0) {
        return failWith(error, std::to_string(in.remaining()) + " trailing bytes after the glyph data");
    }
    // Keeps the code range as stored, even where the first or last code has width 0 and so no
    // glyph.
    font.fon2 = header;
    return font;
}

std::optional<GlyphFont> readFon2(const std::vector<std::uint8_t>& bytes, std::uint64_t maxGlyphBytes,
                                  std::string* error, const ByteCharacters* characters) {
    return readFon2(bytes.data(), bytes.size(), maxGlyphBytes, error, characters);
}

std::uint64_t largestFon2FileBytes(std::uint64_t glyphPixels) {
    // In order: magic, height, the six single-byte fields, kerning, 256 widths of two bytes, and
    // the palette.
    constexpr std::uint64_t kLongestHead = 4 + 2 + 6 + 2 + 2 * 256 + kGamePaletteBytes;
    // Compared by division so that the test itself cannot overflow. Past that point the answer
    // stays at the maximum instead of wrapping to a small, wrong bound.
    if (glyphPixels > (UINT64_MAX - kLongestHead) / 2) {
        return UINT64_MAX;
    }
    return kLongestHead + 2 * glyphPixels;
}

}  // namespace morvane
