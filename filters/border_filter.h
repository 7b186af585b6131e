#pragma once

#include <array>

#include "filters/filter.h"

namespace morvane {

// Weighs each pixel's empty neighbours in a 5x5 window and moves the pixel's
// shade by the rounded sum: outlines lighten, darken or vanish.
class BorderFilter final : public Filter {
public:
    BorderFilter();

    // kernel[r][c] is the neighbour at row offset r - 2, column offset c - 2;
    // the centre [2][2] is not part of the filter.
    std::array<std::array<float, 5>, 5> kernel{};

    std::string parametersText() const override;
    void apply(Glyph& glyph) const override;
    bool showSettings() override;
    bool registerSettings(InstanceHandle instance, WindowHandle owner) override;
};

}  // namespace morvane
