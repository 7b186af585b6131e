/*
 * Checks how makeFolderFont turns a FON2 glyph font and a table from bytes to characters into a
 * folder font: named pictures, the values of font.inf and a list of warnings. The helpers build
 * small palettes and fonts, so that each expected number can be worked out by hand. The tests
 * follow the luminosity range, the spacing values, the choice of glyphs and their pixels in turn,
 * and look for a warning where the folder cannot say what the FON2 font says. The last two cover
 * the naming functions by themselves, without building a font.
 */
#include <gtest/gtest.h>

#include "folderfont/folder_font.h"

namespace morvane {
namespace {

// A palette of entry 0 and the given colours.
std::vector<std::uint8_t> paletteOf(std::initializer_list<std::array<std::uint8_t, 3>> colours) {
    // Entry 0 comes first, so the first colour given has index 1; a glyph's fill index counts from
    // there.
    std::vector<std::uint8_t> palette = {0, 0, 0};
    for (const auto& colour : colours) {
        palette.insert(palette.end(), colour.begin(), colour.end());
    }
    return palette;
}

// Both ends are included, and grey v lands at index v - first + 1: greys(35, 239) has 206 entries,
// with 35 at index 1 and 239 at 205.
std::vector<std::uint8_t> greys(int first, int last) {
    std::vector<std::uint8_t> palette = {0, 0, 0};
    for (int v = first; v <= last; ++v) {
        palette.insert(palette.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
                                       static_cast<std::uint8_t>(v)});
    }
    return palette;
}

// A FON2 font of the given codes and widths, height 2, each glyph filled
// with one index.
GlyphFont fontOf(std::uint8_t first, std::uint8_t last, const std::vector<std::uint16_t>& widths,
                std::vector<std::uint8_t> palette, std::uint8_t fill = 1) {
    GlyphFont font;
    font.height = 2;
    // The flags keep their default here; a test that wants kerning written sets bit 0 itself.
    font.fon2 = Fon2Header{first, last};
    font.palette = std::move(palette);
    // code is wider than a byte so that the loop also ends when last is 0xFF. widths needs one
    // entry for each code from first to last, or the lookup below runs past its end.
    for (unsigned code = first; code <= last; ++code) {
        const std::uint16_t width = widths[code - first];
        // A code of width 0 gets no glyph but stays within the header's range, so makeFolderFont
        // meets it as a gap.
        if (width != 0) {
            const auto byte = static_cast<std::uint8_t>(code);
            font.glyphs.push_back(Glyph{byte, byte, font.height, width,
                                        std::vector<std::uint8_t>(std::size_t{width} * 2, fill)});
        }
    }
    return font;
}

// Each byte stands for the code point of the same value, so byte 0x41 becomes 0041.png and no byte
// is undefined or doubled.
ByteCharacters latin1() {
    ByteCharacters characters;
    for (int byte = 0; byte < 256; ++byte) {
        characters[byte] = static_cast<char32_t>(byte);
    }
    return characters;
}

// Looks for a part of a warning, so the tests pin down its telling words and leave the rest of the
// sentence free.
bool hasWarningWith(const FolderFont& folder, const std::string& text) {
    for (const std::string& warning : folder.warnings) {
        if (warning.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(FolderFontLuminance, Fon2RangeTakesTheDoubleRuleOverEveryEntryUsedOrNot) {
    const struct {
        std::vector<std::uint8_t> palette;
        std::optional<LuminanceRange> written;
    } cases[] = {
        // The double rule gives v - 1 for 65 greys: 32 -> 31 and 254 -> 253; 255 stays.
        {paletteOf({{32, 32, 32}, {254, 254, 254}}), LuminanceRange{31, 253}},
        {paletteOf({{255, 255, 255}, {43, 43, 43}}), LuminanceRange{43, 255}},
        {paletteOf({{0, 255, 0}}), LuminanceRange{149, 149}},
        // Entry 0 takes no part, and a palette of entry 0 alone has no range.
        {{200, 200, 200, 50, 50, 50}, LuminanceRange{50, 50}},
        {{9, 9, 9}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.palette));
        // The glyph uses index 0 alone, so its pixels widen nothing.
        const FolderFont folder = makeFolderFont(fontOf('A', 'A', {3}, c.palette, 0), latin1(), "cp");
        // Both sides are optional, so the case without a range passes only if no luminosity was
        // set at all.
        EXPECT_EQ(folder.inf.luminosity, c.written);
    }
}

// The range written is that of the FON2 entries even when a warning goes with it. The pixels used
// have a range of their own, and font.inf can widen that but not narrow it: used grey 100 fits
// into 30..255, while used grey 254 lies above 253 and has to be warned about.
TEST(FolderFontLuminance, FontInfWidensToTheFon2RangeOrWarnsWhereItCannot) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> palette;
        std::uint8_t usedIndex;
        LuminanceRange written;
        bool warns;
    };
    const Case cases[] = {
        // Used pixels (grey 100) inside the range of all entries: widening matches.
        {"used inside", paletteOf({{30, 30, 30}, {100, 100, 100}, {255, 255, 255}}), 2, {30, 255}, false},
        // Only grey 254 used: the pixels say 254, the FON2 range ends at 253.
        {"brightest above", paletteOf({{64, 64, 64}, {254, 254, 254}}), 2, {63, 253}, true},
        // Grey 32 alone: the FON2 range is 31..31, the pixels 32.
        {"darkest above the FON2 min too", paletteOf({{32, 32, 32}}), 1, {31, 31}, true},
        // Pure green: 149 as a FON2 entry, 142 as a pixel; a darker entry widens below.
        {"green", paletteOf({{0, 0, 0}, {0, 255, 0}}), 2, {0, 149}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FolderFont folder = makeFolderFont(fontOf('A', 'A', {3}, c.palette, c.usedIndex), latin1(), "cp");
        ASSERT_TRUE(folder.inf.luminosity.has_value());
        EXPECT_EQ(*folder.inf.luminosity, c.written);
        // Checked in both directions: a warning where the ranges can be matched is as wrong as a
        // missing one.
        EXPECT_EQ(hasWarningWith(folder, "coloured text cannot match"), c.warns);
    }
}

TEST(FolderFontInf, ValuesFollowTheFon2Rules) {
    struct Case {
        const char* what;
        GlyphFont font;
        std::string inf;
    };
    // 0x20 to 0x41 are 34 codes, each 5 wide, so the space itself gives SpaceWidth 5. Of the greys
    // 35 to 239 the darkest keeps its value and the brightest loses 1, hence 35 and 238 in every
    // case here.
    GlyphFont kerned = fontOf(0x20, 0x41, std::vector<std::uint16_t>(34, 5), greys(35, 239));
    kerned.fon2->flags = 1;
    kerned.kerning = -2;
    // 2 * (6 + 7) / (3 * 2) without space and N.
    GlyphFont kernedZero = fontOf(0x41, 0x42, {6, 7}, greys(35, 239));
    // The flag alone decides: kerning is still 0, and the line "Kerning 0" is written all the
    // same. The space's width is 26 / 6, cut to 4.
    kernedZero.fon2->flags = 1;
    GlyphFont unflagged = fontOf(0x41, 0x42, {6, 7}, greys(35, 239));
    unflagged.kerning = 9;  // without bit 0 the field is not in the file
    std::vector<std::uint16_t> withN(0x4F - 0x21 + 1, 4);
    // Half of N's 15 rounded up is (15 + 1) / 2 = 8. The other glyphs are 4 wide, so an average
    // over them could not give 8 by chance.
    withN['N' - 0x21] = 15;
    const Case cases[] = {
        {"space present", fontOf(0x20, 0x22, {8, 3, 4}, greys(35, 239)),
         "FontHeight 2\nSpaceWidth 8\nminluminosity 35\nmaxluminosity 238\n"},
        {"space absent, N present", fontOf(0x21, 0x4F, withN, greys(35, 239)),
         "FontHeight 2\nSpaceWidth 8\nminluminosity 35\nmaxluminosity 238\n"},
        // 2 * (6 + 0 + 7) / (3 * 3): zero widths count.
        {"space and N absent", fontOf(0x50, 0x52, {6, 0, 7}, greys(35, 239)),
         "FontHeight 2\nSpaceWidth 2\nminluminosity 35\nmaxluminosity 238\n"},
        {"kerning", kerned, "FontHeight 2\nSpaceWidth 5\nKerning -2\nminluminosity 35\nmaxluminosity 238\n"},
        {"kerning flagged as 0", kernedZero, "FontHeight 2\nSpaceWidth 4\nKerning 0\nminluminosity 35\nmaxluminosity 238\n"},
        {"no kerning", unflagged, "FontHeight 2\nSpaceWidth 4\nminluminosity 35\nmaxluminosity 238\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FolderFont folder = makeFolderFont(c.font, latin1(), "cp");
        // The whole text is compared, so the order of the keys and the line ends count too.
        EXPECT_EQ(fontInfText(folder.inf), c.inf);
    }
}

TEST(FolderFontInf, ASpaceOfWidthZeroCannotBeStated) {
    // GZDoom takes the space's width even when it is 0; font.inf reads 0 as "not set".
    const FolderFont folder = makeFolderFont(fontOf(0x20, 0x21, {0, 3}, greys(35, 239)), latin1(), "cp");
    // The value is left unset rather than 0, so that no SpaceWidth line is written, and the
    // warning tells the user about the difference.
    EXPECT_FALSE(folder.inf.spaceWidth.has_value());
    EXPECT_EQ(fontInfText(folder.inf).find("SpaceWidth"), std::string::npos);
    EXPECT_TRUE(hasWarningWith(folder, "space width is 0"));
}

TEST(FolderFontGlyphs, NamesComeFromTheCodePageAndUnnameableBytesAreLeftOut) {
    ByteCharacters characters;
    characters[0x41] = U'A';
    characters[0xC0] = U'\u0410';
    characters[0x81] = char32_t{0x80};   // where the Turkish dotted i is looked for
    characters[0x82] = U'A';             // a second byte for the same character
    characters[0x83] = char32_t{0x1F600};
    // 0x98 and 0x9D stay undefined.
    std::vector<std::uint16_t> widths(0xC0 - 0x41 + 1, 0);
    for (std::uint8_t code : {0x41, 0x81, 0x82, 0x83, 0x98, 0x9D, 0xC0}) {
        // code % 7 + 1 is at least 1, so each listed byte has a glyph to be kept or dropped; the
        // codes between them stay at 0 and have none.
        widths[code - 0x41] = static_cast<std::uint16_t>(code % 7 + 1);
    }
    const FolderFont folder = makeFolderFont(fontOf(0x41, 0xC0, widths, greys(35, 239)), characters, "code page 1251");
    // Seven bytes have glyphs. The two undefined ones, the one for U+0080 and the second A drop
    // out, which leaves 0x41, 0xC0 and 0x83.
    ASSERT_EQ(folder.glyphs.size(), 3u);
    EXPECT_EQ(folder.glyphs[0].fileName, "0041.png");
    // The glyphs are ordered by character, not by byte: U+0410 from byte 0xC0 comes before U+1F600
    // from byte 0x83.
    EXPECT_EQ(folder.glyphs[1].fileName, "0410.png");
    EXPECT_EQ(folder.glyphs[1].picture.width, 0xC0 % 7 + 1);
    // The engines load names above FFFF too.
    EXPECT_EQ(folder.glyphs[2].fileName, "1F600.png");
    EXPECT_TRUE(hasWarningWith(folder, "code page 1251 leaves 0x98 0x9D undefined"));
    EXPECT_TRUE(hasWarningWith(folder, "0x81 stands for U+0080"));
    EXPECT_TRUE(hasWarningWith(folder, "0x82 stands for a character an earlier byte already has"));
    EXPECT_TRUE(hasWarningWith(folder, "0x83 stands for a character above U+FFFF: written, but the engines'"));
}

TEST(FolderFontGlyphs, IndicesBeyondThePaletteBecomeItsLastEntry) {
    GlyphFont font = fontOf('A', 'A', {2}, greys(100, 101));  // entries 0..2
    // Two rows of two pixels. Index 2 is the last valid entry and stays, 7 becomes 2, so the
    // warning counts one pixel.
    font.glyphs[0].pixels = {0, 1, 2, 7};
    const FolderFont folder = makeFolderFont(font, latin1(), "cp");
    ASSERT_EQ(folder.glyphs.size(), 1u);
    EXPECT_EQ(wholePixels(folder.glyphs[0].picture), (std::vector<std::uint8_t>{0, 1, 2, 2}));
    EXPECT_TRUE(hasWarningWith(folder, "1 pixels use an index beyond the palette's last entry 2"));
}

TEST(FolderFontNames, FileNamesReadBackAsTheEnginesReadThem) {
    // Names are written with capital hex digits, padded with zeros to four; reading is looser and
    // takes either case, fewer digits and a name without an extension.
    EXPECT_EQ(glyphFileName(0x410), "0410.png");
    EXPECT_EQ(glyphFileName(0x41), "0041.png");
    EXPECT_EQ(glyphFileName(0xFFFD), "FFFD.png");
    EXPECT_EQ(glyphCodePointOfName("0410.png"), char32_t{0x410});
    EXPECT_EQ(glyphCodePointOfName("0410.PNG"), char32_t{0x410});
    // A word made of hex digits alone counts as a code point, whatever it was meant to say.
    EXPECT_EQ(glyphCodePointOfName("face.png"), char32_t{0xFACE});
    EXPECT_EQ(glyphCodePointOfName("41"), char32_t{0x41});
    EXPECT_EQ(glyphCodePointOfName("a.b.png"), std::nullopt);  // "a.b" is not all hex
    EXPECT_EQ(glyphCodePointOfName("font.inf"), std::nullopt);
    EXPECT_EQ(glyphCodePointOfName("readme.txt"), std::nullopt);
    // With the extension gone nothing is left, and no digits is not the same as code point 0.
    EXPECT_EQ(glyphCodePointOfName(".png"), std::nullopt);
}

TEST(FolderFontNames, FontNamesArePlainFolderNames) {
    struct Case {
        const char* given;
        std::optional<std::string> folder;
        bool noted;
    };
    // Changing capitals to small letters leaves no note, but replacing the name by another one
    // does, as DBIGFONT becomes bigfont. Separators, dots, spaces, colons and bytes beyond ASCII
    // are refused, so an accepted name stays a single folder.
    const Case cases[] = {
        {"bigfont", "bigfont", false},     {"BigFont", "bigfont", false},  {"cyr_big-2", "cyr_big-2", false},
        {"DBIGFONT", "bigfont", true},     {"confont", "consolefont", true}, {"INDEXFON", "indexfont", true},
        {"", std::nullopt, false},         {"../bigfont", std::nullopt, false}, {"a/b", std::nullopt, false},
        {"a\\b", std::nullopt, false},     {"..", std::nullopt, false},   {"big font", std::nullopt, false},
        {"big.font", std::nullopt, false}, {"C:big", std::nullopt, false}, {"\xD0\x90", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        std::string error;
        std::string note;
        EXPECT_EQ(folderFontName(c.given, &error, &note), c.folder);
        // An error text and a folder name exclude each other: exactly one of them is there after
        // each call.
        EXPECT_EQ(error.empty(), c.folder.has_value());
        EXPECT_EQ(!note.empty(), c.noted);
    }
    // bigfont is looked for in a second folder as well, while smallfont has just its own.
    EXPECT_EQ(archiveFontFolders("bigfont"), (std::vector<std::string>{"fonts/bigfont/", "fonts/bigupper/"}));
    EXPECT_EQ(archiveFontFolders("smallfont"), (std::vector<std::string>{"fonts/smallfont/"}));
}

}  // namespace
}  // namespace morvane
