#pragma once

#include <windows.h>

#include <cstdint>

#include "filters/threshold_filter.h"

namespace morvane {

// The Threshold filter window's process-wide state: one window for every
// Threshold filter, created on first show and kept.
struct ThresholdDialogState {
    bool registered = false;
    HWND owner = nullptr;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HWND lowPointer = nullptr;
    HWND highPointer = nullptr;
    HWND okButton = nullptr;
    ThresholdFilter* editedFilter = nullptr;
    std::int32_t pressX = 0;
    // The pointer the last press landed on, until its release or a lost
    // capture; a release on any other pointer is ignored.
    HWND pressedPointer = nullptr;
    // The pressed pointer's left edge at the press, in the window's client
    // coordinates: a drag moves the pointer, and the release counts from here.
    std::int32_t pressLeft = 0;
};

ThresholdDialogState& thresholdDialogState();

}  // namespace morvane
