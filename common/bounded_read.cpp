/*
 * Reads input under a memory bound, in two ways. readFileUpTo() sorts out missing names, folders
 * and oversized regular files before opening, then gathers the content in pieces and joins them.
 * LineReader refills one 64 KiB buffer and cuts lines from it; an error is kept in reason_, and
 * from then on next() gives only failures. The last two functions turn results and bounds into
 * message text.
 */
#include "common/bounded_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace morvane {

namespace {

// Must be no smaller than the 64 KiB buffer in readPieces(), as a fresh piece has to hold a whole
// read without growing.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Reads at most room bytes into pieces whose room is taken as it fills, never
// doubled ahead: a source that never ends (/dev/zero) holds no more memory
// than the bound when it is refused. firstPiece is the room of the first.
bool readPieces(std::FILE* file, std::uint64_t room, std::size_t firstPiece, std::vector<std::string>& pieces) {
    char buffer[65536];
    pieces.emplace_back().reserve(firstPiece);
    std::size_t got = 0;
    while (room > 0 && (got = std::fread(buffer, 1, static_cast<std::size_t>(std::min<std::uint64_t>(room, sizeof buffer)),
                                         file)) > 0) {
        // Starting a new piece instead of appending past the capacity keeps the string from
        // reallocating, which would need the old and the new room at once.
        if (pieces.back().size() + got > pieces.back().capacity()) {
            pieces.emplace_back().reserve(kPieceBytes);
        }
        pieces.back().append(buffer, got);
        room -= got;
    }
    return std::ferror(file) == 0;
}

// The pieces, of total bytes in all, as one string; each is freed once copied.
std::string joined(std::vector<std::string>& pieces, std::size_t total) {
    if (pieces.size() == 1) {
        return std::move(pieces.front());
    }
    std::string bytes;
    bytes.reserve(total);
    for (std::string& piece : pieces) {
        bytes += piece;
        // clear() may keep the allocation; swapping with an empty string gives it up.
        std::string().swap(piece);
    }
    return bytes;
}

}  // namespace

BoundedRead readFileUpTo(const std::string& fileName, std::uint64_t maxBytes) {
    BoundedRead read;
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    // What fopen would say of a name of nothing (chars.txt is looked for at every build).
    if (ec == std::errc::no_such_file_or_directory) {
        read.reason = std::make_error_code(std::errc::no_such_file_or_directory);
        return read;
    }
    // fopen opens a folder on Linux and only its first read fails.
    if (!ec && std::filesystem::is_directory(status)) {
        read.status = ReadStatus::isFolder;
        return read;
    }
    std::size_t firstPiece = kPieceBytes;
    if (!ec && std::filesystem::is_regular_file(status)) {
        const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
        if (!ec && size > maxBytes) {
            read.status = ReadStatus::tooLarge;
            return read;
        }
        // Some files, such as many in /proc, report size 0 yet have content; the first piece is
        // then tiny and the rest goes into further pieces.
        if (!ec) {
            // The end is read as one more byte, which needs no room of its own.
            firstPiece = static_cast<std::size_t>(size);
        }
    }
    errno = 0;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        read.reason = std::error_code(errno, std::generic_category());
        return read;
    }
    // One byte past the bound tells "too large".
    const std::uint64_t room = maxBytes == UINT64_MAX ? maxBytes : maxBytes + 1;
    std::vector<std::string> pieces;
    errno = 0;
    const bool readAll = readPieces(file, room, firstPiece, pieces);
    // Saved before fclose(), which may change errno.
    const int readErrno = errno;
    std::fclose(file);
    std::uint64_t total = 0;
    for (const std::string& piece : pieces) {
        total += piece.size();
    }
    // With maxBytes 10 up to 11 bytes are read: a total of 10 passes, 11 is too large. A read
    // error outranks the size.
    if (!readAll || total > maxBytes) {
        read.status = readAll ? ReadStatus::tooLarge : ReadStatus::cannotRead;
        read.reason = readAll ? std::error_code() : std::error_code(readErrno, std::generic_category());
        return read;
    }
    read.bytes = joined(pieces, static_cast<std::size_t>(total));
    read.status = ReadStatus::ok;
    return read;
}

LineReader::LineReader(std::FILE* file, std::size_t maxLineBytes, std::FILE* copyTo)
    : file_(file), copyTo_(copyTo), maxLineBytes_(maxLineBytes), buffer_(std::size_t{1} << 16) {}

bool LineReader::refill() {
    errno = 0;
    filled_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    at_ = 0;
    if (filled_ == 0) {
        if (std::ferror(file_) != 0) {
            // EIO stands in when errno is 0, as next() recognises a failure only by reason_ being
            // set.
            reason_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
        }
        ended_ = true;
        return false;
    }
    bytesRead_ += filled_;
    if (copyTo_ != nullptr && std::fwrite(buffer_.data(), 1, filled_, copyTo_) != filled_) {
        reason_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
        return false;
    }
    return true;
}

LineReader::Next LineReader::next(std::string& line) {
    line.clear();
    bool any = false;
    while (!reason_) {
        // For "ab\ncd" the calls give "ab", then "cd" by way of any, then end; for "ab\n" the
        // second call already gives end, since nothing follows the newline.
        if (at_ == filled_ && (ended_ || !refill())) {
            break;
        }
        any = true;
        const char* from = buffer_.data() + at_;
        const void* newline = std::memchr(from, '\n', filled_ - at_);
        const std::size_t taken = newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - from)
                                                     : filled_ - at_;
        // Checked before appending, so line never grows past the bound. The newline is not
        // counted: with a bound of 4, "abcd\n" passes and "abcde\n" does not.
        if (line.size() + taken > maxLineBytes_) {
            ++lineNumber_;
            return Next::lineTooLong;
        }
        line.append(from, taken);
        at_ += taken;
        if (newline != nullptr) {
            ++at_;
            ++lineNumber_;
            return Next::line;
        }
    }
    // An error wins over a partly read line, which must not be given as if it were whole.
    if (reason_) {
        return Next::failed;
    }
    if (any) {
        ++lineNumber_;
        return Next::line;
    }
    return Next::end;
}

std::string describeReadFailure(ReadStatus status, const std::string& what, std::uint64_t bound,
                                const std::string& boundReason) {
    switch (status) {
        case ReadStatus::isFolder: return what + " is a folder, not a file";
        case ReadStatus::tooLarge: return what + " is larger than " + byteCountText(bound) + ", " + boundReason;
        case ReadStatus::ok:
        case ReadStatus::cannotOpen:
        case ReadStatus::cannotRead: break;
    }
    return "cannot read " + what;
}

std::string byteCountText(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    constexpr std::uint64_t kKiB = std::uint64_t{1} << 10;
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    // Whole KiB only: 2048 gives "2 KiB", while 1536 falls through to "1536 bytes".
    if (bytes >= kKiB && bytes < kMiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    if (bytes >= kMiB) {
        // Adding half a MiB rounds to the nearest one: 1572864 bytes, one and a half, become
        // "about 2 MiB".
        return std::to_string(bytes) + " bytes (about " + std::to_string((bytes + kMiB / 2) / kMiB) + " MiB)";
    }
    return std::to_string(bytes) + " bytes";
}

}  // namespace morvane
