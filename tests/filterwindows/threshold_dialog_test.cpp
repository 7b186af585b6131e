#include <algorithm>
#include <vector>
#include <string>

#include "filter_windows_fixture.h"
#include "filters/threshold_filter.h"
#include "filterwindows/threshold_levels.h"

namespace morvane::test {
namespace {

class ThresholdDialogTest : public FilterWindowsTest {
protected:
    void SetUp() override {
        FilterWindowsTest::SetUp();
        addFilterOfKind("Threshold");
        filter = dynamic_cast<ThresholdFilter*>(chain().at(0));
        ASSERT_NE(filter, nullptr);
        openSettingsOfLine(0);
        ASSERT_NE(state().window, nullptr);
        ASSERT_TRUE(::IsWindowVisible(state().window));
    }

    static ThresholdDialogState& state() { return thresholdDialogState(); }
    static HWND window() { return state().window; }

    // A cell's colour at its left column, row 33: the one spot of a cell that
    // neither pointer's region covers wherever the pointers stand.
    static COLORREF cell(int i) {
        ::InvalidateRect(window(), nullptr, FALSE);
        return windowPixel(window(), 38 + 7 * i, 33);
    }

    void expectPointersAt(int low, int high) {
        const RECT lowRect = rectInParent(state().lowPointer);
        const RECT highRect = rectInParent(state().highPointer);
        EXPECT_EQ(lowRect.left, 34 + 7 * low);
        EXPECT_EQ(lowRect.top, 32);
        EXPECT_EQ(highRect.left, 34 + 7 * high);
        EXPECT_EQ(highRect.top, 15);
    }

    // Levels as another drag left them, then the pointer at its level.
    void startFrom(int low, int high) {
        filter->low = low;
        filter->high = high;
        ::SendMessageW(window(), WM_CLOSE, 0, 0);
        flushEvents();
        openSettingsOfLine(0);
    }

    ThresholdFilter* filter = nullptr;
};

TEST_F(ThresholdDialogTest, NewFilterShowsPointersAtBothEndsAndTheFullGradient) {
    EXPECT_EQ(className(window()), L"ThresholdFilterDialog");
    EXPECT_EQ(windowText(window()), L"Порог");
    EXPECT_EQ(outerSize(window()).cx, 300);
    EXPECT_EQ(outerSize(window()).cy, 140);
    EXPECT_EQ(::GetWindow(window(), GW_OWNER), nullptr);
    EXPECT_FALSE(::IsWindowEnabled(dialog().window));
    EXPECT_EQ(state().owner, dialog().window);

    for (HWND pointer : {state().lowPointer, state().highPointer}) {
        EXPECT_EQ(className(pointer), L"SlidePointer");
        EXPECT_TRUE(::IsWindowVisible(pointer));
        EXPECT_EQ(outerSize(pointer).cx, 14);
        EXPECT_EQ(outerSize(pointer).cy, 18);
    }
    expectPointersAt(0, 31);
    EXPECT_EQ(windowPixel(state().lowPointer, 7, 12), ::GetSysColor(COLOR_MENU));
    EXPECT_EQ(windowPixel(state().highPointer, 7, 6), ::GetSysColor(COLOR_MENU));
    const RECT ok = rectInParent(state().okButton);
    EXPECT_EQ(ok.left, 25);
    EXPECT_EQ(ok.top, 60);
    EXPECT_EQ(ok.right - ok.left, 250);
    EXPECT_EQ(windowText(state().okButton), L"ОК");

    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(cell(i), grey(7 * (i + 1))) << "cell " << i;
    }
    EXPECT_EQ(cell(31), grey(224));
}

TEST_F(ThresholdDialogTest, PointersAreCutToTheirFivePointShapes) {
    struct Point {
        HWND pointer;
        int x, y;
        bool inside;
    };
    const Point points[] = {
        {state().lowPointer, 7, 1, true},  {state().lowPointer, 1, 1, false},   // beside the tip
        {state().lowPointer, 12, 2, false}, {state().lowPointer, 1, 16, true},
        {state().highPointer, 7, 16, true}, {state().highPointer, 1, 16, false},
        {state().highPointer, 12, 17, false}, {state().highPointer, 1, 1, true},
    };
    for (const Point& p : points) {
        const HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(p.pointer, region), ERROR);
        EXPECT_EQ(::PtInRegion(region, p.x, p.y) != FALSE, p.inside) << p.x << "," << p.y;
        ::DeleteObject(region);
    }
}

