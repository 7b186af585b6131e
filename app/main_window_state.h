#pragma once

#include <windows.h>

#include "common/name_table.h"

namespace morvane {

// The main window of the process, its controls (told apart by handle: none
// has an identifier; the engine view's are in engine_view.h) and the two tables behind its lists.
struct MainWindowState {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HWND typefaceList = nullptr;
    HWND heightField = nullptr;
    HWND weightList = nullptr;
    HWND kerningField = nullptr;
    HWND italicBox = nullptr;
    HWND codePageList = nullptr;
    HWND filtersButton = nullptr;
    HWND createButton = nullptr;
    HWND charactersButton = nullptr;
    HWND previewArea = nullptr;
    HWND statusLine = nullptr;
    NameTable weightTable;
    NameTable charsetTable;
};

MainWindowState& mainWindowState();

}  // namespace morvane
