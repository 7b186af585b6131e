/*
 * Checks that replacing a file is all or nothing: the target ends up with the new bytes or keeps
 * the old ones, and no temporary stays beside it. The fixture makes a fresh folder with one file,
 * and the tests compare contents and folder listings after success, refusal and failure. Some use
 * replaceFile in one call, others an AtomicFile, where prepare comes first and commit makes the
 * change visible. Pipes, devices and open streams are covered apart, since they are written into
 * and not replaced. Tests of ownership, device nodes and mounts skip themselves where the system
 * refuses these.
 */
#include "common/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#include <thread>
#else
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace morvane {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, holding "target" with the bytes "old".
class AtomicFileTest : public ::testing::Test {
protected:
    // The folder is named after the running test, so tests do not see each other's files and the
    // listings can be compared exactly.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps overlapping runs of the suite apart.
#ifdef _WIN32
        const std::string process = std::to_string(::GetCurrentProcessId());
#else
        const std::string process = std::to_string(::getpid());
#endif
        folder_ = fs::temp_directory_path() / ("morvane-atomic-" + std::string(info->name()) + "-" + process);
        // A run that was killed may have left a folder of this name, as process ids come round
        // again.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        target_ = (folder_ / "target").string();
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before the test body starts.
        std::ofstream(target_, std::ios::binary) << "old";
    }
    void TearDown() override {
        std::error_code ec;
        // One test takes the write permission away, and Windows does not delete a read-only file.
        // The error codes are ignored so that cleaning up cannot throw, even when the target is
        // already gone.
        fs::permissions(target_, fs::perms::owner_all, ec);
        fs::remove_all(folder_, ec);
    }

    // Binary mode keeps line ends as they are. A file that cannot be opened also gives an empty
    // string, so an empty result alone does not prove that the file exists.
    std::string contents(const std::string& name) const {
        std::ifstream file(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // Sorted, because a folder is listed in no fixed order and the tests compare whole lists.
    // Subfolders appear by name and are not entered.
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
    // The length is given because the text holds a zero byte, where a plain literal would end. The
    // line ends and 0x1A would show a file opened in text mode on Windows.
    const std::vector<std::uint8_t> bytes = bytesOf(std::string("new\0\r\n\x1A tail", 11));
    ASSERT_TRUE(replaceFile(target_, bytes));
    EXPECT_EQ(contents(target_), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
    // Two edge cases in one: the target does not exist yet, and there are no bytes to write.
    const std::string fresh = (folder_ / "fresh").string();
    ASSERT_TRUE(replaceFile(fresh, bytesOf("")));
    EXPECT_EQ(contents(fresh), "");
}

// The two steps are looked at separately: after prepare the folder holds two files and the target
// is untouched, and after commit one file is left with the new bytes.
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
        // Goes out of scope without a commit, so its destructor has to remove the temporary.
        AtomicFile dropped;
        ASSERT_TRUE(dropped.prepare(target_, bytesOf("dropped")));
    }
    AtomicFile discarded;
    ASSERT_TRUE(discarded.prepare(target_, bytesOf("discarded")));
    // After discard there is nothing to put in place: a later commit must fail with an error and
    // not touch the target.
    discarded.discard();
    AtomicFileError error{};
    EXPECT_FALSE(discarded.commit(&error));
    EXPECT_EQ(error, AtomicFileError::cannotWrite);
    EXPECT_EQ(contents(target_), "old");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}

TEST_F(AtomicFileTest, ReadOnlyTargetIsLeftAlone) {
    // On POSIX systems a rename needs write permission on the folder and not on the file it
    // replaces. The refusal therefore has to come from looking at the target's own permissions, or
    // the file would be replaced in spite of them.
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
    // Here the parent exists but is a file, which must give the same error as a missing folder.
    EXPECT_FALSE(replaceFile((folder_ / "target" / "x").string(), bytesOf("new"), &error));
    EXPECT_EQ(error, AtomicFileError::cannotCreate);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}

TEST_F(AtomicFileTest, AFolderAtTheTargetIsRefusedBeforeAnythingIsWritten) {
    const fs::path busy = folder_ / "busy";
    // The folder has something in it, so the test can also show that its contents survive the
    // refusal.
    fs::create_directories(busy / "inside");
    AtomicFileError error{};
    EXPECT_FALSE(replaceFile(busy.string(), bytesOf("new"), &error));
    EXPECT_EQ(error, AtomicFileError::targetIsFolder);
    EXPECT_TRUE(fs::is_directory(busy / "inside"));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"busy", "target"}));
}

