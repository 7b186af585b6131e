/*
 * Holds the stock text colours and converts between names, choices and ramp colours. The table's
 * order is part of its contract: ColorChoice::stock indexes it, and both kUntranslated and the
 * count of ZDoom's colours depend on it. Names are compared in folded form and colorName returns
 * that form, so its result can be passed back to colorNamed. A colour with no ranges has no ramp,
 * and callers must test for that before they call rampColor.
 */
#include "engines/text_colors.h"

#include <algorithm>
#include <cctype>

namespace morvane {
namespace {

// Takes 0xRRGGBB; the narrowing casts drop the higher bits, so 0x784918 gives 0x78, 0x49, 0x18.
constexpr Rgb hex(std::uint32_t value) {
    return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
               static_cast<std::uint8_t>(value)};
}

// One range over the full ramp. Its span of 256 makes the interpolation step equal to the
// position, and only position 256 reaches the end colour exactly.
std::vector<ColorRange> whole(std::uint32_t from, std::uint32_t to) { return {{0, 256, hex(from), hex(to)}}; }

// "Dark gray" becomes "darkgray". The cast to unsigned char is needed because tolower is undefined
// for negative char values other than EOF.
std::string folded(std::string_view name) {
    std::string key;
    for (char c : name) {
        if (c != ' ' && c != '-' && c != '_') {
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return key;
}

// Rounds towards minus infinity, where plain division rounds towards zero: -1 gives -1 and -257
// gives -2.
int floorDiv256(int value) { return value >= 0 ? value / 256 : -((-value + 255) / 256); }

}  // namespace

// wadsrc/static/textcolors.txt of both engines; ZDoom stops at Cyan and differs in Cream and Olive.
const std::vector<TextColor>& stockTextColors() {
    // Built on the first call and shared from then on, so references into it stay valid.
    static const std::vector<TextColor> colors = [] {
        std::vector<TextColor> list = {
            {"Brick", whole(0x470000, 0xFFB8B8), {}},
            {"Tan", whole(0x332B13, 0xFFEBDF), {}},
            {"Gray", whole(0x272727, 0xEFEFEF), {}},
            {"Green", whole(0x0B1707, 0x77FF6F), {}},
            {"Brown", whole(0x533F2F, 0xBFA78F), {}},
            {"Gold", whole(0x732B00, 0xFFFF73), {}},
            {"Red", whole(0x3F0000, 0xFF0000), {}},
            {"Blue", whole(0x000027, 0x0000FF), {}},
            {"Orange", whole(0x200000, 0xFF8000), {}},
            {"White", whole(0x242424, 0xFFFFFF), {}},
            {"Yellow",
             {{0, 64, hex(0x272727), hex(0x515151)},
              {65, 207, hex(0x784918), hex(0xF3A718)},
              {208, 256, hex(0xF3A82A), hex(0xFCD043)}},
             {}},
            {"Untranslated", {}, {}},
            {"Black", whole(0x131313, 0x505050), {}},
            {"Light blue", whole(0x000073, 0xB4B4FF), {}},
            {"Cream", {{0, 128, hex(0x18120A), hex(0xBF7B4B)}, {129, 256, hex(0xBF7B4B), hex(0xFFBF9B)}},
             whole(0xCF8353, 0xFFD7BB)},
            {"Olive", whole(0x171F07, 0x7B7F50), whole(0x2F371F, 0x7B7F50)},
            {"Dark green", whole(0x0B1707, 0x439337), {}},
            {"Dark red", whole(0x2B0000, 0xAF2B2B), {}},
            {"Dark brown", whole(0x1F170B, 0xA36B3F), {}},
            {"Purple", whole(0x230023, 0xCF00CF), {}},
            {"Dark gray", whole(0x232323, 0x8B8B8B), {}},
            {"Cyan", whole(0x001F1F, 0x00F0F0), {}},
            {"Ice", {{0, 94, hex(0x343450), hex(0x7C7C98)}, {95, 256, hex(0x7C7C98), hex(0xE0E0E0)}}, {}},
            {"Fire", {{0, 104, hex(0x660000), hex(0xD57604)}, {105, 256, hex(0xD57604), hex(0xFFFF00)}}, {}},
            {"Sapphire", {{0, 94, hex(0x000468), hex(0x506CFC)}, {95, 256, hex(0x506CFC), hex(0x50ECFC)}}, {}},
            {"Teal", {{0, 90, hex(0x001F1F), hex(0x236773)}, {91, 256, hex(0x236773), hex(0x7BB3C3)}}, {}},
        };
        constexpr std::size_t kZDoomColors = 22;  // Brick .. Cyan
        // An empty third member above means the same ramp as GZDoom's and is filled in here; Cream
        // and Olive keep their own. Untranslated stays empty because both its lists are, so an
        // empty zdoom list alone doesn't mark a colour ZDoom lacks: colorFallback tests for
        // kUntranslated first.
        for (std::size_t i = 0; i < kZDoomColors; ++i) {
            if (list[i].zdoom.empty()) {
                list[i].zdoom = list[i].gzdoom;
            }
        }
        return list;
    }();
    return colors;
}

std::optional<ColorChoice> colorNamed(std::string_view name) {
    const std::string key = folded(name);
    // Not a table entry, so it is tested before the search and carries kUntranslated as its stock
    // colour.
    if (key == "highlighted") {
        return ColorChoice{kUntranslated, true};
    }
    const auto& colors = stockTextColors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (key == folded(colors[i].name)) {
            return ColorChoice{static_cast<int>(i), false};
        }
    }
    return std::nullopt;
}

// The highlighted flag wins over stock, which must otherwise be a valid index.
std::string colorName(const ColorChoice& choice) {
    return choice.highlighted ? "highlighted" : folded(stockTextColors()[choice.stock].name);
}

// The ranges must not be empty, as the last one is the fallback for a position that none holds.
// Both ends of a range are inclusive.
Rgb rampColor(const std::vector<ColorRange>& ranges, int position) {
    const ColorRange* range = &ranges.back();
    for (const ColorRange& candidate : ranges) {
        if (candidate.start <= position && position <= candidate.end) {
            range = &candidate;
            break;
        }
    }
    const int span = range->end - range->start;
    // Yellow at position 100 falls in 65..207: t = 35 * 256 / 142 = 63, and red is (120 * 256 + 63
    // * 123) / 256 = 150. A range of a single position gives its start colour instead of dividing
    // by zero.
    const int t = span == 0 ? 0 : (position - range->start) * 256 / span;
    auto channel = [t](int from, int to) {
        // A position outside the fallback range puts t outside 0..256, so the channel can
        // overshoot and is clamped to a byte.
        return static_cast<std::uint8_t>(std::clamp(floorDiv256(from * 256 + t * (to - from)), 0, 255));
    };
    return Rgb{channel(range->from.r, range->to.r), channel(range->from.g, range->to.g),
               channel(range->from.b, range->to.b)};
}

}  // namespace morvane
