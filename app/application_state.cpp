/*
 * Holds the program's one shared state, built on first use, and opens the Filters dialog on that
 * state's chain and name tables.
 */
#include "app/application_state.h"

#include "app/command_line_text.h"
#include "filterwindows/filters_dialog.h"

namespace morvane {

ApplicationState& applicationState() {
    static ApplicationState state;
    return state;
}

FilterChain* applicationFilterChain() {
    ApplicationState& app = applicationState();
    return app.filterChain ? &*app.filterChain : nullptr;
}

void openFilters(HINSTANCE instance, HWND mainWindow) {
    ApplicationState& app = applicationState();
    if (!app.filterChain) {
        // A chain that already exists is kept, so its filters survive closing and reopening the
        // dialog.
        app.filterChain = createFilterChain(app.filterKindTable, app.conditionTable);
    }
    showFiltersDialog(instance, mainWindow, *app.filterChain, app.filterKindTable, app.conditionTable,
                      programFiltersDialogHost());
}

}  // namespace morvane
