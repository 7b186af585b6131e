#pragma once

#include <windows.h>

#include <memory>

#include "common/name_table.h"
#include "filters/filter_chain.h"

namespace morvane {

// The Filters dialog's process-wide state: one dialog, created on first show
// and kept; its controls are told apart by these handles.
struct FiltersDialogState {
    bool registered = false;
    HWND owner = nullptr;
    HINSTANCE instance = nullptr;
    HWND dialog = nullptr;

    HWND kindCombo = nullptr;
    HWND addButton = nullptr;
    HWND deleteButton = nullptr;
    HWND filterList = nullptr;
    HWND upButton = nullptr;
    HWND downButton = nullptr;
    HWND okButton = nullptr;
    HWND conditionCombo = nullptr;
    HWND conditionEdit = nullptr;
    HWND changeConditionButton = nullptr;

    FilterChain* editedChain = nullptr;

    // Empty until the chain is created, which fills them.
    NameTable filterKindTable = makeFilterKindTable();
    NameTable conditionTable = makeConditionTable();
    // The application's one chain, created by the first "Фильтры..." press.
    std::unique_ptr<FilterChain> chain;
};

FiltersDialogState& filtersDialogState();

}  // namespace morvane
