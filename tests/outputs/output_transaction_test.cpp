/*
 * Builds small fonts from a fake drawing surface and checks what ends up on disk when they are
 * written. A test fills an OutputTargets, hands it to buildInto and compares the returned BuildRun
 * with the files in its temporary folder. buildInto holds the surface and the transaction for a
 * single run, so the transaction is already destroyed when a test looks at the folder. The
 * encoders put short marks in place of real PNG and archive bytes, so the tests check where the
 * bytes go, when targets change and how failures are told, not the file formats.
 */
#include "outputs/output_transaction.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fon2/fon2_test_support.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Draws every character as a block of its own width, 7 pixels high.
class BlockSurface : public TextSurface {
public:
    SurfaceMetrics metrics() const override { return SurfaceMetrics{0, 3}; }
    // A byte is its own character here, which agrees with the code page that buildInto sets up.
    char32_t characterOfByte(std::uint8_t byte) const override { return byte; }
    // W's cell is wider than the surface, which cannot grow.
    Rect measureCharacter(char32_t ch) override { return Rect{0, 0, ch == U'W' ? 150 : width(ch), 7}; }
    // Only the top left corner of the rect counts; the block's width and its 7 rows come from the
    // character. No bounds are checked, so the whole block has to lie inside the kSize square.
    void drawCharacter(char32_t ch, const Rect& rect) override {
        for (std::int32_t y = rect.top; y < rect.top + 7; ++y) {
            for (std::int32_t x = rect.left; x < rect.left + width(ch); ++x) {
                pixels_[static_cast<std::size_t>(y * kSize + x)] = 0xE0E0E0;
            }
        }
    }
    void fillBlack(const Rect& rect) override {
        for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
            for (std::int32_t x = rect.left; x < rect.right; ++x) {
                pixels_[static_cast<std::size_t>(y * kSize + x)] = 0;
            }
        }
    }
    ColorRef pixel(std::int32_t x, std::int32_t y) const override {
        // x and y are checked one by one, because an x past the edge would otherwise land in the
        // next row of the flat array.
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) {
            return kInvalidColor;
        }
        return pixels_[static_cast<std::size_t>(y * kSize + x)];
    }

private:
    // Gives 2 to 6 pixels, so neighbouring letters differ: 'A' is 65 and gets 65 % 5 + 2 = 2, 'B'
    // gets 3 and 'C' 4.
    static std::int32_t width(char32_t ch) { return static_cast<std::int32_t>(ch % 5 + 2); }
    std::array<ColorRef, kSize * kSize> pixels_{};
};

