#include "app/output_choice.h"

#include <commdlg.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace morvane {
namespace {

// Room for the longest path the wide file functions take.
constexpr DWORD kFileNameRoom = 32768;

struct KindRow {
    SaveKind kind;
    const wchar_t* extension;  // with its dot; none for a folder
    const wchar_t* described;  // in the line "Вывод: …"
};
constexpr KindRow kKindRows[] = {
    {SaveKind::fon2, L".fon2", L"FON2"},
    {SaveKind::wad, L".wad", L"WAD (DBIGFONT)"},
    {SaveKind::folderFont, nullptr, L"папка шрифта"},
    {SaveKind::pk3, L".pk3", L"pk3"},
};

// The type list of the dialog, in the order of kKindRows. The folder font's
// pattern matches no file, so the list shows the folders alone.
constexpr wchar_t kFilters[] =
    L"Шрифт FON2 (*.fon2)\0*.fon2\0"
    L"WAD, шрифт в DBIGFONT (*.wad)\0*.wad\0"
    L"Папка шрифта (имя папки)\0*.morvane-folder-font\0"
    L"Архив pk3 (*.pk3)\0*.pk3\0";

const KindRow& rowOf(SaveKind kind) {
    for (const KindRow& row : kKindRows) {
        if (row.kind == kind) {
            return row;
        }
    }
    return kKindRows[0];
}

bool endsWithNoCase(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

}  // namespace

std::wstring outputChoiceLine(const OutputChoice& choice) {
    return std::wstring(L"Вывод: ") + rowOf(choice.kind).described + L" «" + choice.path + L"»";
}

SaveKind saveKindOfFilter(DWORD filterIndex) {
    return filterIndex >= 1 && filterIndex <= std::size(kKindRows) ? kKindRows[filterIndex - 1].kind : SaveKind::fon2;
}

DWORD filterOfSaveKind(SaveKind kind) {
    return static_cast<DWORD>(&rowOf(kind) - kKindRows) + 1;
}

OutputChoice outputChoiceOf(DWORD filterIndex, const std::wstring& typed) {
    OutputChoice choice{saveKindOfFilter(filterIndex), typed};
    const wchar_t* extension = rowOf(choice.kind).extension;
    if (extension != nullptr && endsWithNoCase(typed, extension)) {
        return choice;
    }
    // The name shown when the kind was changed in the list still ends with
    // the earlier kind's extension: the chosen kind's takes its place.
    for (const KindRow& row : kKindRows) {
        if (row.extension != nullptr && endsWithNoCase(choice.path, row.extension)) {
            choice.path.resize(choice.path.size() - std::wcslen(row.extension));
            break;
        }
    }
    if (extension != nullptr) {
        choice.path += extension;
    }
    return choice;
}

std::optional<OutputChoice> askOutputChoice(HWND owner, const OutputChoice& current) {
    std::vector<wchar_t> name(kFileNameRoom, L'\0');
    current.path.copy(name.data(), std::min<std::size_t>(current.path.size(), kFileNameRoom - 1));
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFilters;
    dialog.nFilterIndex = filterOfSaveKind(current.kind);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = kFileNameRoom;
    dialog.lpstrTitle = L"Сохранить как";
    // No default extension: the dialog would add the first one to a folder's
    // name; outputChoiceOf adds the chosen kind's own. The working folder
    // stays where the start-up font is written.
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN;
    if (!::GetSaveFileNameW(&dialog)) {
        return std::nullopt;
    }
    return outputChoiceOf(dialog.nFilterIndex, name.data());
}

std::optional<std::string> ansiPath(const std::wstring& path) {
    if (path.empty()) {
        return std::string();
    }
    const int wideLength = static_cast<int>(path.size());
    BOOL lossy = FALSE;
    const int length =
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), wideLength, nullptr, 0, nullptr, &lossy);
    if (length <= 0 || lossy) {
        return std::nullopt;
    }
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), wideLength, narrow.data(), length, nullptr,
                          &lossy);
    return lossy ? std::nullopt : std::optional<std::string>(narrow);
}

}  // namespace morvane
