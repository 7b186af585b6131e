/*
 * Works out, for one font, the lines that tell its maker how GZDoom, ZDoom and Woof will change or
 * misdraw it. engineWarnings gathers the shared FontFacts once, then runs the rows of kRules for
 * each engine in turn. A rule reads the facts and adds nothing or one line to a Warnings object,
 * which stamps the engine on it; rules that share a finding, such as zdoomGaps or woofColours,
 * compute it afresh and so depend on no earlier rule. Order matters twice: the output follows it,
 * and two Woof rules end their engine's run when they warn.
 */
#include "engines/engine_warnings.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engines/glyph_lookup.h"
#include "engines/pixel_colors.h"

namespace morvane {
namespace {

constexpr std::uint8_t kTurkishDotlessCode = 0x80;

// What every rule may look at, worked out once.
struct FontFacts {
    // Both references point at engineWarnings' own arguments, so the facts hold only during that
    // call.
    const GlyphFont& font;
    const std::optional<CodePageCharacters>& codePage;
    std::set<std::uint8_t> used;  // the palette entries the pixels use, 0 included
    bool gamePalette = false;     // the palette every build writes: no setting changes what follows from it
};

// One engine's lines while its rules run. A rule passes its text alone and the engine is filled in
// here, which lets the same function serve GZDoom and ZDoom.
class Warnings {
public:
    explicit Warnings(Engine engine) : engine_(engine) {}
    // standing marks a line that no setting can remove: the rules pass true, or facts.gamePalette,
    // for it.
    void add(std::string text, bool standing = false) { list_.push_back({engine_, false, std::move(text), standing}); }
    void fault(std::string text) { list_.push_back({engine_, true, std::move(text)}); }
    Engine engine() const { return engine_; }
    std::size_t size() const { return list_.size(); }
    // Moves the list out, so it comes last, after the final size() comparison.
    std::vector<EngineWarning> take() { return std::move(list_); }

private:
    Engine engine_;
    std::vector<EngineWarning> list_;
};

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The set gives the entries in ascending order, which entryList needs to find runs.
std::set<std::uint8_t> usedEntries(const GlyphFont& font) {
    std::set<std::uint8_t> used;
    // One flag for each possible index, so the set is touched at most 256 times however many
    // pixels there are.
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

bool isGamePalette(const GlyphFont& font) {
    // The size is compared first: equal reads as many bytes from kGamePalette as the font's
    // palette has.
    return font.palette.size() == kGamePaletteBytes && std::equal(font.palette.begin(), font.palette.end(), kGamePalette.begin());
}

std::vector<std::uint8_t> codesWithGlyph(const GlyphFont& font, Engine engine) {
    std::vector<std::uint8_t> codes;
    // code is wider than a byte, because with a last code of 0xFF a byte would wrap to 0 and the
    // loop would not end.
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
        // end is the last index of the run that starts at i; {80, 81, 82, 95} gives end = 2 and
        // "80..82, 95".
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

// Entry 1 is the yardstick and entry 0 is left out. With P of 0 or 1 there is nothing to compare
// and the answer is true.
bool oneLuminance(const GlyphFont& font) {
    for (std::size_t entry = 2; entry <= paletteSize(font); ++entry) {
        if (luminanceOf(paletteColor(font, entry)) != luminanceOf(paletteColor(font, 1))) {
            return false;
        }
    }
    return true;
}

// Repeats the tests of spaceWidth in the same order, so that the reason named belongs to the
// number printed beside it; change both together.
std::string spaceRuleName(const GlyphFont& font) {
    if (inRange(font, 0x20)) {
        return "the space's width";
    }
    return inRange(font, 0x4E) ? "half the width of 'N'" : "two thirds of the mean width";
}

std::string drawnAs(const GlyphChoice& choice) {
    return choice.glyph ? codeName(*choice.glyph) : "a blank of " + std::to_string(choice.advance) + " px";
}

// The largest difference in one channel, not a sum: (200, 10, 0) against (190, 14, 0) gives 10.
std::int64_t channelError(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// ---- GZDoom and ZDoom alike ----

// fontchars.cpp:CreatePalettedPixels:83, v_font.cpp:MakeTexture:1809: indices past P take P's colour.
void pixelsPastPalette(const FontFacts& facts, Warnings& out) {
    std::vector<std::uint8_t> beyond;
    for (std::uint8_t index : facts.used) {
        // With P = 15 the index 16 is the first one listed.
        if (index > paletteSize(facts.font)) {
            beyond.push_back(index);
        }
    }
    if (!beyond.empty()) {
        out.add("pixel indices " + entryList(beyond) + " lie past the palette's last entry " +
                std::to_string(paletteSize(facts.font)) + " and are drawn in its colour; keep pixels within the palette");
    }
}

// singlelumpfont.cpp:FixupPalette, v_font.cpp:FixupPalette:1422: one luminance gives a range of width 0.
void paletteOfOneShade(const FontFacts& facts, Warnings& out) {
    const GlyphFont& font = facts.font;
    const std::string entries = "palette entries 1.." + std::to_string(paletteSize(font));
    // This test comes first because oneLuminance is also true for P = 0, where entries 1..P do not
    // exist.
    if (paletteSize(font) == 0) {
        out.add("the palette holds entry 0 alone: nothing the font draws is visible; give it the shades the pixels use");
    } else if (!oneLuminance(font)) {
        return;
    } else if (out.engine() == Engine::zdoom2 && fon2HeaderOf(font).shadingType == 0) {
        // The same palette is a fault for ZDoom only with a shading byte of 0; with another byte,
        // and in GZDoom, it is the milder line below.
        out.fault(entries + " are all of one luminance and the shading byte is 0: the luminosity is 0 x infinity, "
                            "undefined (measured: every colour at its darkest stop); give the palette a second shade");
    } else {
        out.add(entries + " are all of one luminance: every pixel of a coloured text is one colour of the ramp; "
                          "give the palette shades");
    }
}

// singlelumpfont.cpp:LoadFON2:299, v_font.cpp:LoadFON2:1139: the space's width, even 0, is every blank's.
void spaceAdvance(const FontFacts& facts, Warnings& out) {
    const GlyphFont& font = facts.font;
    // A space in range with a width above 0 gets no line: the font has chosen its blank itself.
    if (inRange(font, 0x20) && widthOf(font, 0x20) == 0) {
        out.add("the space 0x20 is in the code range with width 0: spaces and every character without a glyph "
                "take no room; give the space a glyph");
    } else if (!inRange(font, 0x20)) {
        out.add("the space 0x20 is outside the codes: spaces and characters without a glyph advance " +
                std::to_string(spaceWidth(font)) + " px (" + spaceRuleName(font) + "); put 0x20 in the range to choose");
    }
}

// singlelumpfont.cpp:LoadFON2, v_font.cpp:LoadFON2: width x height is an int.
void pixelCountOverflow(const FontFacts& facts, Warnings& out) {
    std::vector<std::uint8_t> huge;
    for (unsigned code = firstCode(facts.font); code <= lastCode(facts.font); ++code) {
        // The product is taken in 64 bits, as widthOf returns them, so it does not overflow here
        // itself. A glyph of 46341 x 46341 is listed, one of 46340 x 46340 is not.
        if (widthOf(facts.font, code) * facts.font.height >= (std::int64_t{1} << 31)) {
            huge.push_back(static_cast<std::uint8_t>(code));
        }
    }
    if (!huge.empty()) {
        out.fault("codes " + codeList(huge) +
                  ": width x height is 2^31 or more, past the engine's int pixel count; make them smaller");
    }
}

// ---- GZDoom ----

// utf8.cpp:GetCharFromString:194: the font's byte b is the character U+00bb.
void latin1Misreading(const FontFacts& facts, Warnings& out) {
    // Without a code page there are no intended characters to compare the bytes with.
    if (!facts.codePage) {
        return;
    }
    std::vector<std::uint8_t> misread;
    std::vector<std::string> wrong;
    for (std::uint8_t b : codesWithGlyph(facts.font, Engine::gzdoom)) {
        const auto character = facts.codePage->characters[b];
        // Bytes without a character, or whose character is Latin-1's own, are passed over. In
        // Windows-1251, 0xC0 stands for U+0410 and goes on.
        if (!character || *character == b) {
            continue;
        }
        misread.push_back(b);
        const GlyphChoice choice = gzdoomGlyph(facts.font, *character);
        // The intended character may still reach glyph b through gzdoomGlyph; then the byte is
        // listed but its character is not counted as wrong.
        if (choice.glyph != b) {
            wrong.push_back(characterName(*character) + " as " + drawnAs(choice));
        }
    }
    if (!misread.empty()) {
        out.add("glyphs " + codeList(misread) + " are drawn for U+0000..U+00FF (Latin-1), not for their " +
                facts.codePage->name + " characters; " + count(wrong.size(), "character", "characters") +
                " of the font come out wrong: " + (wrong.empty() ? "none" : listedEntries(wrong)) +
                "; for text outside Latin-1 build a folder font or pk3 (--folder-font, --pk3), which GZDoom reads "
                "by Unicode character");
    }
}

// utf8.cpp:GetCharFromString:194 reads the bytes 0x80..0x9F as their Windows-1252 characters.
void controlRangeGlyphs(const FontFacts& facts, Warnings& out) {
    std::vector<std::uint8_t> controls;
    for (std::uint8_t b : codesWithGlyph(facts.font, Engine::gzdoom)) {
        // The five bytes left out have no character in Windows-1252, so there is none that could
        // miss its glyph.
        if (b >= 0x80 && b <= 0x9F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) {
            controls.push_back(b);
        }
    }
    if (!controls.empty()) {
        out.add("glyphs " + codeList(controls) +
                " are reached only by the control characters U+0080..U+009F, never by their Windows-1252 characters "
                "(the euro sign draws a blank, S draws 'S'); leave 0x80..0x9F out of the character set for GZDoom");
    }
}

// v_text.cpp:UpdateGenericUI:315: with İ among a language's required characters, 'i' tries 0x80 first.
void turkishDottedI(const FontFacts& facts, Warnings& out) {
    // hasGlyph is false outside the code range, so this and turkishIBeforeTheTable never both give
    // a line.
    if (hasGlyph(facts.font, Engine::gzdoom, kTurkishDotlessCode)) {
        out.add("with a Turkish language every 'i' draws glyph 0x80; leave 0x80 empty for Turkish players");
    }
}

// font.cpp:GetCharCode:747 reads the glyph table at 0x80 - first.
void turkishIBeforeTheTable(const FontFacts& facts, Warnings& out) {
    // Codes 0xA0..0xFF give the index 0x80 - 0xA0 = -32, while a first code of 0x80 gives 0.
    if (lastCode(facts.font) >= 0x80 && firstCode(facts.font) > 0x80) {
        out.fault("with a Turkish language every 'i' reads the glyph table at 0x80 - first < 0, out of bounds; "
                  "start the codes at 0x80 or lower, or end them below 0x80");
    }
}

// font.cpp:GetCharCode:747: a missing Latin-1 character tries its upper case, then its accent stripped.
struct Latin1Gaps {
    std::vector<std::string> substitutes;
    std::vector<std::uint8_t> blanks;
};
Latin1Gaps latin1Gaps(const GlyphFont& font) {
    Latin1Gaps gaps;
    // Starts past the space, which spaceAdvance treats, and skips 0x7F..0xA0: delete, the control
    // characters and the no-break space.
    for (unsigned u = 0x21; u <= 0xFF; ++u) {
        if (u == 0x7F || (u >= 0x80 && u < 0xA1) || hasGlyph(font, Engine::gzdoom, u)) {
            continue;
        }
        const GlyphChoice choice = gzdoomGlyph(font, u);
        // Each gap goes to just one list: a character with a look-alike is never also a blank.
        if (choice.glyph) {
            gaps.substitutes.push_back(characterName(u) + " as " + codeName(*choice.glyph));
        } else {
            gaps.blanks.push_back(static_cast<std::uint8_t>(u));
        }
    }
    return gaps;
}

void latin1LookAlikes(const FontFacts& facts, Warnings& out) {
    const Latin1Gaps gaps = latin1Gaps(facts.font);
    if (!gaps.substitutes.empty()) {
        out.add("missing Latin-1 characters drawn as look-alikes (lower case as upper case, accents stripped to "
                "capitals): " + listedEntries(gaps.substitutes) + "; give them glyphs of their own");
    }
}

// v_drawtext.cpp:DrawTextCommon: a character without glyph or look-alike advances the space width.
void latin1Blanks(const FontFacts& facts, Warnings& out) {
    const Latin1Gaps gaps = latin1Gaps(facts.font);
    if (!gaps.blanks.empty()) {
        out.add("missing Latin-1 characters " + codeList(gaps.blanks) + " draw blanks of " +
                std::to_string(spaceWidth(facts.font)) + " px; give them glyphs");
    }
}

// singlelumpfont.cpp:FixupPalette: the range is over entries 1..P, used by pixels or not.
void gzdoomRampReach(const FontFacts& facts, Warnings& out) {
    const GlyphFont& font = facts.font;
    // Without entries 1..P there is no range to take; paletteOfOneShade gives the line for that
    // case.
    if (paletteSize(font) == 0) {
        return;
    }
    const LuminanceRange range = gzdoomLuminanceRange(font);
    // Started the wrong way round, so that a font whose pixels are all 0 leaves low above high and
    // gets no line.
    int low = 255;
    int high = 0;
    for (std::uint8_t index : facts.used) {
        // Entry 0 is skipped; an index past P counts as P, the colour that pixelsPastPalette says
        // it is drawn in.
        if (index != 0) {
            const int position =
                gzdoomRampPosition(range, paletteColor(font, std::min<std::size_t>(index, paletteSize(font))));
            low = std::min(low, position);
            high = std::max(high, position);
        }
    }
    // Reaching both ends, 0 and 255, needs no line; 0..200 or 30..255 does.
    if (low <= high && (low > 0 || high < 255)) {
        // Standing under the game palette, whose entries fix the range whatever the pixels use.
        out.add("coloured text reaches ramp positions " + std::to_string(low) + ".." + std::to_string(high) +
                    " of 0..255: the luminance range " + std::to_string(range.low) + ".." +
                    std::to_string(range.high) + " is taken over every palette entry 1.." +
                    std::to_string(paletteSize(font)) +
                    ", used by pixels or not; a palette of only the shades used would span the ramp",
                facts.gamePalette);
    }
}

// menucustomize.zs:29, font.cpp:CanPrint:902.
void menuFontSubstitution(const FontFacts&, Warnings& out) {
    // Looks at no facts: it holds for every FON2 font, so GZDoom's list is never empty.
    out.add("menus in Russian, Greek, Czech, French or German replace any FON2 big font by the stock one: they need "
            "letters above U+00FF that no FON2 code reaches; a folder font or pk3 (--folder-font, --pk3) can hold them",
            true);
}

// ---- ZDoom ----

// v_text.cpp:DrawText: the text's bytes are the font's codes.
void rawBytes(const FontFacts& facts, Warnings& out) {
    if (facts.codePage) {
        out.add("text is drawn as raw bytes: the mod's texts must be written in " + facts.codePage->name +
                ", the font's");
    }
}

// What ZDoom makes of the codes from 0x20 without a glyph (v_font.cpp:GetCharCode:762, GetChar:801).
struct ZdoomGaps {
    std::vector<std::uint8_t> zeroWidth;      // in range, no glyph, no look-alike: 0 px
    std::vector<std::uint8_t> measuredApart;  // in range, drawn by a look-alike, measured by their own width
    // Other look-alikes, each as a finished text such as "0x61 'a' as 0x41 'A'".
    std::vector<std::string> substitutes;
    std::vector<std::string> foreign;  // look-alikes by Windows-1252's rules that are other letters in the code page
};
ZdoomGaps zdoomGaps(const FontFacts& facts) {
    const GlyphFont& font = facts.font;
    ZdoomGaps gaps;
    // All empty, so without a code page no character is known and foreign stays empty.
    const ByteCharacters unknown{};
    const ByteCharacters& characters = facts.codePage ? facts.codePage->characters : unknown;
    for (unsigned b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F || hasGlyph(font, Engine::zdoom2, b)) {
            continue;
        }
        const GlyphChoice choice = zdoomGlyph(font, static_cast<std::uint8_t>(b));
        // choice is what gets drawn, code the in-range code that the width is measured by; the
        // tests below compare the two.
        const auto code = zdoomCodeInRange(font, static_cast<std::uint8_t>(b));
        if (code && !choice.glyph && choice.advance == 0) {
            gaps.zeroWidth.push_back(static_cast<std::uint8_t>(b));
        }
        if (!choice.glyph) {
            continue;
        }
        if (code && !hasGlyph(font, Engine::zdoom2, *code)) {
            gaps.measuredApart.push_back(static_cast<std::uint8_t>(b));
        }
        // Upper-casing by -0x20 holds in the other code pages too, accent
        // stripping only where both bytes are Latin-1's.
        const bool stripped = *choice.glyph != b - 0x20;
        // Should zdoomGlyph answer 0x45 for 0xC9, Windows-1252 has U+00C9 and U+0045, both equal
        // to their bytes, and the pair is a plain substitute. Windows-1251 has U+0419 at 0xC9, so
        // the pair is foreign.
        const bool latin1 = characters[b] == char32_t{b} && characters[*choice.glyph] == char32_t{*choice.glyph};
        // An unknown character on either side also ends up in substitutes, named by its bytes.
        if (b >= 0xC0 && stripped && !latin1 && characters[b] && characters[*choice.glyph]) {
            gaps.foreign.push_back(characterName(*characters[b]) + " as " + characterName(*characters[*choice.glyph]));
        } else {
            gaps.substitutes.push_back(codeName(static_cast<std::uint8_t>(b)) + " as " + codeName(*choice.glyph));
        }
    }
    return gaps;
}

// v_font.cpp:GetChar:801: an in-range code without glyph or look-alike advances by its width entry.
void zeroWidthCodes(const FontFacts& facts, Warnings& out) {
    const ZdoomGaps gaps = zdoomGaps(facts);
    if (!gaps.zeroWidth.empty()) {
        out.add("codes " + codeList(gaps.zeroWidth) +
                " are in range without a glyph or a look-alike: they take 0 px and their neighbours touch; give "
                "them glyphs");
    }
}

// v_font.cpp:GetCharCode:762.
void zdoomLookAlikes(const FontFacts& facts, Warnings& out) {
    const ZdoomGaps gaps = zdoomGaps(facts);
    if (!gaps.substitutes.empty()) {
        out.add("missing codes drawn as look-alikes: " + listedEntries(gaps.substitutes) + "; give them glyphs of their own");
    }
}

// v_font.cpp:GetCharCode:762: the look-alikes follow Latin-1 whatever the code page.
void foreignLookAlikes(const FontFacts& facts, Warnings& out) {
    const ZdoomGaps gaps = zdoomGaps(facts);
    if (!gaps.foreign.empty()) {
        // codePage holds a value here: foreign is filled only when both characters are known,
        // which takes a code page.
        out.add("missing codes from 0xC0 fall back by Windows-1252's rules, which in " + facts.codePage->name +
                " give other letters: " + listedEntries(gaps.foreign) + "; give them glyphs");
    }
}

// v_text.cpp:StringWidth:173 measures the in-range code's own width entry.
void measuredApart(const FontFacts& facts, Warnings& out) {
    // Each code listed here is also in substitutes or foreign, since it is drawn by a look-alike,
    // and so is counted in two lines.
    const ZdoomGaps gaps = zdoomGaps(facts);
    if (!gaps.measuredApart.empty()) {
        out.add("codes " + codeList(gaps.measuredApart) +
                " are in range without a glyph but drawn by a look-alike: the width measure counts their own "
                "width-table entry instead, so text holding them is centred off; give them glyphs");
    }
}

// v_font.cpp:FixupPalette: untranslated text takes the nearest game colour of entries 1..254.
void zdoomNearestColours(const FontFacts& facts, Warnings& out) {
    std::int64_t worst = 0;
    std::uint8_t worstEntry = 0;
    for (std::uint8_t index : facts.used) {
        // Indices past P have no colour of their own to measure; pixelsPastPalette reports them.
        if (index == 0 || index > paletteSize(facts.font)) {
            continue;
        }
        const Rgb file = paletteColor(facts.font, index);
        const std::int64_t error = channelError(file, gameColor(zdoomGameColor(file)));
        // Strictly greater, so a tie keeps the lowest entry, and 0 after the loop means that every
        // colour measured is matched exactly.
        if (error > worst) {
            worst = error;
            worstEntry = index;
        }
    }
    if (worst > 0) {
        out.add("untranslated text is drawn in the nearest game colours (entries 1..254): up to " +
                std::to_string(worst) + " levels off a channel (palette entry " + std::to_string(worstEntry) +
                "); use the game palette's colours");
    }
}

// v_font.cpp:FixupPalette:1422: the range is over entries 1..P, used or not, and a shading
// byte other than 0 keeps it on a 0..255 scale instead of stretching it.
void zdoomRampReach(const FontFacts& facts, Warnings& out) {
    const GlyphFont& font = facts.font;
    // Optional, because position 0 is a real result and must differ from no position at all.
    std::optional<int> low;
    std::optional<int> high;
    for (std::uint8_t index : facts.used) {
        // zdoomRampPosition may itself return nothing, and such an entry is passed over like entry
        // 0.
        const auto v = index == 0 || paletteSize(font) == 0
                           ? std::nullopt
                           : zdoomRampPosition(font, std::min<std::size_t>(index, paletteSize(font)));
        if (v) {
            low = std::min(low.value_or(*v), *v);
            high = std::max(high.value_or(*v), *v);
        }
    }
    // Nothing to say when no pixel has a position or the whole ramp is reached. It ends at 256
    // here, where gzdoomRampReach's ends at 255.
    if (!low || (*low == 0 && *high >= 256)) {
        return;
    }
    const std::string reach =
        "coloured text reaches ramp positions " + std::to_string(*low) + ".." + std::to_string(*high) + " of 0..256";
    // This line is never standing, since it asks for another shading byte; the one below is, under
    // the game palette.
    if (fon2HeaderOf(font).shadingType != 0) {
        out.add("the shading byte is " + std::to_string(fon2HeaderOf(font).shadingType) + ": " + reach +
                "; a shading byte of 0 stretches the palette's shades over the whole ramp");
    } else {
        out.add(reach + ": the luminance range is taken over every palette entry 1.." +
                    std::to_string(paletteSize(font)) +
                    ", used by pixels or not; a palette of only the shades used would span the ramp",
                facts.gamePalette);
    }
}

// ---- Woof ----

// mn_font.c:MN_LoadFon2: height 0 is refused.
void woofRefusesHeightZero(const FontFacts& facts, Warnings& out) {
    // The line ends Woof's run through endsTheEngine: a refused font is never drawn, so the
    // palette and code rules would not apply.
    if (facts.font.height == 0) {
        out.add("height 0: Woof refuses the font and draws its stock menu font; give the font a height");
    }
}

// mn_font.c:MN_LoadFon2: the height is a signed 16-bit number (W1).
void woofNegativeHeight(const FontFacts& facts, Warnings& out) {
    // 40000 reads as 40000 - 65536 = -25536. A font without glyphs gets no line, whatever its
    // height, and the later rules then run.
    if (facts.font.height >= 0x8000 && !facts.font.glyphs.empty()) {
        out.fault("height " + std::to_string(facts.font.height) +
                  " is negative as Woof's signed 16 bits: the glyph allocation fails and Woof crashes; keep the "
                  "height below 32768");
    }
}

// mn_font.c:MN_LoadFon2: any non-zero flags byte means "a kerning value follows" (W4).
void woofFlagsShift(const FontFacts& facts, Warnings& out) {
    const std::uint8_t flags = fon2HeaderOf(facts.font).flags;
    // Flags 2 are reported; 3 are not, since bit 0 is set and a kerning value does follow.
    if (flags != 0 && (flags & 1) == 0) {
        out.fault("the flags byte is " + std::to_string(flags) +
                  " with bit 0 clear: Woof reads a kerning value anyway, and every later field shifted (garbage, "
                  "reads and writes out of bounds); write 0 or 1");
    }
}

// mn_font.c:182: text bytes are signed chars.
void woofHighBytes(const FontFacts& facts, Warnings& out) {
    std::vector<std::uint8_t> high;
    // Starts at the font's first code when that is higher; with a last code below 0x80 the loop
    // does not run.
    for (unsigned code = std::max(0x80u, unsigned{firstCode(facts.font)}); code <= lastCode(facts.font); ++code) {
        if (hasGlyph(facts.font, Engine::woof, code)) {
            high.push_back(static_cast<std::uint8_t>(code));
        }
    }
    if (!high.empty()) {
        out.add("glyphs " + codeList(high) +
                " are never drawn: Woof reads bytes from 0x80 up as negative codes and leaves 12-px blanks; its "
                "menus show English ASCII text");
    }
}

// mn_font.c:MN_LoadFon2:87: a font ending before 'z' gets its text upper-cased.
void woofUpperCasing(const FontFacts& facts, Warnings& out) {
    if (lastCode(facts.font) >= 'z') {
        return;
    }
    std::vector<std::uint8_t> lower;
    for (unsigned code = 'a'; code <= 'z'; ++code) {
        // hasGlyph is false past the last code, so a font ending at 'f' can list only 'a' to 'f'.
        if (hasGlyph(facts.font, Engine::woof, code)) {
            lower.push_back(static_cast<std::uint8_t>(code));
        }
    }
    out.add("the last code " + codeName(lastCode(facts.font)) + " is below 'z': all text is upper-cased" +
            (lower.empty() ? std::string() : "; glyphs " + codeList(lower) + " are never used") +
            "; end the codes at 'z' or later for lower case");
}

// mn_font.c:MN_DrawFon2String:169: no fallback, a 12-px blank.
void woofMissingAscii(const FontFacts& facts, Warnings& out) {
    std::vector<std::uint8_t> missing;
    for (unsigned code = 0x20; code <= 0x7E; ++code) {
        // With a last code of 'Z' the letters 'a' to 'z' are never asked for, so the list holds
        // 0x5B..0x60 and 0x7B..0x7E but no lower case.
        const bool upperCased = code >= 'a' && code <= 'z' && lastCode(facts.font) < 'z';
        if (!upperCased && !hasGlyph(facts.font, Engine::woof, code)) {
            missing.push_back(static_cast<std::uint8_t>(code));
        }
    }
    if (!missing.empty()) {
        out.add("ASCII codes " + codeList(missing) + " have no glyph: each draws a 12-px blank; give them glyphs");
    }
}

// mn_font.c:MN_GetFon2PixelWidth:220 tests "> count" (W5). Printable ASCII
// text never holds 0x7F, nor a lower-case letter the upper-casing turns away.
void woofCodeAfterTheLast(const FontFacts& facts, Warnings& out) {
    const unsigned last = lastCode(facts.font);
    if (last > 0x7E) {
        // From a last code of 0x7F on, the next code is 0x80 or more, which Woof takes as
        // negative, so the measure's test does not meet it.
        return;
    }
    const unsigned after = last + 1;
    // last is at most 0x7E here; when after is a letter 'a' to 'z', last is below 'z' and
    // woofUpperCasing's case holds.
    const bool upperCased = after >= 'a' && after <= 'z';
    // After 'Z' comes 0x5B '[', which a title can hold, so that is not harmless; 0x60 is followed
    // by 'a' and 0x7E by 0x7F, which are.
    const bool harmless = after < 0x20 || after == 0x7F || upperCased;
    const std::string what = "a title holding " + codeName(static_cast<std::uint8_t>(after)) +
                             ", the code after the last, makes the width measure read past the glyph table";
    if (harmless) {
        out.fault(what + "; harmless for ASCII text, which never holds it; end the codes at 0x7F to be rid of it");
    } else {
        out.fault(what + ": the title is placed at random; end the codes at 0x7F or later");
    }
}

// What Woof's colours make of the entries the pixels use.
struct WoofColours {
    // An index here is in none of the other lists, having no colour in the palette.
    std::vector<std::uint8_t> beyond;
    std::vector<std::uint8_t> vanishing;
    // Not white in the file, yet pure white once highlighted.
    std::vector<std::uint8_t> whitened;
    // Largest channel error, 0 when each measured entry has an exact match.
    std::int64_t worst = 0;
    std::uint8_t worstEntry = 0;
};
// mn_font.c:118: the colour key is entry 0's match; v_trans.c:V_Colorize:188 for highlighted items.
WoofColours woofColours(const FontFacts& facts) {
    WoofColours colours;
    // Compared as game palette indices after matching, so two different file colours can fall
    // together and make a visible shade vanish.
    const std::uint8_t key = woofGameColor(paletteColor(facts.font, 0));
    for (std::uint8_t index : facts.used) {
        if (index == 0) {
            continue;
        }
        if (index > paletteSize(facts.font)) {
            colours.beyond.push_back(index);
            continue;
        }
        const Rgb file = paletteColor(facts.font, index);
        const std::uint8_t matched = woofGameColor(file);
        // No continue here: a vanishing entry is still measured and may also be whitened.
        if (matched == key) {
            colours.vanishing.push_back(index);
        }
        const std::int64_t error = channelError(file, gameColor(matched));
        if (error > colours.worst) {
            colours.worst = error;
            colours.worstEntry = index;
        }
        // woofBrightTable maps a game colour to its highlighted one. An entry already white in the
        // file loses no shade and is left out.
        if (gameColor(woofBrightTable()[matched]) == Rgb{255, 255, 255} && !(file == Rgb{255, 255, 255})) {
            colours.whitened.push_back(index);
        }
    }
    return colours;
}

// mn_font.c:MN_LoadFon2 keeps P + 1 colours (W3).
void woofPixelsPastPalette(const FontFacts& facts, Warnings& out) {
    const WoofColours colours = woofColours(facts);
    if (!colours.beyond.empty()) {
        out.fault("pixel indices " + entryList(colours.beyond) + " lie past the palette's last entry " +
                  std::to_string(paletteSize(facts.font)) +
                  ": Woof reads past its colour table and draws arbitrary colours; keep pixels within the palette");
    }
}

void woofVanishingEntries(const FontFacts& facts, Warnings& out) {
    const WoofColours colours = woofColours(facts);
    if (!colours.vanishing.empty()) {
        out.add("palette entries " + entryList(colours.vanishing) +
                " used by pixels match the same game colour as entry 0: those pixels are transparent; give them a "
                "colour further from entry 0's");
    }
}

void woofNearestColours(const FontFacts& facts, Warnings& out) {
    const WoofColours colours = woofColours(facts);
    if (colours.worst > 0) {
        out.add("the font is drawn in the nearest game colours: up to " + std::to_string(colours.worst) +
                " levels off a channel (palette entry " + std::to_string(colours.worstEntry) +
                "); use the game palette's colours");
    }
}

void woofWhitenedShades(const FontFacts& facts, Warnings& out) {
    const WoofColours colours = woofColours(facts);
    if (!colours.whitened.empty()) {
        out.add("a highlighted item draws the shades of entries " + entryList(colours.whitened) +
                " all white; shades darker than these keep their steps when highlighted");
    }
}

// v_video.c: tall-patch posts read their top from 254 down as absolute (W6).
void woofTallPatch(const FontFacts& facts, Warnings& out) {
    if (facts.font.height >= 255) {
        out.add("height " + std::to_string(facts.font.height) +
                " is 255 or more: rows from 254 down are not drawn in place (tall-patch posts); keep it below 255");
    }
}

void woofPastTheScreen(const FontFacts& facts, Warnings& out) {
    // The height limits overlap and each has its own line: 220 gets this one and
    // woofMenuOverlap's, 260 also woofTallPatch's, 17 only woofMenuOverlap's.
    if (facts.font.height > 200) {
        out.add("height " + std::to_string(facts.font.height) +
                " is more than the 200-row screen: glyphs are cut; keep it at 200 or less");
    }
}

// mn_menu.c:LINEHEIGHT:115.
void woofMenuOverlap(const FontFacts& facts, Warnings& out) {
    if (facts.font.height > kWoofLineHeight) {
        out.add("height " + std::to_string(facts.font.height) +
                " is more than 16: consecutive menu items, 16 px apart, overlap; 16 or less keeps them apart");
    }
}

// One row of kRules. A rule that holds for two engines has a row for each and asks out.engine()
// where they differ.
struct NamedRule {
    Engine engine;
    void (*check)(const FontFacts&, Warnings&);
    bool endsTheEngine = false;  // when it warns, the engine never gets to what the later rules look at
};

// In the order the lines are given: GZDoom, ZDoom, Woof.
constexpr NamedRule kRules[] = {
    {Engine::gzdoom, latin1Misreading},
    {Engine::gzdoom, controlRangeGlyphs},
    {Engine::gzdoom, turkishDottedI},
    {Engine::gzdoom, turkishIBeforeTheTable},
    {Engine::gzdoom, latin1LookAlikes},
    {Engine::gzdoom, latin1Blanks},
    {Engine::gzdoom, gzdoomRampReach},
    {Engine::gzdoom, menuFontSubstitution},
    {Engine::gzdoom, pixelsPastPalette},
    {Engine::gzdoom, paletteOfOneShade},
    {Engine::gzdoom, spaceAdvance},
    {Engine::gzdoom, pixelCountOverflow},
    {Engine::zdoom2, rawBytes},
    {Engine::zdoom2, zeroWidthCodes},
    {Engine::zdoom2, zdoomLookAlikes},
    {Engine::zdoom2, foreignLookAlikes},
    {Engine::zdoom2, measuredApart},
    {Engine::zdoom2, zdoomNearestColours},
    {Engine::zdoom2, zdoomRampReach},
    {Engine::zdoom2, pixelsPastPalette},
    {Engine::zdoom2, paletteOfOneShade},
    {Engine::zdoom2, spaceAdvance},
    {Engine::zdoom2, pixelCountOverflow},
    {Engine::woof, woofRefusesHeightZero, true},
    {Engine::woof, woofNegativeHeight, true},
    {Engine::woof, woofFlagsShift},
    {Engine::woof, woofHighBytes},
    {Engine::woof, woofUpperCasing},
    {Engine::woof, woofMissingAscii},
    {Engine::woof, woofCodeAfterTheLast},
    {Engine::woof, woofPixelsPastPalette},
    {Engine::woof, woofVanishingEntries},
    {Engine::woof, woofNearestColours},
    {Engine::woof, woofWhitenedShades},
    {Engine::woof, woofTallPatch},
    {Engine::woof, woofPastTheScreen},
    {Engine::woof, woofMenuOverlap},
};

}  // namespace

// Returns the lines of one engine after another in the order of kAllEngines, and within an engine
// in that of kRules.
std::vector<EngineWarning> engineWarnings(const GlyphFont& font, const std::optional<CodePageCharacters>& codePage) {
    // Filled by position: the order must stay that of FontFacts' members.
    const FontFacts facts{font, codePage, usedEntries(font), isGamePalette(font)};
    std::vector<EngineWarning> all;
    for (Engine engine : kAllEngines) {
        Warnings out(engine);
        for (const NamedRule& rule : kRules) {
            if (rule.engine != engine) {
                continue;
            }
            // Comparing sizes tells whether the rule spoke, since rules return nothing. The break
            // leaves only this engine's rules; the next engine starts anew.
            const std::size_t before = out.size();
            rule.check(facts, out);
            if (rule.endsTheEngine && out.size() != before) {
                break;
            }
        }
        for (EngineWarning& warning : out.take()) {
            all.push_back(std::move(warning));
        }
    }
    return all;
}

// Up to kListedEntries entries are given in full; beyond that the first kListedEntries follow the
// total, so the reader knows how many were left out.
std::string listedEntries(const std::vector<std::string>& entries) {
    std::string list;
    for (std::size_t i = 0; i < entries.size() && i < kListedEntries; ++i) {
        list += (i == 0 ? "" : ", ") + entries[i];
    }
    if (entries.size() <= kListedEntries) {
        return list;
    }
    return std::to_string(entries.size()) + " of them: " + list + ", \xE2\x80\xA6";
}

std::string characterName(char32_t c) {
    std::string name = codePointLabel(c);
    // Control characters get the label alone, as their bytes would put nothing readable in the
    // line: U+0041 gives "U+0041 A", U+0085 just "U+0085".
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) {
        name += ' ';
        name += utf8Of(c);
    }
    return name;
}

// Gives "woof: fault: ..." for a fault and "woof: ..." otherwise.
std::string warningLine(const EngineWarning& warning) {
    return engineName(warning.engine) + (warning.fault ? ": fault: " : ": ") + warning.text;
}

}  // namespace morvane
