#pragma once

#include <string>
#include <system_error>

#include "builder/build_limits.h"
#include "common/atomic_file.h"
#include "fon2/fon2_writer.h"
#include "outputs/output_transaction.h"

namespace morvane {

// The texts the user reads when a font is not made or not written.
std::wstring buildRefusalMessage(const BuildSizeCheck& check);
std::wstring writeFailureMessage(Fon2Error error);
std::wstring writeFailureMessage(AtomicFileError error, const std::error_code& reason = {});
// An output the outputs step did not write, in the words above.
std::wstring writeFailureMessage(const OutputFailure& failure);
// A height refused before the font is made; the command line says
// "--height N: the font is higher than 65535 pixels".
std::wstring requestedHeightMessage(std::int32_t height);

}  // namespace morvane
