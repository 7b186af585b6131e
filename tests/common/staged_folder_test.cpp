#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "common/target_lock.h"

#ifdef _WIN32
#include <windows.h>
#include <process.h>

#include <thread>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace morvane {
namespace {

namespace fs = std::filesystem;

// A folder's entries and what each holds ("/" for a folder).
using Contents = std::map<std::string, std::string>;

std::string fileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

Contents contentsOf(const fs::path& folder) {
    Contents contents;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        contents[it->path().filename().string()] = it->is_directory() ? "/" : fileText(it->path());
    }
    return contents;
}

void writeFolder(const fs::path& folder, const Contents& contents) {
    fs::create_directories(folder);
    for (const auto& [name, text] : contents) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
}

std::vector<NamedFile> filesOf(const Contents& contents) {
    std::vector<NamedFile> files;
    for (const auto& [name, text] : contents) {
        files.push_back({name, {text.begin(), text.end()}});
    }
    return files;
}

// A folder font with a file of the user's beside it, and the font that
// replaces it: one glyph replaced, one added, one left from the old font.
const Contents kOld = {{"0041.png", "old A"}, {"0042.png", "old B"}, {"font.inf", "old inf"}, {"readme.txt", "mine"}};
const Contents kWritten = {{"0041.png", "new A"}, {"0043.png", "new C"}, {"font.inf", "new inf"}};
const Contents kNew = {{"0041.png", "new A"}, {"0042.png", "old B"}, {"0043.png", "new C"},
                       {"font.inf", "new inf"}, {"readme.txt", "mine"}};

std::string processId() {
#ifdef _WIN32
    return std::to_string(::_getpid());
#else
    return std::to_string(::getpid());
#endif
}

class StagedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps runs of the suite that overlap (two build
        // trees tested at once) out of each other's folders.
        folder_ = fs::temp_directory_path() / ("morvane-staged-" + std::string(info->name()) + "-" + processId());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        target_ = folder_ / "ff";
    }
    void TearDown() override {
        setFolderReplaceTesting({});
        setTargetLockWait(std::chrono::milliseconds(10000));
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_all, ec);
        fs::remove_all(folder_, ec);
    }

    std::vector<std::string> besideTarget() const {
        std::vector<std::string> names;
        for (const auto& [name, text] : contentsOf(folder_)) {
            names.push_back(name);
        }
        return names;
    }

    // stage() and commit() of kWritten; the first error in error.
    bool replace(std::string* error = nullptr) const {
        StagedFolder staged;
        return staged.stage(target_.string(), filesOf(kWritten), error) && staged.commit(error);
    }

    fs::path folder_;
    fs::path target_;
};

int stopAt = -1;

#ifndef _WIN32
constexpr int kStoppedStatus = 42;

