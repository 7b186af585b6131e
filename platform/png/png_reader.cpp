/*
 * Decodes a PNG file held in memory into 8-bit RGBA, keeping the indices and palette of a paletted
 * picture. readPng first has readChunks walk the file, check each chunk's CRC and gather the
 * header, palette, alphas and compressed data into a Chunks. It then inflates the data into rows
 * that each start with a filter byte, lets unfilter restore them in place, and reads the pixels
 * through sampleAt. The order matters, because the header fixes the row size that inflating and
 * unfiltering rely on. A failure at any step leaves its reason in error and returns no image.
 */
#include "platform/png/png_reader.h"

#include "platform/zip/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace morvane {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0;
    int colorType = 0;
    int interlace = 0;
};

// Builds the value from single bytes, so neither the alignment of p nor the byte order of the
// machine matters. The caller makes sure that 4 bytes are there.
std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Samples per pixel for a colour type. 0 marks a type PNG does not define, and readChunks refuses
// the file on it.
int channelsOf(int colorType) {
    switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

// Grey and palette samples may be packed below a byte, but an index never has 16 bits. The last
// line serves colour types 2, 4 and 6, as readChunks has already refused unknown types.
bool depthAllowed(int colorType, int depth) {
    if (colorType == 0 || colorType == 3) {
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || (colorType == 0 && depth == 16);
    }
    return depth == 8 || depth == 16;
}

// Picks whichever of left (a), above (b) and upper left (c) lies closest to a + b - c. For a = 10,
// b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c wins. Ties go to a, then
// b, and a decoder must keep that order to restore the same bytes.
std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// Undoes the row filters in place; false for a filter type past 4.
bool unfilter(std::vector<std::uint8_t>& data, std::size_t rowBytes, std::size_t rows, std::size_t pixelBytes) {
    // The row above the first one counts as all zeros.
    std::vector<std::uint8_t> previous(rowBytes, 0);
    for (std::size_t y = 0; y < rows; ++y) {
        std::uint8_t* row = data.data() + y * (rowBytes + 1);
        const std::uint8_t filter = row[0];
        std::uint8_t* line = row + 1;
        for (std::size_t x = 0; x < rowBytes; ++x) {
            // The left neighbour is a byte this loop has already restored, so x has to run
            // upwards. In the first pixel of a row there is none, and 0 stands in for it.
            const int a = x >= pixelBytes ? line[x - pixelBytes] : 0;
            const int b = previous[x];
            const int c = x >= pixelBytes ? previous[x - pixelBytes] : 0;
            switch (filter) {
            case 0: break;
            case 1: line[x] = static_cast<std::uint8_t>(line[x] + a); break;
            case 2: line[x] = static_cast<std::uint8_t>(line[x] + b); break;
            // The sum is taken in int, so 200 + 100 averages to 150 rather than wrapping at 256
            // first.
            case 3: line[x] = static_cast<std::uint8_t>(line[x] + (a + b) / 2); break;
            case 4: line[x] = static_cast<std::uint8_t>(line[x] + paeth(a, b, c)); break;
            default: return false;
            }
        }
        std::copy(line, line + rowBytes, previous.begin());
    }
    return true;
}

// The sample of channel `channel` of pixel x in an unfiltered row, scaled to 8 bits.
std::uint8_t sampleAt(const std::uint8_t* line, const Header& header, std::size_t x, int channel, bool scale) {
    const int channels = channelsOf(header.colorType);
    if (header.depth == 16) {
        // Samples of 16 bits are stored high byte first, so the even offset gives the byte that
        // counts.
        return line[(x * channels + channel) * 2];
    }
    if (header.depth == 8) {
        return line[x * channels + channel];
    }
    // Only types with one channel have depths below 8, so channel plays no part here. Pixels fill
    // a byte from its top bits: at depth 2, pixel 5 starts at bit 10, which is byte 1 shifted
    // right by 8 - 2 - 2 = 4 and masked with 3.
    const std::size_t bit = x * header.depth;
    const int value = (line[bit / 8] >> (8 - header.depth - bit % 8)) & ((1 << header.depth) - 1);
    // Scaling spreads the range over 0 to 255, so 2 at depth 2 becomes 2 * 255 / 3 = 170. A
    // palette index must stay unscaled, or it would name another entry.
    return static_cast<std::uint8_t>(scale ? value * 255 / ((1 << header.depth) - 1) : value);
}

bool fail(std::string* error, const std::string& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

struct Chunks {
    Header header;
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> alphas;
    std::vector<std::uint8_t> data;
};

// Walks the chunks until IEND and fills chunks on the way. On false, chunks may be partly filled
// and is not to be used.
bool readChunks(std::span<const std::uint8_t> file, std::uint64_t maxPixels, Chunks& chunks, std::string* error) {
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) {
        return fail(error, "not a PNG file");
    }
    std::size_t at = 8;
    bool seenHeader = false;
    while (true) {
        // A chunk takes at least 12 bytes: length, type and CRC, 4 each. The length check below
        // keeps at from passing the end of the file, so this subtraction cannot wrap.
        if (file.size() - at < 12) {
            return fail(error, "a damaged PNG file (it ends before its IEND chunk)");
        }
        const std::uint32_t length = be32(file.data() + at);
        const std::string type(reinterpret_cast<const char*>(file.data() + at + 4), 4);
        if (length > file.size() - at - 12) {
            return fail(error, "a damaged PNG file (the " + type + " chunk runs past its end)");
        }
        const std::uint8_t* body = file.data() + at + 8;
        // The CRC covers the type and the body but not the length field, hence the start at + 4
        // and the 4 extra bytes.
        if (crc32(crc32(0L, Z_NULL, 0), file.data() + at + 4, length + 4) != be32(body + length)) {
            return fail(error, "a damaged PNG file (the CRC of the " + type + " chunk does not match)");
        }
        at += 12 + length;
        if (type == "IHDR" && length == 13) {
            chunks.header = {be32(body), be32(body + 4), body[8], body[9], body[12]};
            seenHeader = true;
            const Header& h = chunks.header;
            if (h.width == 0 || h.height == 0 || channelsOf(h.colorType) == 0 || !depthAllowed(h.colorType, h.depth)) {
                return fail(error, "a PNG file of a size, colour type or bit depth no PNG has");
            }
            if (h.interlace != 0) {
                return fail(error, "an interlaced PNG file, which is not read here: save it without interlacing");
            }
            // Multiplied in 64 bits, as 65536 x 65536 would come to 0 in 32 and slip under the
            // limit.
            if (std::uint64_t{h.width} * h.height > maxPixels) {
                return fail(error, "a PNG picture of " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                                       " pixels, more than the " + std::to_string(maxPixels) + " read here");
            }
        } else if (!seenHeader) {
            return fail(error, "a damaged PNG file (it does not begin with its IHDR chunk)");
        } else if (type == "PLTE") {
            chunks.palette.assign(body, body + length);
        } else if (type == "tRNS") {
            chunks.alphas.assign(body, body + length);
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks at any byte, so the bodies are
            // joined before inflating.
            chunks.data.insert(chunks.data.end(), body, body + length);
        } else if (type == "IEND") {
            return true;
        }
    }
}

}  // namespace

