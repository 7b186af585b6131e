#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "fon2/fon2_reader.h"

namespace morvane {

// The engines' warnings on a font, one line each, for a font whose bytes
// stand for the characters of the code page (none: unknown, and the
// warnings that depend on it are left out). False, with the reason in error,
// when the code page is not known here.
bool printEngineWarnings(const Fon2File& font, std::optional<std::uint32_t> codePage, std::ostream& out,
                         std::string* error);

}  // namespace morvane
