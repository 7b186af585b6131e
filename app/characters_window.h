#pragma once

#include <windows.h>

namespace morvane {

inline constexpr const wchar_t* kCharactersWindowClass = L"MorvaneCharactersWindow";

// The Символы window: the program's set as text, drawn through the code page
// of the main window's settings, edited as Unicode and saved as the chars file.
struct CharactersWindowState {
    HWND window = nullptr;
    HWND owner = nullptr;
    HWND note = nullptr;  // the code page, and what the latest save said
    HWND text = nullptr;
    HWND saveButton = nullptr;
    HWND okButton = nullptr;
};

CharactersWindowState& charactersWindowState();

// "Символы…": shows the window, owned by the main window and modal to it,
// filled with the current set.
void openCharactersWindow(HINSTANCE instance, HWND owner);
// "Сохранить": the text becomes the chars file and the program's set; false
// (with a report) when it does not read or cannot be written.
bool saveCharactersWindow();

}  // namespace morvane
