#pragma once

// The one kit of the Win32 tests: the real windows are driven in-process with
// SendMessage, which is synchronous, so nothing is waited for afterwards.

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace morvane::test {

// Dispatches what was posted, until the queue is empty; nothing is waited for
// (a SendMessage is done when it returns).
void flushEvents();

// A fresh folder under the temporary folder that is also the working
// directory while the object lives.
class WorkingFolder {
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// The window's client area as 0x00RRGGBB pixels, read back from its DC.
class ClientPixels {
public:
    explicit ClientPixels(HWND window);
    std::uint32_t at(int x, int y) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

inline std::uint32_t greyPixel(std::uint8_t level) { return level * 0x010101u; }
inline constexpr std::uint32_t kRedPixel = 0xFF0000;
inline constexpr std::uint32_t kBlackPixel = 0;

std::wstring windowText(HWND window);  // UTF-16
std::string textOf(HWND window);       // ANSI, whole text
std::wstring className(HWND window);
// A visible top-level window of this thread with the class (and caption, if
// given): other test programs on the same display never match.
HWND findThreadWindow(const wchar_t* windowClass, const wchar_t* caption = nullptr);
// The window's rectangle in its parent's client coordinates.
RECT rectInParent(HWND window);
SIZE outerSize(HWND window);

// What a user's input sends, each followed by a drain of what it posted.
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
