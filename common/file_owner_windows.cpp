#include "common/file_owner.h"

namespace morvane {

// A replaced file takes the folder's inherited permissions, as any new file.
void copyOwnerWherePermitted(const std::string&, const std::string&) {}

}  // namespace morvane
