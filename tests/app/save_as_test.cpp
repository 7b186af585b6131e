#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "app/chosen_output.h"
#include "app/command_line_text.h"
#include "app/create_action.h"
#include "app/output_choice.h"
#include "app/startup.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "filters/filter_chain.h"
#include "filters/filter_file.h"
#include "outputs/wad_file.h"
#include "platform/gdi/gdi_font.h"
#include "tests/filterwindows/dialog_answers.h"
#include "main_window_fixture.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// Picks the kind in the Save dialog's type list as a click would (the dialog
// takes the kind when the list says its choice is made), types the name and presses Save.
DialogAnswer chooseOutput(SaveKind kind, const std::wstring& name) {
    return [kind, name](HWND dialog) {
        const HWND types = ::GetDlgItem(dialog, cmb1);
        ::SendMessageW(types, CB_SETCURSEL, filterOfSaveKind(kind) - 1, 0);
        for (WORD notification : {CBN_SELCHANGE, CBN_SELENDOK}) {
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, notification), reinterpret_cast<LPARAM>(types));
        }
        chooseFile(name)(dialog);
    };
}

// Escape on the dialog's focused control, handled as the dialog's own loop
// handles a key; closed tells whether that ended the dialog (it is hidden
// at once), not the answerer's cancel after its wait.
DialogAnswer pressEscape(bool& closed) {
    return [&closed](HWND dialog) {
        const HWND focus = ::GetFocus() != nullptr ? ::GetFocus() : dialog;
        MSG key{focus, WM_KEYDOWN, VK_ESCAPE, 1, 0, {}};
        ::IsDialogMessageW(dialog, &key);
        closed = !::IsWindowVisible(dialog);
        if (!closed) {
            cancelDialog()(dialog);
        }
    };
}

// Keys as the program's message loop takes them.
void pressKey(UINT key) {
    const HACCEL accelerators = loadMainAccelerators(::GetModuleHandleW(nullptr));
    MSG message{::GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
    dispatchWithAccelerators(message, accelerators);
    message.message = WM_KEYUP;
    message.lParam = static_cast<LPARAM>(0xC0000001);
    dispatchWithAccelerators(message, accelerators);
    flushEvents();
}

std::map<std::string, std::vector<std::uint8_t>> filesUnder(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).generic_string()] = readBytes(entry.path());
        }
    }
    return files;
}

class SaveAsTest : public MainWindowTest {
protected:
    void TearDown() override {
        applicationState().output = OutputChoice{};
        ::SetWindowTextW(window().outputLine, outputChoiceLine(OutputChoice{}).c_str());
        MainWindowTest::TearDown();
    }

    static void clickSaveAs() { ::SendMessageW(window().saveAsButton, BM_CLICK, 0, 0); }

    // "Сохранить как…" answered with the kind and name; what the dialog was.
    static DialogSeen saveAs(SaveKind kind, const std::wstring& name) {
        const auto seen = answerDialogs(clickSaveAs, {chooseOutput(kind, name)});
        EXPECT_EQ(seen.size(), 1u);
        return seen.empty() ? DialogSeen{} : seen.front();
    }

    static std::wstring inFolder(const std::wstring& name) { return (fs::current_path() / name).wstring(); }
};

TEST(OutputChoiceTest, TheTypedNameTakesItsKindsExtension) {
    struct Case {
        DWORD filter;
        const wchar_t* typed;
        SaveKind kind;
        const wchar_t* path;
    };
    const Case cases[] = {
        {1, L"C:\\fonts\\big", SaveKind::fon2, L"C:\\fonts\\big.fon2"},
        {1, L"big.FON2", SaveKind::fon2, L"big.FON2"},
        {2, L"cyr", SaveKind::wad, L"cyr.wad"},
        {2, L"dbigfont.fon2", SaveKind::wad, L"dbigfont.wad"},  // the kind changed, the name kept
        {2, L"cyr.txt", SaveKind::wad, L"cyr.txt.wad"},
        {3, L"C:\\mods\\bigfont", SaveKind::folderFont, L"C:\\mods\\bigfont"},
        {3, L"font.v2", SaveKind::folderFont, L"font.v2"},
        {3, L"dbigfont.fon2", SaveKind::folderFont, L"dbigfont"},
        {4, L"cyrbig.wad", SaveKind::pk3, L"cyrbig.pk3"},
        {4, L"cyrbig", SaveKind::pk3, L"cyrbig.pk3"},
        {4, L"cyrbig.Pk3", SaveKind::pk3, L"cyrbig.Pk3"},
        {0, L"odd", SaveKind::fon2, L"odd.fon2"},  // no type chosen
        {9, L"odd", SaveKind::fon2, L"odd.fon2"},
    };
    for (const Case& c : cases) {
        const OutputChoice choice = outputChoiceOf(c.filter, c.typed);
        EXPECT_EQ(choice.kind, c.kind) << c.filter;
        EXPECT_EQ(choice.path, c.path) << c.filter;
    }
    for (SaveKind kind : {SaveKind::fon2, SaveKind::wad, SaveKind::folderFont, SaveKind::pk3}) {
        EXPECT_EQ(saveKindOfFilter(filterOfSaveKind(kind)), kind);
    }
    EXPECT_EQ(outputChoiceLine(OutputChoice{}), L"Вывод: FON2 «dbigfont.fon2»");
    EXPECT_EQ(outputChoiceLine({SaveKind::wad, L"a.wad"}), L"Вывод: WAD (DBIGFONT) «a.wad»");
    EXPECT_EQ(outputChoiceLine({SaveKind::folderFont, L"D"}), L"Вывод: папка шрифта «D»");
    EXPECT_EQ(outputChoiceLine({SaveKind::pk3, L"b.pk3"}), L"Вывод: pk3 «b.pk3»");
}

