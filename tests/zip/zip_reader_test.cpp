/*
 * Tests reading in its two steps: zipDirectory lists the entries of an archive held in memory,
 * then zipEntryBytes unpacks one of them under a size limit. The archives come from the project's
 * own writer, so the first test is a round trip. The second spoils either the archive's bytes,
 * which the directory step must refuse, or a copy of a directory entry while the archive stays
 * intact, which the unpacking step must refuse.
 */
#include <gtest/gtest.h>

#include "platform/zip/zip_archive.h"
#include "platform/zip/zip_reader.h"

namespace morvane {
namespace {

// Entries point into the caller's files, which works because the loop binds by reference; with a
// copy per turn the pointers would dangle before the archive is built. If the writer refuses,
// value() throws and the test fails.
std::vector<std::uint8_t> archiveOf(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files) {
    std::vector<ArchiveEntry> entries;
    for (const auto& [name, bytes] : files) {
        entries.push_back({name, &bytes});
    }
    std::string error;
    return zipArchiveBytes(entries, &error).value();
}

// Overwrites four bytes, lowest first, as zip stores its numbers; at + 3 must lie inside the
// vector.
void putLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The writer's archives read back entry by entry: stored, deflated, empty.
TEST(ZipReader, ReadsWhatTheWriterWrites) {
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
        {"fonts/bigfont/font.inf", {'F', 'o', 'n', 't', 'H', 'e', 'i', 'g', 'h', 't', ' ', '9'}},
        {"fonts/bigfont/0041.png", std::vector<std::uint8_t>(5000, 7)},  // deflated
        {"fonts/bigfont/empty", {}},
        {"fonts/bigfont/0042.png", {1, 2, 3}},  // stored
    };
    const std::vector<std::uint8_t> archive = archiveOf(files);
    std::string error;
    const auto entries = zipDirectory(archive, &error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ((*entries)[i].name, files[i].first);
        const auto bytes = zipEntryBytes(archive, (*entries)[i], 1 << 20, &error);
        ASSERT_TRUE(bytes) << files[i].first << ": " << error;
        EXPECT_EQ(*bytes, files[i].second) << files[i].first;
    }
    // Method 8 is deflate and 0 is stored: 5000 equal bytes shrink, three different ones do not.
    EXPECT_EQ((*entries)[1].method, 8);
    EXPECT_EQ((*entries)[3].method, 0);
}

// Damaged archives are refused with a reason, and sizes are checked before
// anything is allocated.
TEST(ZipReader, RefusesDamagedArchivesWithAReason) {
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
        {"a.png", std::vector<std::uint8_t>(3000, 9)}, {"b.png", {4, 5, 6, 7}}};
    const std::vector<std::uint8_t> good = archiveOf(files);
    std::string error;
    const ZipEntry first = zipDirectory(good, &error).value().front();
    const ZipEntry second = zipDirectory(good, &error).value().back();

    // Cutting 30 bytes takes away the whole 22-byte end record and the last 8 bytes of the
    // directory before it.
    const struct {
        const char* name;
        std::vector<std::uint8_t> archive;
        std::string expected;
    } directories[] = {
        {"not a zip", {'P', 'K', 3, 4, 0, 0}, "not a zip archive"},
        {"cut in its directory", std::vector<std::uint8_t>(good.begin(), good.end() - 30), "not a zip archive"},
        {"directory offset past the end",
         [&] {
             auto bytes = good;
             // The directory's offset sits 16 bytes into the 22-byte end record, hence 6 from the
             // end, followed by the two-byte comment length.
             putLe32(bytes, bytes.size() - 6, 0x7FFFFFFF);
             return bytes;
         }(),
         "its directory lies outside the file"},
    };
    for (const auto& c : directories) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(zipDirectory(c.archive, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }

    // Each copy changes one field, so one check has to catch it. The size here goes over the limit
    // of 1 << 20, which is 1048576.
    ZipEntry huge = first;
    huge.size = 0xFFFFFFFFu;
    ZipEntry pastTheEnd = second;
    pastTheEnd.compressedSize = 0x7FFFFFFF;
    ZipEntry badCrc = second;
    // One flipped bit in the expected checksum is enough, as the stored data itself is unchanged.
    badCrc.crc ^= 1;
    ZipEntry wrongSize = first;
    // The deflated data still yields 3000 bytes while the entry now promises 2999.
    wrongSize.size -= 1;
    ZipEntry encrypted = first;
    encrypted.method = 99;
    const struct {
        const char* name;
        ZipEntry entry;
        std::string expected;
    } entries[] = {
        {"larger than allowed", huge, "says it holds 4294967295 bytes, more than the 1048576 read here"},
        {"data past the end", pastTheEnd, "runs past the end of the archive"},
        {"CRC-32", badCrc, "CRC-32 does not match"},
        {"inflates to another size", wrongSize, "not of the size the directory gives"},
        {"packed another way", encrypted, "only stored and deflated"},
    };
    for (const auto& c : entries) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(zipEntryBytes(good, c.entry, 1 << 20, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace morvane