TEST_F(AtomicFileTest, FailedRenameRemovesTheTemporary) {
    // A folder that takes the target's place after prepare(): a folder with
    // something in it cannot be replaced by a file.
    AtomicFile file;
    // The target must still be a file at this point, as a folder would be refused before the
    // rename that this test wants to fail.
    ASSERT_TRUE(file.prepare(target_, bytesOf("new")));
    fs::remove(target_);
    fs::create_directories(fs::path(target_) / "inside");
    AtomicFileError error{};
    EXPECT_FALSE(file.commit(&error));
    EXPECT_EQ(error, AtomicFileError::cannotReplace);
    EXPECT_TRUE(file.reason()) << "the system's reason is kept";
    EXPECT_TRUE(fs::is_directory(fs::path(target_) / "inside"));
    // The one name left is now the folder that took the target's place; a second name would be the
    // temporary.
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}

// Links of every kind the user makes: the link stays a link and the file it
// ends at gets the bytes, replaced in its own folder with nothing left over.
TEST_F(AtomicFileTest, ASymbolicLinkIsFollowedAndItsTargetReplaced) {
    // The real file lives in a subfolder, so a temporary made beside the link and one made beside
    // the file can be told apart.
    const fs::path elsewhere = folder_ / "game";
    fs::create_directories(elsewhere);
    const std::string real = (elsewhere / "dbigfont.fon2").string();
    // The relative cases hold a path that counts from the link's own folder, not from the folder
    // the tests run in.
    const struct {
        const char* name;
        std::vector<std::string> chain;  // link names in folder_, each to the next; the last to its target
        std::string linkTo;              // what the last link holds
        bool targetExists;
    } cases[] = {
        {"absolute link to another folder", {"abs"}, real, true},
        {"relative link to another folder", {"rel"}, "game/dbigfont.fon2", true},
        {"link to a link", {"first", "second"}, real, true},
        {"link to a file not made yet", {"dangling"}, "game/dbigfont.fon2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without the file, which the dangling link needs and the other cases
        // then fill with old bytes.
        fs::remove(real);
        if (c.targetExists) {
            std::ofstream(real, std::ios::binary) << "old";
        }
        for (std::size_t i = 0; i < c.chain.size(); ++i) {
            const fs::path link = folder_ / c.chain[i];
            std::error_code ec;
            // For the chain "first", "second" this makes first point to "second" and second point
            // to the real file. Only the last link gets linkTo.
            fs::create_symlink(i + 1 < c.chain.size() ? fs::path(c.chain[i + 1]) : fs::path(c.linkTo), link, ec);
            if (ec) {
                // Windows may refuse symbolic links to an ordinary user, which says nothing about
                // the code under test.
                GTEST_SKIP() << "no symbolic links here: " << ec.message();
            }
        }
        const std::string link = (folder_ / c.chain.front()).string();
        ASSERT_TRUE(replaceFile(link, bytesOf("new")));
        // symlink_status looks at the link itself, where a plain status would follow it and report
        // on the file behind.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(contents(real), "new");
        // The listing of the real file's folder shows a temporary left there, which folderNames
        // would miss because it stays at the top level.
        std::vector<std::string> inElsewhere;
        for (const auto& entry : fs::directory_iterator(elsewhere)) {
            inElsewhere.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(inElsewhere, std::vector<std::string>{"dbigfont.fon2"});
        // Removes the links and not what they point to, so the next case and the final listing
        // start from the same folder.
        for (const std::string& name : c.chain) {
            fs::remove(folder_ / name);
        }
        EXPECT_EQ(folderNames(), (std::vector<std::string>{"game", "target"}));
    }
}

// A temporary's name is the target's name with more added, so a long target must be shortened
// first. The test checks the length, that whole characters are kept and that the owner can still
// be read from the name.
TEST_F(AtomicFileTest, LongTargetNamesGetATemporaryWithinTheNameLimit) {
    const std::string cyrillic = "\xD0\xB6";  // one character, two bytes
    const struct {
        const char* name;
        std::string fileName;
    } cases[] = {
        {"short", "a.fon2"},
        {"240 bytes", std::string(235, 'a') + ".fon2"},
        {"242 bytes", std::string(237, 'a') + ".fon2"},
        {"255 bytes", std::string(250, 'a') + ".fon2"},
        {"255 bytes of two-byte characters and one", [&] {
             // One byte and 127 characters of two bytes make 255. Because of the single "b",
             // characters begin at odd offsets, so a cut after an even number of bytes would split
             // one.
             std::string name = "b";
             for (int i = 0; i < 127; ++i) {
                 name += cyrillic;
             }
             return name;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = folder_.string() + "/";
        const std::string target = folder + c.fileName;
        // The nine-digit number makes the added part long, leaving less room for the target's
        // name.
        const std::string temporary = temporaryNameFor(target, 999999999u);
        ASSERT_EQ(temporary.compare(0, folder.size(), folder), 0) << "in the target's folder";
        const std::string temporaryName = temporary.substr(folder.size());
        EXPECT_LE(temporaryName.size(), kMaxFileNameBytes);
        EXPECT_NE(temporaryName, c.fileName);
        // Every character whole: no lead byte without its continuation.
        const std::string owner = temporaryName.substr(0, temporaryName.find(".999999999.tmp"));
        // As an example, "a.fon2.1234.999999999.tmp" gives the owner part "a.fon2.1234", the kept
        // name "a.fon2" and the process id 1234. The search runs from the right because the name
        // itself has dots.
        const std::string kept = owner.substr(0, owner.rfind('.'));  // NAME.PID
        EXPECT_EQ(temporaryOwner(temporaryName, c.fileName), std::stoul(owner.substr(kept.size() + 1)));
        EXPECT_EQ(c.fileName.compare(0, kept.size(), kept), 0);
        // The first byte cut off must not continue a character. In UTF-8 such bytes have the top
        // bits 10: 0xB6 & 0xC0 is 0x80, while the lead byte 0xD0 gives 0xC0.
        EXPECT_TRUE(kept.size() == c.fileName.size() || (static_cast<unsigned char>(c.fileName[kept.size()]) & 0xC0) != 0x80);
#ifndef _WIN32
        // The names are tried on disk as well, so that the temporary replaceFile really makes is
        // tested and not just the one worked out above.
        std::ofstream(target, std::ios::binary) << "old";
        AtomicFileError error{};
        ASSERT_TRUE(replaceFile(target, bytesOf("new"), &error)) << static_cast<int>(error);
        EXPECT_EQ(contents(target), "new");
        fs::remove(target);
#endif
    }
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}

#ifndef _WIN32
// A file size limit makes the write itself fail, even for root.
TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns the error EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. The 4096 bytes
    // written below are four times what it allows.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    AtomicFileError error{};
    // The result is kept and checked after the limit is restored, since the limit holds for the
    // whole process, including any report the test run writes to a file.
    const bool replaced = replaceFile(target_, std::vector<std::uint8_t>(4096, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(error, AtomicFileError::cannotWrite);
    EXPECT_EQ(contents(target_), "old");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
    // The failure is made a second time, now asking for the system's reason as well. The lambda
    // restores the limit and the handler before it returns, so the comparison runs under normal
    // conditions.
    EXPECT_EQ(std::error_code(EFBIG, std::generic_category()), [&] {
        std::error_code reason;
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_IGN);
        replaceFile(target_, std::vector<std::uint8_t>(4096, 'x'), &error, &reason);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        return reason;
    }()) << "the system's reason is kept";
}

// Keeps the permission bits with the set-id and sticky bits, and drops the file type. A file that
// cannot be examined gives 0, which matches none of the modes expected here.
mode_t modeOf(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsMode) {
    // The modes are set with chmod, which the umask does not touch, and several differ from what a
    // newly made file would get. A replacement that did not copy the mode would show.
    for (const mode_t mode : {0600, 0640, 0644, 0660, 0755, 0700}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(target_.c_str(), mode), 0);
        ASSERT_TRUE(replaceFile(target_, bytesOf("new")));
        EXPECT_EQ(modeOf(target_), mode);
        EXPECT_EQ(contents(target_), "new");
    }
    // A new file is made as any other, by the process's umask.
    const std::string fresh = (folder_ / "fresh").string();
    // The umask is fixed so that the result does not depend on who runs the tests: 0666 without
    // the bits of 022 is 0644. It belongs to the whole process, so it is put back before the
    // check.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(replaceFile(fresh, bytesOf("new")));
    ::umask(mask);
    EXPECT_EQ(modeOf(fresh), 0644u);
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsOwnerWhereTheProcessMayGiveItAway) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    // The ids need no matching accounts, as root may give a file to any number.
    const struct {
        uid_t uid;
        gid_t gid;
    } owners[] = {{12345, 54321}, {1, 1}, {0, 0}};
    for (const auto& owner : owners) {
        SCOPED_TRACE(owner.uid);
        ASSERT_EQ(::chown(target_.c_str(), owner.uid, owner.gid), 0);
        ASSERT_EQ(::chmod(target_.c_str(), 0640), 0);
        ASSERT_TRUE(replaceFile(target_, bytesOf("new")));
        struct stat st {};
        ASSERT_EQ(::stat(target_.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, owner.uid);
        EXPECT_EQ(st.st_gid, owner.gid);
        // The mode is checked along with the owner, because a change of owner can clear mode bits
        // and the replacement must end with both right.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

TEST_F(AtomicFileTest, AFileOfSeveralHardLinksIsReplacedAtItsNameOnly) {
    const struct {
        const char* name;
        int otherLinks;
        std::string note;  // what is said before the file is replaced
    } cases[] = {
        {"no other link", 0, ""},
        {"one other link", 1, " had 2 hard links; it is now a file of its own, and the other name keeps the old contents"},
        {"two other links", 2,
         " had 3 hard links; it is now a file of its own, and the 2 other names keep the old contents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Truncating writes into the existing file. The pass before left it with a single name, so
        // the links made below are the only others.
        std::ofstream(target_, std::ios::binary | std::ios::trunc) << "old";
        std::vector<std::string> others;
        for (int i = 0; i < c.otherLinks; ++i) {
            others.push_back((folder_ / ("other" + std::to_string(i))).string());
            fs::create_hard_link(target_, others.back());
        }
        // Asked before the replacement, while the other names still count. With one other link the
        // file has two names, hence "2 hard links" in the text.
        EXPECT_EQ(brokenLinksNote(target_), c.note.empty() ? "" : target_ + c.note);
        ASSERT_TRUE(replaceFile(target_, bytesOf("new")));
        EXPECT_EQ(contents(target_), "new");
        EXPECT_EQ(fs::hard_link_count(target_), 1u);
        for (const std::string& other : others) {
            // The rename moves one name to a new file; the other names stay with the old file and
            // its bytes.
            EXPECT_EQ(contents(other), "old");
            fs::remove(other);
        }
        EXPECT_EQ(brokenLinksNote(target_), "");
    }
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}

// The links a and b point to each other, so following them has no end. The call has to fail with
// the system's error for too many links and leave both links in place.
TEST_F(AtomicFileTest, ALoopOfLinksIsRefusedWithTheSystemsReason) {
    const std::string a = (folder_ / "a").string();
    fs::create_symlink("b", a);
    fs::create_symlink("a", folder_ / "b");
    AtomicFileError error{};
    std::error_code reason;
    EXPECT_FALSE(replaceFile(a, bytesOf("new"), &error, &reason));
    EXPECT_EQ(error, AtomicFileError::cannotCreate);
    EXPECT_EQ(reason, std::errc::too_many_symbolic_link_levels);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(a)));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"a", "b", "target"}));
}

// A file the process holds open as one of its streams, named through
// /dev/fd or /proc/self/fd as a shell's redirection is: written into, so
// that the stream and the file stay one.
TEST_F(AtomicFileTest, AFileNamedAsAnOpenStreamIsWrittenInto) {
    // Opened without truncating, so the old bytes stay until replaceFile writes. The descriptor's
    // number then becomes part of the names tried below.
    const int fd = ::open(target_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    struct stat before {};
    ASSERT_EQ(::fstat(fd, &before), 0);
    for (const std::string& name : {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(replaceFile(name, bytesOf("new " + name)));
        struct stat after {};
        ASSERT_EQ(::stat(target_.c_str(), &after), 0);
        // The same inode number means that the file was written in place. A rename would have put
        // a new file at the name and left the descriptor on the old one.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(contents(target_), "new " + name);
        EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
    }
    ::close(fd);
}

// A copy of a system device in the test's folder; empty when the system does
// not let the process make one (not root, or a folder mounted nodev).
std::string deviceCopy(const fs::path& folder, const char* name, unsigned major, unsigned minor) {
    const std::string path = (folder / name).string();
    // Making a device node normally takes root. The numbers of the device are passed in by the
    // tests.
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0) {
        return {};
    }
    // On a folder mounted nodev the node can be made but not opened, so success above is not
    // enough. The node is removed again in that case, as the caller then skips the test.
    const int probe = ::open(path.c_str(), O_WRONLY);
    if (probe < 0) {
        ::unlink(path.c_str());
        return {};
    }
    ::close(probe);
    return path;
}

// What stands at the name is written into: the node stays what it was, and
// no temporary is made beside it.
TEST_F(AtomicFileTest, AFifoIsWrittenIntoNotReplaced) {
    const std::string fifo = (folder_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader is opened first and without blocking. Opening a pipe for writing waits for a
    // reader, so without this the test would hang in replaceFile.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(replaceFile(fifo, bytesOf("new bytes")));
    char read[32] = {};
    // "new bytes" is nine bytes long. The buffer starts out as zeros, so the text in it is
    // terminated for the comparison below.
    EXPECT_EQ(::read(reader, read, sizeof read), 9);
    EXPECT_EQ(std::string(read), "new bytes");
    ::close(reader);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"fifo", "target"}));
}

