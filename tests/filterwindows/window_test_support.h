#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace morvane {
struct FilterChain;
}

namespace morvane::test {

// A plain top-level window standing in for the program's main window.
HWND testMainWindow();
HINSTANCE testInstance();

// Dispatches what was posted, until the queue is empty; nothing is waited for
// (a SendMessage is done when it returns).
void flushEvents();
// Pumps the queue for a fixed time, where a test must let time pass.
void pumpEventsFor(DWORD milliseconds);

// What the dialog looked like the first time pressFilters showed it, taken by
// whichever test opened it first.
struct FirstOpening {
    bool chainExistedBefore = true;
    bool taken = false;
    std::wstring title;
    std::string kindText;
    std::string conditionText;
    std::string editText;
    int listCount = -1;
    bool ownerEnabled = true;
    bool visible = false;
};
const FirstOpening& firstOpening();

// Presses "Фильтры..." of the stand-in main window: the first press makes the
// chain the dialog edits, as the program does.
void pressFilters();
FilterChain* testFilterChain();

std::string textOf(HWND window);       // ANSI, whole text
std::wstring wideTextOf(HWND window);  // UTF-16
std::wstring classOf(HWND window);
// The window's rectangle in its parent's client coordinates.
RECT rectInParent(HWND window);
SIZE outerSize(HWND window);

void click(HWND button);
// Replaces the edit field's text by typing it: select all, then WM_CHAR per byte.
void typeText(HWND edit, const std::string& text);
void pickComboEntry(HWND combo, const char* name);
std::vector<std::string> comboEntries(HWND combo);
std::vector<std::string> listLines(HWND list);
int selectedLine(HWND list);
void clickListLine(HWND list, int index);
void doubleClickListLine(HWND list, int index);
// A left-button press at x of a window, then its release at x + dx.
void dragBy(HWND window, int pressX, int dx);

// A client pixel of a window after it has painted.
COLORREF windowPixel(HWND window, int x, int y);
inline COLORREF grey(int g) { return RGB(g, g, g); }

}  // namespace morvane::test
