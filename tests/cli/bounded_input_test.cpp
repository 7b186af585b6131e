/*
 * Checks the largest input that the commands accept for chars, filter, batch and FON2 files.
 * Inputs one byte past a bound, fonts whose decoded glyphs pass the memory budget and, outside
 * Windows, an endless device must each fail with a message naming the bound. Each refusal case
 * clears the folder, arranges its input, records the file list, runs the command and expects the
 * same list afterwards. Other tests show that chars and filter files of exactly the largest size
 * still work, and that a folder given as an input file is refused, except for the default
 * chars.txt.
 */
#include <functional>

#include <gtest/gtest.h>

#include "builder/build_limits.h"
#include "cli/filter_file.h"
#include "cli_test_support.h"
#include "fon2/fon2_reader.h"
#include "glyphs/game_palette.h"
#include "glyphs/character_set.h"

namespace morvane {
namespace {

using testing::CliRun;
using testing::runCli;
using testing::WorkingFolder;
using testing::writeText;

// A file of the given size whose bytes are never written (sparse where the
// file system allows): only its size is looked at before it is refused.
void makeFileOfSize(const std::string& fileName, std::uintmax_t size) {
    // The file has to exist first, because resize_file changes the size of an existing file and
    // does not create one.
    writeText(fileName, "");
    std::filesystem::resize_file(fileName, size);
}

// A well-formed FON2 file whose 255 glyphs of 1024 x 1040 pixels need more
// than the builder's glyph budget though the file is only about 4 MB: every
// glyph is repeat packets of 128 pixels.
std::string fileOfTooManyPixels() {
    // The decoded size is 1024 * 1040 = 1064960 bytes for a glyph and 271564800 for all 255, past
    // the limit of 256 MiB (268435456); 252 such glyphs would still fit. The size of the file
    // itself is far below its own bound, so only the check on decoded glyphs can refuse it.
    std::string bytes = "FON2";
    // Numbers of two bytes have the low byte first: 0x10 + 0x04 * 256 = 1040.
    bytes += std::string("\x10\x04", 2);                  // height 1040
    bytes += std::string("\x01\xFF\x01\x00\xFF\x00", 6);  // codes 1..255, one constant width
    // The explicit length is needed because the first byte is zero, and a plain C string would end
    // there and add nothing.
    bytes += std::string("\x00\x04", 2);                  // width 1024
    bytes += std::string(kGamePalette.begin(), kGamePalette.end());
    // Divides exactly, to 8320 packets, so each glyph ends on a packet boundary. At two bytes a
    // packet that is 16640 bytes a glyph and 4243200 for the 255.
    const std::size_t packetsPerGlyph = 1024 * 1040 / 128;
    for (int glyph = 0; glyph < 255; ++glyph) {
        for (std::size_t i = 0; i < packetsPerGlyph; ++i) {
            bytes += "\x81\x50";
        }
    }
    return bytes;
}

// One refused command: arrange makes the input after the folder is cleared, and message is the
// text that err must contain. It is a std::string because some messages are put together with the
// computed FON2 bound.
struct BoundCase {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> args;
    std::string message;
};

// Every input is read up to a bound of its kind and refused past it with a
// message that names the bound; nothing is written.
TEST(BoundedInput, EveryInputIsRefusedPastItsBound) {
    WorkingFolder folder;
    const std::uint64_t fon2Bound = largestFon2FileBytes(kGlyphByteBudget);
    // Pins the formula, so that a change in the bound is noticed here and not only in the
    // messages. With a budget of 256 MiB it gives 2 * 268435456 + 1294 = 536872206 bytes, the
    // "about 512 MiB" of the messages.
    ASSERT_EQ(fon2Bound, 2 * kGlyphByteBudget + 1294);
    const BoundCase cases[] = {
        {"a chars file past 1 MiB", [] { makeFileOfSize("big.txt", kMaxCharsFileBytes + 1); },
         {"build", "--chars", "big.txt"},
         "morvane-cli build: cannot read the chars file big.txt: it is larger than 1 MiB, the most a character set may hold"},
        {"chars.txt past 1 MiB", [] { makeFileOfSize("chars.txt", kMaxCharsFileBytes + 1); },
         {"build"},
         "morvane-cli build: cannot read the chars file chars.txt: it is larger than 1 MiB, the most a character set may hold"},
        {"a filter file past 64 MiB", [] { makeFileOfSize("big.txt", kMaxFilterFileBytes + 1); },
         {"build", "--filters", "big.txt"},
         "morvane-cli build: cannot read the filter file big.txt: it is larger than 64 MiB, the most a filter file may hold"},
        {"a batch file past 16 MiB", [] { makeFileOfSize("big.txt", (std::uint64_t{16} << 20) + 1); },
         {"batch", "big.txt"},
         "morvane-cli batch: cannot read the batch file big.txt: it is larger than 16 MiB, the most a batch file may hold"},
        {"a FON2 file past the largest font", [fon2Bound] { makeFileOfSize("big.fon2", fon2Bound + 1); },
         {"inspect", "big.fon2"},
         "morvane-cli inspect: cannot read big.fon2: it is larger than " + std::to_string(fon2Bound) +
             " bytes (about 512 MiB), the size of the largest font the builder makes"},
        {"a FON2 file whose glyphs pass the builder's budget", [] { writeText("many.fon2", fileOfTooManyPixels()); },
         {"inspect", "many.fon2", "--png", "many.png"},
         "morvane-cli inspect: many.fon2: not a readable FON2 file: the glyphs would need 271564800 bytes (about "
         "259 MiB), more than the limit of 256 MiB"},
        {"sample of a FON2 file past the largest font", [fon2Bound] { makeFileOfSize("big.fon2", fon2Bound + 1); },
         {"sample", "big.fon2", "--engine", "gzdoom", "--text", "A", "--png", "s.png"},
         "morvane-cli sample: cannot read big.fon2: it is larger than " + std::to_string(fon2Bound) +
             " bytes (about 512 MiB), the size of the largest font the builder makes"},
#ifndef _WIN32
        // Devices that never end: read up to the bound, never further.
        {"--chars /dev/zero", [] {}, {"build", "--chars", "/dev/zero"},
         "morvane-cli build: cannot read the chars file /dev/zero: it is larger than 1 MiB, the most a character set may hold"},
        {"--filters /dev/zero", [] {}, {"build", "--filters", "/dev/zero"},
         "morvane-cli build: cannot read the filter file /dev/zero: it is larger than 64 MiB, the most a filter file may hold"},
        {"batch /dev/zero", [] {}, {"batch", "/dev/zero"},
         "morvane-cli batch: cannot read the batch file /dev/zero: its line 1 is longer than 64 KiB, the most a batch "
         "line may hold"},
#endif
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Inputs of earlier cases must go. A chars.txt left behind would be picked up as the
        // default character set by a later build, which could then be refused for the wrong file.
        for (const std::string& name : folder.files()) {
            std::filesystem::remove(name);
        }
        c.arrange();
        // Taken after arrange, so the list holds the input itself. Any font, picture or leftover
        // that the command makes shows as a difference below.
        const std::vector<std::string> before = folder.files();
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, kExitFailure);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(folder.files(), before);
    }
}

// Just within the bounds, the same inputs are ordinary ones.
TEST(BoundedInput, InputsAtTheirBoundsAreRead) {
    WorkingFolder folder;
    // Exactly the bound, in one repeated character. Duplicates collapse, so the font has a single
    // glyph. The build below finds this file by its default name.
    writeText("chars.txt", std::string(kMaxCharsFileBytes, 'A'));
    std::string filters = "Threshold low 31\n# ";
    // Pads the comment on the second line up to the exact bound, so the Threshold line remains the
    // only filter.
    filters.resize(kMaxFilterFileBytes, '#');
    writeText("filters.txt", filters);
    const CliRun run = runCli({"build", "--filters", "filters.txt", "--output", "a.fon2"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const GlyphFont font = testing::readBack("a.fon2");
    ASSERT_EQ(font.glyphs.size(), 1u);
    const std::vector<std::uint8_t> pixels = wholePixels(font.glyphs[0]);
    // Without this, the comparison with a vector of zeros of the same size would pass for a glyph
    // with no pixels.
    ASSERT_FALSE(pixels.empty());
    // Threshold low 31 clears the whole glyph, so all zeros prove that the filter file was read
    // and applied, not merely accepted.
    EXPECT_EQ(pixels, std::vector<std::uint8_t>(pixels.size(), 0));
}

// Like BoundCase, but with the input name alone, since the rest of the export command line is the
// same in each case.
struct ExportCase {
    const char* name;
    std::function<void()> arrange;
    std::string input;
    std::string message;
};

// export reads its FON2 file within the same bounds as inspect; a refused
// input leaves the folder it would have replaced as it was.
TEST(BoundedInput, ExportRefusesAnInputPastItsBound) {
    WorkingFolder folder;
    const std::uint64_t fon2Bound = largestFon2FileBytes(kGlyphByteBudget);
    const ExportCase cases[] = {
        {"a file past the largest font", [fon2Bound] { makeFileOfSize("big.fon2", fon2Bound + 1); }, "big.fon2",
         "morvane-cli export: cannot read big.fon2: it is larger than " + std::to_string(fon2Bound) +
             " bytes (about 512 MiB), the size of the largest font the builder makes"},
        {"glyphs past the builder's budget", [] { writeText("many.fon2", fileOfTooManyPixels()); }, "many.fon2",
         "morvane-cli export: many.fon2: not a readable FON2 file: the glyphs would need 271564800 bytes (about "
         "259 MiB), more than the limit of 256 MiB"},
#ifndef _WIN32
        {"a device that never ends", [] {}, "/dev/zero",
         "morvane-cli export: cannot read /dev/zero: it is larger than " + std::to_string(fon2Bound) +
             " bytes (about 512 MiB), the size of the largest font the builder makes"},
#endif
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : folder.files()) {
            // Here remove_all is needed because the previous case leaves the folder out with a
            // file in it, and remove fails on a folder that is not empty.
            std::filesystem::remove_all(name);
        }
        std::filesystem::create_directory("out");
        // Stands for an earlier export. Its four bytes are no real picture, so any rewriting of
        // the file would show.
        writeText("out/0041.png", "kept");
        c.arrange();
        const std::vector<std::string> before = folder.files();
        const CliRun run = runCli({"export", c.input, "--codepage", "1252", "--folder-font", "out"});
        EXPECT_EQ(run.status, kExitFailure);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(folder.files(), before);
        // Looks inside the folder itself: the old file must have its old bytes and, by the count
        // on the next line, still be the only entry.
        EXPECT_EQ(testing::readBytes("out/0041.png"), std::vector<std::uint8_t>({'k', 'e', 'p', 't'}));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("out"), std::filesystem::directory_iterator()), 1);
    }
}

