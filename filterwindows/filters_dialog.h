#pragma once

#include <windows.h>

#include "common/name_table.h"
#include "filters/filter_chain.h"

namespace morvane {

// The Filters button's action: the first press creates the application's
// chain (filling both name tables) and registers the dialog's class with the
// main window as owner; every press shows the dialog.
void openFilters(HINSTANCE instance, HWND mainWindow);

// The application's chain: null until "Фильтры..." was first pressed.
FilterChain* applicationFilterChain();

}  // namespace morvane
