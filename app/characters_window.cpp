/*
 * Shows the program's character set as editable text and turns the edited text back into the saved
 * set. One static state object holds the window and its controls; the window procedure takes no
 * other context, so everything here reads that object. Opening creates the window if needed,
 * refills it from the program's set and then shows it. Saving parses the text, writes the file,
 * and puts the result or the error in the note above the text.
 */
#include "app/characters_window.h"

#include "app/application_state.h"
#include "app/command_line_text.h"
#include "app/failure_report.h"
#include "app/main_window.h"
#include "app/program_characters.h"
#include "app/status_text.h"
#include "platform/gdi/tool_window.h"
#include "platform/gdi/window_text.h"
#include "resources/resource_ids.h"

namespace morvane {
namespace {

constexpr int kClientWidth = 620;
constexpr int kClientHeight = 470;
constexpr int kMargin = 10;
constexpr int kNoteHeight = 64;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 28;

constexpr const wchar_t* kHowToType =
    L"Символы набираются как текст; строка, начинающаяся с U+, — список кодов и диапазонов: "
    L"U+0400-U+045F, U+2026. «Сохранить» пишет chars.txt в UTF-8.";

// The parent is s.window, so the main window of this tool must exist and be stored in the state
// before any control is made.
HWND createChild(const CharactersWindowState& s, HINSTANCE instance, const wchar_t* windowClass,
                 const wchar_t* text, DWORD style, DWORD exStyle, int x, int y, int width, int height) {
    return ::CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, s.window,
                             nullptr, instance, nullptr);
}

void setNote(const std::wstring& text) { ::SetWindowTextW(charactersWindowState().note, text.c_str()); }

// Each note comes out with a leading blank and a closing full stop, so the result can be appended
// to a finished sentence; no notes give an empty string.
std::wstring notesText(const std::vector<std::string>& notes) {
    std::wstring text;
    for (const std::string& note : notes) {
        text += L" " + wideOfUtf8(note) + L".";
    }
    return text;
}

// What the code page of the settings makes of the set, and what FON2 would refuse.
std::wstring codePageNote(const std::vector<char32_t>& characters, const CodePageCharacters& codePage,
                          const std::vector<std::string>& notes) {
    std::wstring text = characterCountText(characters.size()) + L", кодовая страница шрифта: " +
                        wideOfUtf8(codePage.name) + L"." + notesText(notes);
    // Characters outside the code page are a warning here, not an error: the set can still be
    // saved. At most five are asked for by name, while the count at the front covers the whole
    // set.
    const std::vector<char32_t> beyond = charactersBeyond(characters, codePage);
    if (!beyond.empty()) {
        text += L" Вне её (FON2 их не примет): " + characterListText(beyond, 5) + L".";
    }
    return text;
}

void fillFromProgramSet() {
    const CharactersWindowState& s = charactersWindowState();
    // The code page is worked out from the main window's settings on each fill, because the font
    // chosen there may have changed since the window was last open. The same value decodes the set
    // and judges it in the note.
    const CodePageCharacters codePage = settingsFontCodePage();
    const ShownCharacters shown = programCharacters(codePage);
    ::SetWindowTextW(s.text, charactersAsText(shown.characters).c_str());
    setNote(codePageNote(shown.characters, codePage, shown.notes) + L"\n" + kHowToType);
}

void createControls(CharactersWindowState& s, HINSTANCE instance) {
    // With the constants above, the controls are 600 wide, the buttons start at 470 - 10 - 28 =
    // 432 and the text at 10 + 64 + 10 = 84, which leaves the edit field 432 - 10 - 84 = 338 high.
    const int width = kClientWidth - 2 * kMargin;
    const int buttonsTop = kClientHeight - kMargin - kButtonHeight;
    const int textTop = kMargin + kNoteHeight + kMargin;
    s.note = createChild(s, instance, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, kMargin, kMargin, width, kNoteHeight);
    s.text = createChild(s, instance, L"EDIT", L"",
                         WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE,
                         kMargin, textTop, width, buttonsTop - kMargin - textTop);
    s.saveButton = createChild(s, instance, L"BUTTON", L"Сохранить", WS_TABSTOP | BS_PUSHBUTTON, 0, kMargin,
                               buttonsTop, kButtonWidth, kButtonHeight);
    s.okButton = createChild(s, instance, L"BUTTON", L"ОК", WS_TABSTOP | BS_PUSHBUTTON, 0,
                             kClientWidth - kMargin - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
    ::SendMessageW(s.text, EM_SETLIMITTEXT, 0, 0);  // no limit beyond the system's
}

LRESULT onCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    const CharactersWindowState& s = charactersWindowState();
    const HWND control = reinterpret_cast<HWND>(lParam);
    // BN_CLICKED is 0, the same high word a menu command carries, and such a command has a null
    // control. The last test keeps it from matching an okButton that has not been created yet.
    if (isEscapeCommand(wParam, lParam) || (HIWORD(wParam) == BN_CLICKED && control == s.okButton && control)) {
        ::SendMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (HIWORD(wParam) == BN_CLICKED && control != nullptr && control == s.saveButton) {
        saveCharactersWindow();
        return 0;
    }
    return ::DefWindowProcW(window, WM_COMMAND, wParam, lParam);
}

// The note on the window's own colour rather than a dialog's grey.
LRESULT onControlColor(HWND window, WPARAM wParam, LPARAM lParam) {
    // Other static controls keep the system's default colours.
    if (reinterpret_cast<HWND>(lParam) != charactersWindowState().note) {
        return ::DefWindowProcW(window, WM_CTLCOLORSTATIC, wParam, lParam);
    }
    const HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    // A system colour brush belongs to Windows, so it is returned without being stored or deleted.
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
}

LRESULT CALLBACK charactersWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: return onCommand(window, wParam, lParam);
        case WM_CTLCOLORSTATIC: return onControlColor(window, wParam, lParam);
        // Returning here keeps DefWindowProcW from its own answer to WM_CLOSE, which is to destroy
        // the window. What happens to it is left to closeToolWindow, which also gets the owner.
        case WM_CLOSE: closeToolWindow(window, charactersWindowState().owner); return 0;
        default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

bool createCharactersWindow(HINSTANCE instance, HWND owner) {
    CharactersWindowState& s = charactersWindowState();
    registerToolWindowClass(instance, kCharactersWindowClass, charactersWindowProc, IDI_MORVANE, IDI_SMALL);
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_OVERLAPPED;
    // The constants give the client area; the call below widens this rectangle by the caption and
    // borders, so left and top can turn negative and the size has to be taken as a difference.
    RECT frame{0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    // Kept for WM_CLOSE, whose handler has no other way to learn the owner.
    s.owner = owner;
    s.window = ::CreateWindowExW(0, kCharactersWindowClass, L"Символы", style, CW_USEDEFAULT, 0,
                                 frame.right - frame.left, frame.bottom - frame.top, owner, nullptr, instance, nullptr);
    if (s.window == nullptr) {
        return false;
    }
    createControls(s, instance);
    return true;
}

}  // namespace

CharactersWindowState& charactersWindowState() {
    static CharactersWindowState state;
    return state;
}

void openCharactersWindow(HINSTANCE instance, HWND owner) {
    CharactersWindowState& s = charactersWindowState();
    // IsWindow is false for the initial null and for a destroyed window alike, so the window is
    // made on the first call and again whenever it is gone; otherwise the existing one is reused.
    if (!::IsWindow(s.window) && !createCharactersWindow(instance, owner)) {
        return;
    }
    // Runs on each opening, so text that was typed but not saved is replaced by the program's set.
    fillFromProgramSet();
    showToolWindow(s.window, owner);
    ::SetFocus(s.text);
}

bool saveCharactersWindow() {
    const CharactersWindowState& s = charactersWindowState();
    std::vector<char32_t> characters;
    std::vector<std::string> notes;
    std::wstring error;
    // The extra one is room for the terminating null.
    const std::wstring text = readWindowTextW(s.text, ::GetWindowTextLengthW(s.text) + 1);
    // The file is written only if the text parsed, and both steps report through the same error
    // string. On failure the text field is left alone, so the user can correct what was typed.
    if (!charactersOfEditText(text, characters, notes, &error) ||
        !saveProgramCharacters(characters, kCharsFileName, &error)) {
        setNote(error);
        reportFailure(s.window, error);
        return false;
    }
    // The field is rewritten from the parsed characters, so it shows what was saved rather than
    // what was typed: a line of U+ codes and ranges comes back in the form charactersAsText gives
    // it.
    const CodePageCharacters codePage = settingsFontCodePage();
    ::SetWindowTextW(s.text, charactersAsText(characters).c_str());
    setNote(L"Сохранено в «chars.txt» (UTF-8): " + codePageNote(characters, codePage, notes) +
            L" Набор действует со следующего «Создать!».");
    showStatus(L"Набор символов сохранён в «chars.txt»: " + characterCountText(characters.size()) + L".");
    return true;
}

}  // namespace morvane
