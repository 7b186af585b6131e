#pragma once

#include <string>

#include "common/atomic_file.h"

namespace morvane {

// What the command line says when replacing fileName failed.
std::string replaceFailureMessage(const std::string& fileName, AtomicFileError error);

}  // namespace morvane
