#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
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

// The lines of an open file, one at a time, each at most maxLineBytes: memory
// is bounded by the line, however long the file. A line ends at '\n', which
// is not part of it; the last line may lack it. Every byte read is also
// written to copyTo when one is given, so that a pipe can be read again.
class LineReader {
public:
    enum class Next {
        line,         // line holds the next line
        end,          // the file has ended
        lineTooLong,  // a line of more than maxLineBytes: reading stops
        failed,       // the system refused a read, or the copy: reason() says why
    };

    LineReader(std::FILE* file, std::size_t maxLineBytes, std::FILE* copyTo = nullptr);
    Next next(std::string& line);

    std::uint64_t lineNumber() const { return lineNumber_; }  // of the line last given, from 1
    std::uint64_t bytesRead() const { return bytesRead_; }
    std::error_code reason() const { return reason_; }

private:
    bool refill();

    std::FILE* file_;
    std::FILE* copyTo_;
    std::size_t maxLineBytes_;
    std::vector<char> buffer_;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
    std::uint64_t lineNumber_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::error_code reason_;
    bool ended_ = false;
};

// Why a read failed, for a message: "cannot read WHAT", "WHAT is a folder, not
// a file", "WHAT is larger than BOUND, BOUND_REASON".
std::string describeReadFailure(ReadStatus status, const std::string& what, std::uint64_t bound,
                                const std::string& boundReason);

// A byte count for messages: "1 MiB", "300 bytes", "536872206 bytes (about 512 MiB)".
std::string byteCountText(std::uint64_t bytes);

}  // namespace morvane
