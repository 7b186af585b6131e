#include "engines/engine.h"

namespace morvane {

std::string engineName(Engine engine) {
    switch (engine) {
    case Engine::gzdoom: return "gzdoom";
    case Engine::zdoom2: return "zdoom2";
    case Engine::woof: return "woof";
    }
    return "";
}

std::optional<Engine> engineNamed(std::string_view name) {
    for (Engine engine : kAllEngines) {
        if (name == engineName(engine)) {
            return engine;
        }
    }
    return std::nullopt;
}

bool readsBytes(Engine engine) { return engine != Engine::gzdoom; }

bool inRange(const Fon2File& font, std::uint32_t code) { return code >= font.firstCode && code <= font.lastCode; }

std::int64_t widthOf(const Fon2File& font, std::uint32_t code) {
    return inRange(font, code) ? font.widthOf(static_cast<std::uint8_t>(code)) : 0;
}

bool hasGlyph(const Fon2File& font, Engine engine, std::uint32_t code) {
    if (!inRange(font, code)) {
        return false;
    }
    // mn_font.c:MN_LoadFon2: a glyph wherever the width is not 0 (height 0 is refused);
    // singlelumpfont.cpp:LoadFON2, v_font.cpp:LoadFON2: width x height > 0.
    const std::int64_t width = widthOf(font, code);
    return engine == Engine::woof ? width != 0 : width * font.height > 0;
}

// singlelumpfont.cpp:LoadFON2:299, v_font.cpp:LoadFON2:1139: the space's width
// even when 0, else half an 'N' rounded up, else two thirds of the mean width.
std::int64_t spaceWidth(const Fon2File& font) {
    if (inRange(font, 0x20)) {
        return widthOf(font, 0x20);
    }
    if (inRange(font, 0x4E)) {
        return (widthOf(font, 0x4E) + 1) / 2;
    }
    std::int64_t sum = 0;
    for (std::uint32_t code = font.firstCode; code <= font.lastCode; ++code) {
        sum += widthOf(font, code);
    }
    const std::int64_t count = font.lastCode - font.firstCode + 1;
    return 2 * sum / (3 * count);
}

std::int64_t kerningOf(const Fon2File& font, Engine engine) {
    // GZDoom and ZDoom test bit 0 of the flags; Woof reads a kerning field for
    // any non-zero flags byte (mn_font.c:MN_LoadFon2), which a file with bit 0
    // clear turns into garbage that is not imitated here.
    if (engine == Engine::woof) {
        return font.flags != 0 ? font.kerning : 0;
    }
    return (font.flags & 1) != 0 ? font.kerning : 0;
}

}  // namespace morvane