TEST_F(AtomicFileTest, ADeviceIsWrittenIntoNotReplaced) {
    const std::string null = deviceCopy(folder_, "null", 1, 3);
    if (null.empty()) {
        GTEST_SKIP() << "this process may not make a device node here";
    }
    // A link to the device stands for names such as /dev/stdout, which lead to a device by way of
    // a link.
    const std::string link = (folder_ / "stdout-like").string();
    fs::create_symlink(null, link);
    for (const std::string& name : {null, link}) {
        SCOPED_TRACE(name);
        AtomicFile file;
        ASSERT_TRUE(file.prepare(name, std::vector<std::uint8_t>(30000, 'x')));
        // Looked at between prepare and commit, when an ordinary target would have a temporary
        // beside it.
        EXPECT_EQ(folderNames(), (std::vector<std::string>{"null", "stdout-like", "target"})) << "no temporary";
        ASSERT_TRUE(file.commit());
        struct stat st {};
        ASSERT_EQ(::lstat(null.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        // The device numbers are compared too, so that another character device at this name would
        // not pass for the same node.
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    }
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"null", "stdout-like", "target"}));
}

TEST_F(AtomicFileTest, AFullDeviceGivesNoSpaceLeftAsTheReason) {
    // Writes to this device fail for lack of space, which gives that error without filling a disk.
    const std::string full = deviceCopy(folder_, "full", 1, 7);
    if (full.empty()) {
        GTEST_SKIP() << "this process may not make a device node here";
    }
    AtomicFileError error{};
    std::error_code reason;
    EXPECT_FALSE(replaceFile(full, bytesOf("new"), &error, &reason));
    EXPECT_EQ(error, AtomicFileError::cannotWrite);
    EXPECT_EQ(reason, std::errc::no_space_on_device);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"full", "target"}));
}

