#include <filesystem>
#include <string>

#include "dialog_answers.h"
#include "filter_windows_fixture.h"
#include "filters/border_filter.h"
#include "filters/filter_file.h"
#include "filters/threshold_filter.h"
#include "platform/code_pages.h"

namespace morvane::test {
namespace {

// The fixture's program draws in code page 1251, where Ж is 0xC6 and я 0xFF.
class FilterFileButtonsTest : public FilterWindowsTest {
protected:
    std::wstring inFolder(const wchar_t* name) const { return (folder_.path() / name).wstring(); }

    // Border under "in Жя" with a weight, then Threshold 3..28: built through
    // the window as a user does.
    void buildChain() {
        addFilterOfKind("Border");
        addFilterOfKind("Threshold");
        clickListLine(dialog().filterList, 0);
        pickComboEntry(dialog().conditionCombo, "in");
        typeText(dialog().conditionEdit, "\xC6\xFF");
        click(dialog().changeConditionButton);
        static_cast<BorderFilter*>(chain().at(0))->kernel[1][2] = -2.5f;
        auto* threshold = static_cast<ThresholdFilter*>(chain().at(1));
        threshold->low = 3;
        threshold->high = 28;
    }

    std::vector<DialogSeen> pressAnswering(HWND button, std::vector<DialogAnswer> answers) {
        return answerDialogs([button] { click(button); }, std::move(answers));
    }

    WorkingFolder folder_;
};

// The window grew so that the row under "ОК" shows whole.
TEST_F(FilterFileButtonsTest, TheWindowShowsTheFileButtonsWhole) {
    RECT client{};
    ::GetClientRect(dialog().window, &client);
    for (HWND button : {dialog().saveButton, dialog().loadButton, dialog().copyCommandButton}) {
        EXPECT_LE(rectInParent(button).bottom, client.bottom);
    }
}

// "Сохранить…" writes the chain as the command line's filter file: the
// characters of "in" as UTF-8 through the drawn code page.
TEST_F(FilterFileButtonsTest, SaveWritesTheChainAsAFilterFile) {
    buildChain();
    const std::wstring file = inFolder(L"мои фильтры.txt");
    const auto seen = pressAnswering(dialog().saveButton, {chooseFile(file)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, dialog().window);
    const std::vector<std::uint8_t> bytes = readBytes(file);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text,
              "Border 0 0 0 0 0  0 0 -2.5 0 0  0 0 0 0  0 0 0 0 0  0 0 0 0 0 when in \"Жя\"\n"
              "Threshold low 3 high 28\n");
    EXPECT_EQ(dialog().chainFile, file);
    EXPECT_FALSE(std::filesystem::exists(file + L".morvane-new"));
}

// "Загрузить…" puts the file's chain in place of the one shown, and the list
// shows it; saving it again writes the same text.
TEST_F(FilterFileButtonsTest, LoadReplacesTheChainWithTheFilesAndSavesItBackAlike) {
    addFilterOfKind("Border");
    const std::string text = "# a comment\n"
                             "Threshold low 4 high 27 when upper char\n"
                             "Border 1 0 0 0 0  0 -3 -3 -3 0  0 -3 -3 0  0 -3 -3 -3 0  0 0 0 0 0.5 when in \"ёЖ\\\"\"\n"
                             "Threshold low 0 high 31 when odd dight\n";
    const std::wstring file = inFolder(L"loaded.txt");
    writeBytes(file, text);
    ASSERT_EQ(pressAnswering(dialog().loadButton, {chooseFile(file)}).size(), 1u);
    EXPECT_EQ(listLines(dialog().filterList),
              (std::vector<std::string>{"Threshold: upper char", "Border: in \"\xB8\xC6\"\"", "Threshold: odd dight"}));
    ASSERT_EQ(chain().count(), 3);
    EXPECT_EQ(chain().at(1)->conditionText, "\xB8\xC6\"");
    EXPECT_EQ(static_cast<BorderFilter*>(chain().at(1))->kernel[4][4], 0.5f);
    EXPECT_EQ(dialog().chainFile, file);

    const std::wstring again = inFolder(L"again.txt");
    ASSERT_EQ(pressAnswering(dialog().saveButton, {chooseFile(again)}).size(), 1u);
    const std::vector<std::uint8_t> bytes = readBytes(again);
    EXPECT_EQ(parseFilterText(std::string(bytes.begin(), bytes.end()), "again.txt", *charactersOfCodePage(1251),
                              nullptr)
                  .value()
                  .count(),
              3);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text.substr(text.find('\n') + 1));
}

// A file that does not parse, or cannot be read, is named in a message box
// owned by the Filters window, with the reader's line and reason; the chain
// stays as it was.
TEST_F(FilterFileButtonsTest, AFileThatFailsLeavesTheChainAndSaysWhy) {
    buildChain();
    const std::wstring bad = inFolder(L"bad.txt");
    writeBytes(bad, "Threshold\nThreshold low 40\n");
    const std::wstring locked = inFolder(L"locked.txt");
    writeBytes(locked, "Threshold\n");
    const HANDLE holder = ::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const struct {
        const std::wstring& file;
        const wchar_t* says;
    } cases[] = {
        {bad, L"bad.txt:2: expected a level 0..31 after \"low\", found \"40\""},
        {locked, L"Не удалось прочитать «"},
    };
    const std::vector<std::string> before = listLines(dialog().filterList);
    for (const auto& c : cases) {
        const auto seen = pressAnswering(dialog().loadButton, {chooseFile(c.file), pressOk()});
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].owner, dialog().window);
        EXPECT_EQ(seen[1].caption, L"Фильтры");
        EXPECT_NE(seen[1].texts.find(c.says), std::wstring::npos) << std::string(seen[1].texts.begin(), seen[1].texts.end());
        EXPECT_EQ(listLines(dialog().filterList), before);
        ASSERT_EQ(chain().count(), 2);
        EXPECT_EQ(chain().at(0)->conditionText, "\xC6\xFF");
        EXPECT_TRUE(dialog().chainFile.empty());
    }
    ::CloseHandle(holder);
}

