/*
 * Drives the settings window of a Border filter through window messages and checks it from both
 * ends: the texts and pixels it shows, and the weights that land in the filter's kernel. The
 * fixture adds one filter and opens its window, then a test types into the fields, presses Draw or
 * OK or closes the window, and reads the kernel. The window is hidden on closing and reused, so
 * several tests close and reopen it to see the fields refilled. Preview checks read real screen
 * pixels, so the window must be visible and freshly painted.
 */
#include <limits>
#include <string>
#include <vector>

#include "filter_windows_fixture.h"
#include "filters/border_filter.h"
#include "filterwindows/border_preview.h"

namespace morvane::test {
namespace {

class BorderDialogTest : public FilterWindowsTest {
protected:
    // The order matters: the filter must be in the chain before its line can be opened. A failed
    // ASSERT here keeps the test body from running, so tests may use filter and the window without
    // checking them again.
    void SetUp() override {
        FilterWindowsTest::SetUp();
        addFilterOfKind("Border");
        filter = dynamic_cast<BorderFilter*>(chain().at(0));
        ASSERT_NE(filter, nullptr);
        openSettingsOfLine(0);
        ASSERT_NE(state().window, nullptr);
        ASSERT_TRUE(::IsWindowVisible(state().window));
    }

    static BorderDialogState& state() { return borderDialogState(); }
    // Null for (2, 2), because the centre of the kernel has no field.
    static HWND field(int r, int c) { return state().weightEdits[r][c]; }

    // The preview's greys as the window shows them, rows from firstRow on:
    // the rows above lie under the last row of fields.
    static std::vector<COLORREF> previewOnScreen(int firstRow) {
        // RDW_UPDATENOW paints before the call returns; without it GetPixel could still read what
        // an earlier state left on the screen.
        const HWND window = state().window;
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        flushEvents();
        std::vector<COLORREF> pixels;
        const HDC dc = ::GetDC(window);
        for (int i = firstRow; i < kBorderPreviewSize; ++i) {
            for (int j = 0; j < kBorderPreviewSize; ++j) {
                pixels.push_back(::GetPixel(dc, kBorderPreviewX + j, kBorderPreviewY + i));
            }
        }
        ::ReleaseDC(window, dc);
        return pixels;
    }

    // Undoes the row-by-row order of previewOnScreen: with firstRow 17, row 20 and column 5 give
    // index 3 * kBorderPreviewSize + 5. A row above firstRow would wrap round to a huge index.
    static COLORREF previewAt(const std::vector<COLORREF>& pixels, int firstRow, int row, int column) {
        return pixels[static_cast<std::size_t>((row - firstRow) * kBorderPreviewSize + column)];
    }

