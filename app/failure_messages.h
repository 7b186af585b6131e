#pragma once

#include <string>

#include "builder/build_limits.h"
#include "fon2/fon2_writer.h"

namespace morvane {

// The texts the user reads when a font is not made or not written.
std::wstring buildRefusalMessage(const BuildSizeCheck& check);
std::wstring writeFailureMessage(Fon2Error error);

}  // namespace morvane
