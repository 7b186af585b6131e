#pragma once

#include <windows.h>

#include "common/name_table.h"
#include "filters/filter_chain.h"

namespace morvane {

// Shows the dialog on the chain, its combo boxes listing the two tables that
// createFilterChain filled. The first showing registers the dialog's class
// with this owner, which stays its owner.
void showFiltersDialog(HINSTANCE instance, HWND owner, FilterChain& chain, NameTable& filterKindTable,
                       NameTable& conditionTable);

}  // namespace morvane