// A replacement in a child process that is killed before step `step`: it
// ends there with _exit, as a kill leaves it, no destructor run. Whether it
// got there.
bool replaceKilledAt(const fs::path& target, int step, bool journalOnly) {
    const pid_t child = ::fork();
    if (child == 0) {
        stopAt = step;
        setFolderReplaceTesting({[](int at) {
                                     if (at == stopAt) {
                                         ::_exit(kStoppedStatus);
                                     }
                                     return true;
                                 },
                                 journalOnly});
        StagedFolder staged;
        const bool done = staged.stage(target.string(), filesOf(kWritten), nullptr) && staged.commit(nullptr);
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "the replacement failed";
    return WEXITSTATUS(status) == kStoppedStatus;
}
#else
bool reachedStop = false;

// Under Windows the sequence is cut at the step instead: nothing is removed
// or put back, as a kill leaves it.
bool replaceKilledAt(const fs::path& target, int step, bool journalOnly) {
    stopAt = step;
    reachedStop = false;
    setFolderReplaceTesting({[](int at) {
                                 reachedStop = reachedStop || at == stopAt;
                                 return at != stopAt;
                             },
                             journalOnly});
    StagedFolder staged;
    const bool done = staged.stage(target.string(), filesOf(kWritten), nullptr) && staged.commit(nullptr);
    setFolderReplaceTesting({});
    EXPECT_TRUE(done || reachedStop);
    return reachedStop;
}
#endif

// Windows has no swap: there every replacement of a folder keeps a journal.
#ifdef _WIN32
constexpr bool kWays[] = {true};
#else
constexpr bool kWays[] = {false, true};
#endif

TEST_F(StagedFolderTest, AReplacementKilledAtAnyStepLeavesTheOldFolderOrTheNew) {
    for (const bool journalOnly : kWays) {
        SCOPED_TRACE(journalOnly ? "with a journal" : "swapped");
        int oldSeen = 0;
        int newSeen = 0;
        int finishedByNextRun = 0;
        int step = 0;
        for (;; ++step) {
            SCOPED_TRACE(step);
            ASSERT_LT(step, 100);
            fs::remove_all(folder_);
            writeFolder(target_, kOld);
            if (!replaceKilledAt(target_, step, journalOnly)) {
                EXPECT_EQ(contentsOf(target_), kNew);
                EXPECT_EQ(besideTarget(), std::vector<std::string>{"ff"});
                break;
            }
            const Contents killed = contentsOf(target_);
            if (!journalOnly) {
                EXPECT_TRUE(killed == kOld || killed == kNew) << "mixed at once";
            }
            // The next run of the same replacement first makes the folder whole.
            StagedFolder next;
            std::string error;
            ASSERT_TRUE(next.stage(target_.string(), filesOf(kWritten), &error)) << error;
            const Contents whole = contentsOf(target_);
            oldSeen += whole == kOld;
            newSeen += whole == kNew;
            EXPECT_TRUE(whole == kOld || whole == kNew);
            EXPECT_EQ(next.notes().empty(), killed == whole) << "a note exactly when a replacement was finished";
            finishedByNextRun += !next.notes().empty();
            next.discard();
#ifndef _WIN32
            // The killed run's temporary folder is gone: its process has ended.
            EXPECT_EQ(besideTarget(), std::vector<std::string>{"ff"});
#endif
        }
        EXPECT_GT(oldSeen, 0);
        EXPECT_GT(newSeen, 0);
        EXPECT_EQ(finishedByNextRun > 0, journalOnly);
        EXPECT_GT(step, static_cast<int>(kWritten.size()));
    }
}

// The rename that puts the n-th file in place fails, as on a full or
// read-only file system: the files already moved are put back.
int renamesBeforeFailure = 0;
std::error_code failingRename(const std::string& from, const std::string& to) {
    if (renamesBeforeFailure-- == 0) {
        return std::make_error_code(std::errc::io_error);
    }
    return renameOver(from, to);
}

TEST_F(StagedFolderTest, AMoveThatFailsHalfwayPutsTheFolderBack) {
    writeFolder(target_, kOld);
    setFolderReplaceTesting({nullptr, true});
    for (int failAt : {0, 1, 2}) {
        SCOPED_TRACE(failAt);
        StagedFolder staged;
        std::string error;
        ASSERT_TRUE(staged.stage(target_.string(), filesOf(kWritten), &error)) << error;
        renamesBeforeFailure = failAt;
        EXPECT_FALSE(staged.commit(&error, failingRename));
        EXPECT_NE(error.find("ff is left as it was"), std::string::npos) << error;
        EXPECT_EQ(contentsOf(target_), kOld);
        EXPECT_EQ(besideTarget(), std::vector<std::string>{"ff"});
    }
    std::string error;
    ASSERT_TRUE(replace(&error)) << error;
    EXPECT_EQ(contentsOf(target_), kNew);
}

TEST_F(StagedFolderTest, FoldersNewOrHoldingFoldersOfTheirOwnAreReplacedWhole) {
    const struct {
        const char* what;
        Contents before;
        Contents after;
    } cases[] = {
        {"a new folder", {}, kWritten},
        {"a folder holding a folder of the user's", [] { Contents c = kOld; c["mine"] = "/"; return c; }(),
         [] { Contents c = kNew; c["mine"] = "/"; return c; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        if (!c.before.empty()) {
            writeFolder(target_, c.before);
            fs::remove(target_ / "mine");
            fs::create_directory(target_ / "mine");
            std::ofstream(target_ / "mine" / "kept.txt") << "kept";
        }
        std::string error;
        ASSERT_TRUE(replace(&error)) << error;
        EXPECT_EQ(contentsOf(target_), c.after);
        EXPECT_EQ(besideTarget(), std::vector<std::string>{"ff"});
        if (!c.before.empty()) {
            EXPECT_EQ(fileText(target_ / "mine" / "kept.txt"), "kept");
        }
    }
}

// The id of a process that has run and ended.
std::string endedProcessId() {
#ifdef _WIN32
    wchar_t command[] = L"cmd.exe /c exit 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &process)) {
        return "0";
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return std::to_string(process.dwProcessId);
#else
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return std::to_string(child);
#endif
}

TEST_F(StagedFolderTest, AJournalOnlyMovesFilesWithinTheFolder) {
    writeFolder(target_, kOld);
    // An earlier run's journal, forged to move a file out of the folder.
    const fs::path forged = folder_ / ("ff." + endedProcessId() + ".7.tmp");
    writeFolder(forged / "new", {{"evil", "x"}});
    std::ofstream(forged / "journal", std::ios::binary) << "morvane folder replacement 1\nff\n../evil\n";
    std::string error;
    ASSERT_TRUE(replace(&error)) << error;
    EXPECT_EQ(contentsOf(target_), kNew);
    EXPECT_EQ(besideTarget(), std::vector<std::string>{"ff"});
}

// As a run killed part way through its journal leaves it, with its
// temporary folder inside the folder (a mount point's): one file moved in,
// one still to move.
TEST_F(StagedFolderTest, AJournalInsideTheFolderIsFinishedByTheNextWrite) {
    writeFolder(target_, kOld);
    const fs::path staging = target_ / ("ff." + endedProcessId() + ".3.tmp");
    writeFolder(staging / "new", {{"font.inf", "new inf"}});
    writeFolder(staging / "old", {{"0041.png", "old A"}, {"font.inf", "old inf"}});
    std::ofstream(target_ / "0041.png", std::ios::binary) << "new A";
    std::ofstream(target_ / "0043.png", std::ios::binary) << "new C";
    std::ofstream(staging / "journal", std::ios::binary)
        << "morvane folder replacement 1\nff\n0041.png\n0043.png\nfont.inf\n";
    StagedFolder next;
    std::string error;
    ASSERT_TRUE(next.stage(target_.string(), filesOf({{"0044.png", "D"}}), &error)) << error;
    EXPECT_EQ(contentsOf(target_), kNew);
    ASSERT_EQ(next.notes().size(), 1u);
    EXPECT_NE(next.notes()[0].find("an earlier run was stopped while it replaced the folder's files"),
              std::string::npos);
    next.discard();
    EXPECT_EQ(contentsOf(target_), kNew);
    EXPECT_EQ(besideTarget(), std::vector<std::string>{"ff"});
}

// Earlier runs' temporaries: removed when their process has ended or they
// are minutes old, and only those of this target.
TEST_F(StagedFolderTest, LeftoversOfEarlierRunsAreRemovedOnTheNextWrite) {
    const std::string self = processId();
    const std::string ended = endedProcessId();
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    const struct {
        std::string name;
        bool folder;
        bool aged;
        bool removed;
    } cases[] = {
        {"ff." + self + ".1.tmp", true, false, false},    // this process's own, in use
        {"ff." + ended + ".11.tmp", true, false, true},   // its process has ended
        {"ff.4.tmp", true, false, false},
        {"ff." + ended + ".7.tmp", false, false, false},  // a file: no folder's temporary
        {"target." + self + ".8.tmp", false, true, true}, // a file's temporary, minutes old
        {"target." + self + ".9.tmp", false, false, false},
        {"target." + ended + ".12.tmp", false, false, true},
        {"target." + ended + ".10.tmp", true, false, false},
        {"fg." + ended + ".6.tmp", true, false, false},   // another target's
        {"ff.old.tmp", true, false, false},               // not a name of ours
#ifndef _WIN32
        // (Windows's runtime sets no folder's times.)
        {"ff." + self + ".2.tmp", true, true, true},      // minutes old
        {"ff.3.tmp", true, true, true},                   // named as earlier versions did
        {"fg.5.6.tmp", true, true, false},
#endif
    };
    for (const auto& c : cases) {
        const fs::path path = folder_ / c.name;
        if (c.folder) {
            writeFolder(path, {{"0041.png", "left"}});
        } else {
            std::ofstream(path) << "left";
        }
        if (c.aged) {
            fs::last_write_time(path, old);
        }
    }
    // A link named as an ended process's temporary is no file of ours.
    const std::string link = "target." + ended + ".13.tmp";
    std::error_code noLinks;
    fs::create_symlink("target", folder_ / link, noLinks);
    writeFolder(target_, kOld);
    std::ofstream(folder_ / "target") << "old";
    std::string error;
    ASSERT_TRUE(replace(&error)) << error;
    ASSERT_TRUE(replaceFile((folder_ / "target").string(), std::vector<std::uint8_t>{'n'}));
    const std::vector<std::string> left = besideTarget();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::count(left.begin(), left.end(), c.name), c.removed ? 0 : 1);
    }
    EXPECT_EQ(std::count(left.begin(), left.end(), link), noLinks ? 0 : 1);
    EXPECT_EQ(contentsOf(target_), kNew);
}

TEST_F(StagedFolderTest, TemporaryNamesAreKnownByTheirTarget) {
    const struct {
        std::string file;
        std::string target;
        std::optional<std::uint32_t> owner;
    } cases[] = {
        {"ff.12.34.tmp", "ff", 12u},
        {"ff.34.tmp", "ff", 0u},
        {"a.5.34.tmp", "a.5", 0u},
        {"ff.12.34.tmp", "f", std::nullopt},
        {"ff.12.tmp.x", "ff", std::nullopt},
        {"ff..tmp", "ff", std::nullopt},
        {"ff.12.3a.tmp", "ff", std::nullopt},
        {std::string(245, 'a') + ".12.34.tmp", std::string(250, 'a'), 12u},
        {std::string(200, 'a') + ".12.34.tmp", std::string(250, 'a'), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 20));
        EXPECT_EQ(temporaryOwner(c.file, c.target), c.owner);
    }
}

