#pragma once

#include <cstdint>

namespace morvane {

inline constexpr std::int32_t kPointerStep = 7;
inline constexpr std::int32_t kPointerOriginX = 34;
inline constexpr std::int32_t kLowPointerY = 32;
inline constexpr std::int32_t kHighPointerY = 15;

// Whole cells between press and release, truncated toward zero.
inline std::int32_t pointerStep(std::int32_t releaseX, std::int32_t pressX) {
    return (releaseX - pressX) / kPointerStep;
}

// low moved by step: held at high, then at 0, then at 31, in that order.
std::int32_t movedLow(std::int32_t low, std::int32_t high, std::int32_t step);
// high moved by step: held at low, then at 0, then at 31, in that order.
std::int32_t movedHigh(std::int32_t low, std::int32_t high, std::int32_t step);

// Where a pointer for the level stands: its tip over the level's cell.
inline std::int32_t pointerX(std::int32_t level) { return kPointerOriginX + kPointerStep * level; }

}  // namespace morvane
