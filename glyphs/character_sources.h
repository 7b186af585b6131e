#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "glyphs/code_page_characters.h"

namespace morvane {

// Characters a font is to hold, given as Unicode: from a text, a list of
// ranges, a text file (a LANGUAGE lump's strings only) or a chars file. Each
// reader gives the distinct characters in ascending order, or false with an
// error that names the place (line and column, or column) of the fault.
// Control characters are kept here and left out by combineCharacters.

// The distinct characters of UTF-8 text.
bool charactersOfText(std::string_view text, std::vector<char32_t>& characters, std::string* error);

// Code points and ranges of code points separated by commas, with spaces
// around them allowed: "U+0020-U+007E, U+00A0..U+017F, U+2026". A code point
// is "U+" or "0x" (either case) and one to six hex digits; a range is two
// code points joined by "-" or "..". Past U+10FFFF, a surrogate (also inside
// a range), a range that runs backwards and an empty item are errors.
bool charactersOfRanges(std::string_view list, std::vector<char32_t>& characters, std::string* error);

// Whether UTF-8 text reads as a LANGUAGE lump: after comments and blanks it
// begins with a section header in [ ] naming one or more languages, followed
// by an entry (NAME = "text";, or $ifgame(...) NAME = ...).
bool looksLikeLanguageLump(std::string_view text);

// What a text file draws. A LANGUAGE lump gives the characters of its
// strings only (\n, \t, \", \\ stand for their characters, another escaped
// character for itself; the colour escapes \cX and \c[Name] draw nothing),
// from the sections naming any of languages (case ignored; all when
// languages is empty); any other file gives every character, a leading
// byte-order mark aside. Languages that no section names are said in notes.
struct TextFileCharacters {
    std::vector<char32_t> characters;
    bool languageLump = false;
    std::vector<std::string> notes;
};
bool charactersOfTextFile(std::string_view bytes, const std::vector<std::string>& languages,
                          TextFileCharacters& result, std::string* error);

// A chars file: its bytes read through the code page, unless it begins with
// the UTF-8 byte-order mark, when the rest is read as UTF-8. Bytes the code
// page leaves undefined are said in notes. The warning, when not empty, says
// that a file without the mark is also valid UTF-8 with characters beyond
// ASCII: what each reading gives and how to have the UTF-8 one. fileName is
// for the messages.
struct CharsFileCharacters {
    std::vector<char32_t> characters;
    bool readAsUtf8 = false;
    std::vector<std::string> notes;
    std::string warning;
};
bool charactersOfCharsFile(std::string_view bytes, const CodePageCharacters& codePage, const std::string& fileName,
                           CharsFileCharacters& result, std::string* error);

// The union of character lists, ascending, without control characters
// (U+0000..U+001F, U+007F..U+009F), which draw nothing; a note names those
// left out. Values past U+10FFFF are no characters and are dropped.
struct CombinedCharacters {
    std::vector<char32_t> characters;
    std::vector<std::string> notes;
};
CombinedCharacters combineCharacters(const std::vector<std::vector<char32_t>>& lists);

}  // namespace morvane
