/*
 * Checks how readFolderFont turns a FolderSource, meaning the optional text of a font.inf plus a
 * list of named pictures, into a glyph font with spacing rules and a list of notes. The sources
 * are built in memory by the two helpers at the top. Problems fall into two groups: some end the
 * read with an error text, others cost a single file and leave a note or nothing. The last test
 * sends a font through makeFolderFont and readBackFolderFont and compares what comes out with what
 * went in.
 */
#include <gtest/gtest.h>

#include "folderfont/folder_font.h"
#include "folderfont/folder_font_reader.h"

namespace morvane {
namespace {

// A picture of one colour, w x h, opaque where `ink`.
FolderPicture pictureOf(std::int32_t width, std::int32_t height, std::uint8_t grey = 200) {
    FolderPicture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, grey), {}, {}, {}};
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        // i counts bytes, four to a pixel, so i % 8 is 0 for pixels 0, 2, 4 and so on through the
        // whole buffer.
        picture.rgba[i + 3] = i % 8 == 0 ? 255 : 0;  // every other pixel inked
    }
    return picture;
}

// An absent fontInf means a folder without a font.inf, which is not the same as an empty one. Each
// picture is 9 pixels high, which is why the cases that state no FontHeight expect a height of 9.
FolderSource sourceOf(std::optional<std::string> fontInf, std::vector<std::pair<std::string, std::int32_t>> files,
                      bool plainDirectory = false) {
    FolderSource source{std::move(fontInf), {}, plainDirectory};
    for (const auto& [name, width] : files) {
        source.files.push_back({name, pictureOf(width, 9), ""});
    }
    return source;
}

