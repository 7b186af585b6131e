#include "cli/file_bytes.h"

#include <cstdio>

namespace morvane {

std::optional<std::string> readFileBytes(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return bytes;
}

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
