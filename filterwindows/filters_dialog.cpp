// Interim: creates the chain; the dialog itself is not written yet.
#include "filterwindows/filters_dialog.h"

#include <memory>

namespace morvane {
namespace {

struct FiltersDialogState {
    NameTable filterKindTable = makeFilterKindTable();
    NameTable conditionTable = makeConditionTable();
    std::unique_ptr<FilterChain> chain;
};
FiltersDialogState state;

}  // namespace

void openFilters(HINSTANCE, HWND) {
    if (!state.chain) {
        state.chain = std::make_unique<FilterChain>(createFilterChain(state.filterKindTable, state.conditionTable));
    }
}

FilterChain* applicationFilterChain() { return state.chain.get(); }

}  // namespace morvane