// The button under "Создать!" and the line under it, laid out as the
// column's other controls, and a tab stop after "Создать!" and "Символы…".
TEST_F(SaveAsTest, TheButtonAndTheOutputLineStandUnderCreate) {
    RECT client{};
    ::GetClientRect(window().window, &client);
    const RECT button = rectInParent(window().saveAsButton);
    EXPECT_EQ(windowText(window().saveAsButton), L"Сохранить как…");
    EXPECT_EQ(button.left, client.right - 200);
    EXPECT_EQ(button.top, 312);
    EXPECT_EQ(button.right - button.left, 180);
    EXPECT_EQ(button.bottom - button.top, 24);
    EXPECT_TRUE(::IsWindowVisible(window().saveAsButton));
    EXPECT_EQ(::GetDlgCtrlID(window().saveAsButton), 0);
    const RECT line = rectInParent(window().outputLine);
    EXPECT_EQ(line.left, client.right - 350);
    EXPECT_EQ(line.top, 344);
    EXPECT_EQ(line.right - line.left, 330);
    EXPECT_EQ(windowText(window().outputLine), L"Вывод: FON2 «dbigfont.fon2»");
    EXPECT_EQ(::GetWindowLongW(window().outputLine, GWL_STYLE) & WS_TABSTOP, 0);
    EXPECT_EQ(rectInParent(window().statusLine).top, 376);
    EXPECT_EQ(::GetNextDlgTabItem(window().window, window().createButton, FALSE), window().charactersButton);
    EXPECT_EQ(::GetNextDlgTabItem(window().window, window().charactersButton, FALSE), window().saveAsButton);
}

// The dialog is the system's Save dialog, owned by the main window, opening
// on the current choice; each kind chosen in it is kept and named; Cancel
// and Escape keep the choice as it was.
TEST_F(SaveAsTest, TheSaveDialogChoosesTheKindAndName) {
    const DialogSeen seen = saveAs(SaveKind::pk3, L"cyrbig");
    EXPECT_EQ(seen.owner, window().window);
    EXPECT_EQ(seen.caption, L"Сохранить как");
    const OutputChoice pk3{SaveKind::pk3, inFolder(L"cyrbig.pk3")};
    EXPECT_EQ(applicationState().output.kind, SaveKind::pk3);
    EXPECT_EQ(applicationState().output.path, pk3.path);
    EXPECT_EQ(windowText(window().outputLine), L"Вывод: pk3 «" + pk3.path + L"»");

    // The dialog opens on the current kind and name.
    std::wstring shownName;
    LRESULT shownType = -1;
    answerDialogs(clickSaveAs, {[&](HWND dialog) {
                      shownType = ::SendDlgItemMessageW(dialog, cmb1, CB_GETCURSEL, 0, 0);
                      shownName = windowText(::GetDlgItem(dialog, cmb13));
                      cancelDialog()(dialog);
                  }});
    EXPECT_EQ(shownType, 3);
    EXPECT_NE(shownName.find(L"cyrbig.pk3"), std::wstring::npos) << utf8FromWide(shownName);
    EXPECT_EQ(applicationState().output.path, pk3.path);

    bool closedByEscape = false;
    answerDialogs(clickSaveAs, {pressEscape(closedByEscape)});
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(applicationState().output.path, pk3.path);
    EXPECT_EQ(windowText(window().outputLine), L"Вывод: pk3 «" + pk3.path + L"»");

    saveAs(SaveKind::folderFont, L"fontdir");
    EXPECT_EQ(applicationState().output.kind, SaveKind::folderFont);
    EXPECT_EQ(applicationState().output.path, inFolder(L"fontdir"));
    saveAs(SaveKind::wad, L"big");
    EXPECT_EQ(applicationState().output.kind, SaveKind::wad);
    EXPECT_EQ(applicationState().output.path, inFolder(L"big.wad"));
    EXPECT_EQ(windowText(window().outputLine), L"Вывод: WAD (DBIGFONT) «" + inFolder(L"big.wad") + L"»");
}

