#pragma once

#include <cstdint>
#include <optional>

namespace morvane {

// The code page that DrawTextA reads one-byte text with when the font has the
// given character set; ANSI_CHARSET and DEFAULT_CHARSET (and sets without a
// code page of their own) mean ansiCodePage. SYMBOL_CHARSET has none: 0.
std::uint32_t codePageForCharset(std::uint32_t charset, std::uint32_t ansiCodePage);

// The character a byte stands for in the code page of the character set;
// nothing for a byte the code page leaves undefined and for the lead bytes of
// double-byte code pages. Symbol fonts get the private-use range U+F020..U+F0FF
// for 0x20..0xFF, as Windows maps CP_SYMBOL.
std::optional<char32_t> characterForByte(std::uint8_t byte, std::uint32_t charset, std::uint32_t ansiCodePage);

// The 256 characters of one character set at once, for a surface that looks
// every byte up many times. Made once a process for each code page; the
// table lives as long as the process.
struct CodePageTable {
    std::optional<char32_t> characters[256];
};
const CodePageTable& codePageTable(std::uint32_t charset, std::uint32_t ansiCodePage);

}  // namespace morvane