#ifdef _WIN32
// A hold is a thread's: one that holds the folder stands for another process.
TEST_F(StagedFolderTest, AWriterThatCannotWaitSaysAnotherProcessIsWriting) {
    writeFolder(target_, kOld);
    HANDLE held = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE go = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        TargetLock lock;
        lock.acquire(target_.string(), nullptr);
        ::SetEvent(held);
        ::WaitForSingleObject(go, INFINITE);
    });
    ::WaitForSingleObject(held, INFINITE);
    setTargetLockWait(std::chrono::milliseconds(0));
    std::string error;
    EXPECT_FALSE(replace(&error));
    EXPECT_NE(error.find("another process is writing it"), std::string::npos) << error;
    EXPECT_EQ(contentsOf(target_), kOld);
    ::SetEvent(go);
    holder.join();
    ::CloseHandle(held);
    ::CloseHandle(go);
    EXPECT_TRUE(replace(&error)) << error;
    EXPECT_EQ(contentsOf(target_), kNew);
}
#else
TEST_F(StagedFolderTest, ReplacedFilesAndTheFolderKeepTheirModes) {
    for (const bool journalOnly : {false, true}) {
        SCOPED_TRACE(journalOnly ? "with a journal" : "swapped");
        fs::remove_all(target_);
        writeFolder(target_, kOld);
        ::chmod((target_ / "0041.png").c_str(), 0600);
        ::chmod((target_ / "font.inf").c_str(), 0640);
        ::chmod((target_ / "readme.txt").c_str(), 0604);
        ::chmod(target_.c_str(), 0750);
        setFolderReplaceTesting({nullptr, journalOnly});
        std::string error;
        ASSERT_TRUE(replace(&error)) << error;
        EXPECT_EQ(contentsOf(target_), kNew);
        const struct {
            const char* name;
            mode_t mode;
        } modes[] = {{"0041.png", 0600}, {"font.inf", 0640}, {"readme.txt", 0604}, {"", 0750}};
        for (const auto& m : modes) {
            SCOPED_TRACE(m.name);
            struct stat file {};
            ASSERT_EQ(::stat((target_ / m.name).c_str(), &file), 0);
            EXPECT_EQ(file.st_mode & 07777, m.mode);
        }
    }
}

