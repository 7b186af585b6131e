#pragma once

#include <string>
#include <system_error>

#include "common/atomic_file.h"

namespace morvane {

// What the command line says when replacing fileName failed, with the
// system's reason when it gave one.
std::string replaceFailureMessage(const std::string& fileName, AtomicFileError error,
                                  const std::error_code& reason = {});

// The system's reason as the end of a message: ": No space left on device",
// or nothing.
std::string reasonSuffix(const std::error_code& reason);

}  // namespace morvane
