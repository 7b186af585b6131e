#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace morvane {

enum class ReadStatus {
    ok,
    cannotOpen,  // missing, or not ours to read
    isFolder,
    tooLarge,    // more bytes than the caller's bound
    cannotRead,  // opened, then an error part way
};

struct BoundedRead {
    ReadStatus status = ReadStatus::cannotOpen;
    std::string bytes;  // the whole file when status is ok, else empty
    std::error_code reason;  // what the system said when it could not open or read the file
};

// The whole file in binary mode, but never more than maxBytes of it: a
// device or a pipe that never ends (/dev/zero) stops at the bound as a file
// too large does, and a regular file's size is checked before reading.
BoundedRead readFileUpTo(const std::string& fileName, std::uint64_t maxBytes);

// Why a read failed, for a message: "cannot read WHAT", "WHAT is a folder, not
// a file", "WHAT is larger than BOUND, BOUND_REASON".
std::string describeReadFailure(ReadStatus status, const std::string& what, std::uint64_t bound,
                                const std::string& boundReason);

// A byte count for messages: "1 MiB", "300 bytes", "536872206 bytes (about 512 MiB)".
std::string byteCountText(std::uint64_t bytes);

}  // namespace morvane
