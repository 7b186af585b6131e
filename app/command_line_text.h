#pragma once

#include <string>

#include "app/create_action.h"
#include "filterwindows/filters_dialog.h"

namespace morvane {

// One word of a command line as morvane-cli batch and a POSIX shell split
// it: bare when that is unambiguous, else in double quotes with " and the
// backslashes that would be read as escapes written \" and \\.
std::wstring quotedWord(const std::wstring& word);

// The morvane-cli build line that makes the font "Создать!" makes from these
// settings: the six settings as the Create action read them (the face as
// typed) and, when filterFile is not empty, --filters with it.
std::wstring buildCommandLine(const std::wstring& typeface, const CreateSettings& settings,
                              const std::wstring& filterFile);

// "Копировать команду": the line of the main window's settings and the
// chain's file, on the clipboard as text; the status line says what it holds,
// or that the clipboard would not take it.
void copyBuildCommand(const std::wstring& filterFile);

// The code page the font of the main window's settings draws with.
CodePageCharacters settingsFontCodePage();

// What the Filters window needs of the program: the two above.
FiltersDialogHost programFiltersDialogHost();

}  // namespace morvane
