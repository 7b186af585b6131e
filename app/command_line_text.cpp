/*
 * Turns the main window's settings into a morvane-cli command line and works out which code page
 * their font draws with. Both start from the same reading of the controls that the Create action
 * uses, so the copied command follows the settings as that action would read them. The Filters
 * dialog reaches both functions through the host object returned at the end.
 */
#include "app/command_line_text.h"

#include <windows.h>

#include <cstring>

#include "app/main_window.h"
#include "app/main_window_state.h"
#include "platform/code_pages.h"
#include "platform/font_surface.h"

namespace morvane {
namespace {

bool needsQuotes(const std::wstring& word) {
    // Blanks and quotes split or quote a word in a batch line; the rest are a
    // shell's own.
    return word.empty() || word.find_first_of(L" \t\r\n\"'#;&|<>()$`*?[]{}~!") != std::wstring::npos;
}

bool putOnClipboard(HWND owner, const std::wstring& text) {
    if (!::OpenClipboard(owner)) {
        return false;
    }
    bool placed = false;
    // Counts the terminating null, which CF_UNICODETEXT requires.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = ::GlobalLock(memory)) {
            std::memcpy(target, text.c_str(), bytes);
            ::GlobalUnlock(memory);
            // The memory is unlocked before it is handed over. Once SetClipboardData accepts it,
            // the system owns it and it must not be freed here.
            placed = ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!placed) {
            ::GlobalFree(memory);  // the clipboard owns it only once it took it
        }
    }
    ::CloseClipboard();
    return placed;
}

CreateSettings currentSettings(FontSettingsTexts& texts) {
    MainWindowState& window = mainWindowState();
    // The raw texts go back to the caller too, because the command line needs the typeface as
    // UTF-16 while the settings hold it as UTF-8.
    texts = readFontSettingsTexts(window);
    return settingsFromTexts(texts, window.weightTable, window.charsetTable);
}

}  // namespace

std::wstring quotedWord(const std::wstring& word) {
    if (!needsQuotes(word)) {
        return word;
    }
    // Inside "...", a backslash is an escape only before " or \; the closing
    // quote counts, so a backslash at the end is doubled too.
    std::wstring quoted = L"\"";
    for (std::size_t i = 0; i < word.size(); ++i) {
        const wchar_t c = word[i];
        const wchar_t next = i + 1 < word.size() ? word[i + 1] : L'"';
        if (c == L'"' || (c == L'\\' && (next == L'"' || next == L'\\'))) {
            quoted += L'\\';
        }
        quoted += c;
    }
    return quoted + L'"';
}

std::wstring buildCommandLine(const std::wstring& typeface, const CreateSettings& settings,
                              const std::wstring& filterFile) {
    std::wstring line = L"morvane-cli build";
    // An empty face is left out, as are an unset italic and an empty filter file; the other four
    // settings are written even when they are 0.
    if (!typeface.empty()) {
        line += L" --face " + quotedWord(typeface);
    }
    line += L" --height " + std::to_wstring(settings.font.height);
    line += L" --weight " + std::to_wstring(settings.font.weight);
    if (settings.font.italic != 0) {
        line += L" --italic";
    }
    // CreateFontW keeps the low byte of the character set, as --charset takes it.
    line += L" --charset " + std::to_wstring(settings.font.charset & 0xFF);
    line += L" --kerning " + std::to_wstring(settings.kerning);
    if (!filterFile.empty()) {
        line += L" --filters " + quotedWord(filterFile);
    }
    return line;
}

void copyBuildCommand(const std::wstring& filterFile) {
    FontSettingsTexts texts;
    const CreateSettings settings = currentSettings(texts);
    const std::wstring line = buildCommandLine(texts.typeface, settings, filterFile);
    if (putOnClipboard(mainWindowState().window, line)) {
        showStatus(L"Скопирована команда: " + line);
    } else {
        showStatus(L"Буфер обмена занят: команда не скопирована.");
    }
}

CodePageCharacters settingsFontCodePage() {
    FontSettingsTexts texts;
    const CreateSettings settings = currentSettings(texts);
    std::string error;
    // Opening a surface asks the actual font for its code page, which the charset number alone
    // does not settle.
    if (const auto opened = openFontSurface(settings.font, &error)) {
        return opened->codePage();
    }
    // When the font cannot be opened, the system's ANSI code page stands in, and an empty table if
    // that is unknown too. The error text is not shown.
    auto ansi = charactersOfCodePage(::GetACP());
    return ansi ? std::move(*ansi) : CodePageCharacters{};
}

FiltersDialogHost programFiltersDialogHost() { return FiltersDialogHost{settingsFontCodePage, copyBuildCommand}; }

}  // namespace morvane