// The space's width comes from a SpaceWidth other than 0, else from half the width of N rounded
// up, (9 + 1) / 2 = 5, else it is 4.
TEST(FolderFontReader, ReadsNamesAndFontInfAsGZDoomDoes) {
    const struct {
        const char* name;
        FolderSource source;
        std::vector<char32_t> characters;
        std::int32_t height;
        std::int64_t spaceWidth;
        std::int64_t kerning;
        std::size_t notes;
    } cases[] = {
        {"FontHeight, SpaceWidth, Kerning, any case, comments",
         sourceOf("fontheight 14 // the line\nSPACEWIDTH 7\nKerning -1\nTranslationtype console\n",
                  {{"0041.png", 8}, {"0410.png", 9}}),
         {0x41, 0x410}, 14, 7, -1, 0},
        {"no font.inf: the tallest glyph, half an N", sourceOf(std::nullopt, {{"004E.png", 9}, {"4e00.PNG", 12}}),
         {0x4E, 0x4E00}, 9, 5, 0, 0},
        {"SpaceWidth 0 and no N: 4", sourceOf("SpaceWidth 0", {{"0041.png", 8}}), {0x41}, 9, 4, 0, 0},
        {"subfolders count, other names do not", sourceOf(std::nullopt, {{"sub/0042.png", 8}, {"readme.png", 3}}),
         {0x42}, 9, 4, 0, 1},
        {"above U+FFFF", sourceOf(std::nullopt, {{"1F600.png", 8}}), {0x1F600}, 9, 4, 0, 0},
        {"backups skipped in a plain folder", sourceOf(std::nullopt, {{"0041.png", 8}, {"0042.bak.png", 8}}, true),
         {0x41}, 9, 4, 0, 0},
        {"but not in an archive", sourceOf(std::nullopt, {{"0041.png", 8}, {"0042.bak.png", 8}}), {0x41}, 9, 4, 0, 1},
        {"two files, one code point", sourceOf(std::nullopt, {{"0041.png", 8}, {"41.png", 8}}), {0x41}, 9, 4, 0, 1},
        {"an unknown key before a word", sourceOf("Bogus word\nFontHeight 10", {{"0041.png", 8}}), {0x41}, 10, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto read = readFolderFont(c.source, &error);
        ASSERT_TRUE(read) << error;
        std::vector<char32_t> characters;
        for (const Glyph& glyph : read->font.glyphs) {
            characters.push_back(glyph.character);
            // A folder names its glyphs by code point, so a glyph read from one carries no code
            // page byte.
            EXPECT_FALSE(glyph.byte);
        }
        // The lists are compared whole: a lost glyph, a duplicate or a changed order fails as
        // well.
        EXPECT_EQ(characters, c.characters);
        EXPECT_EQ(read->font.height, c.height);
        EXPECT_EQ(read->rules.spaceWidth, c.spaceWidth);
        EXPECT_EQ(read->rules.kerning, c.kerning);
        EXPECT_EQ(read->notes.size(), c.notes);
    }
}

TEST(FolderFontReader, RefusesWhatTheEngineRefuses) {
    FolderSource broken = sourceOf(std::nullopt, {{"0041.png", 8}});
    broken.files.push_back({"0042.png", std::nullopt, "not a PNG file"});
    FolderSource colourful = sourceOf(std::nullopt, {});
    // The names 1000.png to 1299.png are read as hexadecimal, giving 300 different code points, so
    // no picture drops out as a duplicate.
    for (int i = 0; i < 300; ++i) {
        colourful.files.push_back({std::to_string(1000 + i) + ".png", pictureOf(1, 1, static_cast<std::uint8_t>(i)), ""});
        // Red holds the low byte of i and green the high one, so 255 gives (255, 0, 1) and 256
        // gives (0, 1, 1): 300 opaque colours, no two alike.
        colourful.files.back().picture->rgba = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 256), 1, 255};
    }
    const struct {
        const char* name;
        FolderSource source;
        std::string expected;
    } cases[] = {
        {"an unknown key before a number", sourceOf("Bogus 3", {{"0041.png", 8}}), "font.inf: 3 stands where a key belongs"},
        {"a key without its number", sourceOf("FontHeight", {{"0041.png", 8}}), "font.inf: FontHeight needs a number"},
        {"a sheet font", sourceOf("CellSize 8, 8", {{"0041.png", 8}}), "CellSize makes a font of one sheet"},
        {"nothing at all", sourceOf(std::nullopt, {}), "no glyph and no font.inf: not a folder font"},
        {"more than 255 colours", colourful, "more than 255 colours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(readFolderFont(c.source, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    // One picture that cannot be loaded does not refuse the font: 0041.png still makes a glyph,
    // and the reason stored with the bad file reappears in the note.
    const auto read = readFolderFont(broken, &error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->notes.size(), 1u);
    EXPECT_EQ(read->notes.front(), "0042.png does not load as a picture (not a PNG file): not a glyph");
}

// What an export writes reads back as the same glyphs, pixels and rules.
TEST(FolderFontReader, ReadsBackWhatTheExportMakes) {
    GlyphFont font;
    font.height = 3;
    font.fon2 = Fon2Header{0x20, 0x42, false, 0, 1};
    font.kerning = -2;
    // The space has no inked pixel, yet it must come back as a glyph of its own.
    font.glyphs.push_back(Glyph{0x20, std::uint8_t{0x20}, 3, 4, std::vector<std::uint8_t>(12, 0)});
    font.glyphs.push_back(Glyph{0x41, std::uint8_t{0x41}, 3, 2, {80, 0, 95, 111, 0, 80}});
    font.glyphs.push_back(Glyph{0x42, std::uint8_t{0x42}, 3, 1, {111, 95, 80}});
    ByteCharacters latin{};
    for (unsigned b = 0; b < 256; ++b) {
        latin[b] = b;
    }
    const FolderFont written = makeFolderFont(font, latin, "code page 1252");
    std::string error;
    const auto read = readBackFolderFont(written, &error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->font.glyphs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->font.glyphs[i].character, font.glyphs[i].character);
        EXPECT_EQ(read->font.glyphs[i].pixels, font.glyphs[i].pixels);
    }
    // The palette was left as GlyphFont makes it; the reader has to arrive at the same one for the
    // indices compared above to mean the same colours.
    EXPECT_EQ(read->font.palette, font.palette);
    EXPECT_EQ(read->rules.spaceWidth, 4);
    EXPECT_EQ(read->rules.kerning, -2);
}

}  // namespace
}  // namespace morvane
