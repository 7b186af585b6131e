/*
 * Runs the Filters window, where the user builds and orders a filter chain, sets conditions, and
 * saves or loads the chain as a text file. showFiltersDialog registers the class and creates the
 * window when needed, then points the shared state at the caller's chain. After that, onCommand
 * matches each click to a control handle and calls a handler, which changes the chain and refills
 * the list from it. The chain is edited in place, so the caller's object changes at once. Saving
 * and loading also record the file name and its text, which "Копировать команду" uses to decide
 * whether to save first.
 */
#include "filterwindows/filters_dialog.h"

#include <string>

#include "filters/filter_file.h"
#include "filterwindows/filters_dialog_files.h"
#include "filterwindows/filters_dialog_state.h"
#include "platform/code_pages.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdi/tool_window.h"
#include "resources/resource_ids.h"
#include "platform/gdi/window_text.h"

namespace morvane {
namespace {

constexpr wchar_t kFiltersDialogClass[] = L"FiltersClassDialog";
// Combo boxes and the condition field are read into 64 bytes: 63 of text.
constexpr int kTextBuffer = 64;
constexpr int kConditionTypingLimit = 256;
// Room under "ОК" for the file buttons.
constexpr int kDialogHeight = 480;

// Every control is a tab stop.
HWND createChild(const wchar_t* className, const wchar_t* text, DWORD exStyle, DWORD style, int x, int y,
                 int width, int height, HWND parent, HINSTANCE instance = nullptr) {
    // WS_CHILD is added here for each control, so callers pass just the styles that differ. No
    // control gets an id: the menu argument is null, and onCommand tells controls apart by handle.
    return ::CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, width, height,
                             parent, nullptr, instance, nullptr);
}

// Tab follows the sibling order, which is creation order; the condition row
// was created last but stands under the list, so it moves up to follow it
// there, and Tab runs top to bottom.
void orderTabStops(const FiltersDialogState& s) {
    HWND previous = s.filterList;
    for (HWND control : {s.conditionCombo, s.conditionEdit, s.changeConditionButton}) {
        ::SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        // Each control goes behind the one just placed. Inserting all three straight after the
        // list would leave them in reverse order.
        previous = control;
    }
}

// Fills a combo box with the table's names in listing order and selects the first, so that a
// drop-down list, which takes no typing, starts with a choice. The names are byte strings, hence
// the A form of the messages.
void addComboNames(HWND combo, const NameTable& table) {
    for (const auto& entry : table.listing()) {
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.first.c_str()));
    }
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

// "Border: upper char", and the text of a condition that has one:
// "Threshold: in "аеё"".
std::string filterListLine(const Filter& filter, const NameTable& conditions) {
    std::string line = filter.name;
    // The table maps names to numbers, so the name of a number is found by walking the listing. A
    // kind that is not listed adds nothing, and the line is then the filter's name alone.
    for (const auto& entry : conditions.listing()) {
        if (entry.second == filter.conditionKind) {
            line += ": " + entry.first;
            break;
        }
    }
    if (filter.conditionKind == conditionIn) {
        line += " \"" + filter.conditionText + "\"";
    }
    return line;
}

// The selected line, or LB_ERR (-1) when none is selected. The number also serves as the filter's
// position in the chain: refillFilterList adds lines in chain order and the list box has no sort
// style. Giving it LBS_SORT would make the handlers act on the wrong filters.
std::int32_t selectedLine() {
    return static_cast<std::int32_t>(::SendMessageW(filtersDialogState().filterList, LB_GETCURSEL, 0, 0));
}

