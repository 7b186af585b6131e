#pragma once

#include <windows.h>

namespace morvane {

// The keys of a dialog box in the program's own windows (the main window and
// the tool windows): Tab and Shift+Tab move along the controls' tab stops,
// and Enter on a focused push button presses it. True when the message was
// handled, dispatched included; false leaves it to the caller.
bool handleWindowKeys(MSG& message);

}  // namespace morvane