// What the folder at a name holds, read through the folder itself: nothing
// when another took the name while it was read (the one read may be part
// way through being removed).
std::optional<Contents> contentsAt(const fs::path& folder) {
    Contents contents;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return std::nullopt;
    }
    const int descriptor = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const int file = ::openat(descriptor, entry->d_name, O_RDONLY);
        std::string text;
        char buffer[64];
        for (ssize_t got; file >= 0 && (got = ::read(file, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        if (file >= 0) {
            ::close(file);
        }
        contents[name] = text;
    }
    struct stat read {};
    struct stat now {};
    const bool same = ::fstat(descriptor, &read) == 0 && ::stat(folder.c_str(), &now) == 0 &&
                      read.st_dev == now.st_dev && read.st_ino == now.st_ino;
    ::closedir(listing);
    return same ? std::optional<Contents>(contents) : std::nullopt;
}

TEST_F(StagedFolderTest, AReadOnlyFolderIsLeftAlone) {
    writeFolder(target_, kOld);
    ::chmod(target_.c_str(), 0555);
    std::string error;
    EXPECT_FALSE(replace(&error));
    EXPECT_NE(error.find("ff is read-only and is left alone"), std::string::npos) << error;
    ::chmod(target_.c_str(), 0755);
    EXPECT_EQ(contentsOf(target_), kOld);
    EXPECT_EQ(besideTarget(), std::vector<std::string>{"ff"});
}

// Two processes replace one folder with fonts of their own, many times over:
// each waits for the other, and the folder is always one font whole, also
// while they work.
TEST_F(StagedFolderTest, TwoWritersOfOneFolderTakeTurns) {
    const auto fontOf = [](char writer) {
        Contents font;
        for (const char* name : {"0041.png", "0042.png", "0043.png", "font.inf"}) {
            font[name] = std::string(1, writer);
        }
        return font;
    };
    const auto whole = [&](Contents seen) {
        seen.erase("readme.txt");
        return seen == fontOf('a') || seen == fontOf('b') ||
               seen == Contents{{"0041.png", "old A"}, {"0042.png", "old B"}, {"font.inf", "old inf"}};
    };
    for (const bool journalOnly : kWays) {
        SCOPED_TRACE(journalOnly ? "with a journal" : "swapped");
        fs::remove_all(target_);
        writeFolder(target_, kOld);
        std::vector<pid_t> writers;
        for (const char writer : {'a', 'b'}) {
            const pid_t child = ::fork();
            if (child == 0) {
                setFolderReplaceTesting({nullptr, journalOnly});
                bool all = true;
                for (int round = 0; round < 30; ++round) {
                    StagedFolder staged;
                    all = staged.stage(target_.string(), filesOf(fontOf(writer)), nullptr) &&
                          staged.commit(nullptr) && all;
                }
                ::_exit(all ? 0 : 1);
            }
            writers.push_back(child);
        }
        int looks = 0;
        for (int running = 2; running > 0; ++looks) {
            // Files moved in one by one are seen part way; a swap never is.
            if (const auto seen = contentsAt(target_); seen && !journalOnly) {
                EXPECT_TRUE(whole(*seen)) << "look " << looks;
            }
            int status = 0;
            for (pid_t& writer : writers) {
                if (writer > 0 && ::waitpid(writer, &status, WNOHANG) == writer) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
                    writer = 0;
                    --running;
                }
            }
        }
        EXPECT_TRUE(whole(contentsOf(target_)));
        EXPECT_EQ(contentsOf(target_).at("readme.txt"), "mine");
        EXPECT_EQ(besideTarget(), std::vector<std::string>{"ff"});
    }
}

