#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "platform/code_pages.h"

namespace morvane {
namespace {

// Windows converts a byte 0x80..0x9F that its code page leaves undefined to
// the C1 control of the same number (0x98 in 1251 to U+0098, 0x81 in 1252 to
// U+0081), where iconv gives nothing; a control is no character either way.
bool marksUndefinedByte(std::size_t byte, wchar_t character) {
    return byte >= 0x80 && byte <= 0x9F && static_cast<std::size_t>(character) == byte;
}

std::vector<std::uint32_t>* listedCodePages = nullptr;

BOOL CALLBACK addCodePage(LPWSTR number) {
    listedCodePages->push_back(static_cast<std::uint32_t>(std::wcstoul(number, nullptr, 10)));
    return TRUE;
}

}  // namespace

std::vector<std::uint32_t> knownCodePages() {
    std::vector<std::uint32_t> codePages{CP_SYMBOL};
    listedCodePages = &codePages;
    ::EnumSystemCodePagesW(addCodePage, CP_INSTALLED);
    listedCodePages = nullptr;
    std::sort(codePages.begin(), codePages.end());
    codePages.erase(std::unique(codePages.begin(), codePages.end()), codePages.end());
    return codePages;
}

std::uint32_t codePageOfCharset(std::uint32_t charset, std::uint32_t) {
    CHARSETINFO info{};
    // TCI_SRCCHARSET takes the set in the pointer's value.
    if (::TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<std::uintptr_t>(charset)), &info, TCI_SRCCHARSET)) {
        return info.ciACP;
    }
    return charset == SYMBOL_CHARSET ? 0 : ::GetACP();
}

std::optional<CodePageCharacters> charactersOfCodePage(std::uint32_t codePage) {
    if (codePage == 0 || (codePage != CP_SYMBOL && !::IsValidCodePage(codePage))) {
        return std::nullopt;
    }
    CodePageCharacters result;
    result.name = codePage == CP_SYMBOL ? std::string("the symbol code page") : "code page " + std::to_string(codePage);
    // Each byte as DrawTextA reads it in that code page. CP_SYMBOL takes no
    // flags: with any, the conversion fails.
    const DWORD flags = codePage == CP_SYMBOL ? 0 : MB_ERR_INVALID_CHARS;
    for (std::size_t byte = 0; byte < result.characters.size(); ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out[2] = {};
        if (::MultiByteToWideChar(codePage, flags, &in, 1, out, 2) == 1 && !marksUndefinedByte(byte, out[0])) {
            result.characters[byte] = static_cast<char32_t>(out[0]);
        }
    }
    return result;
}

}  // namespace morvane