// Enter on the focused button opens the dialog, as a click does.
TEST_F(SaveAsTest, EnterOnTheFocusedButtonOpensTheDialog) {
    ::SetFocus(window().saveAsButton);
    const auto seen = answerDialogs([] { pressKey(VK_RETURN); }, {cancelDialog()});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, window().window);
}

// Files written from the window hold the bytes morvane-cli build writes from
// the same settings and chain, for every kind of output; the WAD holds those
// of --output as its lump DBIGFONT.
TEST_F(SaveAsTest, CreateWritesEachOutputAsTheCommandLineDoes) {
    ASSERT_NE(::SendMessageW(window().typefaceList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(L"DejaVu Sans")),
              CB_ERR);
    ::SetWindowTextW(window().heightField, L"20");
    pickComboEntry(window().weightList, "Bold (700)");
    pickComboEntry(window().codePageList, "RUSSIAN_CHARSET");
    ::SendMessageW(window().filtersButton, BM_CLICK, 0, 0);
    if (HWND dialog = findThreadWindow(L"FiltersClassDialog")) {
        ::SendMessageW(dialog, WM_CLOSE, 0, 0);
        flushEvents();
    }
    FilterChain* chain = applicationFilterChain();
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(addFilter(*chain, 0));  // a Border on every glyph
    std::string error;
    const auto chainText = filterFileText(*chain, settingsFontCodePage(), &error);
    ASSERT_TRUE(chainText) << error;
    writeBytes("chain.txt", *chainText);
    const FontSettingsTexts texts = readFontSettingsTexts(window());
    const CreateSettings settings = settingsFromTexts(texts, window().weightTable, window().charsetTable);
    const auto words = splitOptionWords(utf8FromWide(buildCommandLine(texts.typeface, settings, L"chain.txt")), &error);
    ASSERT_TRUE(words && words->size() > 2) << error;
    const std::vector<std::string> common(words->begin() + 1, words->end());  // "build" and the settings

    const auto runBuild = [&](std::vector<std::string> outputs) {
        std::vector<std::string> args = common;
        args.insert(args.end(), outputs.begin(), outputs.end());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(runCli(args, out, err), kExitOk) << err.str();
    };
    runBuild({"--output", "cli.fon2"});
    runBuild({"--folder-font", "cli-folder"});
    runBuild({"--pk3", "cli.pk3"});
    runBuild({"--wad", "cli.wad"});
    const std::vector<std::uint8_t> cliFon2 = readBytes("cli.fon2");
    ASSERT_FALSE(cliFon2.empty());
    const auto cliWad = wadWithOneLump(kWadFontLump, cliFon2, &error);
    ASSERT_TRUE(cliWad) << error;

    saveAs(SaveKind::fon2, L"window");
    clickCreate();
    EXPECT_EQ(readBytes("window.fon2"), cliFon2);
    EXPECT_EQ(windowText(window().statusLine).rfind(L"Записан «" + inFolder(L"window.fon2") + L"»: ", 0), 0u)
        << utf8FromWide(windowText(window().statusLine));

    saveAs(SaveKind::wad, L"window");
    clickCreate();
    EXPECT_EQ(readBytes("window.wad"), readBytes("cli.wad"));
    EXPECT_EQ(readBytes("window.wad"), *cliWad);
    EXPECT_EQ(windowText(window().statusLine).rfind(L"Записан WAD «" + inFolder(L"window.wad") + L"» (лумп DBIGFONT): ", 0), 0u)
        << utf8FromWide(windowText(window().statusLine));

    saveAs(SaveKind::folderFont, L"window-folder");
    clickCreate();
    const auto cliFolder = filesUnder("cli-folder");
    EXPECT_GT(cliFolder.size(), 100u);
    EXPECT_EQ(filesUnder("window-folder"), cliFolder);
    EXPECT_EQ(windowText(window().statusLine).rfind(L"Записана папка шрифта «" + inFolder(L"window-folder") + L"»: ", 0), 0u)
        << utf8FromWide(windowText(window().statusLine));

    saveAs(SaveKind::pk3, L"window");
    clickCreate();
    EXPECT_EQ(readBytes("window.pk3"), readBytes("cli.pk3"));
    EXPECT_FALSE(readBytes("cli.pk3").empty());
    EXPECT_EQ(windowText(window().statusLine).rfind(L"Записан pk3 «" + inFolder(L"window.pk3") + L"»: ", 0), 0u)
        << utf8FromWide(windowText(window().statusLine));

    EXPECT_FALSE(fs::exists("dbigfont.fon2"));  // the chosen output stands in for it
    EXPECT_TRUE(reports().empty());
    removeFilter(*chain, chain->count() - 1);
}