// Another process holds the folder and its file beside it: a writer that
// will not wait says so and leaves both alone, and writes once they are free.
TEST_F(StagedFolderTest, AWriterThatCannotWaitSaysAnotherProcessIsWriting) {
    writeFolder(target_, kOld);
    const fs::path file = folder_ / "f.fon2";
    std::ofstream(file) << "old";
    int go[2];
    int held[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(held), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        TargetLock folderLock;
        TargetLock fileLock;
        const bool ok = folderLock.acquire(target_.string(), nullptr) && fileLock.acquire(file.string(), nullptr);
        char byte = ok ? 'y' : 'n';
        [[maybe_unused]] auto written = ::write(held[1], &byte, 1);
        [[maybe_unused]] auto read = ::read(go[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(held[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    setTargetLockWait(std::chrono::milliseconds(0));
    std::string error;
    EXPECT_FALSE(replace(&error));
    EXPECT_NE(error.find("cannot write " + target_.string() + ": another process is writing it"), std::string::npos)
        << error;
    AtomicFileError fileError{};
    std::error_code reason;
    EXPECT_FALSE(replaceFile(file.string(), std::vector<std::uint8_t>{'n'}, &fileError, &reason));
    EXPECT_EQ(fileError, AtomicFileError::cannotCreate);
    EXPECT_EQ(reason, targetBusyReason());
    EXPECT_EQ(contentsOf(target_), kOld);
    EXPECT_EQ(besideTarget(), (std::vector<std::string>{"f.fon2", "ff"}));
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    ::waitpid(holder, nullptr, 0);
    ASSERT_TRUE(replace(&error)) << error;
    EXPECT_TRUE(replaceFile(file.string(), std::vector<std::uint8_t>{'n'}));
    EXPECT_EQ(contentsOf(target_), kNew);
    EXPECT_EQ(fileText(file), "n");
}

// In a child of its own mount namespace, the folder is a file system of its
// own: nothing beside it can be renamed into it. Exit status 0 when it was
// replaced whole, 77 when nothing could be mounted.
int replaceAMountPoint(const fs::path& target) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", target.c_str(), "tmpfs", 0, "size=1m") != 0) {
        return 77;
    }
    writeFolder(target, kOld);
    StagedFolder staged;
    if (!staged.stage(target.string(), filesOf(kWritten), nullptr) || !staged.commit(nullptr)) {
        return 1;
    }
    return contentsOf(target) == kNew ? 0 : 2;
}

TEST_F(StagedFolderTest, AFolderThatIsAMountPointOrBesideNothingWritableIsReplacedFromWithin) {
    fs::create_directories(target_);
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(replaceAMountPoint(target_));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const bool mounted = WEXITSTATUS(status) != 77;
    if (mounted) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: failed, 2: not the new font";
    }
    if (!mounted && ::geteuid() == 0) {
        GTEST_SKIP() << "no file system can be mounted here, and every folder is writable";
    }
    if (::geteuid() != 0) {
        fs::remove_all(target_);
        writeFolder(target_, kOld);
        ::chmod(folder_.c_str(), 0555);
        std::string error;
        EXPECT_TRUE(replace(&error)) << error;
        ::chmod(folder_.c_str(), 0755);
        EXPECT_EQ(contentsOf(target_), kNew);
    }
}
#endif

}  // namespace
}  // namespace morvane
