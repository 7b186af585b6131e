#pragma once

#include <windows.h>

#include <string>

#include "common/name_table.h"
#include "filters/filter_chain.h"
#include "glyphs/code_page_characters.h"

namespace morvane {

// What the Filters window asks of the program around it. A filter file holds
// the characters of "in" texts, so it is read and written through the code
// page that the font of the main window's settings draws with; "Копировать
// команду" hands the file the chain was saved to (empty: no filter file) to
// copyCommand. Either may be null: the ANSI code page, and no command.
struct FiltersDialogHost {
    CodePageCharacters (*fontCodePage)() = nullptr;
    void (*copyCommand)(const std::wstring& filterFile) = nullptr;
};

// Shows the dialog on the chain, its combo boxes listing the two tables that
// createFilterChain filled. The first showing registers the dialog's class
// with this owner, which stays its owner.
void showFiltersDialog(HINSTANCE instance, HWND owner, FilterChain& chain, NameTable& filterKindTable,
                       NameTable& conditionTable, const FiltersDialogHost& host = {});

}  // namespace morvane
