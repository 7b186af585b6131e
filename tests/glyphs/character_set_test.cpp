/*
 * Covers the path from an optional character file to the set of codes a font is built from.
 * loadCharacterSet returns the file's bytes untouched, or the built-in set if there is no file.
 * sortCharacters orders them by unsigned value and keeps repeats, and usableCharacterSet also
 * removes zero bytes and repeats. The tests that need a file write it into a directory of their
 * own.
 */
#include "glyphs/character_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory and removes it afterwards. SetUp does not create chars.txt,
// so a test that never calls write() sees a missing file.
class CharacterSetFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("morvane-chars-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(std::random_device{}()));  // the same test of another tree may run meanwhile
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path() const { return (dir_ / "chars.txt").string(); }
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before a test loads them. Binary mode keeps "\r\n" and single "\n" bytes as they are.
    void write(const std::string& bytes) const {
        std::ofstream(path(), std::ios::binary) << bytes;
    }

    fs::path dir_;
};

// The codes 0x20 to 0x7E fill places 0 to 94, 0xA8 and 0xB8 follow at 95 and 96, and 0xC0 to 0xFF
// take 97 to 160: 95 + 2 + 64 = 161.
TEST(DefaultCharacterSet, Holds161AscendingCodes) {
    const std::string& set = defaultCharacterSet();
    ASSERT_EQ(set.size(), 161u);
    EXPECT_EQ(static_cast<unsigned char>(set.front()), 0x20);
    EXPECT_EQ(static_cast<unsigned char>(set[94]), 0x7E);
    EXPECT_EQ(static_cast<unsigned char>(set[95]), 0xA8);
    EXPECT_EQ(static_cast<unsigned char>(set[96]), 0xB8);
    EXPECT_EQ(static_cast<unsigned char>(set[97]), 0xC0);
    EXPECT_EQ(static_cast<unsigned char>(set.back()), 0xFF);
    EXPECT_EQ(sortCharacters(set), set);
}

TEST_F(CharacterSetFile, MissingFileGivesTheBuiltInSet) {
    EXPECT_EQ(loadCharacterSet(path()), defaultCharacterSet());
}

// Line ends count as characters like any others. An empty file gives an empty set, not the
// built-in one, which stands in only for a missing file.
TEST_F(CharacterSetFile, ReadsEveryByteInFileOrder) {
    struct Case {
        std::string bytes;
        std::string sorted;
    };
    const Case cases[] = {
        {"CBA", "ABC"},
        {"\xFF\xC0", "\xC0\xFF"},
        {"A~\x80", "A~\x80"},
        {"AB\r\n", "\n\rAB"},
        {"", ""},
    };
    for (const Case& c : cases) {
        write(c.bytes);
        const std::string loaded = loadCharacterSet(path());
        EXPECT_EQ(loaded, c.bytes);
        EXPECT_EQ(sortCharacters(loaded), c.sorted);
    }
}

TEST_F(CharacterSetFile, LongFilesSortWholeAndGiveAUsableSet) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        // Runs from 255 down to 56 and starts over after 200 bytes, so 100 of the 300 are repeats.
        // With the zero byte added below, 301 are loaded and 200 are usable.
        bytes.push_back(static_cast<char>(255 - i % 200));  // repeats, no zero
    }
    bytes.push_back('\0');
    write(bytes);
    const std::string loaded = loadCharacterSet(path());
    ASSERT_EQ(loaded.size(), 301u);
    const std::string sorted = sortCharacters(loaded);
    ASSERT_EQ(sorted.size(), 301u);
    EXPECT_EQ(sorted.front(), '\0');
    // Compares as unsigned because char may be signed, and codes from 0x80 up would then sort
    // before the zero byte.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                               [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); }));
    const std::string usable = usableCharacterSet(loaded);
    ASSERT_EQ(usable.size(), 200u);
    EXPECT_EQ(static_cast<unsigned char>(usable.front()), 56);
    EXPECT_EQ(static_cast<unsigned char>(usable.back()), 255);
}

TEST(UsableCharacterSet, DropsZeroBytesAndRepeats) {
    // The length is passed explicitly; without it the string would end at its first zero byte and
    // hold only "b".
    EXPECT_EQ(usableCharacterSet(std::string("b\0a\0b", 5)), "ab");
    EXPECT_EQ(usableCharacterSet(std::string("\0\0", 2)), "");
    EXPECT_EQ(usableCharacterSet(""), "");
    EXPECT_EQ(usableCharacterSet(defaultCharacterSet()), defaultCharacterSet());
}

}  // namespace
}  // namespace morvane
