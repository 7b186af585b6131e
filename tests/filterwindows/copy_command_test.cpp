/*
 * Checks that the command copied from the Filters window makes morvane-cli build the same font as
 * the windows do. The first test stays with text: field texts become settings, the settings a
 * command line, and the CLI's own word splitter and option parser turn that line back into
 * settings to compare. The second goes through the real windows, the clipboard and a batch file,
 * and compares the two font files byte for byte. It changes process-wide state, such as the
 * failure reporter and the filter chain, so its steps depend on their order.
 */
#include <windows.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/application_state.h"
#include "app/command_line_text.h"
#include "app/create_action.h"
#include "app/failure_report.h"
#include "app/main_window.h"
#include "app/main_window_state.h"
#include "app/startup.h"
#include "cli/build_settings.h"
#include "cli/commands.h"
#include "dialog_answers.h"
#include "filters/border_filter.h"
#include "filterwindows/filters_dialog_state.h"
#include "glyphs/character_set.h"
#include "glyphs/font_tables.h"
#include "platform/gdi/gdi_font.h"
#include "tests/win32/window_test_kit.h"

namespace morvane::test {
namespace {

// The windows work in UTF-16 and the CLI in UTF-8, so lines and names pass through here before the
// two are compared.
std::string narrow(const std::wstring& wide) { return utf8FromWide(wide); }

// The line's words after "morvane-cli build", split as a batch line is.
std::vector<std::string> commandWords(const std::wstring& line) {
    std::string error;
    auto words = splitOptionWords(narrow(line), &error);
    EXPECT_TRUE(words) << error;
    // EXPECT does not stop the function, so this guard is needed before words 0 and 1 are touched.
    if (!words || words->size() < 2) {
        return {};
    }
    EXPECT_EQ((*words)[0], "morvane-cli");
    EXPECT_EQ((*words)[1], "build");
    return std::vector<std::string>(words->begin() + 2, words->end());
}

// Runs the CLI's stages in order: words, options, settings. A stage that fails records its error
// and gives nullopt. EXPECT is used because a fatal ASSERT cannot stand in a function that returns
// a value.
std::optional<BuildSettings> settingsOfLine(const std::wstring& line) {
    std::string error;
    const auto options = parseOptions(commandWords(line), buildOptionRules(), &error);
    EXPECT_TRUE(options) << error;
    if (!options) {
        return std::nullopt;
    }
    auto settings = buildSettingsFromOptions(*options, &error);
    EXPECT_TRUE(settings) << error;
    return settings;
}

// The CLI's own reader gives the request and kerning that Create makes from
// the same texts, and the filter file's name as it was, however the face or
// the file's name must be quoted.
TEST(CopyCommandLineTest, TheCliReadsBackTheSettingsCreateMakes) {
    NameTable weights = makeWeightTable();
    const NameTable charsets = makeCharsetTable();
    // The faces and file names stress the quoting: blanks, both kinds of quote, a leading #, and a
    // backslash right before the closing quote. Texts such as "abc" or "2x" need no stated result,
    // because the expected values come from settingsFromTexts itself.
    const struct {
        const wchar_t* typeface;
        const char* height;
        const char* weight;
        const char* kerning;
        const char* codePage;
        bool italic;
        const wchar_t* filterFile;
    } cases[] = {
        {L"DejaVu Sans", "24", "Medium (500)", "0", "ANSI_CHARSET", false, L""},
        {L"Liberation Serif", "120", "Bold (700)", "-3", "RUSSIAN_CHARSET", true, L"C:\\My Fonts\\border.txt"},
        {L"", "abc", "Thiny (100)", "70000", "460", false, L"Z:\\tmp\\x"},
        {L"Face \"quoted\" \\ 'single'", "-16", "no such weight", "2x", "OEM_CHARSET", true, L"\\\\server\\my share\\"},
        {L"#hash", "2147483647", "Black (900)", "-2147483648", "-1", false, L"a'b\"c\\\"d.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.typeface) + " " + c.codePage);
        FontSettingsTexts texts{c.typeface, c.height, c.weight, c.kerning, c.codePage, c.italic};
        const CreateSettings made = settingsFromTexts(texts, weights, charsets);
        const std::wstring line = buildCommandLine(c.typeface, made, c.filterFile);
        const auto read = settingsOfLine(line);
        ASSERT_TRUE(read) << narrow(line);
        EXPECT_EQ(read->font.faceName, made.font.faceName);
        EXPECT_EQ(read->font.height, made.font.height);
        EXPECT_EQ(read->font.weight, made.font.weight);
        EXPECT_EQ(read->font.italic, made.font.italic);
        // Only the low byte counts: 460 would keep 204, and -1 would keep 255.
        EXPECT_EQ(read->font.charset, made.font.charset & 0xFF);  // what CreateFontW keeps
        EXPECT_EQ(read->kerning, made.kerning);
        // No text in the cases sets this, the quality or the pitch, so they match only if both
        // sides fill in the same values.
        EXPECT_EQ(read->font.outPrecision, made.font.outPrecision);
        EXPECT_EQ(read->font.quality, made.font.quality);
        EXPECT_EQ(read->font.pitchAndFamily, made.font.pitchAndFamily);
        // An empty name passes whether the option is left out or given empty.
        EXPECT_EQ(read->filtersFile.value_or(""), narrow(c.filterFile));
    }
}

// Gives an empty string when the clipboard cannot be opened or holds no Unicode text. Once opened
// it must be closed again, or other windows cannot use it.
std::wstring clipboardText() {
    std::wstring text;
    if (!::OpenClipboard(nullptr)) {
        return text;
    }
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // Copied while the memory is locked. The handle stays the clipboard's, so it is
            // unlocked but not freed.
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// Keys as the program's message loop takes them.
void pressKey(UINT key) {
    const HACCEL accelerators = loadMainAccelerators(::GetModuleHandleW(nullptr));
    // Addressed to the window that has the focus, so the caller must set the focus first. The
    // message skips the queue, and a dialog opened by the key runs inside the dispatch call below.
    MSG message{::GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
    dispatchWithAccelerators(message, accelerators);
    message.message = WM_KEYUP;
    // Repeat count 1 with the two top bits set: the key was down and is now being released.
    message.lParam = static_cast<LPARAM>(0xC0000001);
    dispatchWithAccelerators(message, accelerators);
    flushEvents();
}

// Global because the reporter is a plain function with no room for a context. The test expects it
// to stay empty.
std::vector<std::wstring> failureReports;
void recordFailure(HWND, const std::wstring& message) { failureReports.push_back(message); }

// The user's road: settings in the main window, a chain in the Filters
// window, "Создать!", then "Копировать команду", which saves the chain first.
// The clipboard's line, run by morvane-cli batch as a line of a batch file,
// writes the same bytes that "Создать!" wrote.
TEST(CopyCommandEndToEndTest, TheCopiedLineRebuildsTheWindowsFontInABatch) {
    WorkingFolder folder;
    replaceFailureReporter(recordFailure);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    registerMainWindowClass(instance);
    ASSERT_TRUE(createMainWindow(instance, SW_SHOWNORMAL));
    applicationState().characterSet = defaultCharacterSet();
    const MainWindowState& main = mainWindowState();
    // Fails when no entry begins with this name, so the font must be installed for the test to
    // run.
    ASSERT_NE(::SendMessageW(main.typefaceList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(L"DejaVu Sans")),
              CB_ERR);
    ::SetWindowTextW(main.heightField, L"30");
    pickComboEntry(main.weightList, "Bold (700)");
    ::SetWindowTextW(main.kerningField, L"-1");
    ::SendMessageW(main.italicBox, BM_SETCHECK, BST_CHECKED, 0);
    pickComboEntry(main.codePageList, "RUSSIAN_CHARSET");

    click(main.filtersButton);
    const FiltersDialogState& filters = filtersDialogState();
    pickComboEntry(filters.kindCombo, "Threshold");
    click(filters.addButton);
    pickComboEntry(filters.kindCombo, "Border");
    click(filters.addButton);
    // The condition goes to the selected line, so the Border filter is selected before the
    // condition is filled in.
    clickListLine(filters.filterList, 1);
    pickComboEntry(filters.conditionCombo, "in");
    // The literal is split because a hex escape takes as many hex digits as follow: unsplit, the A
    // and b would become part of \xFF.
    typeText(filters.conditionEdit, "\xC6\xFF" "AbZ");  // Жя in the font's code page 1251
    click(filters.changeConditionButton);
    // The unchecked cast holds because Border was added second. The weight is set directly,
    // without opening the filter's own window.
    static_cast<BorderFilter*>(applicationFilterChain()->at(1))->kernel[2][1] = -40.0f;

    const std::wstring file = (folder.path() / L"filters for the command.txt").wstring();
    // The file dialog is modal, so the click returns only after the dialog has been answered and
    // closed.
    const auto seen = answerDialogs([&] { click(filters.copyCommandButton); }, {chooseFile(file)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, filters.window);
    const std::wstring line = clipboardText();
    // 204 is RUSSIAN_CHARSET. The path is quoted for its blanks, and its backslashes stand
    // undoubled, as none comes before a quote.
    EXPECT_EQ(line, L"morvane-cli build --face \"DejaVu Sans\" --height 30 --weight 700 --italic --charset 204 "
                    L"--kerning -1 --filters \"" + file + L"\"");
    EXPECT_EQ(windowText(main.statusLine), L"Скопирована команда: " + line);
    const std::vector<std::uint8_t> saved = readBytes(file);
    EXPECT_NE(std::string(saved.begin(), saved.end()).find("when in \"ЖяAbZ\""), std::string::npos);

    // Closes the Filters window first, because the main window is disabled while it is open.
    click(filters.okButton);
    click(main.createButton);
    flushEvents();
    ASSERT_TRUE(std::filesystem::exists("dbigfont.fon2"));

    // The separate output name keeps the batch from overwriting the very file it is compared with.
    writeBytes("fonts.txt", narrow(line) + " --output cli.fon2\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCli({"batch", "fonts.txt"}, out, err), 0) << err.str();
    EXPECT_EQ(readBytes("cli.fon2"), readBytes("dbigfont.fon2"));
    EXPECT_TRUE(failureReports.empty());

    // The keyboard reaches the new buttons as every other: Enter presses the
    // one with the focus, Escape closes the window from any of them.
    click(main.filtersButton);
    ::SetFocus(filters.saveButton);
    // The dialog seen proves that Enter pressed the Save button; cancelling it leaves the Filters
    // window open for the loop below.
    const auto byEnter = answerDialogs([] { pressKey(VK_RETURN); }, {cancelDialog()});
    ASSERT_EQ(byEnter.size(), 1u);
    EXPECT_EQ(byEnter[0].owner, filters.window);
    // Escape hides the Filters window, so later rounds must open it again before a button can take
    // the focus.
    for (HWND button : {filters.saveButton, filters.loadButton, filters.copyCommandButton}) {
        if (!::IsWindowVisible(filters.window)) {
            click(main.filtersButton);
        }
        ::SetFocus(button);
        pressKey(VK_ESCAPE);
        EXPECT_FALSE(::IsWindowVisible(filters.window)) << narrow(windowText(button));
        EXPECT_TRUE(::IsWindowEnabled(main.window));
    }

    ::DestroyWindow(main.window);
    flushEvents();
    replaceFailureReporter(nullptr);
}

}  // namespace
}  // namespace morvane::test
