#include "common/bounded_read.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>

#include <thread>
#endif

namespace morvane {
namespace {

// Bytes that differ from one position to the next, so that a piece dropped,
// doubled or moved shows.
std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

// A name in the temporary folder that no other run of these tests uses at the same time.
std::string temporaryName(const std::string& stem) {
    return (std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(std::random_device{}()))).string();
}

struct ReadCase {
    const char* name;
    std::size_t size;
    std::uint64_t bound;
    ReadStatus status;
};

// Sizes around the bound and around the reader's own pieces of 1 MiB.
const ReadCase kReadCases[] = {
    {"empty", 0, 10, ReadStatus::ok},
    {"at the bound", 100, 100, ReadStatus::ok},
    {"one byte past the bound", 101, 100, ReadStatus::tooLarge},
    {"several pieces and a part", (std::size_t{3} << 20) + 5, (std::size_t{3} << 20) + 5, ReadStatus::ok},
    {"several pieces, one byte past", (std::size_t{3} << 20) + 5, (std::size_t{3} << 20) + 4, ReadStatus::tooLarge},
};

void expectRead(const BoundedRead& read, const ReadCase& c, const std::string& bytes) {
    EXPECT_EQ(read.status, c.status);
    if (c.status == ReadStatus::ok) {
        EXPECT_TRUE(read.bytes == bytes) << read.bytes.size() << " bytes read of " << bytes.size();
    } else {
        EXPECT_TRUE(read.bytes.empty());
    }
}

TEST(BoundedRead, AFileIsReadWholeUpToTheBound) {
    const std::string fileName = temporaryName("morvane-bounded-read-file");
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = patternBytes(c.size);
        std::FILE* file = std::fopen(fileName.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
        expectRead(readFileUpTo(fileName, c.bound), c, bytes);
    }
    std::filesystem::remove(fileName);
}

// What the system says of a name that cannot be opened: nothing there, or
// (on Linux) a file standing where a folder is named.
TEST(BoundedRead, ANameThatCannotBeOpenedGivesTheSystemsReason) {
    const std::string fileName = temporaryName("morvane-bounded-read-missing");
    const BoundedRead missing = readFileUpTo(fileName, 10);
    EXPECT_EQ(missing.status, ReadStatus::cannotOpen);
    EXPECT_EQ(missing.reason, std::errc::no_such_file_or_directory) << missing.reason.message();
#ifndef _WIN32
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const BoundedRead throughFile = readFileUpTo(fileName + "/inside", 10);
    EXPECT_EQ(throughFile.status, ReadStatus::cannotOpen);
    EXPECT_EQ(throughFile.reason, std::errc::not_a_directory) << throughFile.reason.message();
    std::filesystem::remove(fileName);
#endif
}

#ifndef _WIN32
// A pipe does not say its size: its bytes come in pieces, and the bound is
// found by reading.
TEST(BoundedRead, APipeIsReadWholeUpToTheBound) {
    const std::string fifoName = temporaryName("morvane-bounded-read-fifo");
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(fifoName);
        ASSERT_EQ(::mkfifo(fifoName.c_str(), 0600), 0);
        const std::string bytes = patternBytes(c.size);
        // Every case's bytes fit in bound + 1, which the reader always takes
        // whole, so the writer never writes to a pipe closed early.
        std::thread writer([&] {
            std::FILE* file = std::fopen(fifoName.c_str(), "wb");
            if (file != nullptr) {
                std::fwrite(bytes.data(), 1, bytes.size(), file);
                std::fclose(file);
            }
        });
        const BoundedRead read = readFileUpTo(fifoName, c.bound);
        writer.join();
        expectRead(read, c, bytes);
    }
    std::filesystem::remove(fifoName);
}
#endif

// A file read a line at a time: lines as they are (a NUL kept, '\r' too),
// the last without its newline, and a line past the bound stops the reading
// wherever it falls in the buffer; what is read is copied when asked.
TEST(LineReader, GivesEachLineUpToItsBound) {
    using Next = LineReader::Next;
    struct LineCase {
        const char* name;
        std::string bytes;
        std::size_t bound;
        std::vector<std::string> lines;
        Next last;
    };
    const LineCase cases[] = {
        {"empty", "", 8, {}, Next::end},
        {"lines", std::string("one\ntwo\r\n\nn\0l\n", 14), 8, {"one", "two\r", "", std::string("n\0l", 3)}, Next::end},
        {"no newline at the end", "one\ntwo", 8, {"one", "two"}, Next::end},
        {"a line at the bound", "12345678\nx", 8, {"12345678", "x"}, Next::end},
        {"a line past the bound", "one\n123456789\nthree\n", 8, {"one"}, Next::lineTooLong},
        {"a long line across buffers", "a\n" + std::string(200000, 'b') + "\nc\n", 199999, {"a"}, Next::lineTooLong},
        {"long lines across buffers", patternBytes(0) + std::string(70000, 'b') + "\n" + std::string(70000, 'c'), 70000,
         {std::string(70000, 'b'), std::string(70000, 'c')}, Next::end},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = temporaryName("morvane-lines");
        {
            std::FILE* file = std::fopen(name.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
            std::fclose(file);
        }
        std::FILE* file = std::fopen(name.c_str(), "rb");
        std::FILE* copy = std::tmpfile();
        ASSERT_NE(copy, nullptr);
        LineReader reader(file, c.bound, copy);
        std::vector<std::string> lines;
        std::string line;
        Next next;
        while ((next = reader.next(line)) == Next::line) {
            lines.push_back(line);
            EXPECT_EQ(reader.lineNumber(), lines.size());
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(next, c.last);
        if (next == Next::end) {
            EXPECT_EQ(reader.bytesRead(), c.bytes.size());
            std::rewind(copy);
            std::string copied(c.bytes.size() + 1, '\0');
            copied.resize(std::fread(copied.data(), 1, copied.size(), copy));
            EXPECT_EQ(copied, c.bytes);
        }
        std::fclose(copy);
        std::fclose(file);
        std::filesystem::remove(name);
    }
}

}  // namespace
}  // namespace morvane
