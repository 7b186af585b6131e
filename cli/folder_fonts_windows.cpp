#include "cli/code_points.h"
#include "cli/palette_png.h"
#include "cli/zip_archive.h"

// The Windows build carries neither libpng nor libzip, so it refuses
// --folder-font and --pk3 before building anything.
namespace morvane {

std::optional<std::string> folderFontsUnavailable() {
    return std::string("folder fonts and pk3 archives are not part of the Windows build of morvane-cli; "
                       "write the FON2 file here and run the Linux morvane-cli's export command on it");
}

// With no character table for any code page, GdiFontSurface::codePage falls back to a bare name
// with an empty table.
std::optional<CodePageCharacters> charactersOfCodePage(std::uint32_t) { return std::nullopt; }

std::optional<std::vector<std::uint8_t>> encodePalettePng(int, int, const std::vector<std::uint8_t>&,
                                                          const std::vector<std::uint8_t>&, std::string* error) {
    if (error != nullptr) {
        *error = *folderFontsUnavailable();
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> zipArchiveBytes(const std::vector<ArchiveEntry>&, std::string* error) {
    if (error != nullptr) {
        *error = *folderFontsUnavailable();
    }
    return std::nullopt;
}

}  // namespace morvane
