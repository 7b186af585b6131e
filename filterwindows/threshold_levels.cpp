/*
 * Moves one end of the low..high range by a number of cells, stopping it at the other end and then
 * within 0..31.
 */
#include "filterwindows/threshold_levels.h"

namespace morvane {

// Worked in 64 bits: the clamps bring any sum back into 0..31.
std::int32_t movedLow(std::int32_t low, std::int32_t high, std::int32_t step) {
    // With low 10, high 12 and step 5, the sum 15 is held at 12.
    std::int64_t value = std::int64_t{low} + step;
    if (value > high) value = high;
    if (value < 0) value = 0;
    if (value > 31) value = 31;
    return static_cast<std::int32_t>(value);
}

std::int32_t movedHigh(std::int32_t low, std::int32_t high, std::int32_t step) {
    std::int64_t value = std::int64_t{high} + step;
    if (value < low) value = low;
    if (value < 0) value = 0;
    if (value > 31) value = 31;
    return static_cast<std::int32_t>(value);
}

}  // namespace morvane
