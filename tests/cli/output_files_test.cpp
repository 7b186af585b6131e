// How build and inspect put their files in place: what stands at the
// output's name, and what a failure leaves.
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#endif

#include "cli_test_support.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

using testing::CliRun;
using testing::readBack;
using testing::readBytes;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

const std::vector<std::string> kOld = {"o", "l", "d"};
// What writeText(..., "old") leaves on disk, to tell an untouched file from a replaced one.
const std::vector<std::uint8_t> kOldBytes = {'o', 'l', 'd'};

bool mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(OutputFiles, APreviewThatCannotBeMadeLeavesTheFontAsItWas) {
    WorkingFolder folder;
    // The inner folder shows, after each case, that shots was neither replaced nor emptied.
    fs::create_directories("shots/inside");
    writeText("dbigfont.fon2", "old");
    // Given an error_code, the call records a failure instead of throwing, so a system that
    // refuses symbolic links skips one case and still runs the others.
    std::error_code noLinks;
    fs::create_symlink("dbigfont.fon2", "link.fon2", noLinks);
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {"a folder at the preview's name", {"--preview", "shots"}, kExitFailure, "cannot write shots: it is a folder"},
        {"the same file by another name", {"--preview", "./shots/../dbigfont.fon2"}, kExitUsage,
         "--preview and --output name the same file"},
        {"the font's file by a link", {"--preview", "link.fon2"}, kExitUsage,
         "--preview and --output name the same file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (noLinks && c.args.back() == "link.fon2") {
            continue;  // no symbolic links here
        }
        // Without --output the font goes to dbigfont.fon2, the name that the second and third
        // cases reach by another path.
        std::vector<std::string> args = {"build", "--face", "Liberation Sans"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(mentions(run.err, "morvane-cli build: " + c.message)) << run.err;
        EXPECT_EQ(readBytes("dbigfont.fon2"), kOldBytes);
        // The folder's own entries are dbigfont.fon2, shots and, where links work, link.fon2. One
        // more would be a scratch file left by the failed build.
        EXPECT_EQ(folder.files().size(), noLinks ? 2u : 3u);
        EXPECT_TRUE(fs::is_directory("shots/inside"));
    }
}

// Every file under the working folder, links as their text, with its bytes.
std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> files;
    // The iterator does not enter linked folders, so a folder link appears once, as a link.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
        const std::string name = entry.path().generic_string();
        // This has to come before is_regular_file, which follows links: a link to a file would
        // otherwise be stored as that file's bytes, and a change of the link itself would go
        // unseen.
        if (entry.is_symlink()) {
            files[name] = "-> " + fs::read_symlink(entry.path()).generic_string();
        } else if (entry.is_regular_file()) {
            const auto bytes = readBytes(name);
            files[name] = std::string(bytes.begin(), bytes.end());
        } else {
            files[name] = "folder";
        }
    }
    return files;
}