std::optional<PngImage> readPng(std::span<const std::uint8_t> file, std::uint64_t maxPixels, std::string* error) {
    Chunks chunks;
    if (!readChunks(file, maxPixels, chunks, error)) {
        return std::nullopt;
    }
    const Header& h = chunks.header;
    const bool paletted = h.colorType == 3;
    // 768 bytes are 256 entries of 3, as many as an 8-bit index can name.
    if (paletted && (chunks.palette.empty() || chunks.palette.size() % 3 != 0 || chunks.palette.size() > 768)) {
        fail(error, "a damaged PNG file (its palette is missing or not whole)");
        return std::nullopt;
    }
    const std::size_t bitsPerPixel = static_cast<std::size_t>(channelsOf(h.colorType)) * h.depth;
    // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes. In raw, one
    // filter byte comes before each row.
    const std::size_t rowBytes = (h.width * bitsPerPixel + 7) / 8;
    std::vector<std::uint8_t> raw((rowBytes + 1) * h.height);
    // Filters work on whole bytes, so pixels smaller than a byte use a distance of 1 to their left
    // neighbour.
    if (!inflateExactly(chunks.data, DeflateFraming::zlib, raw) ||
        !unfilter(raw, rowBytes, h.height, std::max<std::size_t>(1, bitsPerPixel / 8))) {
        fail(error, "a damaged PNG file (its pixel data does not unpack to the picture's size)");
        return std::nullopt;
    }
    PngImage image;
    image.width = static_cast<std::int32_t>(h.width);
    image.height = static_cast<std::int32_t>(h.height);
    image.rgba.resize(std::size_t{h.width} * h.height * 4);
    if (paletted) {
        image.indices.resize(std::size_t{h.width} * h.height);
        image.palette = chunks.palette;
        image.alphas = chunks.alphas;
    }
    const std::size_t entries = chunks.palette.size() / 3;
    for (std::size_t y = 0; y < h.height; ++y) {
        const std::uint8_t* line = raw.data() + y * (rowBytes + 1) + 1;
        for (std::size_t x = 0; x < h.width; ++x) {
            std::uint8_t* out = image.rgba.data() + (y * h.width + x) * 4;
            if (paletted) {
                // Indices are checked one by one before the palette is read, since the file may
                // hold an index its palette lacks.
                const std::uint8_t index = sampleAt(line, h, x, 0, false);
                if (index >= entries) {
                    fail(error, "a damaged PNG file (a pixel's index lies past its palette)");
                    return std::nullopt;
                }
                image.indices[y * h.width + x] = index;
                std::copy_n(chunks.palette.data() + 3 * index, 3, out);
                // The alpha list may be shorter than the palette, and the entries it leaves out
                // are opaque.
                out[3] = index < chunks.alphas.size() ? chunks.alphas[index] : 255;
            } else if (h.colorType == 0 || h.colorType == 4) {
                out[0] = out[1] = out[2] = sampleAt(line, h, x, 0, true);
                out[3] = h.colorType == 4 ? sampleAt(line, h, x, 1, true) : 255;
            } else {
                for (int c = 0; c < 3; ++c) {
                    out[c] = sampleAt(line, h, x, c, true);
                }
                out[3] = h.colorType == 6 ? sampleAt(line, h, x, 3, true) : 255;
            }
        }
    }
    return image;
}

}  // namespace morvane
