/*
 * Keeps the main window's state in one static, made on first use.
 */
#include "app/main_window_state.h"

namespace morvane {

MainWindowState& mainWindowState() {
    static MainWindowState state;
    return state;
}

}  // namespace morvane
