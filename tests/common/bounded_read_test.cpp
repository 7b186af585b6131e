#include "common/bounded_read.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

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

}  // namespace
}  // namespace morvane
