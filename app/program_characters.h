#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glyphs/code_page_characters.h"
#include "glyphs/font_request.h"

namespace morvane {

inline constexpr const char* kCharsFileName = "chars.txt";

// The program's set at start-up from the chars file: its bytes in the font's
// code page, or, when it begins with the UTF-8 byte-order mark, the
// characters of the UTF-8 text after it. A marked file that is no UTF-8
// gives the built-in set; the answer then says why (empty otherwise).
std::wstring loadProgramCharacters(const std::string& fileName = kCharsFileName);

// The program's set as characters drawn through the code page, ascending,
// without the control characters, which draw nothing; notes name what was
// left out (bytes the code page leaves undefined, control characters).
struct ShownCharacters {
    std::vector<char32_t> characters;
    std::vector<std::string> notes;
};
ShownCharacters programCharacters(const CodePageCharacters& codePage);

// The characters without a byte of their own in the code page, in order.
std::vector<char32_t> charactersBeyond(const std::vector<char32_t>& characters, const CodePageCharacters& codePage);

// "U+4E00 «一», U+4E01 «丁» и ещё 3": at most `most` characters named.
std::wstring characterListText(const std::vector<char32_t>& characters, std::size_t most);

// The code page the request's font draws its bytes through (the ANSI one
// when no font can be made for it).
CodePageCharacters codePageOfRequest(const FontRequest& request);

// Before a FON2 build: the code page of the request becomes the current
// font's, and a set of characters becomes the bytes the builder draws. A
// character without a byte in that code page refuses the build (FON2 holds
// one byte a glyph): the current font is dropped, the status line (and,
// when asked, a report) says which characters, and the answer is false.
enum class RefusalReport { statusLine, statusLineAndBox };
bool prepareFon2Characters(HWND owner, const FontRequest& request, RefusalReport report);
// The refusal's text, or nothing when every character has its byte.
std::optional<std::wstring> fon2Refusal(const std::vector<char32_t>& characters, const CodePageCharacters& codePage);

// The set as the Символы window shows it: lines of 32 characters.
std::wstring charactersAsText(const std::vector<char32_t>& characters);
// The window's text read back: a line that begins with "U+" is a list of
// code points and ranges (U+0400-U+045F, U+2026), any other line gives its
// characters, spaces included. False with the line's error.
bool charactersOfEditText(const std::wstring& text, std::vector<char32_t>& characters,
                          std::vector<std::string>& notes, std::wstring* error);

// The chars file of a set: the UTF-8 byte-order mark, then the characters in UTF-8.
std::string charsFileBytes(const std::vector<char32_t>& characters);
// Writes the chars file (a failed write leaves the earlier file as it was)
// and makes the characters the program's set. False with the reason.
bool saveProgramCharacters(const std::vector<char32_t>& characters, const std::string& fileName,
                           std::wstring* error);

// UTF-8 and UTF-16 (a window's text) into each other; the characters of a
// window's text.
std::wstring wideOfUtf8(const std::string& text);
std::vector<char32_t> charactersOfWide(const std::wstring& text);

}  // namespace morvane