// Two outputs, or an output and an input, that would be one file are refused
// before anything is written, naming both: through links to files not yet
// there, and into the folder a folder font replaces whole.
TEST(OutputFiles, OutputsThatWouldBeOneFileAreRefusedWithNothingWritten) {
    WorkingFolder folder;
    writeText("chars.txt", "AB");
    // f.fon2 is a real font because the export, inspect and sample cases name it as their input.
    ASSERT_EQ(runCli({"build", "--face", "Liberation Sans", "--height", "12", "--output", "f.fon2"}).status, kExitOk);
    fs::create_directories("made/sub");
    writeText("made/font.inf", "old");
    std::error_code noLinks;
    // z.fon2 and sm do not exist, so zl.fon2 and sml are links that lead nowhere yet. The overlap
    // has to be found from the names they lead to, as there is no file to compare.
    fs::create_symlink("z.fon2", "zl.fon2", noLinks);
    fs::create_symlink("f.fon2", "fl.png", noLinks);
    fs::create_directory_symlink("sm", "sml", noLinks);
    // The guard keeps an earlier failure: a call that succeeds clears noLinks, and the cases with
    // symbolic links would then run without their links.
    if (!noLinks) {
        fs::create_hard_link("f.fon2", "hard.pk3", noLinks);
    }
    const std::vector<std::string> build = {"build", "--face", "Liberation Sans", "--height", "12"};
    const struct {
        const char* name;
        std::vector<std::string> args;
        // True for a case that needs one of the links made above, and is skipped where they could
        // not be made.
        bool usesLinks;
        std::string message;
    } cases[] = {
        {"a link to the font not yet written", {"--output", "z.fon2", "--preview", "zl.fon2"}, true,
         "--preview and --output name the same file: zl.fon2 is z.fon2"},
        {"font.inf of the folder font", {"--folder-font", "sm", "--output", "sm/font.inf"}, false,
         "--folder-font and --output overlap: sm/font.inf is in the folder font's folder sm"},
        {"a glyph of the folder font", {"--folder-font", "sm", "--output", "sm/0041.png"}, false,
         "--folder-font and --output overlap: sm/0041.png is in the folder font's folder sm"},
        {"a file deep in an existing folder font", {"--folder-font", "made/", "--preview", "made/sub/p.png"}, false,
         "--preview and --folder-font overlap: made/sub/p.png is in the folder font's folder made/"},
        {"the folder font by a linked folder", {"--folder-font", "sml", "--pk3", "sm/a.pk3"}, true,
         "--pk3 and --folder-font overlap: sm/a.pk3 is in the folder font's folder sml"},
        {"the WAD as the font", {"--output", "w.fon2", "--wad", "./w.fon2"}, false,
         "--wad and --output name the same file: ./w.fon2 is w.fon2"},
        {"the chars file", {"--chars", "chars.txt", "--output", "chars.txt"}, false,
         "--output and --chars name the same file: chars.txt is chars.txt"},
        {"chars.txt read without --chars", {"--preview", "./chars.txt"}, false,
         "--preview and the chars file name the same file: ./chars.txt is chars.txt"},
        {"the filter file", {"--filters", "./flt.txt", "--preview", "flt.txt"}, false,
         "--preview and --filters name the same file: flt.txt is ./flt.txt"},
        {"export: font.inf as the pk3", {"export", "f.fon2", "--codepage", "1252", "--folder-font", "sm", "--pk3",
                                         "sm/font.inf"}, false,
         "--pk3 and --folder-font overlap: sm/font.inf is in the folder font's folder sm"},
        {"export: the FON2 read as the pk3", {"export", "f.fon2", "--codepage", "1252", "--pk3", "fl.png"}, true,
         "--pk3 and the FON2 file read name the same file: fl.png is f.fon2"},
        {"export: a second name of the FON2 read as the pk3",
         {"export", "f.fon2", "--codepage", "1252", "--pk3", "hard.pk3"}, true,
         "--pk3 and the FON2 file read name the same file: hard.pk3 is f.fon2"},
        {"inspect: its input as the picture", {"inspect", "f.fon2", "--png", "f.fon2"}, false,
         "--png and the FON2 file read name the same file: f.fon2 is f.fon2"},
        {"sample: a glyph of the folder font it reads", {"sample", "made", "--engine", "gzdoom", "--text", "A", "--png",
                                                         "made/font.inf"}, false,
         "--png and the folder font read overlap: made/font.inf is one of the files of the folder font made"},
        {"sample: its input by a link", {"sample", "f.fon2", "--engine", "woof", "--text", "A", "--png", "fl.png"},
         true, "--png and the FON2 file read name the same file: fl.png is f.fon2"},
    };
    // Written before the snapshot, so that the filter file counts as part of the state that has to
    // stay the same.
    writeText("flt.txt", "Threshold low 2 high 28\n");
    const auto before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (noLinks && c.usesLinks) {
            continue;  // no symbolic links here
        }
        // A case that starts with an option is an argument list for build and gets the common
        // arguments in front; the others begin with their own command. A case therefore needs at
        // least one argument.
        const bool isBuild = c.args.front().rfind("--", 0) == 0;
        std::vector<std::string> args = isBuild ? build : std::vector<std::string>{};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, kExitUsage);
        // Only the part after the command's name is compared, since the cases run build, export,
        // inspect and sample.
        EXPECT_TRUE(mentions(run.err, ": " + c.message)) << run.err;
        // Comparing names, link texts and bytes catches a file that was added, removed or changed,
        // also inside made.
        EXPECT_EQ(snapshot(), before);
    }
}

