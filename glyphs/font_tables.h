#pragma once

#include "common/name_table.h"

namespace morvane {

// The main window's weight list and code-page list: names, values and the
// order in which the lists show them (the first row is the one selected).
// The command line takes the same names.
NameTable makeWeightTable();
NameTable makeCharsetTable();

}  // namespace morvane
