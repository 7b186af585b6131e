/*
 * Checks what GZDoom draws for characters a folder font lacks, and which warnings such a font
 * earns. folderFontOf builds the fonts in memory from code point ranges, so no font folder is
 * read. The first test sends single characters through folderFontGlyph and compares the chosen
 * glyph and its advance; the second sends whole fonts, with or without texts, through
 * folderFontWarnings and searches the printed lines that linesOf joins. Both are tables of named
 * cases, and SCOPED_TRACE puts the name of the row into a failure message.
 */
#include <gtest/gtest.h>

#include "engines/folder_font_lookup.h"
#include "engines/folder_font_warnings.h"

namespace morvane {
namespace {

// A folder font of the characters, each glyph 10 px wide but 'W' 20.
GlyphFont folderFontOf(std::vector<std::pair<char32_t, char32_t>> ranges) {
    GlyphFont font;
    font.height = 12;
    for (auto [first, last] : ranges) {
        // Both ends of a range are included, so {0x21, 0x60} stops just before 'a' (0x61).
        for (char32_t c = first; c <= last; ++c) {
            const std::int32_t width = c == 'W' ? 20 : 10;
            // The bitmap needs width x 12 entries to agree with the size given beside it: 240 for
            // 'W', 120 for the others.
            font.glyphs.push_back(Glyph{c, std::nullopt, 12, width, std::vector<std::uint8_t>(std::size_t(width) * 12, 1)});
        }
    }
    return font;
}

TEST(FolderFontLookup, DrawsWhatGZDoomDrawsForAMissingCharacter) {
    // The font has Latin in both cases but Cyrillic capitals only, which makes the order of the
    // fallbacks visible: U+0430 becomes 'a' although its own capital U+0410 has a glyph. None of
    // the three fonts holds 0x20, so a space must take its advance from spaceWidth.
    const GlyphFont latinWithCyrillicCapitals = folderFontOf({{0x21, 0x7E}, {0x410, 0x42F}});
    const GlyphFont capitals = folderFontOf({{0x21, 0x60}});
    const GlyphFont latin1 = folderFontOf({{0x21, 0x7E}, {0xC0, 0xFF}});
    FolderFontRules rules;
    rules.spaceWidth = 6;
    // Copied after spaceWidth is set, so the two rule sets differ in the flag alone.
    FolderFontRules latinOnly = rules;
    latinOnly.lowercaseLatinOnly = true;
    const struct {
        const char* name;
        const GlyphFont& font;
        const FolderFontRules& rules;
        char32_t character;
        // Empty means a blank is drawn. Its advance of 6 differs from the glyph widths 10 and 20,
        // so a blank cannot pass for a glyph.
        std::optional<char32_t> drawn;
        std::int64_t advance;
    } cases[] = {
        {"own glyph", latin1, rules, 0xE9, 0xE9, 10},
        {"a font with lower case strips accents first: ё as e", latinWithCyrillicCapitals, rules, 0x451, 'e', 10},
        {"and takes Cyrillic lower case to Latin: а as a", latinWithCyrillicCapitals, rules, 0x430, 'a', 10},
        {"lowercaselatinonly: а as А", latinWithCyrillicCapitals, latinOnly, 0x430, 0x410, 10},
        {"a font without lower case upper-cases first: a as A", capitals, rules, 'a', 'A', 10},
        {"and then strips accents: é as E", capitals, rules, 0xE9, 'E', 10},
        {"Latin Extended-A: ł as l", latinWithCyrillicCapitals, rules, 0x142, 'l', 10},
        {"Hungarian ő through ö", latin1, rules, 0x151, 0xF6, 10},
        {"Greek capital look-alike: Β as B", latin1, rules, 0x392, 'B', 10},
        {"nothing alike: a blank of SpaceWidth", latin1, rules, 0x4E2D, std::nullopt, 6},
        {"a space without 0020", latin1, rules, 0x20, std::nullopt, 6},
        {"W's own width", latin1, rules, 'W', 'W', 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderGlyphChoice choice = folderFontGlyph(c.font, c.rules, c.character);
        EXPECT_EQ(choice.glyph, c.drawn);
        EXPECT_EQ(choice.advance, c.advance);
    }
}

std::string linesOf(const std::vector<EngineWarning>& warnings) {
    std::string lines;
    for (const EngineWarning& w : warnings) {
        lines += warningLine(w) + "\n";
    }
    return lines;
}

TEST(FolderFontWarnings, NameTheEngineFaultsAndWhatTheTextsLack) {
    // The glyphs end at U+0416, so U+041F, the look-alike of Greek U+03A0, falls past the last one
    // and a fault is due. wholeCyrillic runs to U+044F and covers it.
    const GlyphFont partialCyrillic = folderFontOf({{0x20, 0x7E}, {0x410, 0x416}});
    const GlyphFont wholeCyrillic = folderFontOf({{0x20, 0x7E}, {0x410, 0x44F}});
    const GlyphFont empty = folderFontOf({});
    const GlyphFont emoji = folderFontOf({{0x20, 0x7E}, {0x1F600, 0x1F600}});
    FolderFontRules rules;
    rules.spaceWidth = 5;
    const std::vector<char32_t> none;
    const std::vector<char32_t> russian = {0x41F, 0x440, 0x438, 0x20, 'A', 0x4E2D};
    const struct {
        const char* name;
        // A reference may be bound to a temporary here, as in the last row: brace initialization
        // of the aggregate keeps that font alive as long as the table.
        const GlyphFont& font;
        const std::vector<char32_t>& texts;
        std::vector<std::string> faults;
        std::vector<std::string> lines;
    } cases[] = {
        {"Latin and Cyrillic to Ж", partialCyrillic, none,
         {"look-alike lies above the last glyph U+0416: the engine reads past its glyph table for each: "
          "U+03A0 \xCE\xA0 (look-alike U+041F \xD0\x9F)"},
         {}},
        {"the whole Cyrillic alphabet", wholeCyrillic, none, {}, {}},
        {"font.inf and no glyph", empty, none, {"the folder holds font.inf but no glyph"}, {}},
        {"a glyph above U+FFFF", emoji, none, {}, {"glyphs above U+FFFF draw, but never stand in for another case"}},
        {"Russian text on a Latin font", folderFontOf({{0x20, 0x7E}}), russian, {},
         {"characters of the texts without a glyph, drawn as look-alikes: U+0440 \xD1\x80 as U+0070 p;",
          "without a glyph or look-alike, drawn as blanks of 5 px: U+041F \xD0\x9F, U+0438 \xD0\xB8, U+4E2D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto warnings = folderFontWarnings({c.font, rules, true, c.texts});
        std::size_t faults = 0;
        for (const EngineWarning& w : warnings) {
            faults += w.fault ? 1 : 0;
            EXPECT_EQ(w.engine, Engine::gzdoom);
        }
        // The number of faults must match exactly, while the expected texts are only searched for.
        // An extra warning that is not a fault therefore does not fail a row.
        EXPECT_EQ(faults, c.faults.size()) << linesOf(warnings);
        const std::string all = linesOf(warnings);
        for (const std::string& part : c.faults) {
            EXPECT_NE(all.find("gzdoom: fault: "), std::string::npos) << all;
            EXPECT_NE(all.find(part), std::string::npos) << part << "\nin:\n" << all;
        }
        for (const std::string& part : c.lines) {
            EXPECT_NE(all.find(part), std::string::npos) << part << "\nin:\n" << all;
        }
    }
}

}  // namespace
}  // namespace morvane
