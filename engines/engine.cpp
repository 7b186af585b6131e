#include "engines/engine.h"

#include <algorithm>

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

std::uint8_t firstCode(const GlyphFont& font) { return fon2HeaderOf(font).firstCode; }
std::uint8_t lastCode(const GlyphFont& font) { return fon2HeaderOf(font).lastCode; }
std::size_t paletteSize(const GlyphFont& font) { return std::max<std::size_t>(font.palette.size() / 3, 1) - 1; }

bool inRange(const GlyphFont& font, std::uint32_t code) { return code >= firstCode(font) && code <= lastCode(font); }

std::int64_t widthOf(const GlyphFont& font, std::uint32_t code) {
    const Glyph* glyph = inRange(font, code) ? glyphOfByte(font, static_cast<std::uint8_t>(code)) : nullptr;
    return glyph != nullptr ? glyph->width : 0;
}

bool hasGlyph(const GlyphFont& font, Engine engine, std::uint32_t code) {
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
std::int64_t spaceWidth(const GlyphFont& font) {
    if (inRange(font, 0x20)) {
        return widthOf(font, 0x20);
    }
    if (inRange(font, 0x4E)) {
        return (widthOf(font, 0x4E) + 1) / 2;
    }
    std::int64_t sum = 0;
    for (std::uint32_t code = firstCode(font); code <= lastCode(font); ++code) {
        sum += widthOf(font, code);
    }
    const std::int64_t count = lastCode(font) - firstCode(font) + 1;
    return 2 * sum / (3 * count);
}

std::int64_t kerningOf(const GlyphFont& font, Engine engine) {
    // GZDoom and ZDoom test bit 0 of the flags; Woof reads a kerning field for
    // any non-zero flags byte (mn_font.c:MN_LoadFon2), which a file with bit 0
    // clear turns into garbage that is not imitated here.
    if (engine == Engine::woof) {
        return fon2HeaderOf(font).flags != 0 ? font.kerning : 0;
    }
    return (fon2HeaderOf(font).flags & 1) != 0 ? font.kerning : 0;
}

}  // namespace morvane
