/*
 * Drives the real main window: the tests put texts, selections and clicks into its controls, then
 * check the result at one of two points. The earlier point is the settings, read from the controls
 * as texts and converted with the window's weight and charset tables. The later one is
 * dbigfont.fon2, read back after Create has run. The window and the filter chain are
 * application-wide, so a test that damages the window or adds a filter has to undo that before it
 * ends.
 */
#include "app/create_action.h"
#include "builder/build_limits.h"
#include "filters/filter_chain.h"
#include "filters/threshold_filter.h"
#include "filterwindows/filters_dialog.h"
#include "fon2/fon2_reader.h"
#include "tests/fon2/fon2_test_support.h"
#include "platform/gdi/gdi_font.h"
#include "main_window_fixture.h"

namespace morvane::test {
namespace {

using CreateActionTest = MainWindowTest;

// Reading the texts and converting them are separate calls, which lets the weight test swap in a
// text of its own between the two.
CreateSettings settingsOfWindow() {
    return settingsFromTexts(readFontSettingsTexts(mainWindowState()), mainWindowState().weightTable, mainWindowState().charsetTable);
}

// Asks for entry 0 itself, whatever is selected. CB_GETLBTEXT takes no buffer length, so the
// buffer must hold the longest face name, LF_FACESIZE with its terminator. On an empty list the
// message fails and the zeroed buffer gives an empty string.
std::wstring firstTypeface() {
    wchar_t buffer[LF_FACESIZE] = {};
    ::SendMessageW(mainWindowState().typefaceList, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

TEST_F(CreateActionTest, UntouchedWindowGivesTheListedFontArguments) {
    const CreateSettings settings = settingsOfWindow();
    const FontRequest& a = settings.font;
    EXPECT_EQ(a.height, 24);
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(a.escapement, 0);
    EXPECT_EQ(a.orientation, 0);
    EXPECT_EQ(a.weight, 500);
    EXPECT_EQ(a.italic, 0u);
    EXPECT_EQ(a.underline, 0u);
    EXPECT_EQ(a.strikeOut, 0u);
    EXPECT_EQ(a.charset, 0u);
    EXPECT_EQ(a.outPrecision, static_cast<std::uint32_t>(OUT_TT_PRECIS));
    EXPECT_EQ(a.clipPrecision, static_cast<std::uint32_t>(CLIP_DEFAULT_PRECIS));
    EXPECT_EQ(a.quality, static_cast<std::uint32_t>(PROOF_QUALITY));
    EXPECT_EQ(a.pitchAndFamily, 0u);
    EXPECT_EQ(a.faceName, utf8FromWide(firstTypeface()));
    // With an empty list both names above would be empty and still match; this check rules that
    // out.
    EXPECT_FALSE(a.faceName.empty());
    EXPECT_EQ(settings.kerning, 0);
}

enum class Field { codePage, height, kerning };

struct TextCase {
    Field field;
    const char* text;
    std::int32_t expected;
};

// Typed into the real controls and read back the way the action reads them.
TEST_F(CreateActionTest, CodePageHeightAndKerningTextsGiveTheirValues) {
    // A code page text is first looked up as a name, case included, and otherwise read as a
    // leading number: "russian_charset" has no digits and gives 0, " 161abc" gives 161. Out of
    // range, the fields differ: 99999999999 becomes 0 as a code page but stops at 2147483647 as a
    // height. In the long height text 30 blanks leave room for just the 1 of 123.
    const TextCase cases[] = {
        {Field::codePage, "RUSSIAN_CHARSET", 204},
        {Field::codePage, "russian_charset", 0},
        {Field::codePage, "204", 204},
        {Field::codePage, " 161abc", 161},
        {Field::codePage, "300", 300},
        {Field::codePage, "-5", -5},
        {Field::codePage, "99999999999", 0},
        {Field::codePage, "", 0},
        {Field::height, "", 0},
        {Field::height, "-12", -12},
        {Field::height, "30px", 30},
        {Field::height, "  +7", 7},
        {Field::height, "2147483647", 2147483647},
        {Field::height, "99999999999", 2147483647},
        {Field::height, "-99999999999", -2147483647 - 1},
        {Field::height, "                              123", 1},  // only the first 31 characters count
        {Field::kerning, "abc", 0},
        {Field::kerning, "-3", -3},
        {Field::kerning, "65537", 65537},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text \"" << c.text << "\"");
        // All three fields are reset for each case, so a text left by the previous one cannot
        // affect the result.
        setText(window().heightField, "24");
        setText(window().kerningField, "0");
        setText(window().codePageList, "ANSI_CHARSET");
        const HWND control = c.field == Field::codePage ? window().codePageList
                             : c.field == Field::height ? window().heightField
                                                        : window().kerningField;
        setText(control, c.text);
        const CreateSettings settings = settingsOfWindow();
        // Any charset number goes through unchanged, negative ones too.
        const std::int32_t actual = c.field == Field::codePage ? static_cast<std::int32_t>(settings.font.charset)
                                    : c.field == Field::height ? settings.font.height
                                                               : settings.kerning;
        EXPECT_EQ(actual, c.expected);
    }
}

// The weight cannot be computed from the list position: entry 2 is 100 and entry 9 is 900, seven
// steps for 800 units. CB_SETCURSEL sends no CBN_SELCHANGE, so the new weight must come from
// reading the control.
TEST_F(CreateActionTest, WeightComesFromItsTableAndAnUnknownNameGivesZero) {
    ::SendMessageW(window().weightList, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(settingsOfWindow().font.weight, 100);
    ::SendMessageW(window().weightList, CB_SETCURSEL, 9, 0);
    EXPECT_EQ(settingsOfWindow().font.weight, 900);

    // The unknown name goes in after the controls are read, bypassing the list. The 950 inside it
    // counts for nothing, since the table gives 0 for a name it lacks.
    FontSettingsTexts texts = readFontSettingsTexts(window());
    texts.weight = "Extra Heavy (950)";
    EXPECT_EQ(settingsFromTexts(texts, window().weightTable, window().charsetTable).font.weight, 0);
    EXPECT_EQ(window().weightTable.find("Extra Heavy (950)"), 0);
}

TEST_F(CreateActionTest, ItalicBoxAndTypefaceReachTheArguments) {
    ::SendMessageW(window().italicBox, BM_CLICK, 0, 0);
    // CB_SELECTSTRING matches by prefix, so it could also stop at a longer name such as "DejaVu
    // Sans Mono"; the exact comparison of the face name below catches that.
    ASSERT_NE(::SendMessageW(window().typefaceList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(L"DejaVu Sans")),
              CB_ERR);
    const CreateSettings settings = settingsOfWindow();
    EXPECT_EQ(settings.font.italic, 1u);
    EXPECT_EQ(settings.font.faceName, "DejaVu Sans");
}

TEST_F(CreateActionTest, AnEmptyTypefaceListGivesAnEmptyFaceNameAndStillBuilds) {
    ::SendMessageW(window().typefaceList, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(settingsOfWindow().font.faceName, "");
    clickCreate();
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(testing::readFon2File("dbigfont.fon2", kGlyphByteBudget).has_value());
    ::DestroyWindow(window().window);  // the next test gets a window with a full list
}

// Both ways a click reaches the window: the button's own click, and the
// WM_COMMAND it sends with its handle.
TEST_F(CreateActionTest, ClickingCreateWritesTheFontOfTheSettings) {
    // The heights and kernings differ between the two clicks, so the second cannot pass on the
    // file the first one wrote: it needs height 41, not 31.
    const struct {
        bool viaButton;
        const char* height;
        const char* kerning;
    } clicks[] = {{true, "30", "3"}, {false, "40", "-2"}};
    ASSERT_NE(::SendMessageW(window().typefaceList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(L"Liberation Mono")),
              CB_ERR);
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.height);
        setText(window().heightField, click.height);
        setText(window().kerningField, click.kerning);
        if (click.viaButton) {
            clickCreate();
        } else {
            ::SendMessageW(window().window, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                           reinterpret_cast<LPARAM>(window().createButton));
        }
        EXPECT_TRUE(reports().empty());
        const auto file = testing::readFon2File("dbigfont.fon2", kGlyphByteBudget);
        ASSERT_TRUE(file.has_value());
        // A positive height is the cell height: one line, plus the row the builder adds.
        EXPECT_EQ(file->height, std::atoi(click.height) + 1);
        EXPECT_EQ(file->kerning, std::atoi(click.kerning));
        EXPECT_EQ(file->fon2->flags, 1);
        EXPECT_EQ(file->fon2->firstCode, 0x20);
        EXPECT_EQ(file->fon2->lastCode, 0xFF);
        // The code range spans 224 bytes, but only those in the character set get a glyph: 95 from
        // 0x20 to 0x7E, then 0xA8 and 0xB8, then 64 from 0xC0 to 0xFF.
        EXPECT_EQ(file->glyphs.size(), 161u);
        ASSERT_TRUE(applicationState().currentGlyphFont.has_value());
        // The font kept in memory must agree with the file, added row included.
        EXPECT_EQ(applicationState().currentGlyphFont->glyphs.front().height, file->height);
        // A monospaced face: every printable glyph is as wide as the space.
        EXPECT_EQ(testing::widthOfByte(*file, 'W'), testing::widthOfByte(*file, ' '));
        EXPECT_EQ(testing::widthOfByte(*file, 'i'), testing::widthOfByte(*file, ' '));
    }
}

TEST_F(CreateActionTest, FiltersButtonCreatesTheChainThatCreateRuns) {
    ::SendMessageW(window().window, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                   reinterpret_cast<LPARAM>(window().filtersButton));
    flushEvents();
    FilterChain* chain = applicationFilterChain();
    ASSERT_NE(chain, nullptr);
    // The chain has to outlive its dialog, because Create runs it after the dialog is closed.
    if (HWND dialog = findThreadWindow(L"FiltersClassDialog")) {
        ::SendMessageW(dialog, WM_CLOSE, 0, 0);
        flushEvents();
    }
    ASSERT_TRUE(addFilter(*chain, 1));
    // A new filter is appended, so it sits at count - 1; the cast also confirms that kind 1 is the
    // threshold filter.
    auto* threshold = dynamic_cast<ThresholdFilter*>(chain->at(chain->count() - 1));
    ASSERT_NE(threshold, nullptr);
    threshold->low = 31;  // erases every shade
    // Under any narrower condition some glyphs could skip the filter and keep their shades.
    setFilterCondition(*chain, chain->count() - 1, conditionAlways, "");
    clickCreate();
    // Removed before the file is checked: a failing ASSERT leaves the test at once, and the filter
    // would go on blanking the fonts of later tests.
    removeFilter(*chain, chain->count() - 1);

    const auto file = testing::readFon2File("dbigfont.fon2", kGlyphByteBudget);
    ASSERT_TRUE(file.has_value());
    for (const Glyph& glyph : file->glyphs) {
        const std::vector<std::uint8_t> pixels = wholePixels(glyph);
        // Without this a glyph with no pixels would pass the loop below unchecked.
        ASSERT_FALSE(pixels.empty());
        for (std::uint8_t v : pixels) {
            ASSERT_EQ(v, 0) << "glyph " << int(*glyph.byte);
        }
    }
}

}  // namespace
}  // namespace morvane::test
