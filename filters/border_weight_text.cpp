#include "filters/border_weight_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/number_text.h"

namespace morvane {

std::string weightText(float weight) {
    std::string text = formatFixed3(static_cast<double>(weight));
    if (text.size() <= kWeightTextLimit) {
        return text;
    }
    // Nine significant digits always read back to the same float; fewer often do.
    for (int precision = 1; precision <= 9; ++precision) {
        char buffer[48];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(weight),
                                          std::chars_format::general, precision);
        std::string candidate(buffer, result.ptr);
        if (weightFromText(candidate) == weight || precision == 9) {
            return candidate;
        }
    }
    return text;
}

float weightFromText(const std::string& text) {
    const double value = parseAtof(text);
    // Converting a double beyond the float range is undefined in C++; IEEE
    // rounds it to infinity from FLT_MAX plus half an ulp on.
    constexpr double kOverflow = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
    if (value >= kOverflow) {
        return std::numeric_limits<float>::infinity();
    }
    if (value <= -kOverflow) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

}  // namespace morvane
