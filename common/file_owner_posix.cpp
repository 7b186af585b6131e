#include <sys/stat.h>
#include <unistd.h>

#include "common/file_owner.h"

namespace morvane {

void copyOwnerWherePermitted(const std::string& from, const std::string& to) {
    struct stat owner {};
    if (::stat(from.c_str(), &owner) != 0) {
        return;
    }
    // An ordinary user may not give a file away: keep at least the group.
    if (::chown(to.c_str(), owner.st_uid, owner.st_gid) != 0) {
        [[maybe_unused]] const int ignored = ::chown(to.c_str(), static_cast<uid_t>(-1), owner.st_gid);
    }
}

}  // namespace morvane