    BorderFilter* filter = nullptr;
};

constexpr int kVisibleFrom = 17;  // rows 0..16 lie under the fields of row 4, which end at y 177

TEST_F(BorderDialogTest, WindowHasItsClassTitleAndLayout) {
    const HWND window = state().window;
    EXPECT_EQ(className(window), L"FilterBorderDialog");
    EXPECT_EQ(windowText(window), L"Фильтр обводки края");
    EXPECT_EQ(outerSize(window).cx, 300);
    EXPECT_EQ(outerSize(window).cy, 500);
    EXPECT_EQ(::GetParent(window), nullptr);
    // GetParent reports an owner only for pop-up windows, so the owner is asked for separately.
    EXPECT_EQ(::GetWindow(window, GW_OWNER), nullptr);

    // Follows the sibling chain through the whole window, so a control that is extra, absent or
    // out of order breaks the comparison with next.
    HWND next = ::GetWindow(window, GW_CHILD);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            // Skipping leaves next untouched: the field after (2, 1) in the chain is (2, 3).
            if (r == 2 && c == 2) {
                EXPECT_EQ(field(r, c), nullptr);
                continue;
            }
            SCOPED_TRACE(testing::Message() << "field " << r << "," << c);
            EXPECT_EQ(field(r, c), next);  // created row by row
            next = ::GetWindow(field(r, c), GW_HWNDNEXT);
            const RECT rect = rectInParent(field(r, c));
            // Columns adjoin, as the step equals the width of 50; rows leave 8 pixels between
            // them. Field (4, 4) starts at 225, 153.
            EXPECT_EQ(rect.left, 25 + 50 * c);
            EXPECT_EQ(rect.top, 25 + 32 * r);
            EXPECT_EQ(rect.right - rect.left, 50);
            EXPECT_EQ(rect.bottom - rect.top, 24);
            EXPECT_TRUE(::GetWindowLongW(field(r, c), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
        }
    }
    struct Button {
        HWND window;
        int y;
        const wchar_t* text;
    };
    for (const Button& button : {Button{state().drawButton, 368, L"Нарисовать"}, Button{state().okButton, 400, L"ОК"}}) {
        EXPECT_EQ(button.window, next);
        next = ::GetWindow(button.window, GW_HWNDNEXT);
        const RECT rect = rectInParent(button.window);
        EXPECT_EQ(rect.left, 25);
        EXPECT_EQ(rect.top, button.y);
        EXPECT_EQ(rect.right - rect.left, 250);
        EXPECT_EQ(rect.bottom - rect.top, 24);
        EXPECT_EQ(windowText(button.window), button.text);
    }
    // Nothing may follow the OK button, so the 24 fields and two buttons are the only children.
    EXPECT_EQ(next, nullptr);
}

TEST_F(BorderDialogTest, NewFilterShowsZerosAndTheUnfilteredPicture) {
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (r != 2 || c != 2) {
                EXPECT_EQ(textOf(field(r, c)), "0.000");
            }
        }
    }
    // The window behind stays disabled while the settings are open, which makes them modal
    // although they have no owner.
    EXPECT_FALSE(::IsWindowEnabled(dialog().window));

    const std::vector<COLORREF> preview = previewOnScreen(kVisibleFrom);
    // Only black and the disc's index 83, which drawGlyph shows as grey 224.
    for (const COLORREF pixel : preview) {
        // Index 83 gives (111 - 83) * 8 = 224. ASSERT stops at the first wrong pixel instead of
        // reporting thousands.
        ASSERT_TRUE(pixel == grey(0) || pixel == grey(224)) << std::hex << pixel;
    }
    EXPECT_EQ(previewAt(preview, kVisibleFrom, 20, 20), grey(0));    // background
    EXPECT_EQ(previewAt(preview, kVisibleFrom, 150, 100), grey(224)); // the disc below the holes
    EXPECT_EQ(previewAt(preview, kVisibleFrom, 100, 99), grey(224));  // between the holes
    EXPECT_EQ(previewAt(preview, kVisibleFrom, 100, 68), grey(0));    // left hole
    EXPECT_EQ(previewAt(preview, kVisibleFrom, 100, 131), grey(0));   // right hole
    EXPECT_EQ(previewAt(preview, kVisibleFrom, 100, 10), grey(0));    // outside the disc
}