// On a white window the pointers, filled with the menu colour, would show
// only as notches in the bar: a one-pixel line in the text colour runs along
// the whole edge of each shape, and the rest of it keeps the menu colour.
TEST_F(ThresholdDialogTest, PointersAreOutlinedInTheTextColourOnTheWhiteWindow) {
    ASSERT_EQ(::GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    ASSERT_NE(::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOW));
    startFrom(3, 28);  // both pointers clear of the window's edges and of each other
    for (HWND pointer : {state().lowPointer, state().highPointer}) {
        const RECT place = rectInParent(pointer);
        const HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(pointer, region), ERROR);
        const auto inside = [&](int x, int y) { return ::PtInRegion(region, x, y) != FALSE; };
        int edge = 0;
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 14; ++x) {
                const bool onEdge = inside(x, y) && (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                                                     !inside(x, y + 1));
                COLORREF expected = ::GetSysColor(COLOR_MENU);
                if (!inside(x, y)) {
                    expected = ::GetSysColor(COLOR_WINDOW);
                } else if (onEdge) {
                    expected = ::GetSysColor(COLOR_WINDOWTEXT);
                    ++edge;
                }
                if (pointer == state().highPointer && y >= 15) {
                    continue;  // the tip lies over the bar's cells
                }
                if (pointer == state().lowPointer && y <= 4 && !inside(x, y)) {
                    continue;  // beside the tip: the bar's cells
                }
                ASSERT_EQ(windowPixel(window(), place.left + x, place.top + y), expected)
                    << (pointer == state().lowPointer ? "low" : "high") << " pointer at " << x << "," << y;
            }
        }
        EXPECT_GT(edge, 40);
        ::DeleteObject(region);
    }
}

// The pointer follows the mouse while it is held, kept between the levels a
// release could give; the level and the bar change only on the release.
TEST_F(ThresholdDialogTest, ADraggedPointerIsDrawnWhereTheMouseIs) {
    startFrom(0, 20);
    const HWND low = state().lowPointer;
    ::SendMessageW(low, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 9));
    ::SendMessageW(low, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(27, 9));
    EXPECT_EQ(rectInParent(low).left, 34 + 20);
    EXPECT_EQ(filter->low, 0);
    EXPECT_EQ(cell(0), grey(7));
    const RECT place = rectInParent(low);
    EXPECT_EQ(windowPixel(window(), place.left + 6, place.top + 17), ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(windowPixel(window(), place.left + 6, place.top + 12), ::GetSysColor(COLOR_MENU));
    // The pointer moved with the mouse: 10 pixels more, seen from the pointer,
    // start again at the spot it was taken at.
    ::SendMessageW(low, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(17, 9));
    EXPECT_EQ(rectInParent(low).left, 34 + 30);
    // Far past high it stops over high's cell.
    ::SendMessageW(low, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 9));
    EXPECT_EQ(rectInParent(low).left, 34 + 7 * 20);
    // Back to 30 pixels from the press: 110 left of where the held pointer stands.
    ::SendMessageW(low, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-110 + 7), 9));
    EXPECT_EQ(rectInParent(low).left, 34 + 30);
    // Released where the mouse is now: 30 pixels from the press, 4 whole cells.
    ::SendMessageW(low, WM_LBUTTONUP, 0, MAKELPARAM(7, 9));
    flushEvents();
    EXPECT_EQ(filter->low, 4);
    expectPointersAt(4, 20);
    EXPECT_EQ(cell(3), grey(0));
    EXPECT_EQ(cell(4), grey(35));
    // A move after the release moves nothing.
    ::SendMessageW(low, WM_MOUSEMOVE, 0, MAKELPARAM(60, 9));
    expectPointersAt(4, 20);
}

TEST_F(ThresholdDialogTest, ADragCutShortPutsThePointerBackAtItsLevel) {
    startFrom(5, 20);
    const HWND high = state().highPointer;
    ::SendMessageW(high, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 9));
    ::SendMessageW(high, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-300), 9));
    EXPECT_EQ(rectInParent(high).left, 34 + 7 * 5);  // stopped over low's cell
    ::ReleaseCapture();
    flushEvents();
    EXPECT_EQ(filter->high, 20);
    expectPointersAt(5, 20);
}

TEST_F(ThresholdDialogTest, DraggingLowPointer20PixelsRightSetsLowTo2) {
    dragBy(state().lowPointer, 7, 20);
    EXPECT_EQ(filter->low, 2);
    EXPECT_EQ(filter->high, 31);
    EXPECT_EQ(::GetCapture(), nullptr);
    expectPointersAt(2, 31);
    EXPECT_EQ(cell(0), grey(0));
    EXPECT_EQ(cell(1), grey(0));
    EXPECT_EQ(cell(2), grey(21));  // the cell of low keeps its grey
    EXPECT_EQ(cell(31), grey(224));
}

