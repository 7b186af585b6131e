#pragma once

#include <windows.h>

#include <array>

#include "filters/border_filter.h"

namespace morvane {

// The Border filter window's process-wide state: one window for every Border
// filter, created on first show and kept.
struct BorderDialogState {
    bool registered = false;
    HWND owner = nullptr;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    // [r][c] shows kernel[r][c]; the centre [2][2] stays null.
    std::array<std::array<HWND, 5>, 5> weightEdits{};
    HWND drawButton = nullptr;
    HWND okButton = nullptr;
    BorderFilter* editedFilter = nullptr;
};

BorderDialogState& borderDialogState();

}  // namespace morvane