TEST_F(BorderDialogTest, DrawTakesTheTypedWeightsAsAtofReadsThem) {
    // Must be taken before Draw is pressed, since the same screen area then shows the filtered
    // picture.
    const std::vector<COLORREF> unfiltered = previewOnScreen(kVisibleFrom);
    typeText(field(0, 0), "abc");
    // Reading stops at the comma and gives 1. In the other fields "abc" has no number and gives 0,
    // while the leading blank is skipped and the exponent makes 25.
    typeText(field(0, 1), "1,5");
    typeText(field(0, 2), " 2.5e1");
    typeText(field(0, 3), "-0.125");
    click(state().drawButton);

    // Draw stores the weights in the filter itself, not just in the preview, and leaves the window
    // open.
    EXPECT_EQ(filter->kernel[0][0], 0.0f);
    EXPECT_EQ(filter->kernel[0][1], 1.0f);
    EXPECT_EQ(filter->kernel[0][2], 25.0f);
    EXPECT_EQ(filter->kernel[0][3], -0.125f);
    EXPECT_EQ(filter->kernel[4][4], 0.0f);
    EXPECT_EQ(textOf(field(0, 0)), "abc");  // fields keep what was typed
    EXPECT_EQ(textOf(field(0, 2)), " 2.5e1");
    EXPECT_TRUE(::IsWindowVisible(state().window));

    // The screen shows the unfiltered picture run through the filter: turn
    // its greys back into indices, apply the weights, compare pixel by pixel.
    Glyph expected;
    expected.width = kBorderPreviewSize;
    // The model starts at the first visible row, so weights that reach two rows up fall off its
    // top edge. The comparison relies on that counting the same as the hidden rows do.
    expected.height = kBorderPreviewSize - kVisibleFrom;
    for (const COLORREF pixel : unfiltered) {
        expected.pixels.push_back(pixel == grey(224) ? 83 : 0);
    }
    // The expected picture comes from the same filter class, so this checks which weights and
    // picture the window uses, not the filter's arithmetic.
    BorderFilter weights;
    weights.kernel[0][1] = 1.0f;
    weights.kernel[0][2] = 25.0f;
    weights.kernel[0][3] = -0.125f;
    weights.apply(expected);
    const std::vector<COLORREF> filtered = previewOnScreen(kVisibleFrom);
    int changed = 0;
    for (std::size_t i = 0; i < filtered.size(); ++i) {
        const std::uint8_t v = expected.pixels[i];
        const COLORREF want = v == 0 ? grey(0) : grey((111 - v) * 8);
        ASSERT_EQ(filtered[i], want) << "preview row " << kVisibleFrom + static_cast<int>(i) / kBorderPreviewSize
                                     << " column " << i % kBorderPreviewSize;
        changed += filtered[i] != unfiltered[i];
    }
    // Keeps the comparison from passing on weights that change next to nothing.
    EXPECT_GT(changed, 100);
    // The disc's top rim has empty pixels two rows up: 25 - 0.125 lifts it to 80.
    int top = kVisibleFrom;
    while (previewAt(filtered, kVisibleFrom, top, 100) == grey(0)) {
        ++top;
    }
    // Index 80 gives (111 - 80) * 8 = 248. Deep inside the disc the pixel keeps its 224.
    EXPECT_EQ(previewAt(filtered, kVisibleFrom, top, 100), grey(248));
    EXPECT_EQ(previewAt(filtered, kVisibleFrom, 150, 100), grey(224));
}

TEST_F(BorderDialogTest, OkTakesTheWeightsAndClosesTheWindow) {
    typeText(field(4, 4), "2.5");
    click(state().okButton);
    EXPECT_EQ(filter->kernel[4][4], 2.5f);
    EXPECT_FALSE(::IsWindowVisible(state().window));
    // Hidden but not destroyed: the next showing uses the same window.
    EXPECT_TRUE(::IsWindow(state().window));
    EXPECT_TRUE(::IsWindowEnabled(dialog().window));
    EXPECT_EQ(::GetForegroundWindow(), dialog().window);
    // Cleared on closing, so the hidden window holds no pointer to a filter that may be removed
    // from the chain.
    EXPECT_EQ(state().editedFilter, nullptr);
}

TEST_F(BorderDialogTest, ClosingWithoutDrawKeepsTheFilterAndTheNextShowingRefills) {
    // Changed behind the open window, whose field still says 0.000. Closing must not write that
    // old text over the new weight.
    filter->kernel[1][3] = -10.0f;
    ::SendMessageW(state().window, WM_CLOSE, 0, 0);
    flushEvents();
    openSettingsOfLine(0);
    EXPECT_EQ(textOf(field(1, 3)), "-10.000");

    // Text typed but not taken is dropped, and reopening the same filter must refill the field
    // rather than leave the 7 standing.
    typeText(field(1, 3), "7");
    ::SendMessageW(state().window, WM_CLOSE, 0, 0);
    flushEvents();
    EXPECT_EQ(filter->kernel[1][3], -10.0f);
    openSettingsOfLine(0);
    EXPECT_EQ(textOf(field(1, 3)), "-10.000");
}

