#include "filters/threshold_filter.h"

#include <algorithm>
#include <string>

namespace morvane {

ThresholdFilter::ThresholdFilter() : Filter("Threshold") {}

std::string ThresholdFilter::parametersText() const { return std::to_string(low) + std::to_string(high); }

void ThresholdFilter::apply(Glyph& glyph) const {
    // The two tests worked on bytes, so the loop runs many pixels at a time:
    // a bound outside 0..255 becomes a mask that switches its test off or on.
    const auto lowByte = static_cast<std::uint8_t>(std::clamp<std::int32_t>(low, 0, 255));
    const auto highByte = static_cast<std::uint8_t>(std::clamp<std::int32_t>(high, 0, 255));
    const std::uint8_t eraseMask = low >= 0 ? 0xFF : 0x00;
    const std::uint8_t saturateMask = high <= 255 ? 0xFF : 0x00;
    for (std::uint8_t& p : glyph.pixels) {
        const std::uint8_t level = static_cast<std::uint8_t>(111 - p);  // modulo 256
        const std::uint8_t keep = p != 0 ? 0xFF : 0x00;
        // The erase test wins, so low >= high leaves only 0 and 80.
        const std::uint8_t erase = level <= lowByte ? eraseMask : 0x00;
        const std::uint8_t saturate = level >= highByte ? saturateMask : 0x00;
        const auto kept = static_cast<std::uint8_t>((p & ~saturate) | (80 & saturate));
        p = static_cast<std::uint8_t>(kept & keep & ~erase);
    }
}

}  // namespace morvane
