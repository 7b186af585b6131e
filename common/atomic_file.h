#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace morvane {

enum class AtomicFileError {
    targetReadOnly,  // the existing file is read-only and is left alone
    cannotCreate,    // no temporary file could be made beside the target
    cannotWrite,     // writing, flushing or closing the temporary failed
    cannotReplace,   // the temporary could not be renamed over the target
};

// A file replaced whole or not at all. prepare() writes the bytes to a new
// temporary file beside the target and closes it; commit() renames it over the
// target. Until commit() succeeds the target is as it was, and a temporary
// that is not committed (a failed step, discard(), the destructor) is removed.
// Two outputs that must appear together are both prepared, then committed.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool prepare(const std::string& target, std::span<const std::uint8_t> bytes, AtomicFileError* error = nullptr);
    bool commit(AtomicFileError* error = nullptr);
    void discard();

private:
    std::string target_;
    std::string temporary_;
};

// prepare() and commit() in one step.
bool replaceFile(const std::string& target, std::span<const std::uint8_t> bytes, AtomicFileError* error = nullptr);

}  // namespace morvane
