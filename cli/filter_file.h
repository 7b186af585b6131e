#pragma once

#include <optional>
#include <string>

#include "filters/filter_file.h"

namespace morvane {

// The file's bytes through parseFilterText; an unreadable file is an error too.
std::optional<FilterChain> loadFilterFile(const std::string& fileName, const CodePageCharacters& codePage,
                                          std::string* error, bool anyCharacters = false);

}  // namespace morvane
