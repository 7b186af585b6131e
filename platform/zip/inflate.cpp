/*
 * Inflates a whole buffer with a single zlib call into an output the caller has already sized.
 */
#include "platform/zip/inflate.h"

#include <zlib.h>

namespace morvane {

bool inflateExactly(std::span<const std::uint8_t> packed, DeflateFraming framing, std::vector<std::uint8_t>& out) {
    z_stream stream{};
    // Negative window bits tell zlib to expect no header or checksum.
    if (inflateInit2(&stream, framing == DeflateFraming::raw ? -MAX_WBITS : MAX_WBITS) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    // Both conditions matter: a stream may also end before it has filled out.
    const bool whole = result == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return whole;
}

}  // namespace morvane