// One command given a folder where a file is expected. For a case that succeeds, message is not
// looked at.
struct FolderCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;  // on failure
};

// The default chars.txt falls back to the built-in set when it cannot be read
// as a file, as the program does; a folder named on purpose is an error.
TEST(BoundedInput, AFolderForAnInputFile) {
    WorkingFolder folder;
    // The same folder serves two cases: left as the default it is passed over, but named with
    // --chars it is an error. It is also there during the --filters case, which must still report
    // the filter file.
    std::filesystem::create_directory("chars.txt");
    std::filesystem::create_directory("dir");
    const FolderCase cases[] = {
        {"the default chars.txt", {"build"}, kExitOk, ""},
        {"--chars naming a folder", {"build", "--chars", "dir"}, kExitFailure,
         "morvane-cli build: cannot read the chars file dir: it is a folder"},
        {"--chars chars.txt, a folder", {"build", "--chars", "chars.txt"}, kExitFailure,
         "morvane-cli build: cannot read the chars file chars.txt: it is a folder"},
        {"--filters naming a folder", {"build", "--filters", "dir"}, kExitFailure,
         "morvane-cli build: cannot read the filter file dir: it is a folder"},
        {"inspect of a folder", {"inspect", "dir"}, kExitFailure, "morvane-cli inspect: cannot read dir: it is a folder"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case writes this file. Left in place, it would make the later checks that no
        // font exists fail.
        std::filesystem::remove("dbigfont.fon2");
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == kExitOk) {
            // The size of the built-in set shows that the fallback was used, and not an empty or
            // partial set.
            EXPECT_EQ(testing::readBack("dbigfont.fon2").glyphs.size(), defaultCharacterSet().size());
        } else {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            EXPECT_FALSE(std::filesystem::exists("dbigfont.fon2"));
        }
    }
}

}  // namespace
}  // namespace morvane
