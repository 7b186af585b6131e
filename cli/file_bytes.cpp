#include "cli/file_bytes.h"

#include <filesystem>

namespace morvane {
namespace {

bool isMissing(const std::error_code& reason) { return reason == std::errc::no_such_file_or_directory; }

std::string folderOf(const std::string& fileName) {
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

std::string failureText(const std::string& fileName, AtomicFileError error, const std::error_code& reason) {
    const std::string cannotWrite = "cannot write " + fileName + ": ";
    switch (error) {
        case AtomicFileError::targetReadOnly: return cannotWrite + "the existing file is read-only";
        case AtomicFileError::targetIsFolder: return cannotWrite + "it is a folder";
        case AtomicFileError::cannotCreate:
            if (isMissing(reason)) {
                return cannotWrite + "its folder " + folderOf(fileName) + " does not exist";
            }
            return cannotWrite + "no file can be made beside it" + reasonSuffix(reason);
        case AtomicFileError::cannotWrite:
            return cannotWrite + (reason ? reason.message() : std::string("the system refused the bytes"));
        case AtomicFileError::cannotReplace:
            return "cannot replace " + fileName + reasonSuffix(reason);
    }
    return cannotWrite + reason.message();
}

}  // namespace

std::string reasonSuffix(const std::error_code& reason) { return reason ? ": " + reason.message() : ""; }

std::string readFailureMessage(const BoundedRead& read, const std::string& what, std::uint64_t bound,
                               const std::string& boundReason) {
    const std::string cannotRead = "cannot read " + what + ": ";
    switch (read.status) {
        case ReadStatus::isFolder: return cannotRead + "it is a folder";
        case ReadStatus::tooLarge:
            return cannotRead + "it is larger than " + byteCountText(bound) + ", " + boundReason;
        case ReadStatus::ok:
        case ReadStatus::cannotOpen:
        case ReadStatus::cannotRead: break;
    }
    if (isMissing(read.reason)) {
        return cannotRead + "it does not exist";
    }
    return cannotRead + (read.reason ? read.reason.message() : std::string("the system gave no reason"));
}

std::string replaceFailureMessage(const std::string& fileName, AtomicFileError error, const std::error_code& reason) {
    return failureText(fileName, error, reason);
}

std::string fon2WriteFailureMessage(const std::string& fileName, Fon2Error error) {
    return "cannot write " + fileName + ": " + describeFon2Error(error);
}

}  // namespace morvane
