#include "filters/threshold_filter.h"

#include <string>

namespace morvane {

ThresholdFilter::ThresholdFilter() : Filter("Threshold") {}

std::string ThresholdFilter::parametersText() const { return std::to_string(low) + std::to_string(high); }

void ThresholdFilter::apply(Glyph& glyph) const {
    for (std::uint8_t& p : glyph.pixels) {
        if (p == 0) {
            continue;
        }
        const std::int32_t level = static_cast<std::uint8_t>(111 - p);  // modulo 256
        // The erase test comes first, so low >= high leaves only 0 and 80.
        if (level <= low) {
            p = 0;
        } else if (level >= high) {
            p = 80;
        }
    }
}

}  // namespace morvane
