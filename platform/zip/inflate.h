#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace morvane {

// How the deflated bytes are wrapped: in a zlib stream (PNG's IDAT data) or
// bare (a zip entry).
enum class DeflateFraming { zlib, raw };

// Inflates packed into exactly out.size() bytes: false where the stream is
// damaged, ends early or holds more.
bool inflateExactly(std::span<const std::uint8_t> packed, DeflateFraming framing, std::vector<std::uint8_t>& out);

}  // namespace morvane
