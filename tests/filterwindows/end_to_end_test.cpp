/*
 * Builds a font twice through the real main window, first without filters and then with a chain
 * set up by clicking, typing and dragging. Both files are read back, and the first font's glyphs
 * are run through separately made filters to get what the second must hold. The plain font has to
 * come first, because opening the Filters window creates the application's chain. Both runs write
 * the same file, so each is read into memory before the next.
 */
#include <windows.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "builder/build_limits.h"
#include "app/application_state.h"
#include "app/failure_report.h"
#include "app/main_window.h"
#include "app/main_window_state.h"
#include "fon2/fon2_reader.h"
#include "tests/fon2/fon2_test_support.h"
#include "filters/border_filter.h"
#include "filters/threshold_filter.h"
#include "filterwindows/border_dialog_state.h"
#include "filterwindows/filters_dialog.h"
#include "filterwindows/filters_dialog_state.h"
#include "filterwindows/threshold_dialog_state.h"
#include "glyphs/character_set.h"
#include "tests/win32/window_test_kit.h"

namespace morvane::test {
namespace {

std::vector<std::wstring> failureReports;
void recordFailure(HWND, const std::wstring& message) { failureReports.push_back(message); }

// Makes a glyph that stands alone, as the filters need it: the height is kept by the font, so it
// is copied in.
Glyph glyphOf(const GlyphFont& file, const Glyph& glyph) {
    Glyph g;
    g.height = file.height;
    g.width = glyph.width;
    g.byte = glyph.byte;
    g.pixels = wholePixels(glyph);
    return g;
}

// Keyed by character code, so glyphs are matched by code and visited in ascending order. Each
// glyph read must carry a code, as it is dereferenced unchecked.
std::map<std::uint8_t, Glyph> glyphsOf(const GlyphFont& file) {
    std::map<std::uint8_t, Glyph> glyphs;
    for (const Glyph& glyph : file.glyphs) {
        glyphs[*glyph.byte] = glyphOf(file, glyph);
    }
    return glyphs;
}

// A file that cannot be read is reported and gives a font without glyphs, which the caller's
// checks then catch.
GlyphFont createAndRead() {
    ::SendMessageW(mainWindowState().createButton, BM_CLICK, 0, 0);
    flushEvents();
    std::string error;
    const auto file = testing::readFon2File("dbigfont.fon2", kGlyphByteBudget, &error);
    EXPECT_TRUE(file.has_value()) << error;
    return file.value_or(GlyphFont{});
}

// The user's whole road: a first font without filters, then "Фильтры...", a
// Threshold filter dragged to low 10, a Border filter gated on three letters,
// and "Создать!" again. The second file holds exactly the first one's glyphs
// run through that chain, and the Border filter touched only its letters.
TEST(FilterChainEndToEndTest, CreateUsesTheChainBuiltInTheWindows) {
    WorkingFolder folder;
    replaceFailureReporter(recordFailure);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    registerMainWindowClass(instance);
    ASSERT_TRUE(createMainWindow(instance, SW_SHOWNORMAL));
    applicationState().characterSet = defaultCharacterSet();
    const MainWindowState& main = mainWindowState();
    ASSERT_NE(::SendMessageW(main.typefaceList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(L"DejaVu Sans")),
              CB_ERR);
    flushEvents();

    // No chain exists until the Filters window is first opened, so this run is surely unfiltered.
    ASSERT_EQ(applicationFilterChain(), nullptr);
    const GlyphFont plain = createAndRead();
    ASSERT_FALSE(plain.glyphs.empty());

    click(main.filtersButton);
    const FiltersDialogState& filters = filtersDialogState();
    ASSERT_NE(applicationFilterChain(), nullptr);
    ASSERT_TRUE(::IsWindowVisible(filters.window));
    EXPECT_FALSE(::IsWindowEnabled(main.window));
    EXPECT_EQ(::GetWindow(filters.window, GW_OWNER), main.window);

    pickComboEntry(filters.kindCombo, "Threshold");
    click(filters.addButton);
    clickListLine(filters.filterList, 0);
    doubleClickListLine(filters.filterList, 0);
    ASSERT_TRUE(::IsWindowVisible(thresholdDialogState().window));
    // Seven pixels make one level: 70 pixels move low from 0 to 10, and -77 pixels move high from
    // 31 down by 11 to 20.
    dragBy(thresholdDialogState().lowPointer, 3, 70);
    // Without anti-aliasing every inked pixel has one shade, which high 20 moves.
    dragBy(thresholdDialogState().highPointer, 10, -77);
    click(thresholdDialogState().okButton);

    pickComboEntry(filters.kindCombo, "Border");
    click(filters.addButton);
    clickListLine(filters.filterList, 1);
    pickComboEntry(filters.conditionCombo, "in");
    // Only typed so far; the filter takes the condition when the change button is pressed.
    typeText(filters.conditionEdit, "AbZ");
    click(filters.changeConditionButton);
    doubleClickListLine(filters.filterList, 1);
    ASSERT_TRUE(::IsWindowVisible(borderDialogState().window));
    typeText(borderDialogState().weightEdits[2][1], "-40");
    click(borderDialogState().okButton);
    click(filters.okButton);
    EXPECT_TRUE(::IsWindowEnabled(main.window));

    const FilterChain& chain = *applicationFilterChain();
    ASSERT_EQ(chain.count(), 2);
    const auto* threshold = dynamic_cast<const ThresholdFilter*>(chain.at(0));
    const auto* border = dynamic_cast<const BorderFilter*>(chain.at(1));
    ASSERT_NE(threshold, nullptr);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(threshold->low, 10);
    EXPECT_EQ(threshold->high, 20);
    EXPECT_EQ(border->conditionKind, conditionIn);
    EXPECT_EQ(border->conditionText, "AbZ");
    EXPECT_EQ(border->kernel[2][1], -40.0f);

    const GlyphFont filtered = createAndRead();
    EXPECT_EQ(filtered.height, plain.height);
    // The filters may change pixels, but not which characters the font holds.
    EXPECT_EQ(testing::bytesOf(filtered), testing::bytesOf(plain));
    const auto before = glyphsOf(plain);
    const auto after = glyphsOf(filtered);
    ASSERT_EQ(after.size(), before.size());

    // Fresh filters with the expected settings, not the ones in the chain, so a setting lost in
    // the windows shows up as a pixel difference.
    ThresholdFilter thresholdModel;
    thresholdModel.low = 10;
    thresholdModel.high = 20;
    BorderFilter leftEdges;
    leftEdges.kernel[2][1] = -40.0f;
    int thresholdChanged = 0;
    std::string borderChanged;
    for (const auto& [code, glyph] : before) {
        SCOPED_TRACE(::testing::Message() << "code " << static_cast<int>(code));
        Glyph expected = glyph;
        thresholdModel.apply(expected);
        thresholdChanged += expected.pixels != glyph.pixels;
        // Kept so that the Border filter's own effect can be told from the threshold's, which runs
        // first in the chain.
        const Glyph thresholdOnly = expected;
        // Stands in for the condition "in AbZ", since calling apply directly is not gated here.
        if (code == 'A' || code == 'b' || code == 'Z') {
            leftEdges.apply(expected);
        }
        if (expected.pixels != thresholdOnly.pixels) {
            borderChanged.push_back(static_cast<char>(code));
        }
        ASSERT_EQ(after.count(code), 1u);
        EXPECT_EQ(after.at(code).pixels, expected.pixels);
    }
    // All three letters must really change, or the gate would be tested on glyphs the weight
    // leaves alone. Z is 90 and b is 98, so Z comes first.
    EXPECT_EQ(borderChanged, "AZb");  // ascending codes
    // Counts glyphs, not pixels, and keeps the comparison from passing with a threshold that does
    // almost nothing.
    EXPECT_GT(thresholdChanged, 50);
    EXPECT_TRUE(failureReports.empty());

    ::DestroyWindow(main.window);
    flushEvents();
    replaceFailureReporter(nullptr);
}

}  // namespace
}  // namespace morvane::test
