#include "cli/file_bytes.h"

namespace morvane {

std::string replaceFailureMessage(const std::string& fileName, AtomicFileError error) {
    switch (error) {
        case AtomicFileError::targetReadOnly: return "cannot write " + fileName + ": the existing file is read-only";
        case AtomicFileError::cannotCreate: return "cannot create a file beside " + fileName;
        case AtomicFileError::cannotWrite: return "cannot write " + fileName;
        case AtomicFileError::cannotReplace: return "cannot replace " + fileName;
    }
    return "cannot write " + fileName;
}

}  // namespace morvane