// Cancelling either dialog changes nothing.
TEST_F(FilterFileButtonsTest, CancellingTheFileDialogChangesNothing) {
    buildChain();
    for (HWND button : {dialog().saveButton, dialog().loadButton}) {
        ASSERT_EQ(pressAnswering(button, {cancelDialog()}).size(), 1u);
        EXPECT_EQ(chain().count(), 2);
        EXPECT_TRUE(dialog().chainFile.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

// The command names the chain's file: a chain not saved since it changed is
// saved first, and nothing is copied when that is cancelled; an empty chain
// that was never saved needs no file.
TEST_F(FilterFileButtonsTest, CopyCommandSavesAChangedChainFirst) {
    ASSERT_EQ(pressAnswering(dialog().copyCommandButton, {}).size(), 0u);
    EXPECT_EQ(copiedCommandFiles(), std::vector<std::wstring>{L""});

    buildChain();
    ASSERT_EQ(pressAnswering(dialog().copyCommandButton, {cancelDialog()}).size(), 1u);
    EXPECT_EQ(copiedCommandFiles().size(), 1u);

    const std::wstring file = inFolder(L"for the command.txt");
    ASSERT_EQ(pressAnswering(dialog().copyCommandButton, {chooseFile(file)}).size(), 1u);
    EXPECT_EQ(copiedCommandFiles().back(), file);
    EXPECT_TRUE(std::filesystem::exists(file));

    // Saved and unchanged: no dialog. A weight changed in the Border window
    // since: saved again first.
    ASSERT_EQ(pressAnswering(dialog().copyCommandButton, {}).size(), 0u);
    EXPECT_EQ(copiedCommandFiles().size(), 3u);
    static_cast<BorderFilter*>(chain().at(0))->kernel[0][0] = 1.0f;
    const std::wstring second = inFolder(L"second.txt");
    ASSERT_EQ(pressAnswering(dialog().copyCommandButton, {chooseFile(second)}).size(), 1u);
    EXPECT_EQ(copiedCommandFiles().back(), second);
}

}  // namespace
}  // namespace morvane::test
