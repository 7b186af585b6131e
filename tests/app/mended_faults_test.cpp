/*
 * Drives font building into refusals and failures and checks three results: the message shown, the
 * file on disk and the font held in memory. Window tests set a height, character set or target
 * file, trigger the create action or the start-up build, then read what was reported. They share
 * the current directory, applicationState() and the reports() list, so loops clear the reports
 * before each click and count exactly one afterwards. The message wording and the size limits are
 * also tested directly, through writeFailureMessage and through checkBuildSize with a fake surface
 * that needs no GDI.
 */
#include <climits>
#include <filesystem>
#include <functional>

#include "builder/build_limits.h"
#include "app/create_action.h"
#include "app/failure_messages.h"
#include "app/startup.h"
#include "fon2/fon2_reader.h"
#include "tests/fon2/fon2_test_support.h"
#include "main_window_fixture.h"

namespace morvane::test {
namespace {

// Plain text rather than font data: the tests only compare it byte for byte, so any rewrite of the
// target shows up.
const std::string kOldFile = "an older dbigfont.fon2";

// Looks for a fragment, so a test pins only the wording it cares about and the rest of the message
// may change.
bool mentions(const std::wstring& message, const std::wstring& part) {
    return message.find(part) != std::wstring::npos;
}

using MendedFaultTest = MainWindowTest;

// One way to make a build fail. arrange runs after the loop has restored the defaults, so it needs
// to change only the one thing that causes the fault.
struct FaultCase {
    const char* name;
    std::function<void()> arrange;
    const wchar_t* messagePart;
};

// Each fault leaves the previous file as it was and tells the user in one
// message what failed.
TEST_F(MendedFaultTest, FailedBuildsAndWritesAreReportedAndKeepTheOldFile) {
    const FaultCase cases[] = {
        {"read-only file", [] { ::SetFileAttributesW(L"dbigfont.fon2", FILE_ATTRIBUTE_READONLY); },
         L"только для чтения"},
        {"a folder in the file's place",
         [] {
             // The file has to go first, because a directory cannot be created under a name that a
             // file already holds.
             std::filesystem::remove("dbigfont.fon2");
             std::filesystem::create_directory("dbigfont.fon2");
         },
         L"нельзя заменить"},
        {"empty character set", [] { applicationState().characterSet.clear(); }, L"нет ни одного пригодного"},
        {"only 0 bytes", [] { applicationState().characterSet = std::string(3, '\0'); }, L"нет ни одного пригодного"},
        {"a height FON2 cannot hold", [] { setText(window().heightField, "65535"); }, L"больше 65535"},
        {"a height that would need gigabytes", [] { setText(window().heightField, "30000"); }, L"МБ памяти"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder case leaves a directory under this name, and writeBytes could not put a file
        // there until it is removed.
        std::filesystem::remove_all("dbigfont.fon2");
        writeBytes("dbigfont.fon2", kOldFile);
        // Character set and height are reset on every pass; otherwise the emptied set or the
        // height of 65535 from an earlier case would cause the next refusal.
        applicationState().characterSet = defaultCharacterSet();
        setText(window().heightField, "24");
        reports().clear();
        c.arrange();

        clickCreate();

        // ASSERT rather than EXPECT: it leaves the test here if nothing was reported, before
        // front() is called on an empty list.
        ASSERT_EQ(reports().size(), 1u);
        EXPECT_TRUE(mentions(reports().front(), c.messagePart)) << "message: " << ::testing::PrintToString(reports().front());
        EXPECT_TRUE(mentions(reports().front(), L"«dbigfont.fon2»"));
        // Only the folder case replaces the old file itself, so there the check is that the
        // directory still stands; the other cases compare the old bytes.
        if (std::filesystem::is_regular_file("dbigfont.fon2")) {
            EXPECT_EQ(readBytes("dbigfont.fon2"), std::vector<std::uint8_t>(kOldFile.begin(), kOldFile.end()));
        } else {
            EXPECT_TRUE(std::filesystem::is_directory("dbigfont.fon2"));
        }
        ::SetFileAttributesW(L"dbigfont.fon2", FILE_ATTRIBUTE_NORMAL);
    }
    // Nothing but the target is left behind: no temporary files.
    std::filesystem::remove_all("dbigfont.fon2");
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

// What the system said of a failed write is in the message, in words.
TEST(WriteFailureMessage, NamesTheSystemsReason) {
    const struct {
        // These reasons are generic errno-style codes, while the sharing violation further down is
        // a raw Windows code in the system category, so both kinds pass through
        // writeFailureMessage.
        std::error_code reason;
        const wchar_t* said;  // nullptr: no reason in brackets
    } cases[] = {
        {std::make_error_code(std::errc::no_space_on_device), L"ошибка при записи файла (на диске нет места)."},
        {std::make_error_code(std::errc::file_too_large), L"(файл слишком велик)."},
        {std::make_error_code(std::errc::permission_denied), L"(нет прав на запись)."},
        {std::make_error_code(std::errc::read_only_file_system), L"(диск доступен только для чтения)."},
        {{}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.message());
        const std::wstring message = writeFailureMessage(AtomicFileError::cannotWrite, c.reason);
        EXPECT_TRUE(mentions(message, L"Прежний файл не изменён.")) << ::testing::PrintToString(message);
        if (c.said != nullptr) {
            EXPECT_TRUE(mentions(message, c.said)) << ::testing::PrintToString(message);
        } else {
            // A default error_code has value 0, which means no error, so there is no reason to
            // quote and the brackets must be absent too.
            EXPECT_FALSE(mentions(message, L"(")) << ::testing::PrintToString(message);
        }
    }
    // Any other reason in the system's own words, without the line end
    // FormatMessage puts after them.
    const std::wstring held = writeFailureMessage(AtomicFileError::cannotReplace, {ERROR_SHARING_VIOLATION, std::system_category()});
    // The system's text depends on its language, so only the words on either side of it are
    // checked: the opening bracket here, the closing one next.
    EXPECT_TRUE(mentions(held, L"прежний файл нельзя заменить (")) << ::testing::PrintToString(held);
    EXPECT_TRUE(mentions(held, L"). Прежний файл не изменён.")) << ::testing::PrintToString(held);
    // The last pattern catches a full stop kept from the system's sentence, which would read as
    // ".)." at the end.
    EXPECT_FALSE(mentions(held, L"\r") || mentions(held, L"\n") || mentions(held, L".)"));
}

// A folder where nothing can be created, even by root: under Wine on Linux,
// /proc (drive Z: is the Unix root). Elsewhere the case is skipped.
TEST_F(MendedFaultTest, AFolderThatCannotBeWrittenIsReported) {
    // The current directory belongs to the whole process, so it is saved here and put back on each
    // path that leaves the test after the change.
    const std::filesystem::path home = std::filesystem::current_path();
    if (!::SetCurrentDirectoryW(L"Z:\\proc")) {
        GTEST_SKIP() << "no folder that refuses new files";
    }
    // If the probe opens, the folder accepts files and the failure cannot be provoked. The cleanup
    // comes before GTEST_SKIP because that macro returns at once.
    if (std::FILE* probe = std::fopen("morvane-probe.tmp", "wb")) {
        std::fclose(probe);
        std::remove("morvane-probe.tmp");
        std::filesystem::current_path(home);
        GTEST_SKIP() << "Z:\\proc accepts new files here";
    }
    clickCreate();
    // Restored before the assertions, since a failing ASSERT_EQ returns and would leave later
    // tests running in Z:\proc.
    std::filesystem::current_path(home);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_TRUE(mentions(reports().front(), L"нельзя создать файл")) << ::testing::PrintToString(reports().front());
}

// GDI answers heights from about 80000 on with a font two pixels high; the
// program refuses every height FON2 cannot hold before asking for a font,
// with the command line's reason, and keeps the old file.
TEST_F(MendedFaultTest, HugeHeightsAreRefusedBeforeGdiIsAsked) {
    // The message keeps the sign of the typed height. A number too long for 32 bits is expected as
    // 2147483647, so it is clamped, not wrapped into a small height that would pass. -2147483648
    // is listed because its magnitude does not fit a signed 32-bit integer.
    const struct {
        const char* text;
        const wchar_t* height;  // as the message names it
    } cases[] = {
        {"65535", L"высота 65535:"},
        {"-65535", L"высота -65535:"},
        {"70000", L"высота 70000:"},
        {"80000", L"высота 80000:"},
        {"100000", L"высота 100000:"},
        {"-100000", L"высота -100000:"},
        {"2147483647", L"высота 2147483647:"},
        {"-2147483648", L"высота -2147483648:"},
        {"1234567890123456789012345678901234567890", L"высота 2147483647:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeBytes("dbigfont.fon2", kOldFile);
        reports().clear();
        setText(window().heightField, c.text);
        clickCreate();
        ASSERT_EQ(reports().size(), 1u);
        EXPECT_TRUE(mentions(reports().front(), c.height)) << ::testing::PrintToString(reports().front());
        EXPECT_TRUE(mentions(reports().front(), L"больше 65535 точек, формат FON2 её не вмещает"));
        EXPECT_TRUE(mentions(reports().front(), L"Файл «dbigfont.fon2» не изменён"));
        EXPECT_EQ(readBytes("dbigfont.fon2"), std::vector<std::uint8_t>(kOldFile.begin(), kOldFile.end()));
        // A refused build must also leave no font in memory, not just leave the file alone.
        EXPECT_FALSE(applicationState().currentGlyphFont.has_value());
    }
    // The largest heights allowed still reach GDI and its measure.
    for (const char* text : {"-65534", "65534"}) {
        SCOPED_TRACE(text);
        reports().clear();
        setText(window().heightField, text);
        clickCreate();
        ASSERT_EQ(reports().size(), 1u);
        EXPECT_FALSE(mentions(reports().front(), L"высота 6553")) << ::testing::PrintToString(reports().front());
    }
}

// An empty chars.txt is an error, unlike a missing one, which the next test shows falling back to
// the built-in set.
TEST_F(MendedFaultTest, StartUpWithAnEmptyCharsTxtReportsAndWritesNothing) {
    writeBytes("chars.txt", "");
    buildStartupFont();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_TRUE(mentions(reports().front(), L"chars.txt"));
    EXPECT_FALSE(std::filesystem::exists("dbigfont.fon2"));
    EXPECT_FALSE(applicationState().currentGlyphFont.has_value());
}

TEST_F(MendedFaultTest, StartUpWithoutCharsTxtWritesTheBuiltInSetSilently) {
    buildStartupFont();
    EXPECT_TRUE(reports().empty());
    const auto file = testing::readFon2File("dbigfont.fon2", kGlyphByteBudget);
    ASSERT_TRUE(file.has_value());
    // The codes 0x20 to 0xFF span 224 values but only 161 glyphs are expected, so the glyph count
    // cannot be derived from the first and last code.
    EXPECT_EQ(file->glyphs.size(), 161u);
    EXPECT_EQ(file->fon2->firstCode, 0x20);
    EXPECT_EQ(file->fon2->lastCode, 0xFF);
    EXPECT_EQ(file->fon2->flags, 0);
}

// A surface that measures what it is told, to check the limits exactly.
class MeasuredSurface final : public TextSurface {
public:
    MeasuredSurface(std::int32_t right, std::int32_t bottom, SurfaceMetrics metrics = {})
        : right_(right), bottom_(bottom), metrics_(metrics) {}
    SurfaceMetrics metrics() const override { return metrics_; }
    char32_t characterOfByte(std::uint8_t byte) const override { return byte; }
    // Gives every character the same box. The edges are inclusive as the limits count them: a
    // bottom of 1999 makes 2000 rows, and a right edge of -1 makes no columns at all.
    Rect measureCharacter(char32_t) override {
        ++measured;
        return Rect{0, 0, right_, bottom_};
    }
    void drawCharacter(char32_t, const Rect&) override { ++drawn; }
    void fillBlack(const Rect&) override {}
    ColorRef pixel(std::int32_t, std::int32_t) const override { return 0; }

    int measured = 0;
    int drawn = 0;

private:
    std::int32_t right_;
    std::int32_t bottom_;
    SurfaceMetrics metrics_;
};

// Limits are tried on both sides. Bottom 65534 plus the added row gives 65535 and fits; 65535
// gives 65536 and does not. For INT_MAX that addition would overflow 32 bits and could look like a
// small height. 161 glyphs of 2000 x 2000 are 644 million pixels and are refused, while 1000 x
// 1000 gives 161 million and passes.
TEST(BuildLimits, RefusesWhatFon2CannotHoldOrMemoryCannotAfford) {
    const struct {
        const char* name;
        std::int32_t right;
        std::int32_t bottom;
        // In the italic case 65000 columns alone are within the limit, so the refusal can come
        // only from the metrics.
        SurfaceMetrics metrics;
        // The case made of zero bytes passes an explicit length, because a plain literal would end
        // at the first zero and test an empty set instead.
        std::string characters;
        std::optional<BuildRefusal> expected;
    } cases[] = {
        {"an ordinary font", 20, 24, {}, defaultCharacterSet(), std::nullopt},
        {"65534 rows and the added one fit", 10, 65534, {}, "A", std::nullopt},
        {"65535 rows and the added one do not", 10, 65535, {}, "A", BuildRefusal::heightTooLarge},
        {"a line height near 2^31 does not wrap", 10, INT_MAX, {}, "A", BuildRefusal::heightTooLarge},
        {"65534 columns fit", 65534, 10, {}, "A", std::nullopt},
        {"italic widening past 65535", 65000, 10, {1, 600}, "A", BuildRefusal::widthTooLarge},
        {"nothing measured", -1, 10, {}, "A", BuildRefusal::emptyCell},
        {"no usable character", 10, 10, {}, std::string("\0\0", 2), BuildRefusal::noCharacters},
        {"161 glyphs of 2000 x 2000", 1999, 1999, {}, defaultCharacterSet(), BuildRefusal::tooMuchMemory},
        {"161 glyphs of 1000 x 1000", 999, 999, {}, defaultCharacterSet(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeasuredSurface surface(c.right, c.bottom, c.metrics);
        const BuildSizeCheck check = checkBuildSize(surface, c.characters);
        EXPECT_EQ(check.refusal, c.expected);
        // The verdict has to come from measuring alone, whether the size is accepted or refused,
        // so that no drawing is spent on a font that is too large.
        EXPECT_EQ(surface.drawn, 0);
    }
}

}  // namespace
}  // namespace morvane::test
