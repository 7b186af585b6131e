#pragma once

#include <windows.h>

namespace morvane {

// Reads the character set, builds currentGlyphFont from the start-up font
// without filters and writes "dbigfont.fon2", before any input.
void buildStartupFont();
HACCEL loadMainAccelerators(HINSTANCE instance);
// The first paint of the loop shows the start-up glyphs.
void invalidateForStartupGlyphs();
// One message: accelerators first, then the keys of a dialog box, then the
// usual translation and dispatch.
void dispatchWithAccelerators(MSG& message, HACCEL accelerators);
// Runs until the quit message; returns its exit code.
int runMessageLoop(HACCEL accelerators);
void releaseCurrentGlyphFont();

}  // namespace morvane