// Rebuilds the whole list from the chain. Clearing the list drops the selection too, so handlers
// that want to keep a line selected must select it again afterwards.
void refillFilterList() {
    FiltersDialogState& s = filtersDialogState();
    ::SendMessageA(s.filterList, LB_RESETCONTENT, 0, 0);
    if (!s.editedChain) {
        return;
    }
    for (const auto& filter : s.editedChain->filters) {
        const std::string line = filterListLine(*filter, *s.conditionTable);
        ::SendMessageA(s.filterList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
}

// Copies the condition of the filter at this position into the combo box and edit field under the
// list, ready to be changed. Nothing in the chain is touched until onChangeCondition runs. If the
// filter's kind is not in the table, both fields keep what they showed.
void showFilterCondition(std::int32_t position) {
    FiltersDialogState& s = filtersDialogState();
    const Filter* filter = s.editedChain ? s.editedChain->at(position) : nullptr;
    if (!filter) {
        return;
    }
    for (const auto& entry : s.conditionTable->listing()) {
        if (entry.second == filter->conditionKind) {
            const LRESULT index = ::SendMessageA(s.conditionCombo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(entry.first.c_str()));
            ::SendMessageA(s.conditionCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            ::SetWindowTextA(s.conditionEdit, filter->conditionText.c_str());
            return;
        }
    }
}

void openFilterSettings(std::int32_t position) {
    FiltersDialogState& s = filtersDialogState();
    Filter* filter = s.editedChain ? s.editedChain->at(position) : nullptr;
    if (!filter) {
        return;
    }
    // showSettings returns false while the filter's settings window is not yet registered. It is
    // then registered with this dialog as owner and shown by a second call, so registration waits
    // until settings are first opened.
    if (!filter->showSettings()) {
        filter->registerSettings(s.instance, s.window);
        filter->showSettings();
    }
}

void onAdd() {
    FiltersDialogState& s = filtersDialogState();
    // The combo box gives a name, which the same table that filled it turns back into the filter
    // kind.
    const std::int32_t kind = s.filterKindTable->lookup(readWindowText(s.kindCombo, kTextBuffer));
    if (s.editedChain && addFilter(*s.editedChain, kind)) {
        refillFilterList();
    }
}

// Removes the selected filter. The refill leaves no line selected, so pressing the button again
// does nothing until another line is chosen.
void onDelete() {
    FiltersDialogState& s = filtersDialogState();
    const std::int32_t sel = selectedLine();
    if (sel != LB_ERR && s.editedChain) {
        removeFilter(*s.editedChain, sel);
        refillFilterList();
    }
}

void onUp() {
    FiltersDialogState& s = filtersDialogState();
    const std::int32_t sel = selectedLine();
    if (sel != LB_ERR && s.editedChain && moveFilterUp(*s.editedChain, sel)) {
        refillFilterList();
        ::SendMessageW(s.filterList, LB_SETCURSEL, static_cast<WPARAM>(sel - 1), 0);
    }
}

void onDown() {
    FiltersDialogState& s = filtersDialogState();
    const std::int32_t sel = selectedLine();
    if (sel != LB_ERR && s.editedChain && moveFilterDown(*s.editedChain, sel)) {
        refillFilterList();
        ::SendMessageW(s.filterList, LB_SETCURSEL, static_cast<WPARAM>(sel + 1), 0);
    }
}

void onChangeCondition() {
    FiltersDialogState& s = filtersDialogState();
    const std::int32_t sel = selectedLine();
    if (sel == LB_ERR || !s.editedChain) {
        return;
    }
    const std::string text = readWindowText(s.conditionEdit, kTextBuffer);
    const std::string name = readWindowText(s.conditionCombo, kTextBuffer);
    // The refill shows the new condition in the filter's line. Selecting the line again from code
    // sends no LBN_SELCHANGE, so showFilterCondition does not run and the fields keep what the
    // user entered.
    setFilterCondition(*s.editedChain, sel, s.conditionTable->lookup(name), text);
    refillFilterList();
    ::SendMessageW(s.filterList, LB_SETCURSEL, static_cast<WPARAM>(sel), 0);
}

// Filter files name characters, which become the bytes of the code page the
// font of the main window's settings draws with.
CodePageCharacters fontCodePage() {
    const FiltersDialogState& s = filtersDialogState();
    if (s.host.fontCodePage != nullptr) {
        return s.host.fontCodePage();
    }
    // Without a host callback the system's ANSI code page is used, and if its characters cannot be
    // had, an empty set.
    auto ansi = charactersOfCodePage(::GetACP());
    return ansi ? std::move(*ansi) : CodePageCharacters{};
}

void showProblem(const std::wstring& text) {
    ::MessageBoxW(filtersDialogState().window, text.c_str(), L"Фильтры", MB_OK | MB_ICONERROR);
}

// The chain differs from the file it was last saved to or loaded from; a
// chain with no file differs once it holds a filter.
bool chainChangedSinceSaved(const CodePageCharacters& codePage) {
    const FiltersDialogState& s = filtersDialogState();
    if (s.chainFile.empty()) {
        return s.editedChain != nullptr && s.editedChain->count() > 0;
    }
    // Compares texts, so a change that was undone again does not count as one. A chain that cannot
    // be written as text gives no value, which differs from any saved text and therefore counts as
    // changed.
    return !s.editedChain || filterFileText(*s.editedChain, codePage, nullptr) != s.savedText;
}

// Returns true only once the file is written, which onCopyCommand relies on. The text is made
// before the name is asked for, so a chain that cannot be saved is reported without making the
// user pick a file first.
bool onSave() {
    FiltersDialogState& s = filtersDialogState();
    if (!s.editedChain) {
        return false;
    }
    std::string error;
    const auto text = filterFileText(*s.editedChain, fontCodePage(), &error);
    if (!text) {
        showProblem(L"Фильтры нельзя сохранить: " + wideFromUtf8(error));
        return false;
    }
    const auto fileName = askFilterFileName(s.window, true, s.chainFile.empty() ? L"filters.txt" : s.chainFile);
    if (!fileName) {
        return false;
    }
    std::wstring problem;
    if (!replaceWholeFile(*fileName, *text, problem)) {
        showProblem(L"Не удалось записать «" + *fileName + L"»: " + problem);
        return false;
    }
    // Recorded only after the write succeeded. A cancelled or failed save keeps the earlier file
    // and text, and the chain still counts as changed.
    s.chainFile = *fileName;
    s.savedText = *text;
    return true;
}

// A file that cannot be read or does not parse leaves the chain as it was.
void onLoad() {
    FiltersDialogState& s = filtersDialogState();
    if (!s.editedChain) {
        return;
    }
    const auto fileName = askFilterFileName(s.window, false, s.chainFile);
    if (!fileName) {
        return;
    }
    std::wstring problem;
    const auto bytes = readWholeFile(*fileName, kMaxFilterFileBytes, problem);
    if (!bytes) {
        showProblem(L"Не удалось прочитать «" + *fileName + L"»: " + problem);
        return;
    }
    // Fetched once, so that the file is parsed and the text for later comparison is made with the
    // same characters.
    const CodePageCharacters codePage = fontCodePage();
    std::string error;
    auto chain = parseFilterText(*bytes, utf8FromWide(lastNameOf(*fileName)), codePage, &error);
    if (!chain) {
        showProblem(L"Фильтры из «" + *fileName + L"» не загружены:\n" + wideFromUtf8(error));
        return;
    }
    *s.editedChain = std::move(*chain);
    refillFilterList();
    s.chainFile = *fileName;
    // The text is made again from the loaded chain instead of keeping the file's bytes. A file
    // laid out differently from what filterFileText writes is thus not taken for a changed chain.
    s.savedText = filterFileText(*s.editedChain, codePage, nullptr).value_or(std::string());
}

// The command names the chain's file, so a chain changed since it was saved
// is saved first; nothing is copied when that is cancelled or fails.
void onCopyCommand() {
    FiltersDialogState& s = filtersDialogState();
    // The save is tried only when the chain changed. An empty chain that never had a file counts
    // as unchanged, so the host then receives an empty name.
    if (chainChangedSinceSaved(fontCodePage()) && !onSave()) {
        return;
    }
    if (s.host.copyCommand != nullptr) {
        s.host.copyCommand(s.chainFile);
    }
}

// Returning 0 without DefWindowProcW matters: the default handling of WM_CLOSE destroys the
// window, and the state would keep dead handles.
LRESULT onClose(HWND window) {
    closeToolWindow(window, filtersDialogState().owner);
    return 0;
}

// Buttons send notification 0 (clicked); the list is matched by its own
// notification codes, as the combo boxes send the same numbers.
LRESULT onCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    FiltersDialogState& s = filtersDialogState();
    const HWND control = reinterpret_cast<HWND>(lParam);
    const WORD code = HIWORD(wParam);
    // Escape and "ОК" both send WM_CLOSE, so they close the window by the same path as the caption
    // button, through onClose.
    if (isEscapeCommand(wParam, lParam)) {
        ::SendMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    // Menu commands also carry code 0 but have no control. Without the null test, such a command
    // could match a button handle that is still null.
    if (code == 0 && control != nullptr) {
        if (control == s.addButton) { onAdd(); return 0; }
        if (control == s.okButton) { ::SendMessageW(window, WM_CLOSE, 0, 0); return 0; }
        if (control == s.deleteButton) { onDelete(); return 0; }
        if (control == s.upButton) { onUp(); return 0; }
        if (control == s.downButton) { onDown(); return 0; }
        if (control == s.changeConditionButton) { onChangeCondition(); return 0; }
        if (control == s.saveButton) { onSave(); return 0; }
        if (control == s.loadButton) { onLoad(); return 0; }
        if (control == s.copyCommandButton) { onCopyCommand(); return 0; }
    }
    // With no line selected, list notifications fall through to the default handling, so the two
    // handlers below get a real position.
    if (control != nullptr && control == s.filterList && selectedLine() != LB_ERR) {
        if (code == LBN_DBLCLK) { openFilterSettings(selectedLine()); return 0; }
        if (code == LBN_SELCHANGE) { showFilterCondition(selectedLine()); return 0; }
    }
    return ::DefWindowProcW(window, WM_COMMAND, wParam, lParam);
}

LRESULT CALLBACK filtersDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: return onClose(window);
        case WM_COMMAND: return onCommand(window, wParam, lParam);
        default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// Sets registered from the result, so after a failure the next showing tries again.
void registerFiltersDialog(HINSTANCE instance, HWND owner) {
    FiltersDialogState& s = filtersDialogState();
    s.instance = instance;
    s.registered = registerToolWindowClass(instance, kFiltersDialogClass, filtersDialogProc,
                                           IDI_MORVANE, IDI_SMALL);
    s.owner = owner;
}

// Creates the window and its controls and fills the combo boxes. Both tables must already be in
// the state, since addComboNames reads them here. If the window cannot be created, s.window stays
// null and the next showing tries again.
void createFiltersDialog() {
    FiltersDialogState& s = filtersDialogState();
    const HWND dialog = ::CreateWindowExW(0, kFiltersDialogClass, L"Фильтры", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                          300, kDialogHeight, s.owner, nullptr, s.instance, nullptr);
    if (!dialog) {
        return;
    }
    s.window = dialog;
    const DWORD comboStyle = WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWNLIST;
    // A combo box's height includes its dropped list: the 500 is room for that list, not for the
    // closed box.
    s.kindCombo = createChild(L"COMBOBOX", nullptr, 0, comboStyle, 25, 24, 250, 500, dialog);
    s.addButton = createChild(L"BUTTON", L"Добавить", 0, 0, 25, 56, 125, 24, dialog);
    s.deleteButton = createChild(L"BUTTON", L"Удалить", 0, 0, 150, 56, 125, 24, dialog);
    s.filterList = createChild(L"LISTBOX", nullptr, 0, WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 25, 88, 250, 120, dialog);
    s.upButton = createChild(L"BUTTON", L"Вверх", 0, 0, 25, 272, 125, 24, dialog);
    s.downButton = createChild(L"BUTTON", L"Вниз", 0, 0, 150, 272, 125, 24, dialog);
    s.okButton = createChild(L"BUTTON", L"ОК", 0, 0, 25, 304, 250, 24, dialog);
    s.conditionCombo = createChild(L"COMBOBOX", nullptr, 0, comboStyle, 25, 208, 100, 500, dialog);
    s.conditionEdit = createChild(L"EDIT", nullptr, WS_EX_CLIENTEDGE, ES_AUTOHSCROLL, 125, 208, 150, 24, dialog,
                                  s.instance);
    s.changeConditionButton = createChild(L"BUTTON", L"Изменить условие", 0, 0, 25, 240, 250, 24, dialog);
    // Below "ОК", after it in the tab order.
    s.saveButton = createChild(L"BUTTON", L"Сохранить…", 0, 0, 25, 344, 125, 24, dialog);
    s.loadButton = createChild(L"BUTTON", L"Загрузить…", 0, 0, 150, 344, 125, 24, dialog);
    // The lowest control ends at 376 + 24 = 400, which leaves the rest of the 480 for the caption
    // and frame. A further row needs a larger kDialogHeight.
    s.copyCommandButton = createChild(L"BUTTON", L"Копировать команду", 0, 0, 25, 376, 250, 24, dialog);
    addComboNames(s.kindCombo, *s.filterKindTable);
    addComboNames(s.conditionCombo, *s.conditionTable);
    ::SendMessageW(s.conditionEdit, EM_LIMITTEXT, kConditionTypingLimit, 0);
    orderTabStops(s);
}

}  // namespace

FiltersDialogState& filtersDialogState() {
    static FiltersDialogState state;
    return state;
}

void showFiltersDialog(HINSTANCE instance, HWND owner, FilterChain& chain, NameTable& filterKindTable,
                       NameTable& conditionTable, const FiltersDialogHost& host) {
    FiltersDialogState& s = filtersDialogState();
    // The host is taken over on every call, so a later showing can bring other callbacks.
    s.host = host;
    if (!s.registered) {
        registerFiltersDialog(instance, owner);
        if (!s.registered) {
            return;
        }
    }
    // Set before createFiltersDialog, which reads both tables to fill the combo boxes.
    s.filterKindTable = &filterKindTable;
    s.conditionTable = &conditionTable;
    if (!s.window) {
        createFiltersDialog();
        if (!s.window) {
            return;
        }
    }
    s.editedChain = &chain;
    showToolWindow(s.window, s.owner);
}

}  // namespace morvane
