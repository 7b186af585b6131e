/*
 * Builds small synthetic fonts, asks engineWarnings what each game engine would do with them, and
 * looks for known pieces of text in the answer. Width ranges become a font through fontWithWidths,
 * a modifier may then alter one property of a copy, and the font goes in with or without a code
 * page. The first test matches engine, fault flag and text; the second follows the wording and the
 * standing mark; the last checks that a well-covered font draws no faults. The table tests look
 * for required lines only, so additional warnings do not fail them.
 */
#include <gtest/gtest.h>

#include "engine_fonts.h"
#include "engines/engine_warnings.h"

namespace morvane {
namespace {

using testing::fontWithWidths;

// Both ends of a range are included, and codes in no range stay out of the map, which
// fontWithWidths turns into width 0 and no glyph. The counter is unsigned rather than a byte: a
// byte would wrap from 0xFF to 0 and a range ending at 0xFF would never finish.
std::map<std::uint8_t, std::uint16_t> widthsOf(const std::vector<std::pair<unsigned, unsigned>>& ranges,
                                               std::uint16_t width = 10) {
    std::map<std::uint8_t, std::uint16_t> widths;
    for (auto [first, last] : ranges) {
        for (unsigned code = first; code <= last; ++code) {
            widths[static_cast<std::uint8_t>(code)] = width;
        }
    }
    return widths;
}

// Windows-1251's letters at 0xC0..0xFF, Ё at 0xA8 and ё at 0xB8; ASCII as itself.
CodePageCharacters cyrillicCodePage() {
    CodePageCharacters page{"code page 1251", {}};
    for (unsigned b = 0; b < 0x80; ++b) {
        page.characters[b] = b;
    }
    // The 64 letters stand in the same order in Unicode, so one offset serves: 0xC7 gives 0x410 +
    // 7 = U+0417, and 0xFF gives U+044F. Ё and ё lie outside that run and are set by hand below.
    for (unsigned b = 0xC0; b <= 0xFF; ++b) {
        page.characters[b] = 0x410 + (b - 0xC0);
    }
    page.characters[0xA8] = 0x401;
    page.characters[0xB8] = 0x451;
    return page;
}

// Each byte stands for the code point of the same number, except 0x80, which is the euro sign. The
// rest of 0x81..0x9F keeps its own number here.
CodePageCharacters latinCodePage() {
    CodePageCharacters page{"code page 1252", {}};
    for (unsigned b = 0; b < 0x100; ++b) {
        page.characters[b] = b;
    }
    page.characters[0x80] = 0x20AC;
    return page;
}

// One warning a table row requires. Engine and fault flag must be equal, while the text need only
// contain the part, so the rows do not depend on the full wording.
struct Expected {
    Engine engine;
    bool fault;
    std::string part;  // a part of the line's text
};

// All three conditions must be met by the same warning: the right text under another engine or
// with the other fault flag does not count.
bool holds(const std::vector<EngineWarning>& warnings, const Expected& expected) {
    for (const EngineWarning& w : warnings) {
        if (w.engine == expected.engine && w.fault == expected.fault && w.text.find(expected.part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Used only in failure messages, where it shows what was reported instead of the expected line.
std::string allLines(const std::vector<EngineWarning>& warnings) {
    std::string lines;
    for (const EngineWarning& w : warnings) {
        lines += warningLine(w) + "\n";
    }
    return lines;
}

// The modifiers from here on take the font by value, so a font shared between table rows stays
// unchanged. This one relies on fontWithWidths having filled in fon2.
GlyphFont withFlags(GlyphFont font, std::uint8_t flags) {
    font.fon2->flags = flags;
    return font;
}

// paletteSize is the index of the last entry, not a count: 7 leaves 8 entries, 24 bytes. Only the
// first pixel takes the new index, so with 9 and 7 both 9 and the remaining shade 80 lie past the
// palette. The font needs at least one glyph with a pixel.
GlyphFont withPixel(GlyphFont font, std::uint8_t index, std::uint8_t paletteSize) {
    font.glyphs.front().pixels.front() = index;
    font.palette.resize(3u * (paletteSize + 1u));
    return font;
}

// Leaves two entries, black at 0 and one grey at 1. Every pixel must move to 1, because the shade
// 80 from fontWithWidths would lie past so short a palette and bring in a different warning.
GlyphFont greyPalette(GlyphFont font, std::uint8_t shading) {
    font.palette = {0, 0, 0, 200, 200, 200};
    font.fon2->shadingType = shading;
    for (Glyph& glyph : font.glyphs) {
        std::fill(glyph.pixels.begin(), glyph.pixels.end(), std::uint8_t{1});
    }
    return font;
}

// 40000 x 60000 is 2,400,000,000, above 2^31 = 2,147,483,648, and 40000 read as signed 16 bits is
// -25536, so one font meets both conditions. It starts as a 1 x 1 glyph and the sizes are raised
// afterwards, which avoids allocating billions of pixels.
GlyphFont hugeGlyph() {
    GlyphFont font = fontWithWidths('A', 'A', {{'A', 1}}, 1);
    font.height = 40000;
    font.glyphs[0].width = 60000;
    font.glyphs[0].pixels = {80};  // the count is what matters; no pixel beyond the first is read
    return font;
}

TEST(EngineWarnings, EachConditionGivesItsLine) {
    const GlyphFont russian = fontWithWidths(0x20, 0xFF, widthsOf({{0x20, 0x7E}, {0xA8, 0xA8}, {0xB8, 0xB8}, {0xC0, 0xFF}}));
    // 0xC7 (З in 1251) missing, 'C' present.
    auto noZe = widthsOf({{0x20, 0x7E}, {0xC0, 0xFF}});
    // The same byte is Ç in code page 1252, so two rows share these widths: the look-alike C is a
    // different letter for З but only loses the cedilla for Ç.
    noZe.erase(0xC7);
    // Ends at 'Z', below 'z', which is what makes Woof upper-case all text; the code after the
    // last is then 0x5B '['.
    const GlyphFont capitals = fontWithWidths(0x20, 0x5A, widthsOf({{0x20, 0x5A}}));
    const struct {
        const char* name;
        GlyphFont font;
        std::optional<CodePageCharacters> codePage;
        // Some numbers follow from the widths. With codes from 0xC0, 0x80 - 0xC0 is -64, hence the
        // negative table index, and two thirds of the mean width 10 is 6 in whole pixels.
        std::vector<Expected> expected;
    } cases[] = {
        {"Cyrillic font in GZDoom", russian, cyrillicCodePage(),
         {{Engine::gzdoom, false, "glyphs 0xA8, 0xB8, 0xC0..0xFF are drawn for U+0000..U+00FF (Latin-1), not for their code page 1251"},
          {Engine::gzdoom, false, "U+0410 А as 0x41 'A'"},
          {Engine::gzdoom, false, "U+0401 Ё as 0xCB"},
          {Engine::gzdoom, false, "U+0411 Б as a blank of 10 px"},
          {Engine::zdoom2, false, "code page 1251"},
          {Engine::woof, false, "glyphs 0xA8, 0xB8, 0xC0..0xFF are never drawn"}}},
        {"missing З in ZDoom with 1251", fontWithWidths(0x20, 0xFF, noZe), cyrillicCodePage(),
         {{Engine::zdoom2, false, "in code page 1251 give other letters: U+0417 З as U+0043 C"},
          {Engine::zdoom2, false, "0x9F, 0xC7 are in range without a glyph but drawn by a look-alike"}}},
        {"missing Ç in ZDoom with 1252", fontWithWidths(0x20, 0xFF, noZe), latinCodePage(),
         {{Engine::zdoom2, false,
           "missing codes drawn as look-alikes: 0x8A as 0x53 'S', 0x8E as 0x5A 'Z', 0x9A as 0x73 's', "
           "0x9E as 0x7A 'z', 0x9F as 0x59 'Y', 0xC7 as 0x43 'C'"}}},
        {"a glyph at 0x80", fontWithWidths(0x20, 0xFF, widthsOf({{0x20, 0x80}})), latinCodePage(),
         {{Engine::gzdoom, false, "every 'i' draws glyph 0x80"},
          {Engine::gzdoom, false, "glyphs 0x80 are reached only by the control characters"},
          {Engine::gzdoom, false, "glyphs 0x80 are drawn for U+0000..U+00FF"}}},
        {"codes from 0xC0 (G6)", fontWithWidths(0xC0, 0xFF, widthsOf({{0xC0, 0xFF}})), std::nullopt,
         {{Engine::gzdoom, true, "reads the glyph table at 0x80 - first < 0"},
          {Engine::gzdoom, false, "the space 0x20 is outside the codes: spaces and characters without a glyph advance 6 px (two thirds of the mean width)"}}},
        {"space of width 0", fontWithWidths(0x20, 0x7E, widthsOf({{0x21, 0x7E}})), std::nullopt,
         {{Engine::gzdoom, false, "the space 0x20 is in the code range with width 0"},
          {Engine::zdoom2, false, "the space 0x20 is in the code range with width 0"},
          {Engine::zdoom2, false, "codes 0x20 are in range without a glyph or a look-alike: they take 0 px"},
          {Engine::woof, false, "ASCII codes 0x20 have no glyph"},
          {Engine::woof, true, "a title holding 0x7F"}}},
        {"capitals only", capitals, std::nullopt,
         {{Engine::woof, false, "the last code 0x5A 'Z' is below 'z': all text is upper-cased"},
          {Engine::woof, true, "a title holding 0x5B '[', the code after the last"},
          {Engine::gzdoom, false, "U+0061 a as 0x41 'A'"},
          {Engine::woof, false, "ASCII codes 0x5B..0x60, 0x7B..0x7E have no glyph"}}},
        {"flags 2 (W4)", withFlags(capitals, 2), std::nullopt,
         {{Engine::woof, true, "the flags byte is 2 with bit 0 clear"}}},
        {"pixel past the palette", withPixel(capitals, 9, 7), std::nullopt,
         {{Engine::gzdoom, false, "pixel indices 9, 80 lie past the palette's last entry 7 and are drawn in its colour"},
          {Engine::zdoom2, false, "pixel indices 9, 80 lie past the palette's last entry 7"},
          {Engine::woof, true, "pixel indices 9, 80 lie past the palette's last entry 7: Woof reads past its colour table"}}},
        {"one grey, shading 0 (Z1)", greyPalette(capitals, 0), std::nullopt,
         {{Engine::zdoom2, true, "all of one luminance and the shading byte is 0"},
          {Engine::gzdoom, false, "are all of one luminance"}}},
        {"one grey, shading 1", greyPalette(capitals, 1), std::nullopt,
         {{Engine::zdoom2, false, "are all of one luminance"},
          {Engine::zdoom2, false, "the shading byte is 1: coloured text reaches ramp positions 0..0 of 0..256"}}},
        {"game palette shades", capitals, std::nullopt,
         {{Engine::gzdoom, false, "coloured text reaches ramp positions 238..238 of 0..255: the luminance range 0..255"},
          {Engine::zdoom2, false, "coloured text reaches ramp positions 239..239 of 0..256: the luminance range is "
                                  "taken over every palette entry 1..255"},
          {Engine::woof, false, "a highlighted item draws the shades of entries 80 all white"},
          {Engine::woof, false, "height 25 is more than 16"}}},
        {"width x height past 2^31 (G7)", hugeGlyph(), std::nullopt,
         {{Engine::gzdoom, true, "codes 0x41 'A': width x height is 2^31 or more"},
          {Engine::zdoom2, true, "codes 0x41 'A': width x height is 2^31 or more"},
          {Engine::woof, true, "height 40000 is negative as Woof's signed 16 bits"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto warnings = engineWarnings(c.font, c.codePage);
        for (const Expected& expected : c.expected) {
            // EXPECT rather than ASSERT, so one run reports every missing line of every row.
            EXPECT_TRUE(holds(warnings, expected))
                << engineName(expected.engine) << (expected.fault ? " fault: " : ": ") << expected.part << "\nin:\n"
                << allLines(warnings);
        }
    }
}

// Byte 600 is the first of the three colour bytes of entry 200. That single change is enough for
// the ramp line to lose its standing mark. The palette must still be full length, so this cannot
// follow greyPalette.
GlyphFont withOwnPalette(GlyphFont font) {
    font.palette[3 * 200] = 1;  // an entry no pixel uses, off the game palette
    return font;
}

// What a reader can act on: a long list is cut to its count and first
// entries, Woof's end-of-codes fault says when ASCII text never meets it,
// and what holds for every built font is marked as standing.
TEST(EngineWarnings, LinesSayWhatToDoAndWhatHoldsForEveryFont) {
    // The 66 wrong characters are the 64 letters at 0xC0..0xFF plus Ё and ё. Those two come first
    // in the expected list because their bytes, 0xA8 and 0xB8, are lower.
    const GlyphFont russian = fontWithWidths(0x20, 0xFF, widthsOf({{0x20, 0x7E}, {0xA8, 0xA8}, {0xB8, 0xB8}, {0xC0, 0xFF}}));
    const GlyphFont ascii = fontWithWidths(0x20, 0x7E, widthsOf({{0x20, 0x7E}}));
    const GlyphFont capitals = fontWithWidths(0x20, 0x5A, widthsOf({{0x20, 0x5A}}));
    // The last code is 'x', so the one after it is 'y'. As 'x' is below 'z', Woof upper-cases the
    // text and 'y' never occurs. In the capitals font the next code is '[', which upper-casing
    // does not remove, so that title is still affected.
    const GlyphFont toY = fontWithWidths(0x20, 0x78, widthsOf({{0x20, 0x78}}));
    const struct {
        const char* name;
        GlyphFont font;
        std::optional<CodePageCharacters> codePage;
        Engine engine;
        std::string part;
        // True when the line holds for every built font, false when it comes from this font's own
        // data. The same ramp line appears with both values, depending on whether the palette is
        // the game's.
        bool standing;
    } cases[] = {
        {"66 wrong characters", russian, cyrillicCodePage(), Engine::gzdoom,
         "come out wrong: 66 of them: U+0401 \xD0\x81 as 0xCB, U+0451 \xD1\x91 as 0xCB, U+0410 \xD0\x90 as 0x41 'A', "
         "U+0411 \xD0\x91 as a blank of 10 px, U+0412 \xD0\x92 as 0x42 'B', U+0413 \xD0\x93 as a blank of 10 px, "
         "U+0414 \xD0\x94 as a blank of 10 px, U+0415 \xD0\x95 as 0x45 'E', \xE2\x80\xA6; for text outside Latin-1 "
         "build a folder font or pk3",
         false},
        {"61 look-alikes", ascii, std::nullopt, Engine::gzdoom,
         "accents stripped to capitals): 61 of them: U+00AB \xC2\xAB as 0x22 '\"', U+00BB \xC2\xBB as 0x22 '\"', "
         "U+00C0 \xC3\x80 as 0x41 'A'", false},
        {"0x7F after the last", ascii, std::nullopt, Engine::woof, "harmless for ASCII text, which never holds it", false},
        {"'y' after the last, upper-cased away", toY, std::nullopt, Engine::woof, "harmless for ASCII text", false},
        {"'[' after the last", capitals, std::nullopt, Engine::woof, "the title is placed at random", false},
        {"GZDoom ramp over the game palette", capitals, std::nullopt, Engine::gzdoom,
         "coloured text reaches ramp positions 238..238", true},
        {"ZDoom ramp over the game palette", capitals, std::nullopt, Engine::zdoom2,
         "coloured text reaches ramp positions 239..239", true},
        {"GZDoom ramp over a palette of the font's own", withOwnPalette(capitals), std::nullopt, Engine::gzdoom,
         "coloured text reaches ramp positions", false},
        {"GZDoom's menus", capitals, std::nullopt, Engine::gzdoom, "menus in Russian", true},
        {"a shading byte", greyPalette(capitals, 1), std::nullopt, Engine::zdoom2, "the shading byte is 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto warnings = engineWarnings(c.font, c.codePage);
        // Takes the first warning that fits and does not compare the fault flag, so each part must
        // be distinctive enough not to match another line of the same engine.
        const auto found = std::find_if(warnings.begin(), warnings.end(), [&](const EngineWarning& w) {
            return w.engine == c.engine && w.text.find(c.part) != std::string::npos;
        });
        // Must be ASSERT: the next statement dereferences found, which would be the end iterator
        // if nothing matched.
        ASSERT_NE(found, warnings.end()) << c.part << "\nin:\n" << allLines(warnings);
        EXPECT_EQ(found->standing, c.standing) << warningLine(*found);
    }
}

TEST(EngineWarnings, AFullLatinFontInItsCodePageHasNoCodePageOrFaultLines) {
    // Codes 0x80..0x9F are in range without a glyph, yet no fault is expected. The range reaches
    // 0xFF, so no byte lies after the last code, and it starts below 0x80, so 0x80 - first is not
    // negative.
    const GlyphFont font = fontWithWidths(0x20, 0xFF, widthsOf({{0x20, 0x7F}, {0xA0, 0xFF}}));
    const auto warnings = engineWarnings(font, latinCodePage());
    for (const EngineWarning& w : warnings) {
        EXPECT_FALSE(w.fault) << warningLine(w);
        EXPECT_EQ(w.text.find("not for their code page"), std::string::npos) << warningLine(w);
    }
    EXPECT_FALSE(holds(warnings, {Engine::woof, false, "ASCII codes"}));
    // Fixes the printed form: engine name, then "fault: " for a fault, then the text.
    EXPECT_EQ(warningLine({Engine::woof, true, "x"}), "woof: fault: x");
}

}  // namespace
}  // namespace morvane
