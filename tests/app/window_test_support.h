#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace morvane::testing {

// Dispatches what was posted, until the queue is empty; nothing is waited for
// (a SendMessage is done when it returns).
void flushEvents();
// Pumps the queue for a fixed time, where a test must let time pass.
void pumpEventsFor(DWORD milliseconds);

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

std::wstring windowText(HWND window);
// A visible top-level window of this thread with the class (and caption, if
// given): other test programs on the same display never match.
HWND findThreadWindow(const wchar_t* windowClass, const wchar_t* caption = nullptr);
std::wstring className(HWND window);

}  // namespace morvane::testing
