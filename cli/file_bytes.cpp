#include "cli/file_bytes.h"

#include <filesystem>

namespace morvane {
namespace {

std::string failureText(const std::string& fileName, AtomicFileError error) {
    switch (error) {
        case AtomicFileError::targetReadOnly: return "cannot write " + fileName + ": the existing file is read-only";
        case AtomicFileError::targetIsFolder: return "cannot write " + fileName + ": it is a folder";
        case AtomicFileError::cannotCreate: return "cannot create a file beside " + fileName;
        case AtomicFileError::cannotWrite: return "cannot write " + fileName;
        case AtomicFileError::cannotReplace: return "cannot replace " + fileName;
    }
    return "cannot write " + fileName;
}

}  // namespace

std::string brokenLinksNote(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        return {};
    }
    const std::uintmax_t links = std::filesystem::hard_link_count(fileName, ec);
    if (ec || links < 2) {
        return {};
    }
    const std::uintmax_t others = links - 1;
    return fileName + " had " + std::to_string(links) + " hard links; it is now a file of its own, and the " +
           (others == 1 ? std::string("other name keeps") : std::to_string(others) + " other names keep") +
           " the old contents";
}

std::string reasonSuffix(const std::error_code& reason) { return reason ? ": " + reason.message() : ""; }

std::string replaceFailureMessage(const std::string& fileName, AtomicFileError error, const std::error_code& reason) {
    return failureText(fileName, error) + reasonSuffix(reason);
}

}  // namespace morvane
