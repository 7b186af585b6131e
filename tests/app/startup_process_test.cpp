#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "builder/build_limits.h"
#include "fon2/fon2_reader.h"
#include "tests/fon2/fon2_test_support.h"
#include "tests/win32/window_test_kit.h"

namespace morvane::test {
namespace {

std::wstring programPath() {
    std::string path = MORVANE_EXE_PATH;
    // The build tree's path is a Unix one; Wine shows the root as drive Z:.
    if (!path.empty() && path.front() == '/') {
        path = "Z:" + path;
    }
    std::wstring wide(path.begin(), path.end());
    for (wchar_t& c : wide) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return wide;
}

// morvane.exe running in a folder; ended (and waited for) on destruction if
// the test did not close it.
class RunningProgram {
public:
    explicit RunningProgram(const std::filesystem::path& folder) {
        std::wstring commandLine = L"\"" + programPath() + L"\" ignored-argument --another";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        started_ = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                    folder.wstring().c_str(), &startup, &process_) != 0;
    }
    ~RunningProgram() {
        if (started_) {
            if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                ::TerminateProcess(process_.hProcess, 1);
                ::WaitForSingleObject(process_.hProcess, 10000);
            }
            ::CloseHandle(process_.hThread);
            ::CloseHandle(process_.hProcess);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return started_; }
    DWORD id() const { return process_.dwProcessId; }

    // A visible top-level window of this process with the class given.
    HWND findWindow(const wchar_t* windowClass) const {
        struct Search {
            DWORD id;
            const wchar_t* windowClass;
            HWND found;
        } search{id(), windowClass, nullptr};
        ::EnumWindows(
            [](HWND candidate, LPARAM lParam) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lParam);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(candidate, &owner);
                if (owner == s->id && ::IsWindowVisible(candidate) && className(candidate) == s->windowClass) {
                    s->found = candidate;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    HWND waitForWindow(const wchar_t* windowClass, DWORD milliseconds = 60000) const {
        const ULONGLONG deadline = ::GetTickCount64() + milliseconds;
        while (::GetTickCount64() < deadline) {
            if (HWND window = findWindow(windowClass)) {
                return window;
            }
            if (::WaitForSingleObject(process_.hProcess, 50) != WAIT_TIMEOUT) {
                return nullptr;
            }
        }
        return nullptr;
    }

    // Closes the main window as the user would; the exit code, or nothing.
    std::optional<DWORD> closeAndWait() const {
        HWND main = waitForWindow(L"PRORAMCLASSNAME1", 10000);
        if (main == nullptr) {
            return std::nullopt;
        }
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD code = 0;
        ::GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    bool started_ = false;
    PROCESS_INFORMATION process_{};
};

bool waitForFile(const std::filesystem::path& file, DWORD milliseconds = 60000) {
    const ULONGLONG deadline = ::GetTickCount64() + milliseconds;
    while (::GetTickCount64() < deadline) {
        if (::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return true;
        }
        ::Sleep(50);
    }
    return false;
}

std::uint64_t sizeOf(const std::filesystem::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) {
        return 0;
    }
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

TEST(StartUp, InAnEmptyFolderWritesTheDefaultFontAndQuitsWithZero) {
    WorkingFolder folder;
    RunningProgram program(folder.path());
    ASSERT_TRUE(program.started()) << "cannot start " << ::testing::PrintToString(programPath());
    // The file is renamed into place complete, so once it is there it is whole.
    ASSERT_TRUE(waitForFile(folder.path() / "dbigfont.fon2"));
    ASSERT_NE(program.waitForWindow(L"PRORAMCLASSNAME1"), nullptr);
    EXPECT_EQ(program.closeAndWait(), 0u);

    const auto file = testing::readFon2File((folder.path() / "dbigfont.fon2").string(), kGlyphByteBudget);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->glyphs.size(), 161u);
    EXPECT_EQ(file->fon2->firstCode, 0x20);
    EXPECT_EQ(file->fon2->lastCode, 0xFF);
    EXPECT_EQ(file->fon2->flags, 0);
    EXPECT_GT(file->height, 20);
}

TEST(StartUp, ReplacesAnExistingFileBeforeAnyInput) {
    WorkingFolder folder;
    writeBytes(folder.path() / "dbigfont.fon2", "not a font");
    RunningProgram program(folder.path());
    ASSERT_TRUE(program.started());
    const HWND main = program.waitForWindow(L"PRORAMCLASSNAME1");
    ASSERT_NE(main, nullptr);
    // Polled by size, never opened: an open handle would make the program's
    // replacing rename fail, as it does on Windows.
    const ULONGLONG deadline = ::GetTickCount64() + 60000;
    while (sizeOf(folder.path() / "dbigfont.fon2") <= 10 && ::GetTickCount64() < deadline) {
        ::Sleep(50);
    }
    // The status line says so (WM_GETTEXT is carried across processes).
    // The status line is the first static child; the engine view's labels follow it.
    std::wstring status;
    bool found = false;
    for (HWND child = ::GetWindow(main, GW_CHILD); child && !found; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[256] = {};
        ::SendMessageW(child, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
        if (className(child) == L"Static") {
            status = text;
            found = true;
        }
    }
    EXPECT_NE(status.find(L"dbigfont.fon2.bak"), std::wstring::npos) << ::testing::PrintToString(status);
    EXPECT_EQ(program.closeAndWait(), 0u);
    EXPECT_TRUE(testing::readFon2File((folder.path() / "dbigfont.fon2").string(), kGlyphByteBudget).has_value());
    // The earlier file is kept byte for byte, replacing an older backup.
    const auto kept = readBytes(folder.path() / "dbigfont.fon2.bak");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "not a font");
}

// A second start finds its own start-up font there: nothing to keep, and the
// backup of the first start stays as it was.
TEST(StartUp, KeepsNoBackupOfTheStartUpFontItself) {
    WorkingFolder folder;
    writeBytes(folder.path() / "dbigfont.fon2", "made by hand");
    writeBytes(folder.path() / "dbigfont.fon2.bak", "an older backup");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "second start");
        RunningProgram program(folder.path());
        ASSERT_TRUE(program.started());
        HWND main = program.waitForWindow(L"PRORAMCLASSNAME1");
        ASSERT_NE(main, nullptr);
        const ULONGLONG deadline = ::GetTickCount64() + 60000;
        while (sizeOf(folder.path() / "dbigfont.fon2") <= 12 && ::GetTickCount64() < deadline) {
            ::Sleep(50);
        }
        EXPECT_EQ(program.closeAndWait(), 0u);
        const auto kept = readBytes(folder.path() / "dbigfont.fon2.bak");
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "made by hand");
    }
}

// The one start-up case with a message: a chars.txt with nothing to build.
// The box is found and closed as a user would; the old file stays.
TEST(StartUp, EmptyCharsTxtShowsWhatFailedAndKeepsTheOldFile) {
    WorkingFolder folder;
    writeBytes(folder.path() / "chars.txt", "");
    writeBytes(folder.path() / "dbigfont.fon2", "old");
    RunningProgram program(folder.path());
    ASSERT_TRUE(program.started());
    HWND box = program.waitForWindow(L"#32770");
    ASSERT_NE(box, nullptr) << "no message box appeared";
    wchar_t text[512] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 512);
    EXPECT_NE(std::wstring(text).find(L"chars.txt"), std::wstring::npos) << ::testing::PrintToString(std::wstring(text));
    EXPECT_EQ(windowText(box), L"Morvane");
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.closeAndWait(), 0u);
    const auto bytes = readBytes(folder.path() / "dbigfont.fon2");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
}

}  // namespace
}  // namespace morvane::test
