#include "common/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace morvane {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, holding "target" with the bytes "old".
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / ("morvane-atomic-" + std::string(info->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        target_ = (folder_ / "target").string();
        std::ofstream(target_, std::ios::binary) << "old";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(target_, fs::perms::owner_all, ec);
        fs::remove_all(folder_, ec);
    }

    std::string contents(const std::string& name) const {
        std::ifstream file(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

    fs::path folder_;
    std::string target_;
};

TEST_F(AtomicFileTest, ReplaceFileWritesTheWholeFileAndLeavesNothingElse) {
    const std::vector<std::uint8_t> bytes = bytesOf(std::string("new\0\r\n\x1A tail", 11));
    ASSERT_TRUE(replaceFile(target_, bytes));
    EXPECT_EQ(contents(target_), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
    const std::string fresh = (folder_ / "fresh").string();
    ASSERT_TRUE(replaceFile(fresh, bytesOf("")));
    EXPECT_EQ(contents(fresh), "");
}

TEST_F(AtomicFileTest, PreparedFileReplacesTheTargetOnlyOnCommit) {
    AtomicFile file;
    ASSERT_TRUE(file.prepare(target_, bytesOf("new")));
    EXPECT_EQ(contents(target_), "old");
    EXPECT_EQ(folderNames().size(), 2u) << "the temporary sits beside the target";
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contents(target_), "new");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}

TEST_F(AtomicFileTest, UncommittedFileLeavesTheTargetAndNoTemporary) {
    {
        AtomicFile dropped;
        ASSERT_TRUE(dropped.prepare(target_, bytesOf("dropped")));
    }
    AtomicFile discarded;
    ASSERT_TRUE(discarded.prepare(target_, bytesOf("discarded")));
    discarded.discard();
    AtomicFileError error{};
    EXPECT_FALSE(discarded.commit(&error));
    EXPECT_EQ(error, AtomicFileError::cannotWrite);
    EXPECT_EQ(contents(target_), "old");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}

TEST_F(AtomicFileTest, ReadOnlyTargetIsLeftAlone) {
    fs::permissions(target_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    AtomicFileError error{};
    EXPECT_FALSE(replaceFile(target_, bytesOf("new"), &error));
    EXPECT_EQ(error, AtomicFileError::targetReadOnly);
    EXPECT_EQ(contents(target_), "old");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}

TEST_F(AtomicFileTest, MissingFolderCannotHoldTheTemporary) {
    AtomicFileError error{};
    EXPECT_FALSE(replaceFile((folder_ / "no-such-folder" / "x").string(), bytesOf("new"), &error));
    EXPECT_EQ(error, AtomicFileError::cannotCreate);
    EXPECT_FALSE(replaceFile((folder_ / "target" / "x").string(), bytesOf("new"), &error));
    EXPECT_EQ(error, AtomicFileError::cannotCreate);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}

TEST_F(AtomicFileTest, FailedRenameRemovesTheTemporary) {
    // A folder with something in it cannot be replaced by a file.
    const fs::path busy = folder_ / "busy";
    fs::create_directories(busy / "inside");
    AtomicFileError error{};
    EXPECT_FALSE(replaceFile(busy.string(), bytesOf("new"), &error));
    EXPECT_EQ(error, AtomicFileError::cannotReplace);
    EXPECT_TRUE(fs::is_directory(busy / "inside"));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"busy", "target"}));
}

#ifndef _WIN32
// A file size limit makes the write itself fail, even for root.
TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    AtomicFileError error{};
    const bool replaced = replaceFile(target_, std::vector<std::uint8_t>(4096, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(error, AtomicFileError::cannotWrite);
    EXPECT_EQ(contents(target_), "old");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}
#endif

}  // namespace
}  // namespace morvane
