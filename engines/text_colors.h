#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// One stretch of a text colour's ramp: positions start..end go from one colour to another.
struct ColorRange {
    int start = 0;
    int end = 256;
    Rgb from;
    Rgb to;
};

// A stock text colour of textcolors.txt (its non-console ranges).
struct TextColor {
    const char* name;                  // as the engines name it: "Light blue"
    std::vector<ColorRange> gzdoom;
    std::vector<ColorRange> zdoom;     // empty: ZDoom has no such colour
};

// The 26 stock colours in the engines' order (\cA = Brick ... \cZ = Teal);
// Untranslated (\cL) among them has no ranges.
const std::vector<TextColor>& stockTextColors();
inline constexpr int kUntranslated = 11;

// What a sample is coloured with: a stock colour, or Woof's highlighted menu item.
struct ColorChoice {
    int stock = kUntranslated;  // index into stockTextColors()
    bool highlighted = false;
};

// A stock colour's name in any case, spaces, '-' and '_' ignored ("lightblue",
// "Light-Blue"), or "highlighted"; nothing for a name no engine knows.
std::optional<ColorChoice> colorNamed(std::string_view name);
std::string colorName(const ColorChoice& choice);

// A ramp at a position: the first range holding it (else the last),
// interpolated in 1/256 steps (v_font.cpp:CreateLuminosityTranslationRanges:613).
Rgb rampColor(const std::vector<ColorRange>& ranges, int position);

}  // namespace morvane
