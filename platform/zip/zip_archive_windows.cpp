#include "platform/zip/zip_archive.h"

// The Windows build carries no zip library: it refuses --pk3 before building.
namespace morvane {

std::optional<std::string> zipArchivesUnavailable() {
    return std::string("pk3 archives are not part of the Windows build of morvane-cli, which carries no zip "
                       "library: write the folder font with --folder-font here, or the pk3 with the Linux "
                       "morvane-cli");
}

std::optional<std::vector<std::uint8_t>> zipArchiveBytes(const std::vector<ArchiveEntry>&, std::string* error) {
    if (error != nullptr) {
        *error = *zipArchivesUnavailable();
    }
    return std::nullopt;
}

}  // namespace morvane