// In a child of its own mount namespace: a small file system holding the old
// file and little room, so that the temporary cannot be written whole.
// The child's exit status: 0 when the write failed as it should, 77 when no
// file system could be mounted, the failed step's number otherwise.
int writeOnAFullFileSystem(const fs::path& mountPoint) {
    // The order matters: the process first leaves the shared mount namespace, then makes its
    // mounts private so that nothing spreads back, and only then mounts the small file system.
    // Each step runs only if the one before it worked.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
        return 77;
    }
    const std::string target = (mountPoint / "dbigfont.fon2").string();
    std::ofstream(target, std::ios::binary) << "old";
    AtomicFileError error{};
    std::error_code reason;
    // One mebibyte is sixteen times the 64 KiB of the file system, so the write has to run out of
    // room.
    if (replaceFile(target, std::vector<std::uint8_t>(1 << 20, 'x'), &error, &reason)) {
        return 1;
    }
    if (error != AtomicFileError::cannotWrite) {
        return 2;
    }
    if (reason != std::errc::no_space_on_device) {
        return 3;
    }
    std::ifstream file(target, std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(file), {}) != "old") {
        return 4;
    }
    // Counts the entries: the old file alone makes one, and a temporary left behind would make
    // two.
    if (std::distance(fs::directory_iterator(mountPoint), fs::directory_iterator()) != 1) {
        return 5;
    }
    return 0;
}

