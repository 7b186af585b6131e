#include "app/application_state.h"

namespace morvane {

ApplicationState& applicationState() {
    static ApplicationState state;
    return state;
}

}  // namespace morvane