// An output that cannot be written is reported and leaves what stood there,
// and a name the file functions cannot spell is refused, not bent to another.
TEST_F(SaveAsTest, AFailedOutputIsReportedAndLeavesTheEarlierFile) {
    fs::create_directory("taken.pk3");
    saveAs(SaveKind::pk3, L"taken");
    clickCreate();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports()[0].find(inFolder(L"taken.pk3")), std::wstring::npos) << ::testing::PrintToString(reports()[0]);
    EXPECT_EQ(windowText(window().statusLine), reports()[0]);
    EXPECT_EQ(reports()[0].rfind(L"«" + inFolder(L"taken.pk3") + L"» не записан: ", 0), 0u);
    EXPECT_NE(reports()[0].find(L"не обычный файл"), std::wstring::npos) << ::testing::PrintToString(reports()[0]);
    EXPECT_TRUE(fs::is_directory("taken.pk3"));
    EXPECT_TRUE(fs::is_empty("taken.pk3"));

    writeBytes("kept.wad", "earlier");
    fs::permissions("kept.wad", fs::perms::owner_write, fs::perm_options::remove);
    saveAs(SaveKind::wad, L"kept");
    clickCreate();
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_NE(reports()[1].find(L"только для чтения"), std::wstring::npos) << utf8FromWide(reports()[1]);
    EXPECT_EQ(reports()[1].rfind(L"«" + inFolder(L"kept.wad") + L"» не записан: ", 0), 0u) << utf8FromWide(reports()[1]);
    fs::permissions("kept.wad", fs::perms::owner_write, fs::perm_options::add);
    const std::vector<std::uint8_t> earlier = readBytes("kept.wad");
    EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "earlier");

    // U+5B57 is in neither the Western nor the Cyrillic ANSI code page.
    applicationState().output = OutputChoice{SaveKind::fon2, inFolder(L"\u5B57.fon2")};
    clickCreate();
    ASSERT_EQ(reports().size(), 3u);
    EXPECT_NE(reports()[2].find(L"кодовой странице"), std::wstring::npos) << utf8FromWide(reports()[2]);
    EXPECT_FALSE(applicationState().currentGlyphFont.has_value());
    EXPECT_FALSE(fs::exists("dbigfont.fon2"));
    EXPECT_TRUE(ansiPath(L"plain name.fon2").has_value());
    EXPECT_FALSE(ansiPath(L"\u5B57.fon2").has_value());
}

// A folder font or pk3 holds any character: a Unicode set reaching past the
// code page is drawn whole there, by character, each glyph keeping its byte
// where the code page gives one; a character the face lacks is left out and
// named. The same set for FON2 is refused, and nothing is written.
TEST_F(SaveAsTest, AFolderFontTakesCharactersBeyondTheCodePageAndFon2RefusesThem) {
    ASSERT_NE(::SendMessageW(window().typefaceList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(L"DejaVu Sans")),
              CB_ERR);
    const char32_t lacked = U'\U0001F600';  // no DejaVu Sans face draws it
    applicationState().unicodeCharacters = std::vector<char32_t>{U'A', U'\u0416', U'\u03A9', lacked};
    applicationState().output = OutputChoice{SaveKind::folderFont, inFolder(L"unicode")};
    clickCreate();
    ASSERT_TRUE(applicationState().currentGlyphFont.has_value()) << windowText(window().statusLine);
    const auto files = filesUnder(fs::current_path() / "unicode");
    for (const char* name : {"0041.png", "0416.png", "03A9.png", "font.inf"}) {
        EXPECT_EQ(files.count(name), 1u) << name;
    }
    EXPECT_EQ(files.size(), 4u);
    const GlyphFont& font = *applicationState().currentGlyphFont;
    ASSERT_EQ(font.glyphs.size(), 3u);
    EXPECT_EQ(font.glyphs.front().byte, std::optional<std::uint8_t>{0x41});
    EXPECT_NE(windowText(window().statusLine).find(L"U+1F600"), std::wstring::npos) << windowText(window().statusLine);

    fs::remove("refused.fon2");
    applicationState().output = OutputChoice{SaveKind::fon2, inFolder(L"refused.fon2")};
    clickCreate();
    EXPECT_FALSE(applicationState().currentGlyphFont.has_value());
    EXPECT_FALSE(fs::exists("refused.fon2"));
    EXPECT_NE(windowText(window().statusLine).find(L"U+0416"), std::wstring::npos) << windowText(window().statusLine);
    reports().clear();
    applicationState().unicodeCharacters.reset();
}

}  // namespace
}  // namespace morvane::test
