/*
 * Checks the zip writer from outside: entries are packed in memory by zipArchiveBytes, saved to a
 * temporary file and read back by a reader independent of the writer, then compared in order by
 * name and bytes. Archive sizes show whether data was deflated or stored. Entries hold pointers to
 * byte vectors, so each test keeps those vectors in locals that outlive the packing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/zip/zip_archive.h"
#include "tests/zip/zip_reading.h"

namespace morvane {
namespace {

using testing::readZipEntries;
using testing::ZipEntries;

std::optional<ZipEntries> readBack(const std::vector<std::uint8_t>& archive) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("morvane-zip-" + std::to_string(std::random_device{}()) + ".pk3");
    // The stream is a temporary destroyed at the end of this statement, so the file is flushed and
    // closed before the reader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    auto entries = readZipEntries(path.string());
    std::filesystem::remove(path);
    return entries;
}

std::vector<std::uint8_t> noise(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // A fixed seed gives the same bytes on every run: the first step makes 3429651764, whose bits
    // 16 to 23 are 0x6C. The lowest bits are passed over because they repeat after short periods
    // in a generator that wraps at 2^32.
    std::uint32_t seed = 7;
    for (std::uint8_t& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    return bytes;
}

// Every kind of entry the writer makes (stored, deflated, empty, a name past
// ASCII), read back by an independent reader that checks each CRC-32.
TEST(ZipArchive, AnIndependentReaderFindsEveryEntryAndItsBytes) {
    const std::vector<std::uint8_t> empty;
    const std::vector<std::uint8_t> one{0x2A};
    const std::vector<std::uint8_t> runs(70000, 0x41);
    const std::vector<std::uint8_t> random = noise(5000);
    std::vector<std::uint8_t> text;
    for (const char c : std::string("[Font]\nSpaceWidth 12\n")) {
        text.push_back(static_cast<std::uint8_t>(c));
    }
    // The first archive has no entries, and must read back as an empty list, not as a failure.
    const std::vector<std::vector<ArchiveEntry>> archives = {
        {},
        {{"fonts/bigfont/font.inf", &text}},
        {{"empty", &empty}, {"fonts/bigfont/0041.png", &one}, {"a/runs.bin", &runs}, {"a/random.bin", &random},
         {"fonts/bigupper/font.inf", &text}, {"fonts/b\xC3\xA9/0410.png", &one}},
    };
    for (const std::vector<ArchiveEntry>& entries : archives) {
        std::string error;
        const auto archive = zipArchiveBytes(entries, &error);
        ASSERT_TRUE(archive) << error;
        const auto read = readBack(*archive);
        ASSERT_TRUE(read) << entries.size() << " entries";
        ASSERT_EQ(read->size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ((*read)[i].first, entries[i].name);
            EXPECT_EQ((*read)[i].second, *entries[i].bytes) << entries[i].name;
        }
    }
}

// Compressible entries shrink; the rest are stored, never grown.
TEST(ZipArchive, OnlyEntriesThatShrinkAreDeflated) {
    const std::vector<std::uint8_t> runs(70000, 0x41);
    const std::vector<std::uint8_t> random = noise(5000);
    const auto deflatedRuns = zipArchiveBytes({{"r", &runs}}, nullptr);
    // Noise does not shrink, so its 5000 bytes go in as they are and the archive comes to 5100.
    const auto storedRandom = zipArchiveBytes({{"r", &random}}, nullptr);
    ASSERT_TRUE(deflatedRuns && storedRandom);
    EXPECT_LT(deflatedRuns->size(), 1000u);
    // Two headers of 30 and 46 bytes with the one-byte name twice, and the end record of 22.
    EXPECT_EQ(storedRandom->size(), random.size() + 30 + 46 + 2 + 22);
}

TEST(ZipArchive, AnEntryWithNoNameIsRefused) {
    const std::vector<std::uint8_t> one{1};
    std::string error;
    EXPECT_FALSE(zipArchiveBytes({{"", &one}}, &error));
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace morvane
