#pragma once

#include <cstdint>

#include "filters/filter.h"

namespace morvane {

// Erases the darkest shades (level <= low) and saturates the brightest
// (level >= high); a pixel's level is 111 - index in 8 bits.
class ThresholdFilter final : public Filter {
public:
    ThresholdFilter();

    std::int32_t low = 0;
    std::int32_t high = 31;

    std::string parametersText() const override;
    void apply(Glyph& glyph) const override;
    bool showSettings() override;
    bool registerSettings(InstanceHandle instance, WindowHandle owner) override;
};

}  // namespace morvane
