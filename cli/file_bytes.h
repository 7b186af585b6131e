#pragma once

#include <optional>
#include <string>

#include "common/atomic_file.h"

namespace morvane {

// The whole file, read in binary mode; nothing when it cannot be opened or read.
std::optional<std::string> readFileBytes(const std::string& fileName);

// What the command line says when replacing fileName failed.
std::string replaceFailureMessage(const std::string& fileName, AtomicFileError error);

}  // namespace morvane
