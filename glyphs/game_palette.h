/*
 * Declares the shared palette: 768 bytes, 256 entries of 3 bytes.
 */
#pragma once

#include <array>
#include <cstdint>

namespace morvane {

inline constexpr std::size_t kGamePaletteBytes = 768;
extern const std::array<std::uint8_t, kGamePaletteBytes> kGamePalette;

}  // namespace morvane
