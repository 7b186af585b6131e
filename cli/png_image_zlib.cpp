#include <zlib.h>

#include <array>
#include <cstring>

#include "cli/png_image.h"

namespace morvane {
namespace {

// The image data is compressed in one pass with deflate's fixed Huffman
// codes and only repeats of the byte before (distance 1): a preview is long
// runs of one colour, which this finds at a few instructions a byte. zlib's
// own deflate, even with its run-length strategy, costs about 1 ms on the
// start-up font's 534 x 640 preview in a fresh process, half of the whole
// build; bench/README.md gives both and the file size this costs (about
// twice zlib's). zlib gives the checksums.
class RunDeflater {
public:
    explicit RunDeflater(std::vector<std::uint8_t>& out) : out_(out) {
        putBits(1, 1);  // the last block
        putBits(1, 2);  // compressed with the fixed codes
    }

    void add(const std::uint8_t* bytes, std::size_t n) {
        std::size_t i = 0;
        while (i < n) {
            if (hasLast_ && bytes[i] == last_) {
                const std::size_t length = 1 + sameBytes(bytes + i + 1, n - i - 1, last_);
                run_ += length;
                i += length;
                continue;
            }
            flushRun();
            putLiteral(bytes[i]);
            last_ = bytes[i];
            hasLast_ = true;
            ++i;
        }
    }

    void finish() {
        flushRun();
        putBits(0, 7);  // end of block: code 256 is seven 0 bits
        for (; count_ > 0; count_ = count_ > 8 ? count_ - 8 : 0) {
            out_.push_back(static_cast<std::uint8_t>(bits_));
            bits_ >>= 8;
        }
    }

private:
    struct Code {
        std::uint32_t bits;  // in the order they are written, first bit lowest
        std::uint32_t count;
    };

    static std::uint32_t reversed(std::uint32_t code, std::uint32_t count) {
        std::uint32_t out = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            out = (out << 1) | ((code >> i) & 1u);
        }
        return out;
    }

    // The fixed literal/length code of a symbol 0..287.
    static Code fixedCode(std::uint32_t symbol) {
        if (symbol < 144) {
            return {reversed(0x30 + symbol, 8), 8};
        }
        if (symbol < 256) {
            return {reversed(0x190 + symbol - 144, 9), 9};
        }
        if (symbol < 280) {
            return {reversed(symbol - 256, 7), 7};
        }
        return {reversed(0xC0 + symbol - 280, 8), 8};
    }

    struct Tables {
        std::array<Code, 256> literals;
        std::array<Code, 259> matches;  // length 3..258 at distance 1, all in one
    };

    static const Tables& tables() {
        static const Tables made = [] {
            Tables t{};
            for (std::uint32_t v = 0; v < 256; ++v) {
                t.literals[v] = fixedCode(v);
            }
            // Length symbols 257.. with their extra bits: 8 of 0 extra, then
            // 4 each of 1..5 extra bits, then 258 alone.
            std::uint32_t symbol = 257;
            std::uint32_t base = 3;
            for (std::uint32_t extra = 0; extra <= 5; ++extra) {
                for (int k = 0; k < (extra == 0 ? 8 : 4); ++k, ++symbol) {
                    const std::uint32_t span = 1u << extra;
                    for (std::uint32_t offset = 0; offset < span && base + offset <= 258; ++offset) {
                        const Code code = fixedCode(symbol);
                        // Then the extra bits, then distance code 0 (five 0 bits): distance 1.
                        t.matches[base + offset] = {code.bits | offset << code.count, code.count + extra + 5};
                    }
                    base += span;
                }
            }
            const Code last = fixedCode(285);  // 258, no extra bits; 227..257 above end at 257
            t.matches[258] = {last.bits, last.count + 5};
            return t;
        }();
        return made;
    }

    static std::size_t sameBytes(const std::uint8_t* from, std::size_t n, std::uint8_t byte) {
        const std::uint64_t pattern = 0x0101010101010101ull * byte;
        std::size_t k = 0;
        while (k + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, from + k, sizeof word);
            if (word != pattern) {
                break;
            }
            k += 8;
        }
        while (k < n && from[k] == byte) {
            ++k;
        }
        return k;
    }

    // At most 23 bits a call (a match with its extra bits and distance);
    // whole 32-bit words go out, the rest waits in bits_.
    void putBits(std::uint32_t bits, std::uint32_t count) {
        bits_ |= std::uint64_t{bits} << count_;
        count_ += count;
        if (count_ >= 32) {
            const std::uint8_t word[4] = {static_cast<std::uint8_t>(bits_), static_cast<std::uint8_t>(bits_ >> 8),
                                          static_cast<std::uint8_t>(bits_ >> 16), static_cast<std::uint8_t>(bits_ >> 24)};
            out_.insert(out_.end(), word, word + 4);
            bits_ >>= 32;
            count_ -= 32;
        }
    }

