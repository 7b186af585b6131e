/*
 * Reads a filter file, up to kMaxFilterFileBytes, and hands its bytes to parseFilterText; a failed
 * read ends in nullopt before any parsing.
 */
#include "cli/filter_file.h"

#include "cli/file_bytes.h"
#include "common/bounded_read.h"

namespace morvane {

std::optional<FilterChain> loadFilterFile(const std::string& fileName, const CodePageCharacters& codePage,
                                          std::string* error, bool anyCharacters) {
    const BoundedRead read = readFileUpTo(fileName, kMaxFilterFileBytes);
    if (read.status != ReadStatus::ok) {
        // A null error is allowed here: the caller then learns only that there is no chain.
        if (error != nullptr) {
            *error = readFailureMessage(read, "the filter file " + fileName, kMaxFilterFileBytes,
                                        "the most a filter file may hold");
        }
        return std::nullopt;
    }
    return parseFilterText(read.bytes, fileName, codePage, error, anyCharacters);
}

}  // namespace morvane