TEST_F(AtomicFileTest, AFullFileSystemGivesNoSpaceLeftAndKeepsTheOldFile) {
    const fs::path mountPoint = folder_ / "small";
    fs::create_directories(mountPoint);
    // The work is done in a child process so that the mount stays out of the test run's own view.
    // It goes away with the child, and the folder can then be removed as usual.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(writeOnAFullFileSystem(mountPoint));
    }
    int status = 0;
    // The child reports through its exit status, as a failed check inside it would not reach this
    // process. A child ended by a signal fails at the next assertion.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "no file system can be mounted here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: another error, 3: another reason, 4: old file changed, "
                                         "5: a temporary left behind";
}
#endif

#ifdef _WIN32
// The target open in another process's way: read, with no delete sharing,
// as a virus scanner or a game that has the font loaded holds it.
HANDLE holdOpen(const fs::path& name) {
    // Sharing is granted for reading alone, so while this handle is open other openers may read
    // the file but not delete it or rename over it.
    return ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

// NUL is the null device in every folder: written into, no temporary made.
TEST_F(AtomicFileTest, TheNullDeviceIsWrittenIntoNotReplaced) {
    // The bare name and the name inside a folder lead to the same device, and the listing shows
    // that no file called NUL was made.
    for (const std::string& name : {std::string("NUL"), (folder_ / "NUL").string()}) {
        SCOPED_TRACE(name);
        AtomicFileError error{};
        std::error_code reason;
        EXPECT_TRUE(replaceFile(name, bytesOf("new"), &error, &reason)) << static_cast<int>(error) << " " << reason.message();
        EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
    }
}

TEST_F(AtomicFileTest, AFileHeldOpenIsReplacedOnceItIsLetGo) {
    HANDLE held = holdOpen(target_);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Let go as soon as the temporary stands beside it, while the rename
    // is being tried.
    std::atomic<bool> finished = false;
    // The thread watches for a second name in the folder, the temporary, and then closes the
    // handle. The rename has to be tried again after a first refusal for the call to succeed.
    std::thread holder([&] {
        while (!finished && folderNames().size() < 2) {
            std::this_thread::yield();
        }
        ::CloseHandle(held);
    });
    AtomicFileError error{};
    const bool replaced = replaceFile(target_, bytesOf("new"), &error);
    // Ends the wait when the call came back without a temporary being seen; otherwise the thread
    // would go on and join would not return.
    finished = true;
    // Joined before any check, so that the handle is closed and the thread is finished whatever
    // the outcome.
    holder.join();
    EXPECT_TRUE(replaced) << static_cast<int>(error);
    EXPECT_EQ(contents(target_), "new");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}

TEST_F(AtomicFileTest, AFileHeldOpenThroughoutIsReportedAndKept) {
    HANDLE held = holdOpen(target_);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    AtomicFileError error{};
    std::error_code reason;
    // The handle stays open for the whole call, so retrying has to come to an end and report the
    // failure. It is closed before the checks so that TearDown can delete the file.
    const bool replaced = replaceFile(target_, bytesOf("new"), &error, &reason);
    ::CloseHandle(held);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(error, AtomicFileError::cannotReplace);
    EXPECT_TRUE(reason);
    EXPECT_EQ(contents(target_), "old");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"target"});
}
#endif

}  // namespace
}  // namespace morvane
