/*
 * Checks where text lands when GZDoom, ZDoom and Woof draw it from the same kind of font, and
 * which glyph stands in for a code the font lacks. The layout tests pass codes to layOutText and
 * compare glyphs, pen positions, line ends and the measured width; the lookup tests call
 * gzdoomGlyph, zdoomGlyph and woofGlyph directly. Fonts come from fontWithWidths, given a code
 * range and a width for some of its codes; a code in the range without a width has no glyph.
 * GZDoom is given Unicode code points, the other two engines bytes of a code page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fonts.h"
#include "engines/glyph_lookup.h"
#include "engines/text_layout.h"

namespace morvane {
namespace {

using testing::fontWithWidths;

// The fonts of ENGINES.md's worked examples with the widths it gives (DejaVu
// Sans 2.37 at height 24, cell height 25); the codes it does not list get 10.
std::map<std::uint8_t, std::uint16_t> workedExampleWidths(bool russian) {
    std::map<std::uint8_t, std::uint16_t> widths;
    auto add = [&](unsigned first, unsigned last) {
        // The counter is wider than the byte it fills: a std::uint8_t would wrap from 0xFF to 0
        // and never pass the last code of the range 0xC0 to 0xFF.
        for (unsigned code = first; code <= last; ++code) {
            widths[static_cast<std::uint8_t>(code)] = 10;
        }
    };
    add(0x20, 0x7E);
    add(0xA8, 0xA8);
    add(0xB8, 0xB8);
    add(0xC0, 0xFF);
    if (russian) {
        // These widths overwrite the 10 set above, so the order of the two steps matters.
        for (auto [code, width] : std::map<std::uint8_t, std::uint16_t>{
                 {' ', 8}, {'A', 15}, {'B', 15}, {'E', 14}, {'K', 15}, {'P', 14}, {'T', 14}, {0xA8, 14}, {0xC0, 15},
                 {0xC7, 14}, {0xCA, 16}, {0xCB, 17}, {0xCF, 17}, {0xE0, 14}, {0xE2, 13}, {0xE5, 14}, {0xE8, 15},
                 {0xF0, 14}, {0xF2, 13}}) {
            widths[code] = width;
        }
    } else {
        // The quiz examples need both codes to lack a glyph: 'q' shows the fallback to 'Q', and
        // '#' shows what an engine does when nothing stands in.
        widths.erase('#');
        widths.erase('q');
        for (auto [code, width] : std::map<std::uint8_t, std::uint16_t>{
                 {' ', 8}, {'1', 14}, {'Q', 18}, {'u', 14}, {'i', 7}, {'z', 12}, {0xC7, 16}, {0xE0, 14}, {0xCB, 14},
                 {'K', 15}, {'A', 15}}) {
            widths[code] = width;
        }
    }
    return widths;
}

// Lies outside 0 to 255, so it cannot be mistaken for a glyph code.
constexpr int kNothing = -1;

struct Placed {
    int glyph;  // kNothing: nothing drawn
    std::int64_t x;
};

struct WorkedExample {
    const char* name;
    bool russian;
    // Added to the advance of a drawn glyph: with -2, 'Q' moves the pen by 16 instead of 18.
    // Woof's blank of 12 takes no kerning, so in "ansi-k quiz woof" the 'u' still stands at 12.
    std::int16_t kerning;
    Engine engine;
    std::vector<std::uint32_t> codes;  // code points for gzdoom, the code page's bytes for the others
    std::vector<Placed> placed;
    std::int64_t end;
    // The measure can differ from where the pen ends. In "ansi quiz zdoom2" the pen ends at 73 but
    // the measure is 55, because 'q' is drawn as the 18 wide 'Q' and yet measured by its own width
    // of 0. In "ansi-k quiz woof" it is 71 against 69, as one kerning of -2 is taken off the sum.
    std::int64_t width;  // the engine's width measure; -1: not given
};

// The positions show how the engines pass over a code they cannot draw. In "ansi quiz" the '#'
// advances by the space width 8 in GZDoom, by 0 in ZDoom and by 12 in Woof, which puts '1' at 67,
// 59 and 65. The table is static, so the returned reference stays valid after the call.
const std::vector<WorkedExample>& workedExamples() {
    // All of these are ASCII, so one list serves both as code points and as code page bytes.
    const std::vector<std::uint32_t> quiz = {'q', 'u', 'i', 'z', ' ', '#', '1'};
    static const std::vector<WorkedExample> examples = {
        {"ansi quiz gzdoom", false, 0, Engine::gzdoom, quiz,
         {{0x51, 0}, {0x75, 18}, {0x69, 32}, {0x7A, 39}, {0x20, 51}, {kNothing, 59}, {0x31, 67}}, 81, 81},
        {"ansi quiz zdoom2", false, 0, Engine::zdoom2, quiz,
         {{0x51, 0}, {0x75, 18}, {0x69, 32}, {0x7A, 39}, {0x20, 51}, {kNothing, 59}, {0x31, 59}}, 73, 55},
        {"ansi quiz woof", false, 0, Engine::woof, quiz,
         {{kNothing, 0}, {0x75, 12}, {0x69, 26}, {0x7A, 33}, {0x20, 45}, {kNothing, 53}, {0x31, 65}}, 79, 79},
        {"ansi-k quiz gzdoom", false, -2, Engine::gzdoom, quiz,
         {{0x51, 0}, {0x75, 16}, {0x69, 28}, {0x7A, 33}, {0x20, 43}, {kNothing, 49}, {0x31, 55}}, 67, 67},
        {"ansi-k quiz zdoom2", false, -2, Engine::zdoom2, quiz,
         {{0x51, 0}, {0x75, 16}, {0x69, 28}, {0x7A, 33}, {0x20, 43}, {kNothing, 49}, {0x31, 47}}, 59, 41},
        {"ansi-k quiz woof", false, -2, Engine::woof, quiz,
         {{kNothing, 0}, {0x75, 12}, {0x69, 24}, {0x7A, 29}, {0x20, 39}, {kNothing, 45}, {0x31, 57}}, 69, 71},
        {"ru ЁЛКА gzdoom", true, 0, Engine::gzdoom, {0x401, 0x41B, 0x41A, 0x410},
         {{0xCB, 0}, {kNothing, 17}, {0x4B, 25}, {0x41, 40}}, 55, -1},
        {"ru ЁЛКА zdoom2", true, 0, Engine::zdoom2, {0xA8, 0xCB, 0xCA, 0xC0},
         {{0xA8, 0}, {0xCB, 14}, {0xCA, 31}, {0xC0, 47}}, 62, -1},
        {"ru ЁЛКА woof", true, 0, Engine::woof, {0xA8, 0xCB, 0xCA, 0xC0},
         {{kNothing, 0}, {kNothing, 12}, {kNothing, 24}, {kNothing, 36}}, 48, -1},
        {"ru Привет gzdoom", true, 0, Engine::gzdoom, {0x41F, 0x440, 0x438, 0x432, 0x435, 0x442},
         {{kNothing, 0}, {0x50, 8}, {kNothing, 22}, {0x42, 30}, {0x45, 45}, {0x54, 59}}, 73, -1},
        {"ru Привет zdoom2", true, 0, Engine::zdoom2, {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2},
         {{0xCF, 0}, {0xF0, 17}, {0xE8, 31}, {0xE2, 46}, {0xE5, 59}, {0xF2, 73}}, 86, -1},
        {"ru Привет woof", true, 0, Engine::woof, {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2},
         {{kNothing, 0}, {kNothing, 12}, {kNothing, 24}, {kNothing, 36}, {kNothing, 48}, {kNothing, 60}}, 72, -1},
        {"ansi Çà gzdoom", false, 0, Engine::gzdoom, {0xC7, 0xE0}, {{0xC7, 0}, {0xE0, 16}}, 30, -1},
        {"ansi Çà zdoom2", false, 0, Engine::zdoom2, {0xC7, 0xE0}, {{0xC7, 0}, {0xE0, 16}}, 30, -1},
        {"ansi Çà woof", false, 0, Engine::woof, {0xC7, 0xE0}, {{kNothing, 0}, {kNothing, 12}}, 24, -1},
        {"ru Çà gzdoom", true, 0, Engine::gzdoom, {0xC7, 0xE0}, {{0xC7, 0}, {0xE0, 14}}, 28, -1},
        {"ru Çà zdoom2", true, 0, Engine::zdoom2, {0xC7, 0xE0}, {{0xC7, 0}, {0xE0, 14}}, 28, -1},
        {"ru Çà woof", true, 0, Engine::woof, {0xC7, 0xE0}, {{kNothing, 0}, {kNothing, 12}}, 24, -1},
        {"ansi ЁЛКА gzdoom", false, 0, Engine::gzdoom, {0x401, 0x41B, 0x41A, 0x410},
         {{0xCB, 0}, {kNothing, 14}, {0x4B, 22}, {0x41, 37}}, 52, -1},
    };
    return examples;
}

TEST(TextLayout, PlacesEveryWorkedExampleAsTheEnginesDo) {
    for (const WorkedExample& example : workedExamples()) {
        SCOPED_TRACE(example.name);
        const GlyphFont font = fontWithWidths(0x20, 0xFF, workedExampleWidths(example.russian), 25, example.kerning);
        const TextLayout layout = layOutText(font, example.engine, example.codes);
        // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(layout.characters.size(), example.placed.size());
        for (std::size_t i = 0; i < example.placed.size(); ++i) {
            SCOPED_TRACE(i);
            const PlacedCharacter& placed = layout.characters[i];
            // The glyph is widened to int so that a missing one can be compared as kNothing in the
            // same expression.
            EXPECT_EQ(placed.glyph ? int{*placed.glyph} : kNothing, example.placed[i].glyph);
            EXPECT_EQ(placed.penX, example.placed[i].x);
            EXPECT_EQ(placed.line, 0);
        }
        ASSERT_EQ(layout.lineEnds.size(), 1u);
        EXPECT_EQ(layout.lineEnds[0], example.end);
        if (example.width >= 0) {
            EXPECT_EQ(layout.measuredWidth, example.width);
        }
    }
}

TEST(TextLayout, ANewLineStartsAtZeroAndTheWidestLineIsTheWidth) {
    // The kerning of -1 makes 'A' advance by 9 and 'B' by 19, hence the line ends 9, 38 and 9
    // below.
    const GlyphFont font = fontWithWidths(0x20, 0x7E, {{'A', 10}, {'B', 20}, {' ', 5}}, 12, -1);
    for (Engine engine : kAllEngines) {
        SCOPED_TRACE(engineName(engine));
        const TextLayout layout = layOutText(font, engine, {'A', '\n', 'B', 'B', '\n', 'A'});
        ASSERT_EQ(layout.characters.size(), 6u);
        // A line break keeps its place in the characters, without a glyph and at the pen position
        // where its line ended. Indices in the layout thus stay in step with the codes passed in.
        EXPECT_FALSE(layout.characters[1].glyph);
        EXPECT_EQ(layout.characters[1].penX, 9);
        EXPECT_EQ(layout.characters[2].penX, 0);
        EXPECT_EQ(layout.characters[2].line, 1);
        EXPECT_EQ(layout.characters[3].penX, 19);
        EXPECT_EQ(layout.characters[5].line, 2);
        EXPECT_EQ(layout.lineEnds, (std::vector<std::int64_t>{9, 38, 9}));
        // Woof takes one kerning off each line's sum.
        EXPECT_EQ(layout.measuredWidth, engine == Engine::woof ? 39 : 38);
    }
    EXPECT_EQ(lineStep(font, Engine::gzdoom), 13);
    EXPECT_EQ(lineStep(font, Engine::zdoom2), 13);
    EXPECT_EQ(lineStep(font, Engine::woof), 16);
}

// The code range decides which rule applies, not whether a glyph exists. A space in range but 0
// wide gives 0 even though 'N' is 9 wide, and an 'N' in range but 0 wide gives 0 without going on
// to the mean. Half of 'N' rounds up, 9 to 5, while two thirds of the mean round down, 42 / 9 to
// 4.
TEST(TextLayout, SpaceWidthFollowsTheSpaceThenNThenTheMeanWidth) {
    const struct {
        const char* name;
        GlyphFont font;
        std::int64_t spaceWidth;
    } cases[] = {
        {"space in range, 0 wide", fontWithWidths(0x20, 0x5A, {{'N', 9}}), 0},
        {"space in range", fontWithWidths(0x20, 0x5A, {{' ', 6}, {'N', 9}}), 6},
        {"no space, N rounded up", fontWithWidths(0x41, 0x5A, {{'N', 9}}), 5},
        {"no space, N in range but 0 wide", fontWithWidths(0x41, 0x5A, {{'A', 9}}), 0},
        // 2 * (12 + 0 + 9) / (3 * 3): codes without glyph count in the mean.
        {"neither: two thirds of the mean", fontWithWidths(0xC0, 0xC2, {{0xC0, 12}, {0xC2, 9}}), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spaceWidth(c.font), c.spaceWidth);
        // A code GZDoom has nothing for advances by it.
        EXPECT_EQ(layOutText(c.font, Engine::gzdoom, {0x20AC, '!'}).characters[1].penX, c.spaceWidth);
    }
}

TEST(GlyphLookup, FallbacksOfEachEngine) {
    // A font of capitals and a few Latin-1 letters only.
    std::map<std::uint8_t, std::uint16_t> widths;
    for (unsigned code = 'A'; code <= 'Z'; ++code) {
        widths[static_cast<std::uint8_t>(code)] = 10;
    }
    widths['"'] = 4;
    widths[0xC0] = 11;  // À
    widths[0xCB] = 12;  // Ë
    widths[0xC6] = 13;  // Æ
    // The range covers all codes tested in the first table, so a missing letter there is a code in
    // range without a glyph, not one outside the font.
    const GlyphFont font = fontWithWidths(0x20, 0xFF, widths);
    const struct {
        // One number serves both engines: a code point for GZDoom and a byte for ZDoom. It must
        // stay within 0xFF, or the cast in the loop would cut it.
        std::uint32_t code;
        int gzdoom;
        int zdoom;
    } cases[] = {
        {'a', 'A', 'A'},
        {0xE0, 0xC0, 0xC0},   // à -> À
        {0xE1, 'A', 'A'},     // á -> Á missing -> A
        {0xC1, 'A', 'A'},     // Á -> A
        {0xE6, 0xC6, 0xC6},   // æ -> Æ, never further
        {0xFF, 'Y', kNothing},  // GZDoom ÿ -> Y through Ÿ; ZDoom strips it to 'y', which is missing
        {0xBB, '"', kNothing},  // » -> " in GZDoom only
        {0x9A, kNothing, kNothing},  // GZDoom: U+009A -> 's' (missing); ZDoom byte 0x9A -> 's' (missing)
        {0x8A, 'S', 'S'},
        {0xF7, kNothing, kNothing},  // ÷
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const GlyphChoice gz = gzdoomGlyph(font, c.code);
        EXPECT_EQ(gz.glyph ? int{*gz.glyph} : kNothing, c.gzdoom);
        const GlyphChoice z = zdoomGlyph(font, static_cast<std::uint8_t>(c.code));
        EXPECT_EQ(z.glyph ? int{*z.glyph} : kNothing, c.zdoom);
    }
    // Code points above U+00FF in GZDoom (Appendix A).
    const struct {
        char32_t code;
        int glyph;
    } wide[] = {
        {0x0401, 0xCB}, {0x0451, 0xCB}, {0x0100, 'A'}, {0x0101, 'A'}, {0x0150, 'O'}, {0x0178, 'Y'}, {0x0410, 'A'},
        {0x0430, 'A'},  {0x041D, 'H'},  {0x0411, kNothing}, {0x20AC, kNothing}, {0x1E9E, kNothing}, {0x0391, 'A'},
        {0x0202, 'A'}, {0x0204, 0xCB}, {0x01FC, 0xC6}, {0x01FE, 'O'}, {0x017F, kNothing}, {0x0138, kNothing},
    };
    for (const auto& c : wide) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.code));
        const GlyphChoice gz = gzdoomGlyph(font, c.code);
        EXPECT_EQ(gz.glyph ? int{*gz.glyph} : kNothing, c.glyph);
    }
}

// The first font ends at 0x5F, before 'z', so 'a' is drawn as 'A'. The second runs to 0xFF, so 'a'
// stays a blank of kWoofBlank although 'A' has a glyph. 0xC0 is a blank too, in spite of its width
// of 10, and is marked as not kerned.
TEST(GlyphLookup, WoofUpperCasesOnlyFontsEndingBeforeZAndNeverDrawsHighBytes) {
    const GlyphFont capitals = fontWithWidths(0x20, 0x5F, {{'A', 10}, {0x5F, 3}});
    const GlyphFont full = fontWithWidths(0x20, 0xFF, {{'A', 10}, {0xC0, 10}});
    EXPECT_EQ(woofGlyph(capitals, 'a').glyph, std::optional<std::uint8_t>('A'));
    EXPECT_FALSE(woofGlyph(full, 'a').glyph);
    EXPECT_EQ(woofGlyph(full, 'a').advance, kWoofBlank);
    EXPECT_FALSE(woofGlyph(full, 0xC0).glyph);
    EXPECT_FALSE(woofGlyph(full, 0xC0).kerned);
}

TEST(TextLayout, WoofsWidthMeasureReadsPastTheTableForTheCodeAfterTheLast) {
    // W5: first 'A', last 'Z', "Az[a": 'z' is upper-cased to 'Z', '[' is last + 1.
    const GlyphFont font = fontWithWidths('A', 'Z', {{'A', 10}, {'Z', 10}});
    // The '[' (0x5B) directly follows 'Z' (0x5A), so no width can be given and the measure is
    // empty.
    EXPECT_EQ(layOutText(font, Engine::woof, {'A', 'z', '[', 'a'}).measuredWidth, std::nullopt);
    // With ']' (0x5D), two codes past 'Z', the same text can be measured: it counts as a blank of
    // 12, and the measure equals the line end of 42.
    const TextLayout fine = layOutText(font, Engine::woof, {'A', 'z', ']', 'a'});
    EXPECT_EQ(fine.measuredWidth, 10 + 10 + 12 + 10);
    EXPECT_EQ(fine.lineEnds[0], 42);
}

TEST(TextLayout, ZDoomAdvancesAnInRangeCodeWithoutGlyphByItsWidthEntry) {
    // Height 0: every width entry is non-zero, yet no code has a glyph in ZDoom.
    const GlyphFont flat = fontWithWidths(0x20, 0x7E, {{'A', 10}, {' ', 4}}, 0);
    const TextLayout layout = layOutText(flat, Engine::zdoom2, {'A', 'A', '#'});
    EXPECT_FALSE(layout.characters[0].glyph);
    // The pen moves by the full width of 'A' although nothing was drawn. The '#' is in range with
    // width 0 and adds nothing, so the line ends at 10 + 10 + 0 = 20.
    EXPECT_EQ(layout.characters[1].penX, 10);
    EXPECT_EQ(layout.lineEnds[0], 20);
    // Woof draws a glyph wherever the width is not 0.
    EXPECT_EQ(layOutText(flat, Engine::woof, {'A'}).characters[0].glyph, std::optional<std::uint8_t>('A'));
}

}  // namespace
}  // namespace morvane