// chars.txt is read without --chars only where it stands: where it does
// not, a build may write it.
TEST(OutputFiles, ACharsFileNotThereIsNoInput) {
    WorkingFolder folder;
    const CliRun run = runCli({"build", "--face", "Liberation Sans", "--height", "12", "--output", "chars.txt"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // The font is the only file: it went to chars.txt, and none was written at the default name as
    // well.
    EXPECT_EQ(folder.files(), std::vector<std::string>{"chars.txt"});
}

// A PWAD of one lump: the header, the lump's bytes, the directory.
std::vector<std::uint8_t> wadOf(const std::vector<std::uint8_t>& lump, const std::string& name) {
    std::vector<std::uint8_t> wad = {'P', 'W', 'A', 'D'};
    // Appends the low 32 bits of a value, lowest byte first, so 12 becomes 0C 00 00 00.
    const auto put32 = [&wad](std::size_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            wad.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    // The header's two numbers: the count of lumps, then where the directory starts. The header
    // takes 12 bytes, so a lump of 100 bytes puts the directory at 112.
    put32(1);
    put32(12 + lump.size());
    wad.insert(wad.end(), lump.begin(), lump.end());
    // The directory's one entry: the lump starts right after the header, then come its size and
    // its name.
    put32(12);
    put32(lump.size());
    wad.insert(wad.end(), name.begin(), name.end());
    // The name field is 8 bytes, filled up with zeros: BIGFONT gets one, SMALLFNT none. A name
    // longer than 8 would make this cut bytes off instead, so callers have to keep within 8.
    wad.resize(wad.size() + 8 - name.size(), 0);
    return wad;
}

// Build and export write the FON2 bytes as a WAD's one lump, in place of the
// FON2 file unless --output is given; a lump name the games cannot have is
// a usage error that writes nothing.
TEST(OutputFiles, AWadHoldsTheFon2BytesAsItsOneLump) {
    WorkingFolder folder;
    writeText("chars.txt", "AB");
    const std::vector<std::string> build = {"build", "--face", "Liberation Sans", "--height", "12"};
    // Puts the common build arguments in front unless isBuild is false, in which case the
    // arguments bring their own command.
    const auto run = [&](std::vector<std::string> args, bool isBuild = true) {
        if (isBuild) {
            args.insert(args.begin(), build.begin(), build.end());
        }
        return runCli(args);
    };
    ASSERT_EQ(run({"--output", "f.fon2"}).status, kExitOk);
    // The reference for the whole test. The later builds use the same face, height and characters,
    // so they have to give these same bytes.
    const std::vector<std::uint8_t> fon2 = readBytes("f.fon2");

    // With --wad alone the lump is named DBIGFONT, and no FON2 file appears at the default name.
    const CliRun alone = run({"--wad", "a.wad"});
    ASSERT_EQ(alone.status, kExitOk) << alone.err;
    EXPECT_EQ(readBytes("a.wad"), wadOf(fon2, "DBIGFONT"));
    EXPECT_FALSE(fs::exists("dbigfont.fon2"));
    EXPECT_TRUE(mentions(alone.out, "a.wad: lump DBIGFONT, " + std::to_string(fon2.size()) + " bytes")) << alone.out;

    // The lump name is given in small letters and has to be stored in capitals. Since --output is
    // given too, the FON2 file is written beside the WAD.
    ASSERT_EQ(run({"--wad", "b.wad", "--lump", "smallfnt", "--output", "b.fon2"}).status, kExitOk);
    EXPECT_EQ(readBytes("b.wad"), wadOf(fon2, "SMALLFNT"));
    EXPECT_EQ(readBytes("b.fon2"), fon2);

    ASSERT_EQ(run({"export", "f.fon2", "--wad", "e.wad", "--lump", "BIGFONT"}, false).status, kExitOk);
    EXPECT_EQ(readBytes("e.wad"), wadOf(fon2, "BIGFONT"));

    // The names before the refused runs. None of those runs may add c.wad or a default font file.
    const auto before = folder.files();
    const struct {
        std::vector<std::string> args;
        bool isBuild;
        const char* message;
    } refused[] = {
        {{"--wad", "c.wad", "--lump", "TOOLONGNAME"}, true, "--lump: the lump name \"TOOLONGNAME\" is longer than 8"},
        {{"--lump", "BIGFONT"}, true, "--lump names the font's lump inside a WAD: it needs --wad"},
        {{"--wad", ""}, true, "--wad needs a value"},
        {{"export", "f.fon2", "--wad", "c.wad", "--lump", "a.b"}, false, "--lump: the lump name \"a.b\" holds"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        const CliRun failed = run(c.args, c.isBuild);
        EXPECT_EQ(failed.status, kExitUsage);
        EXPECT_TRUE(mentions(failed.err, c.message)) << failed.err;
        EXPECT_EQ(folder.files(), before);
    }
}

TEST(OutputFiles, ANameAsLongAsTheFileSystemAllowsIsWritten) {
    WorkingFolder folder;
    writeText("chars.txt", "AB");
    // 255 characters is the usual limit for one file name. A writer that made its scratch name by
    // adding to the output's name would pass it, for 242 already with 14 more characters, so these
    // lengths fail unless the scratch name is made in another way.
    for (const std::size_t length : {242u, 250u, 255u}) {
        SCOPED_TRACE(length);
        // The ending takes 5 characters, so the whole name has exactly the wanted length.
        const std::string name = std::string(length - 5, 'f') + ".fon2";
        writeText(name, "old");
        const CliRun run = runCli({"build", "--face", "Liberation Sans", "--output", name});
        ASSERT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(readBack(name).glyphs.size(), 2u);
        // Besides the input there is only the output, so no scratch file stayed behind.
        EXPECT_EQ(folder.files(), (std::vector<std::string>{"chars.txt", name}));
        // Removed so that the next length's listing holds its own name alone.
        fs::remove(name);
    }
}

#ifndef _WIN32
// The reading end of a FIFO, opened before anything writes to it so that
// the writer never waits; what was written is read once the writer is done
// (less than a pipe holds).
class FifoReader {
public:
    // With O_NONBLOCK the open returns at once although no writer is there yet. Without it the
    // constructor would wait for a writer that starts only later in the same thread.
    explicit FifoReader(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_NONBLOCK)) {}
    ~FifoReader() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> bytes;
        char buffer[4096];
        // Ends when read gives 0, the pipe being empty with no writer left, or -1, which also
        // comes when a writer still holds an empty pipe open. Call it only after the writer has
        // finished, or the result may be short. If the open failed, the result is empty.
        for (ssize_t n; fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }

private:
    // Owned by this object and closed by its destructor; negative if the open failed.
    int fd_;
};

TEST(OutputFiles, BuildPutsTheFontWhereTheOutputsNameLeads) {
    WorkingFolder folder;
    writeText("chars.txt", "AB");
    // The link and its target are in different folders, so the test can tell whether the font went
    // to the target and whether anything was left next to it.
    fs::create_directories("game");
    writeText("game/dbigfont.fon2", "old");
    fs::create_symlink("game/dbigfont.fon2", "linked.fon2");
    writeText("private.fon2", "old");
    ::chmod("private.fon2", 0600);
    writeText("shared.fon2", "old");
    // Two names for one file. The build puts a new file at shared.fon2, so other-name.fon2 has to
    // keep the old bytes, and the user is told so.
    fs::create_hard_link("shared.fon2", "other-name.fon2");
    ASSERT_EQ(::mkfifo("pipe.fon2", 0600), 0);
    const struct {
        const char* name;
        std::string output;
        std::string written;  // the file that holds the font afterwards
        std::string note;
    } cases[] = {
        {"a symbolic link", "linked.fon2", "game/dbigfont.fon2", ""},
        {"a file of mode 0600", "private.fon2", "private.fon2", ""},
        {"a file of two hard links", "shared.fon2", "shared.fon2",
         "note: shared.fon2 had 2 hard links; it is now a file of its own, and the other name keeps the old "
         "contents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli({"build", "--face", "Liberation Sans", "--output", c.output});
        ASSERT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(readBack(c.written).glyphs.size(), 2u);
        // Checks both ways: the note appears for the file with two links and stays away for the
        // other cases.
        EXPECT_EQ(mentions(run.err, "hard links"), !c.note.empty()) << run.err;
        if (!c.note.empty()) {
            EXPECT_TRUE(mentions(run.err, c.note)) << run.err;
        }
    }
    // The link itself has to survive; replacing it with a plain file would leave
    // game/dbigfont.fon2 old.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status("linked.fon2")));
    // The new contents must not open the file to others: it keeps mode 0600, whatever mode a new
    // file would get.
    EXPECT_EQ(fs::status("private.fon2").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readBytes("other-name.fon2"), kOldBytes);
    // One entry means that no scratch file remained beside the link's target.
    EXPECT_EQ(std::distance(fs::directory_iterator("game"), fs::directory_iterator()), 1);

    // A FIFO gets the file's bytes, and stays a FIFO.
    const FifoReader reader("pipe.fon2");
    const CliRun run = runCli({"build", "--face", "Liberation Sans", "--output", "pipe.fon2"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    const std::vector<std::uint8_t> piped = reader.bytes();
    // private.fon2 was built from the same face and characters, so its size tells whether the FIFO
    // received the whole font.
    EXPECT_EQ(piped.size(), readBytes("private.fon2").size());
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status("pipe.fon2")));
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"chars.txt", "game", "linked.fon2", "other-name.fon2", "pipe.fon2",
                                                        "private.fon2", "shared.fon2"}));
}

TEST(OutputFiles, ADeviceAtTheOutputsNameIsWrittenIntoAndStays) {
    WorkingFolder folder;
    // On Linux the character device 1, 3 is the null device. Making it needs privileges, and a
    // file system mounted without devices may allow the node but refuse to open it, so both are
    // tried before the test goes on.
    if (::mknod("null", S_IFCHR | 0666, makedev(1, 3)) != 0 || ::open("null", O_WRONLY) < 0) {
        GTEST_SKIP() << "this process may not make a device node here";
    }
    writeText("chars.txt", "AB");
    // The input for the inspect case, made under a name that no other case writes.
    ASSERT_TRUE(runCli({"build", "--face", "Liberation Sans", "--output", "font.fon2"}).status ==
                kExitOk);
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"build --output", {"build", "--face", "Liberation Sans", "--output", "null"}},
        {"build --preview", {"build", "--face", "Liberation Sans", "--preview", "null"}},
        {"inspect --png", {"inspect", "font.fon2", "--png", "null"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        struct stat st {};
        // lstat looks at the name itself. Type and device number together show that the node was
        // written into, not replaced by a regular file or by another device.
        ASSERT_EQ(::lstat("null", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
    }
    // dbigfont.fon2 comes from the --preview case, which gives no --output.
    std::vector<std::string> expected = {"chars.txt", "dbigfont.fon2", "font.fon2", "null"};
    EXPECT_EQ(folder.files(), expected);
}

// The font is replaced, then the preview's reader leaves before it has read
// anything: a preview larger than a pipe holds can never be written whole.
TEST(OutputFiles, APreviewThatFailsAfterTheFontWasReplacedSaysWhichFileIsWhich) {
    WorkingFolder folder;
    writeText("dbigfont.fon2", "old");
    ASSERT_EQ(::mkfifo("preview.png", 0600), 0);
    // A second name for the FIFO, to let the reader go whatever the build did.
    fs::create_hard_link("preview.png", "same-fifo");
    // By default, writing to a pipe without a reader ends the process by SIGPIPE. Ignored, the
    // write fails instead with the "Broken pipe" error that the message must carry.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::thread leaver([] {
        // Waits here until the build opens the FIFO for writing, which is how the reader's leaving
        // falls after the font was put in place.
        const int fd = ::open("preview.png", O_RDONLY);
        if (fd >= 0) {
            // The smallest pipe, so that the preview passes it on any machine.
            ::fcntl(fd, F_SETPIPE_SZ, 4096);
            ::close(fd);
        }
    });
    // The large height makes the preview bigger than the 4096 bytes asked for the pipe, so the
    // write cannot finish before the reader leaves.
    const CliRun run = runCli({"build", "--face", "Liberation Sans", "--height", "120", "--preview", "preview.png"});
    // If the build never opened the FIFO, the thread still waits in its open and join would hang;
    // this opening releases it. If no reader is there, O_NONBLOCK makes the open fail at once,
    // which is fine.
    const int writer = ::open("same-fifo", O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
        ::close(writer);
    }
    leaver.join();
    // Restored only once the build and the thread are done, so that later tests get the handling
    // of the signal they started with.
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_TRUE(mentions(run.err, "morvane-cli build: cannot write preview.png: Broken pipe; dbigfont.fon2 was "
                                  "replaced, preview.png was not"))
        << run.err;
    // The old contents were no font, so reading a height back proves that dbigfont.fon2 was
    // replaced, as the message says.
    EXPECT_EQ(readBack("dbigfont.fon2").height, 121);
    // Both names of the FIFO are still there, and the failed preview left no scratch file.
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"dbigfont.fon2", "preview.png", "same-fifo"}));
}
#endif

}  // namespace
}  // namespace morvane
