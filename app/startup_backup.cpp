#include "app/startup_backup.h"

#include <algorithm>
#include <filesystem>
#include <span>

#include "common/atomic_file.h"
#include "common/bounded_read.h"

namespace morvane {

BackupOutcome keepEarlierFont(const std::string& fontFile, const std::string& backupFile,
                              const std::vector<std::uint8_t>& startupBytes) {
    // Anything larger than the start-up font by more than nothing is not it,
    // but still has to be copied whole: read it up to the largest file kept.
    constexpr std::uint64_t kLargestKept = std::uint64_t{1} << 30;
    const BoundedRead earlier = readFileUpTo(fontFile, kLargestKept);
    std::error_code ignored;
    if (earlier.status == ReadStatus::isFolder ||
        (earlier.status == ReadStatus::cannotOpen && !std::filesystem::exists(fontFile, ignored))) {
        return BackupOutcome::nothingToKeep;  // a folder is refused by the write itself
    }
    if (earlier.status != ReadStatus::ok) {
        return BackupOutcome::failed;
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(earlier.bytes.data()),
                                              earlier.bytes.size());
    if (std::equal(bytes.begin(), bytes.end(), startupBytes.begin(), startupBytes.end())) {
        return BackupOutcome::nothingToKeep;
    }
    return replaceFile(backupFile, bytes)
               ? BackupOutcome::kept
               : BackupOutcome::failed;
}

}  // namespace morvane
