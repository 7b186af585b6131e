#include "engines/engine_warnings.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engines/glyph_lookup.h"
#include "engines/pixel_colors.h"

namespace morvane {
namespace {

constexpr std::uint8_t kTurkishDotlessCode = 0x80;

class Warnings {
public:
    void add(Engine engine, std::string text) { list_.push_back({engine, false, std::move(text)}); }
    void fault(Engine engine, std::string text) { list_.push_back({engine, true, std::move(text)}); }
    std::vector<EngineWarning> take() { return std::move(list_); }

private:
    std::vector<EngineWarning> list_;
};

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string characterName(char32_t c) {
    std::string name = codePointLabel(c);
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) {
        name += ' ';
        name += utf8Of(c);
    }
    return name;
}

// The palette entries the glyphs' pixels use (0 included when a pixel is transparent).
std::set<std::uint8_t> usedEntries(const GlyphFont& font) {
    std::set<std::uint8_t> used;
    bool seen[256] = {};
    for (const Glyph& glyph : font.glyphs) {
        for (std::uint8_t index : wholePixels(glyph)) {
            seen[index] = true;
        }
    }
    for (int i = 0; i < 256; ++i) {
        if (seen[i]) {
            used.insert(static_cast<std::uint8_t>(i));
        }
    }
    return used;
}

std::vector<std::uint8_t> codesWithGlyph(const GlyphFont& font, Engine engine) {
    std::vector<std::uint8_t> codes;
    for (unsigned code = firstCode(font); code <= lastCode(font); ++code) {
        if (hasGlyph(font, engine, code)) {
            codes.push_back(static_cast<std::uint8_t>(code));
        }
    }
    return codes;
}

// Palette entries as decimal numbers, runs of three or more as ranges: "80..89, 95".
std::string entryList(const std::vector<std::uint8_t>& entries) {
    std::string list;
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t end = i;
        while (end + 1 < entries.size() && entries[end + 1] == entries[end] + 1) {
            ++end;
        }
        list += list.empty() ? "" : ", ";
        list += std::to_string(entries[i]);
        if (end - i >= 2) {
            list += ".." + std::to_string(entries[end]);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return list;
}

double luminanceOf(const Rgb& c) { return c.r * 0.299 + c.g * 0.587 + c.b * 0.114; }

bool oneLuminance(const GlyphFont& font) {
    for (std::size_t entry = 2; entry <= paletteSize(font); ++entry) {
        if (luminanceOf(paletteColor(font, entry)) != luminanceOf(paletteColor(font, 1))) {
            return false;
        }
    }
    return true;
}

std::string spaceRule(const GlyphFont& font) {
    if (inRange(font, 0x20)) {
        return "the space's width";
    }
    return inRange(font, 0x4E) ? "half the width of 'N'" : "two thirds of the mean width";
}

// Both GZDoom and ZDoom: the palette, the pixels, the space, the sizes.
void sharedWarnings(const GlyphFont& font, Engine engine, const std::set<std::uint8_t>& used, Warnings& out) {
    std::vector<std::uint8_t> beyond;
    for (std::uint8_t index : used) {
        if (index > paletteSize(font)) {
            beyond.push_back(index);
        }
    }
    if (!beyond.empty()) {
        // fontchars.cpp:CreatePalettedPixels:83, v_font.cpp:MakeTexture:1809.
        out.add(engine, "pixel indices " + entryList(beyond) + " lie past the palette's last entry " +
                            std::to_string(paletteSize(font)) + " and are drawn in its colour; keep pixels within the palette");
    }
    if (paletteSize(font) == 0) {
        out.add(engine, "the palette holds entry 0 alone: nothing the font draws is visible");
    } else if (oneLuminance(font)) {
        if (engine == Engine::zdoom2 && fon2HeaderOf(font).shadingType == 0) {
            out.fault(engine, "palette entries 1.." + std::to_string(paletteSize(font)) +
                                  " are all of one luminance and the shading byte is 0: the luminosity is 0 x "
                                  "infinity, undefined (measured: every colour at its darkest stop); give the "
                                  "palette a second shade");
        } else {
            out.add(engine, "palette entries 1.." + std::to_string(paletteSize(font)) +
                                " are all of one luminance: every pixel of a coloured text is one colour of the "
                                "ramp; give the palette shades");
        }
    }
    const std::int64_t space = spaceWidth(font);
    if (inRange(font, 0x20) && widthOf(font, 0x20) == 0) {
        out.add(engine, "the space 0x20 is in the code range with width 0: spaces and every character "
                        "without a glyph take no room; give the space a glyph");
    } else if (!inRange(font, 0x20)) {
        out.add(engine, "the space 0x20 is outside the codes: spaces and characters without a glyph advance " +
                            std::to_string(space) + " px (" + spaceRule(font) + "); put 0x20 in the range to choose");
    }
    std::vector<std::uint8_t> huge;
    for (unsigned code = firstCode(font); code <= lastCode(font); ++code) {
        if (widthOf(font, code) * font.height >= (std::int64_t{1} << 31)) {
            huge.push_back(static_cast<std::uint8_t>(code));
        }
    }
    if (!huge.empty()) {
        out.fault(engine, "codes " + codeList(huge) +
                              ": width x height is 2^31 or more, past the engine's int pixel count; make them smaller");
    }
}

std::string drawnAs(const GlyphChoice& choice) {
    return choice.glyph ? codeName(*choice.glyph) : "a blank of " + std::to_string(choice.advance) + " px";
}

void gzdoomWarnings(const GlyphFont& font, const std::optional<CodePageCharacters>& codePage,
                    const std::set<std::uint8_t>& used, Warnings& out) {
    const Engine engine = Engine::gzdoom;
    const std::vector<std::uint8_t> glyphs = codesWithGlyph(font, engine);
    if (codePage) {
        // utf8.cpp:GetCharFromString:194: the font's byte b is the character U+00bb.
        std::vector<std::uint8_t> misread;
        std::string wrong;
        std::size_t wrongCount = 0;
        for (std::uint8_t b : glyphs) {
            const auto character = codePage->characters[b];
            if (!character || *character == b) {
                continue;
            }
            misread.push_back(b);
            const GlyphChoice choice = gzdoomGlyph(font, *character);
            if (choice.glyph != b) {
                wrong += (wrong.empty() ? "" : ", ") + characterName(*character) + " as " + drawnAs(choice);
                ++wrongCount;
            }
        }
        if (!misread.empty()) {
            out.add(engine, "glyphs " + codeList(misread) + " are drawn for U+0000..U+00FF (Latin-1), not for their " +
                                codePage->name + " characters; " +
                                count(wrongCount, "character", "characters") + " of the font come out wrong: " +
                                (wrong.empty() ? "none" : wrong) +
                                "; for text outside Latin-1 GZDoom needs a font of another kind");
        }
    }
    // utf8.cpp:GetCharFromString:194 reads the bytes 0x80..0x9F as their Windows-1252 characters.
    std::vector<std::uint8_t> controls;
    for (std::uint8_t b : glyphs) {
        if (b >= 0x80 && b <= 0x9F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) {
            controls.push_back(b);
        }
    }
    if (!controls.empty()) {
        out.add(engine, "glyphs " + codeList(controls) +
                            " are reached only by the control characters U+0080..U+009F, never by their "
                            "Windows-1252 characters (the euro sign draws a blank, S draws 'S')");
    }
    // v_text.cpp:UpdateGenericUI:315: with İ among a language's required characters, 'i' tries 0x80 first.
    if (hasGlyph(font, engine, kTurkishDotlessCode)) {
        out.add(engine, "with a Turkish language every 'i' draws glyph 0x80; leave 0x80 empty for Turkish players");
    } else if (lastCode(font) >= 0x80 && firstCode(font) > 0x80) {
        // font.cpp:GetCharCode:747 reads the glyph table at 0x80 - first.
        out.fault(engine, "with a Turkish language every 'i' reads the glyph table at 0x80 - first < 0, out of "
                          "bounds; start the codes at 0x80 or lower, or end them below 0x80");
    }
    std::string substitutes;
    std::vector<std::uint8_t> blanks;
    for (unsigned u = 0x21; u <= 0xFF; ++u) {
        if (u == 0x7F || (u >= 0x80 && u < 0xA1) || hasGlyph(font, engine, u)) {
            continue;
        }
        const GlyphChoice choice = gzdoomGlyph(font, u);
        if (choice.glyph) {
            substitutes += (substitutes.empty() ? "" : ", ") + characterName(u) + " as " + codeName(*choice.glyph);
        } else {
            blanks.push_back(static_cast<std::uint8_t>(u));
        }
    }
    if (!substitutes.empty()) {
        out.add(engine, "missing Latin-1 characters drawn as look-alikes (lower case as upper case, accents "
                        "stripped to capitals): " + substitutes + "; give them glyphs of their own");
    }
    if (!blanks.empty()) {
        out.add(engine, "missing Latin-1 characters " + codeList(blanks) + " draw blanks of " +
                            std::to_string(spaceWidth(font)) + " px; give them glyphs");
    }
    if (paletteSize(font) > 0) {
        const LuminanceRange range = gzdoomLuminanceRange(font);
        int low = 255;
        int high = 0;
        for (std::uint8_t index : used) {
            if (index == 0) {
                continue;
            }
            const int position =
                gzdoomRampPosition(range, paletteColor(font, std::min<std::size_t>(index, paletteSize(font))));
            low = std::min(low, position);
            high = std::max(high, position);
        }
        if (low <= high && (low > 0 || high < 255)) {
            out.add(engine, "coloured text reaches ramp positions " + std::to_string(low) + ".." +
                                std::to_string(high) + " of 0..255: the luminance range " + std::to_string(range.low) +
                                ".." + std::to_string(range.high) + " is taken over every palette entry 1.." +
                                std::to_string(paletteSize(font)) +
                                ", used by pixels or not; a palette of only the shades used would span the ramp");
        }
    }
    // menucustomize.zs:29, font.cpp:CanPrint:902.
    out.add(engine, "menus in Russian, Greek, Czech, French or German replace any FON2 big font by the stock one: "
                    "they need letters above U+00FF that no FON2 code reaches");
    sharedWarnings(font, engine, used, out);
}

void zdoomWarnings(const GlyphFont& font, const std::optional<CodePageCharacters>& codePage,
                   const std::set<std::uint8_t>& used, Warnings& out) {
    const Engine engine = Engine::zdoom2;
    if (codePage) {
        out.add(engine, "text is drawn as raw bytes: the mod's texts must be written in " + codePage->name +
                            ", the font's");
    }
    std::vector<std::uint8_t> zeroWidth;
    std::vector<std::uint8_t> measuredApart;
    std::string substitutes;
    std::string foreign;
    const ByteCharacters unknown{};
    const ByteCharacters& characters = codePage ? codePage->characters : unknown;
    for (unsigned b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F || hasGlyph(font, engine, b)) {
            continue;
        }
        const GlyphChoice choice = zdoomGlyph(font, static_cast<std::uint8_t>(b));
        const auto code = zdoomCodeInRange(font, static_cast<std::uint8_t>(b));
        if (code && !choice.glyph && choice.advance == 0) {
            zeroWidth.push_back(static_cast<std::uint8_t>(b));
        }
        if (!choice.glyph) {
            continue;
        }
        if (code && !hasGlyph(font, engine, *code)) {
            measuredApart.push_back(static_cast<std::uint8_t>(b));
        }
        const std::string entry = codeName(static_cast<std::uint8_t>(b)) + " as " + codeName(*choice.glyph);
        // The look-alikes follow Latin-1 (v_font.cpp:GetCharCode:762): upper-casing by -0x20 holds
        // in the other code pages too, accent stripping only where both bytes are Latin-1's.
        const bool stripped = *choice.glyph != b - 0x20;
        const bool latin1 = characters[b] == char32_t{b} && characters[*choice.glyph] == char32_t{*choice.glyph};
        if (b >= 0xC0 && stripped && !latin1 && characters[b] && characters[*choice.glyph]) {
            foreign += (foreign.empty() ? "" : ", ") + characterName(*characters[b]) + " as " +
                       characterName(*characters[*choice.glyph]);
        } else {
            substitutes += (substitutes.empty() ? "" : ", ") + entry;
        }
    }
    // v_font.cpp:GetChar:801: an in-range code without glyph or look-alike advances by its width entry.
    if (!zeroWidth.empty()) {
        out.add(engine, "codes " + codeList(zeroWidth) +
                            " are in range without a glyph or a look-alike: they take 0 px and their neighbours "
                            "touch; give them glyphs");
    }
    if (!substitutes.empty()) {
        out.add(engine, "missing codes drawn as look-alikes: " + substitutes + "; give them glyphs of their own");
    }
    if (!foreign.empty()) {
        out.add(engine, "missing codes from 0xC0 fall back by Windows-1252's rules, which in " +
                            codePage->name + " give other letters: " + foreign +
                            "; give them glyphs");
    }
    if (!measuredApart.empty()) {
        out.add(engine, "codes " + codeList(measuredApart) +
                            " are in range without a glyph but drawn by a look-alike: the width measure counts "
                            "their own width-table entry instead, so text holding them is centred off");
    }
    std::int64_t worst = 0;
    std::uint8_t worstEntry = 0;
    for (std::uint8_t index : used) {
        if (index == 0 || index > paletteSize(font)) {
            continue;
        }
        const Rgb file = paletteColor(font, index);
        const Rgb game = gameColor(zdoomGameColor(file));
        const std::int64_t error = std::max({std::abs(file.r - game.r), std::abs(file.g - game.g), std::abs(file.b - game.b)});
        if (error > worst) {
            worst = error;
            worstEntry = index;
        }
    }
    if (worst > 0) {
        out.add(engine, "untranslated text is drawn in the nearest game colours (entries 1..254): up to " +
                            std::to_string(worst) + " levels off a channel (palette entry " +
                            std::to_string(worstEntry) + "); use the game palette's colours");
    }
    // v_font.cpp:FixupPalette:1422: the luminance range is over entries 1..P, used or not, and a shading
    // byte other than 0 keeps it on a 0..255 scale instead of stretching it.
    std::optional<int> low;
    std::optional<int> high;
    for (std::uint8_t index : used) {
        const auto v = index == 0 || paletteSize(font) == 0
                           ? std::nullopt
                           : zdoomRampPosition(font, std::min<std::size_t>(index, paletteSize(font)));
        if (v) {
            low = std::min(low.value_or(*v), *v);
            high = std::max(high.value_or(*v), *v);
        }
    }
    if (low && (*low > 0 || *high < 256)) {
        const std::string reach = "coloured text reaches ramp positions " + std::to_string(*low) + ".." +
                                  std::to_string(*high) + " of 0..256";
        if (fon2HeaderOf(font).shadingType != 0) {
            out.add(engine, "the shading byte is " + std::to_string(fon2HeaderOf(font).shadingType) + ": " + reach +
                                "; a shading byte of 0 stretches the palette's shades over the whole ramp");
        } else {
            out.add(engine, reach + ": the luminance range is taken over every palette entry 1.." +
                                std::to_string(paletteSize(font)) +
                                ", used by pixels or not; a palette of only the shades used would span the ramp");
        }
    }
    sharedWarnings(font, engine, used, out);
}

void woofWarnings(const GlyphFont& font, const std::set<std::uint8_t>& used, Warnings& out) {
    const Engine engine = Engine::woof;
    if (font.height == 0) {
        out.add(engine, "height 0: Woof refuses the font and draws its stock menu font");
        return;
    }
    if (font.height >= 0x8000 && !font.glyphs.empty()) {
        out.fault(engine, "height " + std::to_string(font.height) +
                              " is negative as Woof's signed 16 bits: the glyph allocation fails and Woof crashes");
        return;
    }
    if (fon2HeaderOf(font).flags != 0 && (fon2HeaderOf(font).flags & 1) == 0) {
        out.fault(engine, "the flags byte is " + std::to_string(fon2HeaderOf(font).flags) +
                              " with bit 0 clear: Woof reads a kerning value anyway, and every later field shifted "
                              "(garbage, reads and writes out of bounds); write 0 or 1");
    }
    std::vector<std::uint8_t> high;
    std::vector<std::uint8_t> lower;
    std::vector<std::uint8_t> missing;
    for (unsigned code = firstCode(font); code <= lastCode(font); ++code) {
        if (code >= 0x80 && hasGlyph(font, engine, code)) {
            high.push_back(static_cast<std::uint8_t>(code));
        }
    }
    for (unsigned code = 0x20; code <= 0x7E; ++code) {
        const bool letter = code >= 'a' && code <= 'z';
        if (letter && lastCode(font) < 'z') {
            if (hasGlyph(font, engine, code)) {
                lower.push_back(static_cast<std::uint8_t>(code));
            }
        } else if (!hasGlyph(font, engine, code)) {
            missing.push_back(static_cast<std::uint8_t>(code));
        }
    }
    // mn_font.c:182: text bytes are signed chars.
    if (!high.empty()) {
        out.add(engine, "glyphs " + codeList(high) +
                            " are never drawn: Woof reads bytes from 0x80 up as negative codes and leaves 12-px "
                            "blanks; its menus show English ASCII text");
    }
    // mn_font.c:MN_LoadFon2:87.
    if (lastCode(font) < 'z') {
        out.add(engine, "the last code " + codeName(lastCode(font)) + " is below 'z': all text is upper-cased" +
                            (lower.empty() ? std::string() : "; glyphs " + codeList(lower) + " are never used") +
                            "; end the codes at 'z' or later for lower case");
    }
    if (!missing.empty()) {
        out.add(engine, "ASCII codes " + codeList(missing) + " have no glyph: each draws a 12-px blank; give them glyphs");
    }
    if (lastCode(font) <= 0x7E) {
        // mn_font.c:MN_GetFon2PixelWidth:220 tests "> count".
        out.fault(engine, "a title holding " + codeName(static_cast<std::uint8_t>(lastCode(font) + 1)) +
                              ", the code after the last, makes the width measure read past the glyph table: the "
                              "title is placed at random; end the codes at 0x7F or later");
    }
    std::vector<std::uint8_t> beyond;
    std::vector<std::uint8_t> vanishing;
    std::vector<std::uint8_t> whitened;
    std::int64_t worst = 0;
    std::uint8_t worstEntry = 0;
    // mn_font.c:118: the colour key is entry 0's match; v_trans.c:V_Colorize:188 for highlighted items.
    const std::uint8_t key = woofGameColor(paletteColor(font, 0));
    for (std::uint8_t index : used) {
        if (index == 0) {
            continue;
        }
        if (index > paletteSize(font)) {
            beyond.push_back(index);
            continue;
        }
        const Rgb file = paletteColor(font, index);
        const std::uint8_t matched = woofGameColor(file);
        if (matched == key) {
            vanishing.push_back(index);
        }
        const Rgb game = gameColor(matched);
        const std::int64_t error = std::max({std::abs(file.r - game.r), std::abs(file.g - game.g), std::abs(file.b - game.b)});
        if (error > worst) {
            worst = error;
            worstEntry = index;
        }
        if (gameColor(woofBrightTable()[matched]) == Rgb{255, 255, 255} && !(file == Rgb{255, 255, 255})) {
            whitened.push_back(index);
        }
    }
    if (!beyond.empty()) {
        out.fault(engine, "pixel indices " + entryList(beyond) + " lie past the palette's last entry " +
                              std::to_string(paletteSize(font)) +
                              ": Woof reads past its colour table and draws arbitrary colours");
    }
    if (!vanishing.empty()) {
        out.add(engine, "palette entries " + entryList(vanishing) +
                            " used by pixels match the same game colour as entry 0: those pixels are transparent; "
                            "give them a colour further from entry 0's");
    }
    if (worst > 0) {
        out.add(engine, "the font is drawn in the nearest game colours: up to " + std::to_string(worst) +
                            " levels off a channel (palette entry " + std::to_string(worstEntry) +
                            "); use the game palette's colours");
    }
    if (!whitened.empty()) {
        out.add(engine, "a highlighted item draws the shades of entries " + entryList(whitened) + " all white");
    }
    if (font.height >= 255) {
        out.add(engine, "height " + std::to_string(font.height) +
                            " is 255 or more: rows from 254 down are not drawn in place (tall-patch posts); keep it below 255");
    }
    if (font.height > 200) {
        out.add(engine, "height " + std::to_string(font.height) + " is more than the 200-row screen: glyphs are cut");
    }
    // mn_menu.c:LINEHEIGHT:115.
    if (font.height > kWoofLineHeight) {
        out.add(engine, "height " + std::to_string(font.height) +
                            " is more than 16: consecutive menu items, 16 px apart, overlap; 16 or less keeps them apart");
    }
}

}  // namespace

std::vector<EngineWarning> engineWarnings(const GlyphFont& font, const std::optional<CodePageCharacters>& codePage) {
    Warnings out;
    const std::set<std::uint8_t> used = usedEntries(font);
    gzdoomWarnings(font, codePage, used, out);
    zdoomWarnings(font, codePage, used, out);
    woofWarnings(font, used, out);
    return out.take();
}

std::string warningLine(const EngineWarning& warning) {
    return engineName(warning.engine) + (warning.fault ? ": fault: " : ": ") + warning.text;
}

}  // namespace morvane
