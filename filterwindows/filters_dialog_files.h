#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace morvane {

// The standard Open or Save dialog for a filter file, owned by owner and
// starting at initial; nothing when the user cancels it.
std::optional<std::wstring> askFilterFileName(HWND owner, bool save, const std::wstring& initial);

// The whole file, at most maxBytes of it; nothing, with why in problem, when
// it cannot be read or is larger.
std::optional<std::string> readWholeFile(const std::wstring& fileName, std::uint64_t maxBytes, std::wstring& problem);

// The file replaced whole or not at all: the bytes go to a new file beside
// it, which is then renamed over it. False, with why in problem, and the
// file as it was, when that fails.
bool replaceWholeFile(const std::wstring& fileName, const std::string& bytes, std::wstring& problem);

// UTF-8 text, a file's last name, as the message box shows them.
std::wstring wideFromUtf8(const std::string& text);
std::wstring lastNameOf(const std::wstring& fileName);

}  // namespace morvane