TEST_F(ThresholdDialogTest, PressCapturesTheMouseForThePointer) {
    ::SendMessageW(state().lowPointer, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 9));
    EXPECT_EQ(::GetCapture(), state().lowPointer);
    ::SendMessageW(state().lowPointer, WM_LBUTTONUP, 0, MAKELPARAM(7, 9));
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ThresholdDialogTest, StepsAndClampsFollowTheirOrder) {
    struct Case {
        const char* name;
        int low, high;
        bool lowPointer;
        int dx;
        int lowAfter, highAfter;
    };
    const Case cases[] = {
        {"6 pixels right: no step", 5, 20, true, 6, 5, 20},
        {"6 pixels left: no step", 5, 20, false, -6, 5, 20},
        {"13 pixels left: one step", 5, 20, true, -13, 4, 20},
        {"14 pixels left: two steps", 5, 20, false, -14, 5, 18},
        {"low past high stops at high", 5, 20, true, 300, 20, 20},
        {"high past low stops at low", 5, 20, false, -300, 5, 5},
        {"low past the left end stops at 0", 5, 20, true, -100, 0, 20},
        {"high past the right end stops at 31", 5, 20, false, 100, 5, 31},
        {"high at 31 dragged further stays", 0, 31, false, 50, 0, 31},
        {"low at 0 dragged further left stays", 0, 31, true, -50, 0, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFrom(c.low, c.high);
        expectPointersAt(c.low, c.high);
        dragBy(c.lowPointer ? state().lowPointer : state().highPointer, 7, c.dx);
        EXPECT_EQ(filter->low, c.lowAfter);
        EXPECT_EQ(filter->high, c.highAfter);
        expectPointersAt(c.lowAfter, c.highAfter);
    }
}

TEST_F(ThresholdDialogTest, EqualLevelsPaintBlackThenLight) {
    startFrom(12, 31);
    dragBy(state().highPointer, 7, -300);
    ASSERT_EQ(filter->high, 12);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(cell(i), i < 12 ? grey(0) : grey(224)) << "cell " << i;
    }
}

TEST_F(ThresholdDialogTest, AReleaseWithoutAPressOnThatPointerIsIgnored) {
    ::SendMessageW(state().highPointer, WM_LBUTTONUP, 0, MAKELPARAM(200, 9));
    flushEvents();
    EXPECT_EQ(filter->high, 31);
    EXPECT_EQ(filter->low, 0);

    // Pressed on one pointer, released on the other.
    ::SendMessageW(state().lowPointer, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 9));
    ::SendMessageW(state().highPointer, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-100), 9));
    flushEvents();
    EXPECT_EQ(filter->high, 31);
    EXPECT_EQ(filter->low, 0);
    expectPointersAt(0, 31);
    ::ReleaseCapture();
}

TEST_F(ThresholdDialogTest, ClosingKeepsTheLevelsAndGivesTheFiltersDialogBack) {
    dragBy(state().lowPointer, 7, 35);
    click(state().okButton);
    EXPECT_EQ(filter->low, 5);
    EXPECT_FALSE(::IsWindowVisible(window()));
    EXPECT_TRUE(::IsWindow(window()));
    EXPECT_TRUE(::IsWindowEnabled(dialog().window));
    EXPECT_EQ(::GetForegroundWindow(), dialog().window);
    EXPECT_EQ(state().editedFilter, nullptr);
}

TEST_F(ThresholdDialogTest, AnotherThresholdFilterGetsThePointersAtItsOwnLevels) {
    dragBy(state().lowPointer, 7, 35);
    ::SendMessageW(window(), WM_CLOSE, 0, 0);
    flushEvents();
    addFilterOfKind("Threshold");
    const HWND first = window();
    openSettingsOfLine(1);
    EXPECT_EQ(window(), first);
    EXPECT_EQ(state().editedFilter, chain().at(1));
    expectPointersAt(0, 31);
    EXPECT_EQ(cell(0), grey(7));
}

TEST(ThresholdLevelsTest, StepTruncatesTowardZero) {
    EXPECT_EQ(pointerStep(27, 7), 2);
    EXPECT_EQ(pointerStep(7, 20), -1);
    EXPECT_EQ(pointerStep(13, 7), 0);
    EXPECT_EQ(pointerStep(1, 7), 0);
    EXPECT_EQ(pointerStep(-6, 7), -1);  // -13 / 7 toward zero, not down to -2
    EXPECT_EQ(pointerStep(0, 20), -2);
}

// Each level is written as a number at the start of its pointer's row; the
// two boxes are told apart by what a drag changes.
TEST_F(ThresholdDialogTest, TheLevelsAreShownAsNumbersBesideThePointers) {
    const auto box = [](int top) {
        ::InvalidateRect(window(), nullptr, FALSE);
        ::UpdateWindow(window());
        std::vector<COLORREF> pixels;
        for (int y = top; y < top + 18; ++y) {
            for (int x = 0; x < 32; ++x) {
                pixels.push_back(windowPixel(window(), x, y));
            }
        }
        return pixels;
    };
    const auto inked = [](const std::vector<COLORREF>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](COLORREF c) { return c != RGB(255, 255, 255); });
    };
    const std::vector<COLORREF> low0 = box(kLowPointerY);
    const std::vector<COLORREF> high31 = box(kHighPointerY);
    EXPECT_GT(inked(low0), 0) << "the low level's number";
    EXPECT_GT(inked(high31), 0) << "the high level's number";
    dragBy(state().lowPointer, 7, 70);
    ASSERT_EQ(filter->low, 10);
    EXPECT_NE(box(kLowPointerY), low0) << "10 is not drawn as 0";
    EXPECT_EQ(box(kHighPointerY), high31);
}

}  // namespace
}  // namespace morvane::test