TEST_F(BorderDialogTest, ASecondBorderFilterShowsItsOwnWeights) {
    typeText(field(0, 0), "2.5");
    click(state().okButton);
    const HWND window = state().window;
    addFilterOfKind("Border");
    openSettingsOfLine(1);
    EXPECT_EQ(state().window, window);  // reused, not made again
    EXPECT_EQ(state().editedFilter, chain().at(1));
    // The 2.5 typed for the first filter must not linger in the shared fields.
    EXPECT_EQ(textOf(field(0, 0)), "0.000");
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    flushEvents();
    openSettingsOfLine(0);
    EXPECT_EQ(textOf(field(0, 0)), "2.500");
}

// With 30 characters in front, the digit is the 31st and is read; with 31 in front it is the 32nd
// and is cut off, leaving blanks or zeros that read as 0.
TEST_F(BorderDialogTest, OnlyThe31FirstCharactersOfAFieldAreRead) {
    ::SetWindowTextA(field(3, 0), (std::string(30, ' ') + "7").c_str());
    ::SetWindowTextA(field(3, 1), (std::string(31, ' ') + "7").c_str());
    typeText(field(3, 3), std::string(30, '0') + "5");
    typeText(field(3, 4), std::string(31, '0') + "5");
    click(state().drawButton);
    EXPECT_EQ(filter->kernel[3][0], 7.0f);
    EXPECT_EQ(filter->kernel[3][1], 0.0f);
    EXPECT_EQ(filter->kernel[3][3], 5.0f);
    EXPECT_EQ(filter->kernel[3][4], 0.0f);
}

// The fields scroll sideways: a weight wider than the field's 50 pixels is
// typed and read whole, not cut where the field ends.
TEST_F(BorderDialogTest, TypedWeightsLongerThanTheFieldAreReadWhole) {
    struct Case {
        int r, c;
        const char* typed;
        float weight;
    };
    // These texts stay within the 31 characters read. The last one needs its very end: 1e-24 times
    // 1e25 is 10, but without the exponent it would be almost nothing.
    const Case cases[] = {
        {0, 0, "-0.123456789", -0.123456789f},
        {0, 1, "-12345.5", -12345.5f},
        {1, 2, "123456789.25", 123456789.25f},
        {4, 4, "0.000000000000000000000001e25", 10.0f},
    };
    for (const Case& c : cases) {
        typeText(field(c.r, c.c), c.typed);
    }
    click(state().drawButton);
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(field(c.r, c.c)), c.typed);
        EXPECT_EQ(filter->kernel[c.r][c.c], c.weight) << c.typed;
        // Without this style an edit control refuses typed characters that no longer fit its
        // width.
        EXPECT_TRUE(::GetWindowLongW(field(c.r, c.c), GWL_STYLE) & ES_AUTOHSCROLL);
    }
}

TEST_F(BorderDialogTest, HugeWeightsSurviveShowingAndReadingBack) {
    const float weights[] = {1e28f, -1e27f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::infinity(), 123456789.125f};
    // Set in the filter, not typed: closing and reopening turns the weights into text, and Draw
    // turns the text back. The largest float has 39 digits before the point, more than the 31
    // characters read from a field, so plain three-decimal text would not survive.
    filter->kernel[0][0] = weights[0];
    filter->kernel[0][1] = weights[1];
    filter->kernel[0][2] = weights[2];
    filter->kernel[0][3] = weights[3];
    filter->kernel[0][4] = weights[4];
    filter->kernel[1][0] = weights[5];
    ::SendMessageW(state().window, WM_CLOSE, 0, 0);
    flushEvents();
    openSettingsOfLine(0);
    click(state().drawButton);
    EXPECT_EQ(filter->kernel[0][0], weights[0]);
    EXPECT_EQ(filter->kernel[0][1], weights[1]);
    EXPECT_EQ(filter->kernel[0][2], weights[2]);
    EXPECT_EQ(filter->kernel[0][3], weights[3]);
    EXPECT_EQ(filter->kernel[0][4], weights[4]);
    EXPECT_EQ(filter->kernel[1][0], weights[5]);
    // Floats of this size are 8 apart, so 123456789.125 is already 123456792 before it is shown.
    EXPECT_EQ(textOf(field(1, 0)), "123456792.000");
}

}  // namespace
}  // namespace morvane::test