    void putLiteral(std::uint8_t byte) {
        const Code& code = tables().literals[byte];
        putBits(code.bits, code.count);
    }

    // The repeats of the last byte: matches of at most 258, and fewer than
    // three as literals.
    void flushRun() {
        const Tables& t = tables();
        while (run_ >= 3) {
            const std::size_t length = run_ > 258 ? (run_ - 258 < 3 ? run_ - 3 : 258) : run_;
            putBits(t.matches[length].bits, t.matches[length].count);
            run_ -= length;
        }
        for (; run_ > 0; --run_) {
            putLiteral(last_);
        }
    }

    std::vector<std::uint8_t>& out_;
    std::uint64_t bits_ = 0;
    std::uint32_t count_ = 0;
    std::uint8_t last_ = 0;
    bool hasLast_ = false;
    std::size_t run_ = 0;  // repeats of last_ not yet written
};

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = ::crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    putU32(out, static_cast<std::uint32_t>(crc));
}

// The rows, each after its filter byte (0: none), as one zlib stream.
std::vector<std::uint8_t> imageData(std::int32_t width, std::int32_t height, std::size_t pixelBytes,
                                    const std::uint8_t* rows) {
    std::vector<std::uint8_t> stream{0x78, 0x01};  // deflate, 32 KiB window, fastest
    RunDeflater deflater(stream);
    const std::size_t stride = static_cast<std::size_t>(width) * pixelBytes;
    const std::uint8_t noFilter = 0;
    uLong adler = ::adler32(0L, nullptr, 0);
    for (std::int32_t y = 0; y < height; ++y, rows += stride) {
        deflater.add(&noFilter, 1);
        deflater.add(rows, stride);
        adler = ::adler32(adler, &noFilter, 1);
        // adler32 takes at most 4 GiB a call; a preview row is far less.
        adler = ::adler32(adler, rows, static_cast<uInt>(stride));
    }
    deflater.finish();
    putU32(stream, static_cast<std::uint32_t>(adler));
    return stream;
}

std::vector<std::uint8_t> pngFile(std::int32_t width, std::int32_t height, std::uint8_t colourType,
                                  const std::vector<std::uint8_t>& palette, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, colourType, 0, 0, 0});  // 8 bits, deflate, no filter method, no interlace
    putChunk(out, "IHDR", header);
    if (!palette.empty()) {
        putChunk(out, "PLTE", palette);
    }
    putChunk(out, "IDAT", data);
    putChunk(out, "IEND", {});
    return out;
}

constexpr std::uint8_t kRgbColourType = 2;
constexpr std::uint8_t kPaletteColourType = 3;

bool fail(std::string* error, const char* message) {
    if (error != nullptr) {
        *error = std::string("cannot encode the PNG image: ") + message;
    }
    return false;
}

// PNG sizes are 31-bit and at least 1.
bool encodable(std::int32_t width, std::int32_t height, std::string* error) {
    return width > 0 && height > 0 ? true : fail(error, "the image is empty");
}

}  // namespace

bool pngSupported() { return true; }

std::optional<std::vector<std::uint8_t>> encodePng(const ImageCanvas& canvas, std::string* error) {
    if (!encodable(canvas.width(), canvas.height(), error)) {
        return std::nullopt;
    }
    return pngFile(canvas.width(), canvas.height(), kRgbColourType, {},
                   imageData(canvas.width(), canvas.height(), 3, canvas.rgb().data()));
}

std::optional<std::vector<std::uint8_t>> encodePng(const PaletteCanvas& canvas, std::string* error) {
    if (!encodable(canvas.width(), canvas.height(), error)) {
        return std::nullopt;
    }
    if (canvas.overflowed() || canvas.colours().empty()) {
        fail(error, "more colours than a palette holds");
        return std::nullopt;
    }
    std::vector<std::uint8_t> palette;
    for (const ColorRef colour : canvas.colours()) {
        palette.insert(palette.end(), {static_cast<std::uint8_t>(colour & 0xFF),
                                       static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                                       static_cast<std::uint8_t>((colour >> 16) & 0xFF)});
    }
    return pngFile(canvas.width(), canvas.height(), kPaletteColourType, palette,
                   imageData(canvas.width(), canvas.height(), 1, canvas.indices().data()));
}

}  // namespace morvane
