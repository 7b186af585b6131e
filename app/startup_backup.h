#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

inline constexpr const char* kFontBackupName = "dbigfont.fon2.bak";

enum class BackupOutcome {
    nothingToKeep,  // no file there, or one with exactly the start-up font's bytes
    kept,           // the earlier file is now the backup too
    failed,         // the earlier file is there and could not be kept
};

// The start-up font replaces "dbigfont.fon2" the moment the program starts;
// a file there that is not the start-up font itself (a font made earlier, by
// the program or by hand) is first copied whole to "dbigfont.fon2.bak",
// replacing an older backup.
BackupOutcome keepEarlierFont(const std::string& fontFile, const std::string& backupFile,
                              const std::vector<std::uint8_t>& startupBytes);

}  // namespace morvane
