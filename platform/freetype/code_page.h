#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace morvane {

// The code page that DrawTextA reads one-byte text with when the font has the
// given character set; ANSI_CHARSET and DEFAULT_CHARSET (and sets without a
// code page of their own) mean ansiCodePage. SYMBOL_CHARSET has none: 0.
std::uint32_t codePageForCharset(std::uint32_t charset, std::uint32_t ansiCodePage);

// The bit of a face's code-page range (the OS/2 table's ulCodePageRange1,
// GDI's fsCsb[0]) that stands for the character set, as TranslateCharsetInfo
// gives it; 0 for the sets it does not translate (DEFAULT_CHARSET,
// OEM_CHARSET, MAC_CHARSET, ...), which any face is taken for.
std::uint32_t codePageRangeBit(std::uint32_t charset);

// The character set a font is made with from a face with the given code-page
// range, as GDI under Wine settles it: the asked set where the range has its
// bit; otherwise the set of the ANSI code page where the range has that, else
// the set of the range's lowest bit, else DEFAULT_CHARSET (win32u font.c,
// select_font and get_nearest_charset).
std::uint32_t charsetForFace(std::uint32_t charset, std::uint32_t codePageRange, std::uint32_t ansiCodePage);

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
    // What DrawTextA draws for the byte alone: its character, or for a lead
    // byte of a double-byte code page the code page's default character.
    std::optional<char32_t> drawn[256];
};
const CodePageTable& codePageTable(std::uint32_t charset, std::uint32_t ansiCodePage);

// Every code page 1..65535 the converter knows, in ascending order: the
// numbers a surface can read bytes through.
std::vector<std::uint32_t> convertibleCodePages();

}  // namespace morvane
