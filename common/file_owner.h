#pragma once

#include <string>

namespace morvane {

// Gives `to` the owner and group of `from` where the process may (root, or a
// group of its own); otherwise, and where files have no such owner, nothing.
void copyOwnerWherePermitted(const std::string& from, const std::string& to);

}  // namespace morvane
