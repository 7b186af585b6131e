/*
 * Words the message for a file that could not be replaced: a phrase chosen by the AtomicFileError,
 * then the system's reason.
 */
#include "cli/file_bytes.h"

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
    // Reached only by a value outside the cases above; with no default there, a compiler can warn
    // about an enumerator left out.
    return "cannot write " + fileName;
}

}  // namespace

std::string reasonSuffix(const std::error_code& reason) { return reason ? ": " + reason.message() : ""; }

std::string replaceFailureMessage(const std::string& fileName, AtomicFileError error, const std::error_code& reason) {
    return failureText(fileName, error) + reasonSuffix(reason);
}

}  // namespace morvane
