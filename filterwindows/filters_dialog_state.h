#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "common/name_table.h"
#include "filters/filter_chain.h"
#include "filterwindows/filters_dialog.h"

namespace morvane {

// The Filters dialog's process-wide state: one dialog, created on first show
// and kept; its controls are told apart by these handles.
struct FiltersDialogState {
    bool registered = false;
    HWND owner = nullptr;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;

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
    HWND saveButton = nullptr;
    HWND loadButton = nullptr;
    HWND copyCommandButton = nullptr;

    FilterChain* editedChain = nullptr;

    // The application's tables, given with the chain.
    NameTable* filterKindTable = nullptr;
    NameTable* conditionTable = nullptr;

    FiltersDialogHost host;
    // The file the chain was last saved to or loaded from (empty: none yet),
    // and the chain as that file's text, to tell whether it changed since.
    std::wstring chainFile;
    std::string savedText;
};

FiltersDialogState& filtersDialogState();

}  // namespace morvane
