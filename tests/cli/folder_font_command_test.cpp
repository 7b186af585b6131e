/*
 * Checks the export of a font as a folder of PNG glyphs with a font.inf, and as a pk3 archive
 * holding such folders. Most tests go through buildWith or runCli inside a WorkingFolder, then
 * compare the folder's names and bytes with the FON2 file, with a second export or with a snapshot
 * taken before the run. One test calls StagedFolder directly, under a FileSizeLimit, to make a
 * write fail midway. A recurring rule is that a failed run leaves the existing files and folders
 * as they were, with no temporary beside them.
 */
#include <algorithm>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "cli/folder_font_export.h"
#include "cli_test_support.h"

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "tests/png/palette_png_reading.h"
#ifndef _WIN32
#include "tests/zip/zip_reading.h"
#endif

namespace fs = std::filesystem;

namespace morvane {
namespace {

using testing::CliRun;
using testing::readBack;
using testing::readBytes;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

#ifdef _WIN32
// The archive's contents are read back by an independent reader in the
// native tests; here the Windows build writes one whole archive of them.
TEST(FolderFontCommand, TheWindowsBuildWritesAPk3) {
    WorkingFolder folder;
    const CliRun run = runCli({"build", "--folder-font", "out", "--pk3", "out.pk3"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::vector<std::uint8_t> archive = readBytes("out.pk3");
    // The end record of a zip without a comment is 22 bytes long; this check keeps the subtraction
    // below from wrapping around.
    ASSERT_GT(archive.size(), 22u);
    EXPECT_EQ(std::vector<std::uint8_t>(archive.begin(), archive.begin() + 4),
              (std::vector<std::uint8_t>{'P', 'K', 3, 4}));
    const std::size_t end = archive.size() - 22;
    EXPECT_EQ(std::vector<std::uint8_t>(archive.begin() + end, archive.begin() + end + 4),
              (std::vector<std::uint8_t>{'P', 'K', 5, 6}));
    // The entry count is stored low byte first, ten bytes into the end record: bytes 12 and 0 give
    // 12.
    const std::size_t entries = archive[end + 10] | archive[end + 11] << 8;
    // Without --font-name the archive holds two font folders, each with a copy of what is in the
    // folder, hence twice the count.
    EXPECT_EQ(entries, 2 * std::distance(fs::directory_iterator("out"), fs::directory_iterator{}));
}
#endif

// The bytes of every file in a folder, by name.
std::map<std::string, std::vector<std::uint8_t>> folderContents(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // A subfolder is recorded as a single slash and not entered, so a comparison notices a
        // file turning into a folder but not a change inside a subfolder.
        contents[entry.path().filename().string()] =
            entry.is_regular_file() ? readBytes(entry.path().string()) : std::vector<std::uint8_t>{'/'};
    }
    return contents;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order. Sorting is by byte value, so digits come before
    // capitals and capitals before small letters; expected lists must be written that way.
    std::sort(names.begin(), names.end());
    return names;
}

std::string textOf(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A build of DejaVu Sans with the given characters and options.
CliRun buildWith(const std::string& characters, std::vector<std::string> more) {
    // Written into the current folder, so a WorkingFolder must be alive, and chars.bin then shows
    // up in every later listing of it.
    writeText("chars.bin", characters);
    std::vector<std::string> args = {"build", "--font-file", testing::kDejaVuSansFile, "--height", "20",
                                     "--chars", "chars.bin"};
#ifdef _WIN32
    // GDI takes the family by name once the file is installed.
    args.insert(args.end(), {"--face", "DejaVu Sans"});
#endif
    // The caller's options come last, after the font and character arguments.
    args.insert(args.end(), more.begin(), more.end());
    return runCli(args);
}

// 0x81 is undefined in 1252 and 0x98 in 1251.
const std::string kProbeBytes = "A\x81\x98\xA8\xC0\xFF";

// The same six bytes are built under two code pages. Byte 0xC0 becomes 0410.png under 1251 and
// 00C0.png under 1252, and each code page leaves one byte undefined, which gets a warning and no
// picture.
TEST(FolderFontCommand, NamesAndPicturesFollowTheCodePageTheBuildDrewWith) {
    struct Case {
        const char* charset;
        std::vector<std::pair<std::uint8_t, std::string>> files;  // byte, file of its glyph
        const char* skipped;
    };
    const Case cases[] = {
        {"RUSSIAN_CHARSET",
         {{'A', "0041.png"}, {0x81, "0403.png"}, {0xA8, "0401.png"}, {0xC0, "0410.png"}, {0xFF, "044F.png"}},
         "0x98"},
        {"ANSI_CHARSET",
         {{'A', "0041.png"}, {0x98, "02DC.png"}, {0xA8, "00A8.png"}, {0xC0, "00C0.png"}, {0xFF, "00FF.png"}},
         "0x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        WorkingFolder folder;
        const CliRun run = buildWith(kProbeBytes, {"--charset", c.charset, "--output", "f.fon2", "--folder-font", "dir"});
        ASSERT_EQ(run.status, kExitOk) << run.err;
        EXPECT_NE(run.err.find(std::string("leaves ") + c.skipped + " undefined"), std::string::npos) << run.err;
        // font.inf goes in first and is sorted into place below, as namesIn returns sorted names.
        std::vector<std::string> names = {"font.inf"};
        for (const auto& [code, name] : c.files) {
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(namesIn("dir"), names);

        // Every picture is exactly its FON2 glyph: size, indices and palette.
        const GlyphFont font = readBack("f.fon2");
        // The FON2 font still has six glyphs, one for each byte, while the folder has five
        // pictures: only the folder leaves out the undefined byte.
        ASSERT_EQ(font.glyphs.size(), kProbeBytes.size());
        for (const auto& [code, name] : c.files) {
            SCOPED_TRACE(name);
            const Glyph* glyph = testing::glyphOf(font, code);
            // Asserted rather than expected, because the pointer is dereferenced below.
            ASSERT_NE(glyph, nullptr);
            const testing::PalettePng png = testing::readPalettePng("dir/" + name);
            ASSERT_TRUE(png.decoded);
            // Colour type 3 is a palette image, so the pixels are indices and can be compared with
            // the FON2 glyph without converting colours.
            EXPECT_EQ(png.colourType, 3);
            EXPECT_EQ(png.bitDepth, 8);
            EXPECT_EQ(png.width, glyph->width);
            EXPECT_EQ(png.height, font.height);
            EXPECT_EQ(png.indices, wholePixels(*glyph));
            EXPECT_EQ(png.palette, font.palette);
            // One transparency byte covers palette entry 0 alone; PNG treats the entries after it
            // as opaque.
            EXPECT_EQ(png.transparency, std::vector<std::uint8_t>{0});
            EXPECT_FALSE(png.hasOffsets);
        }
        // N is in range without a glyph: the FON2 space width is (0 + 1) / 2 = 0,
        // which font.inf cannot state. The game palette's entries 1..255 span
        // 0..255 under either rule.
        EXPECT_EQ(textOf(readBytes("dir/font.inf")),
                  "FontHeight " + std::to_string(font.height) + "\nminluminosity 0\nmaxluminosity 255\n");
        EXPECT_NE(run.err.find("space width is 0"), std::string::npos) << run.err;
    }
}

TEST(FolderFontCommand, FolderAloneWritesNoFon2AndKerningReachesFontInf) {
    WorkingFolder folder;
    // With N among the characters, the space width does not fall to 0 as it does for the probe
    // bytes.
    const CliRun run = buildWith(" AN", {"--kerning", "-2", "--folder-font", "dir"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // The exact list proves that --folder-font without --output does not also write a FON2 file
    // under some default name.
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"chars.bin", "dir"}));
    const std::string inf = textOf(readBytes("dir/font.inf"));
    // The newlines on both sides make this match a whole line, so a value such as -20 would not
    // pass.
    EXPECT_NE(inf.find("\nKerning -2\n"), std::string::npos) << inf;
    EXPECT_EQ(namesIn("dir"), (std::vector<std::string>{"0020.png", "0041.png", "004E.png", "font.inf"}));
}

TEST(FolderFontCommand, ExportOfTheFon2FileWritesTheSameFilesAsTheBuild) {
    WorkingFolder folder;
    // The kerning has to survive in the FON2 file, since the export below is not given it again.
    ASSERT_EQ(buildWith(kProbeBytes, {"--charset", "RUSSIAN_CHARSET", "--kerning", "3", "--output", "f.fon2",
                                      "--folder-font", "built"}).status, kExitOk);
    const CliRun run = runCli({"export", "f.fon2", "--codepage", "1251", "--folder-font", "exported"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(folderContents("exported"), folderContents("built"));
    // Five glyphs from six bytes: 0x98 has no character in 1251 and gets no file.
    EXPECT_NE(run.out.find("exported: 5 glyphs and font.inf"), std::string::npos) << run.out;
}

TEST(FolderFontCommand, AnExistingFolderKeepsWhatTheExportDoesNotWrite) {
    WorkingFolder folder;
    fs::create_directory("dir");
    writeText("dir/0041.png", "old A");
    writeText("dir/font.inf", "FontHeight 3\n");
    writeText("dir/readme.txt", "mine");
    // FACE is also a hexadecimal number, so the name reads as the glyph U+FACE. The file must be
    // kept, but the warning names it as a glyph, apart from readme.txt.
    writeText("dir/FACE.png", "not a glyph of this font");
#ifndef _WIN32
    writeText("dir/0041.PNG", "a second A");  // on Windows the same file as 0041.png
#endif
    const CliRun run = buildWith("AB", {"--folder-font", "dir"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    std::vector<std::string> names = {"0041.png", "0042.png", "FACE.png", "font.inf", "readme.txt"};
#ifndef _WIN32
    // Capital P sorts before small p, so the second A goes to the front of the list.
    names.insert(names.begin(), "0041.PNG");
    EXPECT_NE(run.err.find("0041.PNG (U+0041, which the export also writes)"), std::string::npos) << run.err;
#endif
    EXPECT_EQ(namesIn("dir"), names);
    // The old text in this file is no PNG, so decoding it proves that the file was replaced.
    EXPECT_TRUE(testing::readPalettePng("dir/0041.png").decoded);
    EXPECT_EQ(textOf(readBytes("dir/readme.txt")), "mine");
    EXPECT_EQ(textOf(readBytes("dir/FACE.png")), "not a glyph of this font");
    EXPECT_NE(run.err.find("FACE.png (U+FACE)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("left as they are: readme.txt"), std::string::npos) << run.err;
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"chars.bin", "dir"}));  // nothing left beside it
}

// Each case puts one obstacle in the way, runs a build that must fail, and compares the folder and
// its surroundings with snapshots taken just before. The last cases block another target of the
// same build, as the folder must not change when only its neighbour fails.
TEST(FolderFontCommand, AFailedExportLeavesTheFolderAsItWas) {
    struct Case {
        const char* what;
        // Run inside the loop, once the case's own WorkingFolder exists; creating the files while
        // the table is built would put them somewhere else.
        std::function<void()> prepare;
        std::vector<std::string> args;
        const char* message;
    };
    const auto existing = [] {
        fs::create_directory("dir");
        writeText("dir/0041.png", "old A");
        writeText("dir/font.inf", "FontHeight 3\n");
        writeText("dir/readme.txt", "mine");
    };
    const Case cases[] = {
        {"a read-only file to replace",
         [&] {
             existing();
             // All three write bits are removed, so the file is read-only for everybody.
             fs::permissions("dir/0041.png", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         },
         {"--folder-font", "dir"}, "0041.png is read-only"},
        {"a folder where a glyph goes",
         [&] {
             existing();
             // B is 0x42, so this folder sits exactly where the export wants to put its second
             // glyph.
             fs::create_directory("dir/0042.png");
         },
         {"--folder-font", "dir"}, "0042.png is not a plain file"},
#ifndef _WIN32
        {"a pk3 that cannot be written",
         [&] {
             existing();
             // A folder that is not empty occupies the archive's path, so no file can take its
             // place.
             fs::create_directory("out.pk3");
             writeText("out.pk3/inside", "x");
         },
         {"--folder-font", "dir", "--pk3", "out.pk3"}, "out.pk3"},
#endif
        {"a FON2 file that cannot be written",
         [&] {
             existing();
             writeText("f.fon2", "old font");
             fs::permissions("f.fon2", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         },
         {"--folder-font", "dir", "--output", "f.fon2"}, "f.fon2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolder folder;
        // buildWith writes this file again with the same content. Creating it before the snapshot
        // keeps it from looking like something the build left behind.
        writeText("chars.bin", "AB");
        c.prepare();
        const auto before = folderContents("dir");
        const auto filesBefore = folder.files();
        const CliRun run = buildWith("AB", c.args);
        EXPECT_EQ(run.status, kExitFailure);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Covers both directions: nothing replaced or removed, and no glyph added, such as a
        // 0042.png from a half-finished export.
        EXPECT_EQ(folderContents("dir"), before);
        std::vector<std::string> filesAfter = folder.files();
        EXPECT_EQ(filesAfter, filesBefore);  // no temporary folder or file beside
    }
}

// Two reasons a folder cannot be made: the parent is missing, or a plain file has its name. In the
// second run the FON2 file could have been written, yet f.fon2 must not appear either.
TEST(FolderFontCommand, AFolderThatCannotBeMadeLeavesNothing) {
    WorkingFolder folder;
    const CliRun missingParent = buildWith("AB", {"--folder-font", "no/such/dir"});
    EXPECT_EQ(missingParent.status, kExitFailure);
    EXPECT_NE(missingParent.err.find("does not exist"), std::string::npos) << missingParent.err;
    writeText("plain", "a file");
    const CliRun notAFolder = buildWith("AB", {"--folder-font", "plain", "--output", "f.fon2"});
    EXPECT_EQ(notAFolder.status, kExitFailure);
    EXPECT_NE(notAFolder.err.find("plain exists and is not a folder"), std::string::npos) << notAFolder.err;
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"chars.bin", "plain"}));
}

#ifndef _WIN32
// A folder of a long name, 15 bytes short of the longest a file system takes:
// its temporary beside it is named within the limit, as a long --output's is.
// (On Windows a whole path is at most 260 characters: no name this long fits
// in the test's folder.)
TEST(FolderFontCommand, AFolderOfALongNameIsWritten) {
    const std::string name(240, 'd');
    const struct {
        const char* what;
        bool exists;
        // For export this is the whole command line; for build it is only what buildWith adds to
        // its own arguments.
        std::vector<std::string> args;
    } cases[] = {
        {"build into a new folder", false, {"--folder-font", name}},
        {"build into an existing folder", true, {"--folder-font", name}},
        {"export into a new folder", false, {"export", "f.fon2", "--codepage", "1252", "--folder-font", name}},
        {"export into an existing folder", true, {"export", "f.fon2", "--codepage", "1252", "--folder-font", name}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolder folder;
        // Makes the FON2 file the export cases read. The build cases do it too, so one expected
        // listing fits all four.
        ASSERT_EQ(buildWith("AB", {"--output", "f.fon2"}).status, kExitOk);
        std::vector<std::string> names = {"0041.png", "0042.png", "font.inf"};
        if (c.exists) {
            fs::create_directory(name);
            writeText(name + "/readme.txt", "mine");
            names.push_back("readme.txt");
        }
        // The first argument tells the two kinds apart, as the build cases start with an option.
        const CliRun run = c.args.front() == "export" ? runCli(c.args) : buildWith("AB", c.args);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(namesIn(name), names);
        // The long name of d's sorts between chars.bin and f.fon2. Anything more here would be a
        // temporary that was not cleaned up.
        EXPECT_EQ(folder.files(), (std::vector<std::string>{"chars.bin", name, "f.fon2"}));
    }
}
#endif

#ifndef _WIN32
// Files past a size cannot grow while it lives, as on a full disk: a write
// fails partway through.
class FileSizeLimit {
public:
    // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the code under test can handle. Both settings hold
    // for the whole process, so the object should live no longer than the call being tested.
    explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Starting from the old limits keeps the hard limit unchanged. Only the soft one is
        // lowered, so the destructor can raise it again without privileges.
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first and the signal handler second, so there is no moment with the low
    // limit and the default action together.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, handler_);
    }
    // A copy would restore the limit and the handler a second time, perhaps in the middle of
    // another object's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // The soft and hard limits from before, put back by the destructor.
    rlimit previous_{};
    // What handled SIGXFSZ before, as returned by std::signal.
    void (*handler_)(int);
};

TEST(FolderFontCommand, AWriteThatFailsPartwayLeavesTheFolderAsItWas) {
    // With the limit at 4096, the first file's 2 bytes fit and the second's 8192 do not, so the
    // failure comes after one file has already been written.
    const std::vector<NamedFile> files = {
        {"0041.png", {1, 2}}, {"0042.png", std::vector<std::uint8_t>(8192, 7)}, {"font.inf", {'F'}}};
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "an existing folder" : "a new folder");
        WorkingFolder folder;
        if (exists) {
            fs::create_directory("dir");
            writeText("dir/0041.png", "old A");
            writeText("dir/readme.txt", "mine");
        }
        const auto before = folder.files();
        // Iterating a folder that does not exist throws, so the new-folder case takes an empty map
        // of the same type.
        const auto contentsBefore = exists ? folderContents("dir") : decltype(folderContents("dir")){};
        // Still alive when the checks below run, so the temporary must have been removed by stage
        // itself and not by this object's destructor.
        StagedFolder staged;
        std::string error;
        {
            // Lives for this inner block only; the limit is lifted before the checks and any later
            // writing.
            const FileSizeLimit limit(4096);
            EXPECT_FALSE(staged.stage("dir", files, &error));
        }
        EXPECT_NE(error.find("cannot write 0042.png"), std::string::npos) << error;
        EXPECT_EQ(folder.files(), before);  // no temporary folder left beside it
        if (exists) {
            EXPECT_EQ(folderContents("dir"), contentsBefore);
        }
    }
}

// Reads the archive back and compares entry names, their order and their bytes with the folder
// written by the same build. BigFont, dbigfont and no name at all give the same two folders, while
// SmallFont gives one; folder names are in small letters however the option was spelled.
TEST(FolderFontCommand, ThePk3HoldsExactlyTheFontFolders) {
    struct Case {
        std::vector<std::string> more;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {{}, {"fonts/bigfont/", "fonts/bigupper/"}},
        {{"--font-name", "BigFont"}, {"fonts/bigfont/", "fonts/bigupper/"}},
        {{"--font-name", "dbigfont"}, {"fonts/bigfont/", "fonts/bigupper/"}},
        {{"--font-name", "SmallFont"}, {"fonts/smallfont/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folders.front() + std::to_string(c.more.size()));
        WorkingFolder folder;
        std::vector<std::string> args = {"--charset", "RUSSIAN_CHARSET", "--folder-font", "dir", "--pk3", "cyr.pk3"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const CliRun run = buildWith(kProbeBytes, args);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        std::vector<std::string> expected;
        // Entries are expected folder by folder, with glyphs in ascending order and font.inf last,
        // so a change in writing order fails even if the contents are right.
        for (const std::string& fontFolder : c.folders) {
            for (const char* name : {"0041.png", "0401.png", "0403.png", "0410.png", "044F.png"}) {
                expected.push_back(fontFolder + name);
            }
            expected.push_back(fontFolder + "font.inf");
        }
        const auto entries = testing::readZipEntries("cyr.pk3");
        ASSERT_TRUE(entries);
        // Must stop the test on a mismatch, since the loop indexes entries by the expected count.
        ASSERT_EQ(entries->size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::string& entry = expected[i];
            EXPECT_EQ((*entries)[i].first, entry);
            // The part after the last slash is the name in the folder: fonts/bigfont/0041.png is
            // compared with dir/0041.png.
            EXPECT_EQ((*entries)[i].second, readBytes("dir/" + entry.substr(entry.rfind('/') + 1))) << entry;
        }
        EXPECT_EQ(folder.files(), (std::vector<std::string>{"chars.bin", "cyr.pk3", "dir"}));
    }
}

#endif

// These mistakes must be found from the arguments alone. The f.fon2 named by the export cases does
// not exist, yet the complaint is about the options and the status is kExitUsage rather than
// kExitFailure.
TEST(FolderFontCommand, WrongTargetsAreUsageErrorsAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
#ifndef _WIN32
        {{"build", "--pk3", "a.pk3", "--font-name", "../evil"}, "a font name is one folder name"},
        {{"build", "--pk3", "a.pk3", "--font-name", "fonts/x"}, "a font name is one folder name"},
        {{"build", "--pk3", "a.pk3", "--font-name", "a\\b"}, "a font name is one folder name"},
        {{"build", "--pk3", "x.fon2", "--output", "x.fon2"}, "--pk3 names the same file"},
        {{"build", "--folder-font", "a.pk3", "--pk3", "./a.pk3"}, "--folder-font names the same path"},
#endif
        {{"build", "--folder-font", "d", "--font-name", "smallfont"}, "it needs --pk3"},
        {{"build", "--folder-font", ""}, "--folder-font needs a value"},
        {{"build", "--folder-font", "x", "--output", "x"}, "--folder-font names the same path"},
        // One path in two spellings.
        {{"build", "--folder-font", "x/", "--output", "x"}, "--folder-font names the same path"},
        {{"build", "--folder-font", "x", "--output", "./x"}, "--folder-font names the same path"},
        {{"build", "--folder-font", "p.png", "--preview", "sub/../p.png"}, "--folder-font names the same path"},
        {{"export", "f.fon2", "--folder-font", "d"}, "--codepage N is needed"},
        {{"export", "f.fon2", "--codepage", "1251"}, "nothing to write"},
        {{"export", "f.fon2", "--codepage", "0", "--folder-font", "d"}, "not a code page number"},
        {{"export", "f.fon2", "--codepage", "4242", "--folder-font", "d"}, "code page 4242 is not known"},
        {{"export", "--codepage", "1251", "--folder-font", "d"}, "expected one FON2 file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        WorkingFolder folder;
        // Calls runCli directly, because buildWith would write chars.bin and the folder has to
        // stay empty.
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(folder.files().empty());
    }
}

TEST(FolderFontCommand, ExportOfAMalformedFileFailsAndWritesNothing) {
    WorkingFolder folder;
    // The signature and one more byte, so the file starts like a FON2 font and ends before it has
    // a glyph.
    writeText("bad.fon2", "FON2\x01");
#ifdef _WIN32
    const CliRun run = runCli({"export", "bad.fon2", "--codepage", "1251", "--folder-font", "d"});
#else
    const CliRun run = runCli({"export", "bad.fon2", "--codepage", "1251", "--folder-font", "d", "--pk3", "d.pk3"});
#endif
    // The arguments are right and the file is not, so this is a failure and not a usage error.
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_NE(run.err.find("bad.fon2"), std::string::npos) << run.err;
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"bad.fon2"}));
}

}  // namespace
}  // namespace morvane
