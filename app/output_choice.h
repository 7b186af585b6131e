#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace morvane {

// What "Создать!" writes: a FON2 file, a WAD holding it as its one lump, a
// folder font, or a pk3 holding the folder font.
enum class SaveKind { fon2, wad, folderFont, pk3 };

struct OutputChoice {
    SaveKind kind = SaveKind::fon2;
    std::wstring path = L"dbigfont.fon2";  // in the working folder until one is chosen
};

// The lump of a WAD output: the name ZDoom 2.x and Woof read a big font from.
inline constexpr const char* kWadFontLump = "DBIGFONT";

// "Вывод: …", the line beside the buttons naming the current output.
std::wstring outputChoiceLine(const OutputChoice& choice);

// The kinds in the order of the Save dialog's type list (1-based, as the
// dialog counts them); an index outside it is a FON2 file.
SaveKind saveKindOfFilter(DWORD filterIndex);
DWORD filterOfSaveKind(SaveKind kind);

// The name typed with its kind's extension, which takes the place of another
// kind's (a folder font's name is the folder's, and takes none).
OutputChoice outputChoiceOf(DWORD filterIndex, const std::wstring& typed);

// The standard Save dialog on the current choice: the new choice, or none
// when the user cancelled.
std::optional<OutputChoice> askOutputChoice(HWND owner, const OutputChoice& current);

// The name as the file functions take it: in the ANSI code page, or none when
// a character of it has no place there (a near look-alike would name another
// file).
std::optional<std::string> ansiPath(const std::wstring& path);

}  // namespace morvane
