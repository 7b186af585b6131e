/*
 * Runs the program from window class to exit code; the window comes before the start-up font,
 * because makeFont takes its device context from that window.
 */
#include <windows.h>

#include "app/main_window.h"
#include "app/startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    morvane::registerMainWindowClass(instance);
    if (!morvane::createMainWindow(instance, showCommand)) {
        return 0;
    }
    morvane::buildStartupFont();
    HACCEL accelerators = morvane::loadMainAccelerators(instance);
    morvane::invalidateForStartupGlyphs();
    const int exitCode = morvane::runMessageLoop(accelerators);
    morvane::releaseCurrentGlyphFont();
    return exitCode;
}
