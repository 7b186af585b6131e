#include "engines/text_layout.h"

#include <algorithm>

#include "engines/folder_font_lookup.h"
#include "engines/glyph_lookup.h"

namespace morvane {
namespace {

constexpr std::uint32_t kNewLine = 0x0A;

GlyphChoice choose(const GlyphFont& font, Engine engine, std::uint32_t code) {
    switch (engine) {
    case Engine::gzdoom: return gzdoomGlyph(font, code);
    case Engine::zdoom2: return zdoomGlyph(font, static_cast<std::uint8_t>(code));
    case Engine::woof: return woofGlyph(font, static_cast<std::uint8_t>(code));
    }
    return {};
}

// What the engine's width measure adds for one character; none where it reads
// past the glyph table.
std::optional<std::int64_t> measuredAdvance(const GlyphFont& font, Engine engine, std::uint32_t code) {
    const std::int64_t kerning = kerningOf(font, engine);
    switch (engine) {
    case Engine::gzdoom:
        // GZDoom's StringWidth:944: the drawn advances.
        return gzdoomGlyph(font, code).advance + kerning;
    case Engine::zdoom2: {
        // ZDoom's StringWidth:173: the in-range code's own width, without the glyph check.
        const auto inRangeCode = zdoomCodeInRange(font, static_cast<std::uint8_t>(code));
        return (inRangeCode ? widthOf(font, *inRangeCode) : spaceWidth(font)) + kerning;
    }
    case Engine::woof: {
        // mn_font.c:MN_GetFon2PixelWidth:205 tests "> count": the code after the last is read past the table.
        const auto woof = woofCode(font, static_cast<std::uint8_t>(code));
        if (woof && *woof == lastCode(font) + 1u) {
            return std::nullopt;
        }
        const GlyphChoice choice = woofGlyph(font, static_cast<std::uint8_t>(code));
        return choice.glyph ? choice.advance + kerning : kWoofBlank;
    }
    }
    return 0;
}

}  // namespace

std::int64_t lineStep(const GlyphFont& font, Engine engine) {
    // v_drawtext.cpp:DrawTextCommon:282, v_text.cpp:DrawText:114: height + 1;
    // Woof's menu items sit 16 px apart (mn_menu.c:LINEHEIGHT:115).
    return engine == Engine::woof ? kWoofLineHeight : std::int64_t{font.height} + 1;
}

// v_drawtext.cpp:DrawTextCommon:267, v_text.cpp:DrawText:87 add the kerning after
// every character; Woof (MN_DrawFon2String) only after a drawn glyph.
TextLayout layOutText(const GlyphFont& font, Engine engine, const std::vector<std::uint32_t>& codes) {
    TextLayout layout;
    const std::int64_t kerning = kerningOf(font, engine);
    std::int64_t pen = 0;
    std::int32_t line = 0;
    std::optional<std::int64_t> measured = 0;
    std::optional<std::int64_t> widest = 0;
    auto endLine = [&] {
        layout.lineEnds.push_back(pen);
        if (measured && engine == Engine::woof) {
            *measured -= kerning;  // MN_GetFon2PixelWidth takes one kerning off the sum
        }
        widest = measured && widest ? std::optional<std::int64_t>(std::max(*widest, *measured)) : std::nullopt;
    };
    for (std::uint32_t code : codes) {
        if (code == kNewLine) {
            layout.characters.push_back({code, std::nullopt, std::nullopt, pen, line});
            endLine();
            pen = 0;
            measured = 0;
            ++line;
            continue;
        }
        const GlyphChoice choice = choose(font, engine, code);
        layout.characters.push_back({code, choice.glyph, std::nullopt, pen, line});
        pen += choice.advance + (choice.kerned ? kerning : 0);
        const auto add = measuredAdvance(font, engine, code);
        measured = measured && add ? std::optional<std::int64_t>(*measured + *add) : std::nullopt;
    }
    endLine();
    layout.measuredWidth = widest;
    return layout;
}

// v_drawtext.cpp:DrawTextCommon:267: the kerning after every character; the
// width measure (StringWidth:944) adds the same advances.
TextLayout layOutFolderText(const GlyphFont& font, const FolderFontRules& rules, const std::vector<std::uint32_t>& codes) {
    TextLayout layout;
    std::int64_t pen = 0;
    std::int64_t widest = 0;
    std::int32_t line = 0;
    for (std::uint32_t code : codes) {
        if (code == kNewLine) {
            layout.characters.push_back({code, std::nullopt, std::nullopt, pen, line});
            layout.lineEnds.push_back(pen);
            widest = std::max(widest, pen);
            pen = 0;
            ++line;
            continue;
        }
        const FolderGlyphChoice choice = folderFontGlyph(font, rules, code);
        layout.characters.push_back({code, std::nullopt, choice.glyph, pen, line});
        pen += choice.advance + rules.kerning;
    }
    layout.lineEnds.push_back(pen);
    layout.measuredWidth = std::max(widest, pen);
    return layout;
}

}  // namespace morvane
