// Times the program's Create action in-process, as a user sets it off: the
// real main window at its start-up settings, "Создать!" clicked, and the
// window repainted with the new preview. Prints the median of repeated
// clicks. Run it under Windows or Wine, from a Release tree.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/application_state.h"
#include "app/main_window.h"
#include "app/main_window_state.h"
#include "bench/sample_stats.h"
#include "glyphs/character_set.h"

namespace morvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

void flushMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// A folder of its own for "dbigfont.fon2", which the action writes into the
// working folder.
bool enterScratchFolder() {
    wchar_t temp[MAX_PATH] = {};
    if (::GetTempPathW(MAX_PATH, temp) == 0) {
        return false;
    }
    const std::wstring folder = std::wstring(temp) + L"morvane-bench-create";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return ::SetCurrentDirectoryW(folder.c_str()) != 0;
}

int run(int clicks) {
    if (!enterScratchFolder()) {
        std::fprintf(stderr, "morvane-bench-create: no scratch folder\n");
        return 1;
    }
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    registerMainWindowClass(instance);
    applicationState().characterSet = defaultCharacterSet();
    if (!createMainWindow(instance, SW_SHOWNORMAL)) {
        std::fprintf(stderr, "morvane-bench-create: no main window\n");
        return 1;
    }
    const MainWindowState& window = mainWindowState();
    flushMessages();
    std::vector<double> actions;
    std::vector<double> withPaint;
    for (int i = 0; i < clicks + 1; ++i) {
        const auto start = Clock::now();
        ::SendMessageW(window.createButton, BM_CLICK, 0, 0);
        const auto clicked = Clock::now();
        ::UpdateWindow(window.window);
        const auto painted = Clock::now();
        flushMessages();
        if (i == 0) {
            continue;  // the first click finds nothing warm
        }
        actions.push_back(std::chrono::duration<double, std::milli>(clicked - start).count());
        withPaint.push_back(std::chrono::duration<double, std::milli>(painted - start).count());
    }
    if (!applicationState().currentGlyphFont) {
        std::fprintf(stderr, "morvane-bench-create: the action built no font\n");
        return 1;
    }
    std::printf("%-44s %10s %10s %10s\n", "Create action, start-up settings", "median ms", "min ms", "max ms");
    const auto print = [](const char* name, const std::vector<double>& samples) {
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        std::printf("%-44s %10.3f %10.3f %10.3f\n", name, median(samples), *low, *high);
    };
    print("click (build, file, preview invalidated)", actions);
    print("click and repaint of the preview", withPaint);
    ::DestroyWindow(window.window);
    return 0;
}

}  // namespace
}  // namespace morvane::bench

int main(int argc, char** argv) {
    const int clicks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    return morvane::bench::run(clicks);
}
