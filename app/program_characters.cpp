/*
 * Holds the program's character set and converts it between file, window text, code points and the
 * bytes of a code page. The set has two forms in the application state: unicodeCharacters, which
 * wins when present, and characterSet, bytes whose meaning depends on the font's code page.
 * Loading picks one form, and prepareFon2Characters derives the bytes from the code points before
 * a FON2 build. Text from the window is parsed whole before it is accepted, and saving changes the
 * set in memory after the file is written.
 */
#include "app/program_characters.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "app/application_state.h"
#include "app/failure_report.h"
#include "app/main_window.h"
#include "common/atomic_file.h"
#include "common/bounded_read.h"
#include "common/text.h"
#include "glyphs/character_set.h"
#include "glyphs/character_sources.h"
#include "platform/code_pages.h"
#include "platform/font_surface.h"
#include "platform/gdi/gdi_font.h"

namespace morvane {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::size_t kCharactersPerLine = 32;
constexpr std::size_t kRefusedNamed = 5;

// Covers U+0000 to U+001F and U+007F to U+009F; characterListText names these by code point alone,
// since there is nothing to show between the quotes.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

std::wstring charsFileName(const std::string& fileName) { return L"«" + wideOfUtf8(fileName) + L"»"; }

std::string trimmedSpaces(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// Looks at the first two characters alone, so a line of plain text beginning with "U+" is read as
// ranges too.
bool isRangeLine(const std::string& trimmed) {
    return trimmed.size() >= 2 && (trimmed[0] == 'U' || trimmed[0] == 'u') && trimmed[1] == '+';
}

std::string atomicFailureText(AtomicFileError error) {
    switch (error) {
        case AtomicFileError::targetReadOnly: return "файл только для чтения";
        case AtomicFileError::targetIsFolder: return "под этим именем папка";
        case AtomicFileError::cannotCreate: return "рядом не создаётся временный файл";
        case AtomicFileError::cannotWrite: return "запись не удалась";
        case AtomicFileError::cannotReplace: return "временный файл не заменил прежний";
    }
    return "запись не удалась";
}

}  // namespace

// The first call measures and the second fills. The length is passed explicitly, so no terminator
// is counted, and empty text gives an empty string.
std::wstring wideOfUtf8(const std::string& text) {
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::vector<char32_t> charactersOfWide(const std::wstring& text) {
    // An unpaired surrogate becomes U+FFFD on the way, so the UTF-8 always reads.
    return utf8Characters(utf8FromWide(text)).value_or(std::vector<char32_t>{});
}

std::wstring loadProgramCharacters(const std::string& fileName) {
    ApplicationState& app = applicationState();
    // Dropped before anything is read, so a set from an earlier load cannot outrank the bytes that
    // the other paths store.
    app.unicodeCharacters.reset();
    BoundedRead read = readFileUpTo(fileName, kMaxCharsFileBytes);
    if (read.status != ReadStatus::ok || !read.bytes.starts_with(kUtf8Mark)) {
        app.characterSet = loadCharacterSet(fileName);
        return {};
    }
    CharsFileCharacters file;
    std::string error;
    // After the mark the file is UTF-8 whatever the code page, which it never consults.
    if (charactersOfCharsFile(read.bytes, CodePageCharacters{}, fileName, file, &error)) {
        // A marked file can read well and still leave nothing after combining; that case takes the
        // same way out as a file that does not read, with its own error text.
        CombinedCharacters usable = combineCharacters({file.characters});
        if (!usable.characters.empty()) {
            app.unicodeCharacters = std::move(usable.characters);
            // The code points are the set now; prepareFon2Characters fills the bytes again once
            // the font's code page is known.
            app.characterSet.clear();
            return {};
        }
        error = fileName + " holds no character to build";
    }
    app.characterSet = defaultCharacterSet();
    return L"Набор символов из " + charsFileName(fileName) + L" не прочитан (" + wideOfUtf8(error) +
           L"): взят встроенный.";
}

ShownCharacters programCharacters(const CodePageCharacters& codePage) {
    const ApplicationState& app = applicationState();
    if (app.unicodeCharacters) {
        return ShownCharacters{*app.unicodeCharacters, {}};
    }
    std::vector<char32_t> drawn;
    std::vector<std::uint8_t> undefined;
    for (char byte : usableCharacterSet(app.characterSet)) {
        // Where char is signed, byte 0xC0 would be -64 and index before the table; the cast makes
        // it 192.
        const auto code = static_cast<unsigned char>(byte);
        if (const auto& character = codePage.characters[code]) {
            drawn.push_back(*character);
        } else {
            undefined.push_back(code);
        }
    }
    CombinedCharacters combined = combineCharacters({drawn});
    ShownCharacters shown{std::move(combined.characters), std::move(combined.notes)};
    if (!undefined.empty()) {
        std::string list;
        for (std::uint8_t code : undefined) {
            list += (list.empty() ? "" : ", ") + byteLabel(code);
        }
        shown.notes.push_back("the bytes " + list + " stand for no character in " + codePage.name +
                              " and are left out");
    }
    return shown;
}

std::vector<char32_t> charactersBeyond(const std::vector<char32_t>& characters, const CodePageCharacters& codePage) {
    std::vector<char32_t> beyond;
    for (char32_t c : characters) {
        if (!byteForCharacter(codePage, c)) {
            beyond.push_back(c);
        }
    }
    return beyond;
}

std::wstring characterListText(const std::vector<char32_t>& characters, std::size_t most) {
    std::wstring text;
    // With most at 5 and eight characters, five are named and the text ends with " и ещё 3".
    const std::size_t named = std::min(most, characters.size());
    for (std::size_t i = 0; i < named; ++i) {
        text += (i == 0 ? L"" : L", ") + wideOfUtf8(codePointLabel(characters[i]));
        if (!isControl(characters[i])) {
            text += L" «" + wideOfUtf8(utf8Of(characters[i])) + L"»";
        }
    }
    if (characters.size() > named) {
        text += L" и ещё " + std::to_wstring(characters.size() - named);
    }
    return text;
}

CodePageCharacters codePageOfRequest(const FontRequest& request) {
    std::string error;
    if (const auto opened = openFontSurface(request, &error)) {
        return opened->codePage();
    }
    // The reason the font did not open is dropped, since the system's ANSI code page can stand in.
    // If that has no table either, a default-constructed one is returned.
    auto ansi = charactersOfCodePage(::GetACP());
    return ansi ? std::move(*ansi) : CodePageCharacters{};
}

std::optional<std::wstring> fon2Refusal(const std::vector<char32_t>& characters, const CodePageCharacters& codePage) {
    const std::vector<char32_t> beyond = charactersBeyond(characters, codePage);
    if (beyond.empty()) {
        return std::nullopt;
    }
    return L"Шрифт не создан: FON2 хранит только символы кодовой страницы шрифта (" + wideOfUtf8(codePage.name) +
           L"), а в наборе есть символы вне её: " + characterListText(beyond, kRefusedNamed) +
           L". Уберите их в окне «Символы…» или выберите другую кодовую страницу.";
}

bool prepareFon2Characters(HWND owner, const FontRequest& request, RefusalReport report) {
    ApplicationState& app = applicationState();
    // Stored before the early return, so a set kept as bytes gets its current code page too. The
    // check and the conversion below both use this same table.
    app.fontCodePage = codePageOfRequest(request);
    if (!app.unicodeCharacters) {
        return true;
    }
    if (const auto refusal = fon2Refusal(*app.unicodeCharacters, *app.fontCodePage)) {
        app.currentGlyphFont.reset();
        showStatus(*refusal);
        if (report == RefusalReport::statusLineAndBox) {
            reportFailure(owner, *refusal);
        }
        return false;
    }
    std::string bytes;
    for (char32_t c : *app.unicodeCharacters) {
        // Dereferenced without a test because fon2Refusal has just found a byte for every
        // character; in code page 1251, U+0410 becomes 0xC0.
        bytes.push_back(static_cast<char>(*byteForCharacter(*app.fontCodePage, c)));
    }
    // The code points stay in place beside the bytes, so a later request with another code page
    // converts from them and not from these bytes.
    app.characterSet = usableCharacterSet(std::move(bytes));
    return true;
}

std::wstring charactersAsText(const std::vector<char32_t>& characters) {
    std::string text;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // The break goes before a character, so 32 characters make one line without a trailing
        // break, and the 33rd starts the second. An edit control needs both CR and LF.
        if (i > 0 && i % kCharactersPerLine == 0) {
            text += "\r\n";
        }
        text += utf8Of(characters[i]);
    }
    return wideOfUtf8(text);
}

// The characters and notes are replaced on success alone; a bad line leaves them as they were. The
// error pointer is written without a null test, so it must be given.
bool charactersOfEditText(const std::wstring& text, std::vector<char32_t>& characters,
                          std::vector<std::string>& notes, std::wstring* error) {
    std::vector<std::vector<char32_t>> lists;
    std::size_t start = 0;
    // The <= lets the text after the last line feed count as a line, even when empty. For "A\nB"
    // of size 3, start goes 0, 2, 4 and the loop ends after two lines.
    for (int lineNumber = 1; start <= text.size(); ++lineNumber) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') {
            line.pop_back();
        }
        start = end + 1;
        const std::string utf8 = utf8FromWide(line);
        const std::string trimmed = trimmedSpaces(utf8);
        std::vector<char32_t> list;
        std::string lineError;
        // Ranges are read from the trimmed line, but plain text from the untrimmed one, where
        // leading and trailing spaces are characters of the set.
        const bool read = isRangeLine(trimmed) ? charactersOfRanges(trimmed, list, &lineError)
                                               : charactersOfText(utf8, list, &lineError);
        if (!read) {
            *error = L"Строка " + std::to_wstring(lineNumber) + L": " + wideOfUtf8(lineError);
            return false;
        }
        lists.push_back(std::move(list));
    }
    CombinedCharacters combined = combineCharacters(lists);
    if (combined.characters.empty()) {
        *error = L"В наборе нет ни одного символа.";
        return false;
    }
    characters = std::move(combined.characters);
    notes = std::move(combined.notes);
    return true;
}

std::string charsFileBytes(const std::vector<char32_t>& characters) {
    std::string bytes(kUtf8Mark);
    for (char32_t c : characters) {
        bytes += utf8Of(c);
    }
    return bytes;
}

bool saveProgramCharacters(const std::vector<char32_t>& characters, const std::string& fileName,
                           std::wstring* error) {
    const std::string bytes = charsFileBytes(characters);
    AtomicFileError fileError{};
    std::error_code reason;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The file comes first: on failure the function returns before touching the set, so the
    // program keeps the one it had. The span borrows from the local string, which outlives the
    // call.
    if (!replaceFile(fileName, std::span<const std::uint8_t>(data, bytes.size()), &fileError, &reason)) {
        *error = L"Не удалось записать " + charsFileName(fileName) + L": " + wideOfUtf8(atomicFailureText(fileError)) +
                 L". Прежний файл не изменён.";
        return false;
    }
    ApplicationState& app = applicationState();
    // The old bytes in characterSet may stay, since programCharacters prefers the code points and
    // prepareFon2Characters rewrites the bytes before a build.
    app.unicodeCharacters = characters;
    return true;
}

}  // namespace morvane