// A file that cannot be opened reads as no bytes, so a missing output shows up as a failed
// comparison.
std::vector<std::uint8_t> readAll(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string readText(const std::string& fileName) {
    const auto bytes = readAll(fileName);
    return std::string(bytes.begin(), bytes.end());
}

// Encoders whose bytes say what they are.
OutputEncoders namedEncoders() {
    OutputEncoders encoders;
    encoders.previewPng = [](const GlyphFont&, std::string*) { return std::optional(std::vector<std::uint8_t>{'P'}); };
    encoders.folderFiles = [](const FolderFont& font, std::string*) {
        std::vector<NamedFile> files;
        // One file for each glyph, then font.inf: the text "AB" gives three files, which the
        // summary words as 2 glyphs and font.inf.
        for (const FolderGlyph& glyph : font.glyphs) {
            files.push_back(NamedFile{glyph.fileName, {'G'}});
        }
        files.push_back(NamedFile{kFontInfName, {'I'}});
        return std::optional(files);
    };
    // The archive's content is the font name passed in, so reading it back shows that the name
    // from the targets got through.
    encoders.pk3 = [](const std::vector<NamedFile>&, const std::string& name, std::string*) {
        return std::optional(std::vector<std::uint8_t>(name.begin(), name.end()));
    };
    return encoders;
}

// Holds copies of what the transaction reports, since that object ends with buildInto. A refused
// or stopped build leaves failure empty; opened tells whether the job got as far as asking for a
// surface.
struct BuildRun {
    FontJobResult result;
    std::optional<OutputFailure> failure;
    std::size_t replaced = 0;
    std::vector<std::string> summary;
    bool opened = false;
};

BuildRun buildInto(const OutputTargets& targets, const std::string& characters = "AB", std::int32_t height = 12,
              const std::function<bool(const GlyphFont&)>& afterBuild = {}) {
    BlockSurface surface;
    OutputTransaction outputs(targets, namedEncoders());
    FontJob job;
    job.requestedHeight = height;
    job.characters = characters;
    BuildRun run;
    // Returns the address of a local, which is valid because the surface outlives the call to
    // buildAndWriteFont below.
    const auto open = [&](FontJob& opened) -> TextSurface* {
        run.opened = true;
        opened.codePage.name = "code page 1252";
        // Bytes outside 0x20 to 0x7E are given no character, which the test with a text of two
        // zero bytes relies on.
        for (std::size_t byte = 0x20; byte < 0x7F; ++byte) {
            opened.codePage.characters[byte] = static_cast<char32_t>(byte);
        }
        return &surface;
    };
    std::vector<std::string> warnings;
    run.result = buildAndWriteFont(job, open, outputs, afterBuild, warnings);
    run.failure = outputs.failure();
    run.replaced = outputs.replacedCount();
    run.summary = outputs.summary();
    return run;
}

// Leaves the folder font, pk3 and preview targets at their defaults, so a run with just this
// expects a single file.
OutputTargets fontAt(const std::string& name) {
    OutputTargets targets;
    targets.font = name;
    return targets;
}

TEST(BuildAndWriteFont, WritesTheFontsBytesAndReplacesAnEarlierFile) {
    testing::TempDir folder;
    const std::string name = folder.file("dbigfont.fon2");
    ASSERT_TRUE(buildInto(fontAt(name)).result.written);
    // The third character makes this font differ from the first, so equal bytes below prove the
    // replacement.
    const BuildRun second = buildInto(fontAt(name), "ABC");
    ASSERT_TRUE(second.result.written);
    EXPECT_EQ(readAll(name), fon2Bytes(*second.result.font));
    // Nothing but the target is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
}

TEST(BuildAndWriteFont, FailuresLeaveTheEarlierFileAndSayWhichOutputAndWhy) {
    testing::TempDir folder;
    const std::string name = folder.file("dbigfont.fon2");
    const BuildRun first = buildInto(fontAt(name));
    ASSERT_TRUE(first.result.written);
    // A regular file where the folder should be: nothing can be created in it.
    std::ofstream(folder.file("notafolder")) << "x";
    const BuildRun noFolder = buildInto(fontAt(folder.file("notafolder") + "/dbigfont.fon2"));
    EXPECT_FALSE(noFolder.result.written);
    ASSERT_TRUE(noFolder.failure.has_value());
    EXPECT_EQ(noFolder.failure->kind, OutputKind::font);
    EXPECT_EQ(noFolder.failure->step, OutputStep::prepare);
    EXPECT_EQ(noFolder.failure->fileError, AtomicFileError::cannotCreate);
    EXPECT_TRUE(noFolder.result.font.has_value());  // the font is kept when its file is not written

    // On POSIX a rename could still replace a file without write bits, as that needs write access
    // to the folder only. The refusal therefore has to come from looking at the target itself.
    fs::permissions(name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const BuildRun readOnly = buildInto(fontAt(name), "ABC");
    ASSERT_TRUE(readOnly.failure.has_value());
    EXPECT_EQ(readOnly.failure->fileError, AtomicFileError::targetReadOnly);
    EXPECT_EQ(readAll(name), fon2Bytes(*first.result.font));
    // Given back before the next build, so that the file staying unchanged there cannot be owed to
    // the missing permission. Windows also needs it before the file can be deleted.
    fs::permissions(name, fs::perms::owner_write, fs::perm_options::add);

    const BuildRun none = buildInto(fontAt(name), std::string(2, '\0'));
    EXPECT_FALSE(none.result.written);
    // Either outcome is accepted, a refusal or simply no font; what matters is that the earlier
    // file survives.
    EXPECT_TRUE(none.result.sizeCheck.refusal.has_value() || !none.result.font);
    EXPECT_EQ(readAll(name), fon2Bytes(*first.result.font));
}

// The request is checked before a surface is opened, the built font seen
// before any file is touched; either stops the step with nothing written.
TEST(BuildAndWriteFont, ARefusedHeightOrAStopAfterTheBuildWritesNothing) {
    testing::TempDir folder;
    const std::string name = folder.file("dbigfont.fon2");
    const BuildRun tooHigh = buildInto(fontAt(name), "AB", 70000);
    EXPECT_TRUE(tooHigh.result.heightRefused);
    EXPECT_FALSE(tooHigh.opened);
    // The hook gets the finished font and returns false. The font stays in the result, and a stop
    // does not count as the failure of an output.
    const BuildRun stopped = buildInto(fontAt(name), "AB", 12, [](const GlyphFont&) { return false; });
    EXPECT_TRUE(stopped.result.stopped);
    EXPECT_TRUE(stopped.result.font.has_value());
    EXPECT_FALSE(stopped.failure.has_value());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 0);
}

// A surface that cannot hold a cell gives no font: the build is refused as
// too large, not reported as a font without glyphs.
TEST(BuildAndWriteFont, ASurfaceThatCannotGrowRefusesTheBuild) {
    testing::TempDir folder;
    const BuildRun run = buildInto(fontAt(folder.file("f.fon2")), "W");
    EXPECT_FALSE(run.result.font.has_value());
    // The refusal is found in sizeCheck while failure stays empty, since that one speaks of
    // outputs and none was tried.
    EXPECT_EQ(run.result.sizeCheck.refusal, BuildRefusal::tooMuchMemory);
    EXPECT_FALSE(run.failure.has_value());
    EXPECT_FALSE(fs::exists(folder.file("f.fon2")));
}

TEST(OutputTransaction, EveryOutputIsReplacedInOrderAndSummed) {
    testing::TempDir folder;
    OutputTargets targets = fontAt(folder.file("f.fon2"));
    targets.folderFont.folder = folder.file("ff");
    targets.folderFont.pk3 = folder.file("f.pk3");
    targets.folderFont.fontName = "bigfont";
    targets.preview = folder.file("p.png");
    const BuildRun run = buildInto(targets);
    ASSERT_TRUE(run.result.written) << (run.failure ? run.failure->worded : "");
    // Counts targets, not files: the folder ff is one, though it receives two glyph files and
    // font.inf.
    EXPECT_EQ(run.replaced, 4u);
    EXPECT_EQ(readAll(folder.file("f.fon2")), fon2Bytes(*run.result.font));
    // 'A' is 0x41, hence the name 0041.png.
    EXPECT_EQ(readText(folder.file("ff/0041.png")), "G");
    EXPECT_EQ(readText(folder.file("ff/font.inf")), "I");
    EXPECT_EQ(readText(folder.file("f.pk3")), "bigfont");
    EXPECT_EQ(readText(folder.file("p.png")), "P");
    ASSERT_EQ(run.summary.size(), 2u);
    EXPECT_EQ(run.summary[0], folder.file("ff") + ": 2 glyphs and font.inf");
}

// A preview that cannot be put at its name stops the step before the font
// replaces its file: every target stays as it was, and nothing is left
// beside them.
TEST(OutputTransaction, AnOutputThatCannotBePreparedLeavesEveryTargetAsItWas) {
    testing::TempDir folder;
    std::ofstream(folder.file("f.fon2")) << "old";
    // A folder of the same name blocks the preview, while nothing stands in the way of the font
    // and ff.
    fs::create_directory(folder.file("p.png"));
    OutputTargets targets = fontAt(folder.file("f.fon2"));
    targets.folderFont.folder = folder.file("ff");
    targets.preview = folder.file("p.png");
    const BuildRun run = buildInto(targets);
    EXPECT_FALSE(run.result.written);
    ASSERT_TRUE(run.failure.has_value());
    EXPECT_EQ(run.failure->kind, OutputKind::preview);
    EXPECT_EQ(run.failure->step, OutputStep::prepare);
    EXPECT_EQ(run.failure->fileError, AtomicFileError::targetIsFolder);
    EXPECT_EQ(run.replaced, 0u);
    EXPECT_EQ(readText(folder.file("f.fon2")), "old");
    EXPECT_FALSE(fs::exists(folder.file("ff")));
    // The old font and the folder p.png; a temporary file left behind would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2);
}

}  // namespace
}  // namespace morvane
