#pragma once

#include <cstdint>
#include <string>

#include "glyphs/glyph.h"

namespace morvane {

// Opaque stand-ins for HINSTANCE and HWND, so filters/ needs no platform header.
using InstanceHandle = void*;
using WindowHandle = void*;

// The ten character conditions; the value is what conditionKind holds.
enum CharCondition : std::int32_t {
    conditionAlways = 0,
    conditionNever = 1,
    conditionChar = 2,
    conditionDight = 3,
    conditionLowerChar = 4,
    conditionUpperChar = 5,
    conditionOddDight = 6,
    conditionEvenDight = 7,
    conditionSign = 8,
    conditionIn = 9,
};

// A post-processing step over one glyph's palette indices, gated by a
// character condition.
class Filter {
public:
    virtual ~Filter() = default;

    std::string name;
    std::int32_t conditionKind = conditionAlways;
    std::string conditionText;
    // Characters of an "in" text that have no byte in the font's code page,
    // for glyphs drawn without one.
    std::u32string conditionCharacters;

    virtual std::string parametersText() const;
    // Changes the glyph's bytes in place; every byte stays 0 or 80..111.
    virtual void apply(Glyph& glyph) const = 0;
    // Shows the kind's settings window for this filter; false while its window
    // class is not registered.
    virtual bool showSettings();
    virtual bool registerSettings(InstanceHandle instance, WindowHandle owner);

    // The conditions are defined on a glyph's byte. A glyph without one is a
    // character beyond ASCII, which meets no letter or digit condition: it
    // meets "always", and "in" when conditionCharacters holds it.
    bool matchesCondition(std::uint8_t code) const;
    bool matchesCondition(const Glyph& glyph) const;

protected:
    explicit Filter(std::string kindName);
};

}  // namespace morvane
