/*
 * Checks how a byte of text becomes a Unicode character and which character set a face ends up
 * with. characterForByte reads one byte through the code page of its character set; codePageTable
 * gives the whole table, with characters for what a byte is and drawn for what is shown in its
 * place. charsetForFace chooses by the bits a face claims, and codePageRangeBit gives the bit a
 * set stands for.
 */
#include "platform/freetype/code_page.h"

#include <gtest/gtest.h>

#include "glyphs/font_request.h"

namespace morvane {
namespace {

// ansiCodePage stands for the system's own code page; an empty expected value means that the byte
// alone is no character.
struct ByteCase {
    const char* what;
    std::uint8_t byte;
    std::uint32_t charset;
    std::uint32_t ansiCodePage;
    std::optional<char32_t> expected;
};

// ansiCodePage decides only for ANSI_CHARSET and DEFAULT_CHARSET: 0xC0 is U+0410 under
// RUSSIAN_CHARSET although 1252 is passed, and U+0390 under ANSI_CHARSET with 1253. A lead byte,
// the first half of a two-byte character, maps to nothing, while single-byte katakana in the same
// set does map. Symbol bytes are added to 0xF000, so 0x41 gives U+F041.
const ByteCase kByteCases[] = {
    {"Cyrillic A under RUSSIAN_CHARSET", 0xC0, kRussianCharset, 1252, U'\u0410'},
    {"yo under RUSSIAN_CHARSET", 0xB8, kRussianCharset, 1252, U'\u0451'},
    {"A grave under ANSI_CHARSET, 1252", 0xC0, kAnsiCharset, 1252, U'\u00C0'},
    {"euro sign under ANSI_CHARSET, 1252", 0x80, kAnsiCharset, 1252, U'\u20AC'},
    {"DEFAULT_CHARSET follows the ANSI code page", 0xC0, kDefaultCharset, 1251, U'\u0410'},
    {"ANSI_CHARSET follows the ANSI code page", 0xC0, kAnsiCharset, 1253, U'\u0390'},
    {"Greek capital alpha", 0xC1, kGreekCharset, 1252, U'\u0391'},
    {"Turkish G breve", 0xD0, kTurkishCharset, 1252, U'\u011E'},
    {"Baltic A ogonek", 0xC0, kBalticCharset, 1252, U'\u0104'},
    {"Central European R acute", 0xC0, kEastEuropeCharset, 1252, U'\u0154'},
    {"Mac Roman A diaeresis", 0x80, kMacCharset, 1252, U'\u00C4'},
    {"code page 437 C cedilla", 0x80, kOemCharset, 1252, U'\u00C7'},
    {"code page 437 box drawing", 0xC4, kOemCharset, 1252, U'\u2500'},
    {"ASCII under SHIFTJIS_CHARSET", 0x41, kShiftJisCharset, 1252, U'A'},
    {"half-width katakana under SHIFTJIS_CHARSET", 0xB1, kShiftJisCharset, 1252, U'\uFF71'},
    {"SHIFTJIS lead byte 0x81", 0x81, kShiftJisCharset, 1252, std::nullopt},
    {"SHIFTJIS lead byte 0xE0", 0xE0, kShiftJisCharset, 1252, std::nullopt},
    {"GB2312 lead byte", 0xB0, kGb2312Charset, 1252, std::nullopt},
    {"HANGUL lead byte", 0xB0, kHangulCharset, 1252, std::nullopt},
    {"BIG5 lead byte", 0xA4, kChineseBig5Charset, 1252, std::nullopt},
    {"1252 leaves 0x81 undefined", 0x81, kAnsiCharset, 1252, std::nullopt},
    {"symbol fonts use the private-use page", 0x41, kSymbolCharset, 1252, U'\uF041'},
    {"an unknown ANSI code page maps nothing", 0x41, kAnsiCharset, 99999, std::nullopt},
};

TEST(CharacterForByte, MapsThroughTheCharsetsCodePage) {
    for (const ByteCase& c : kByteCases) {
        EXPECT_EQ(characterForByte(c.byte, c.charset, c.ansiCodePage), c.expected) << c.what;
    }
}

// A code page is converted once a process, whichever character set reads it.
TEST(CharacterForByte, OneTableForEachCodePage) {
    // Addresses are compared, not contents: two equal copies would fail here. The 437 passed next
    // has no effect, as RUSSIAN_CHARSET means code page 1251 by itself.
    const CodePageTable& russian = codePageTable(kRussianCharset, 1252);
    EXPECT_EQ(&codePageTable(kRussianCharset, 437), &russian);
    EXPECT_EQ(&codePageTable(kDefaultCharset, 1251), &russian);
    EXPECT_EQ(&codePageTable(kAnsiCharset, 1251), &russian);
    EXPECT_NE(&codePageTable(kAnsiCharset, 1252), &russian);
    EXPECT_EQ(russian.characters[0xC0], U'\u0410');
}

TEST(CharacterForByte, SingleByteCodePagesKeepAscii) {
    for (std::uint32_t charset : {kAnsiCharset, kRussianCharset, kGreekCharset, kOemCharset, kMacCharset}) {
        for (std::uint8_t byte = 0x20; byte < 0x7F; ++byte) {
            EXPECT_EQ(characterForByte(byte, charset, 1252), char32_t{byte}) << "charset " << charset;
        }
    }
}

// A lead byte alone is no character, but DrawTextA draws the code page's
// default character for it.
TEST(CharacterForByte, LeadBytesAloneDrawTheDefaultCharacter) {
    struct Case {
        std::uint32_t charset;
        std::uint8_t byte;
        char32_t drawn;
    };
    const Case cases[] = {{kShiftJisCharset, 0x81, U'\u30FB'}, {kShiftJisCharset, 0xFC, U'\u30FB'},
                          {kHangulCharset, 0xB0, U'?'},        {kGb2312Charset, 0x81, U'?'},
                          {kChineseBig5Charset, 0xA4, U'?'}};
    for (const Case& c : cases) {
        const CodePageTable& table = codePageTable(c.charset, 1252);
        EXPECT_EQ(table.characters[c.byte], std::nullopt) << c.charset;
        EXPECT_EQ(table.drawn[c.byte], c.drawn) << c.charset;
    }
    // A byte that is a character by itself is drawn as that character. 0x81 in 1252 is undefined
    // but no lead byte, so it gets no default character either.
    const CodePageTable& japanese = codePageTable(kShiftJisCharset, 1252);
    EXPECT_EQ(japanese.drawn[0xB1], U'\uFF71');
    EXPECT_EQ(codePageTable(kAnsiCharset, 1252).drawn[0x81], std::nullopt);
}

// Bit numbers as in ulCodePageRange1 of a TrueType font's OS/2 table.
constexpr std::uint32_t kLatin1 = 1u << 0;
constexpr std::uint32_t kLatin2 = 1u << 1;
constexpr std::uint32_t kCyrillic = 1u << 2;
constexpr std::uint32_t kJapanese = 1u << 17;
constexpr std::uint32_t kSymbol = 1u << 31;

struct FaceCharsetCase {
    const char* what;
    std::uint32_t charset;
    std::uint32_t codePageRange;
    std::uint32_t ansiCodePage;
    std::uint32_t expected;
};

// The choice runs in steps: the set asked for if the face has its bit, else the ANSI code page's
// set if the face has that, else the set of the lowest bit, else DEFAULT. GREEK_CHARSET on a face
// with bits 1 and 2 fails the first two steps with 1252, so bit 1 gives the East Europe set. With
// page 437, which no set has, bit 0 decides. The reserved bit 10 has no set and ends at DEFAULT.
const FaceCharsetCase kFaceCharsetCases[] = {
    {"a set the face claims", kRussianCharset, kLatin1 | kCyrillic, 1252, kRussianCharset},
    {"OEM has no bit: the ANSI code page's set", kOemCharset, kLatin1 | kCyrillic, 1252, kAnsiCharset},
    {"MAC has no bit either", kMacCharset, kLatin1 | kCyrillic, 1252, kAnsiCharset},
    {"DEFAULT is taken as no bit", kDefaultCharset, kLatin1 | kCyrillic, 1252, kAnsiCharset},
    {"the ANSI code page 1251 gives Russian", kOemCharset, kLatin1 | kCyrillic, 1251, kRussianCharset},
    {"symbol on a face without it", kSymbolCharset, kLatin1 | kLatin2, 1252, kAnsiCharset},
    {"symbol on a symbol face", kSymbolCharset, kSymbol, 1252, kSymbolCharset},
    {"Japanese on a Latin face", kShiftJisCharset, kLatin1, 1252, kAnsiCharset},
    {"Japanese on a Japanese face", kShiftJisCharset, kLatin1 | kJapanese, 1252, kShiftJisCharset},
    {"without the ANSI set: the lowest bit", kGreekCharset, kLatin2 | kCyrillic, 1252, kEastEuropeCharset},
    {"a symbol-only face asked for ANSI", kAnsiCharset, kSymbol, 1252, kSymbolCharset},
    {"a reserved bit gives DEFAULT", kAnsiCharset, 1u << 10, 1252, kDefaultCharset},
    {"no range at all", kRussianCharset, 0, 1252, kDefaultCharset},
    {"an ANSI code page no set has", kOemCharset, kCyrillic | kLatin1, 437, kAnsiCharset},
};

TEST(CharsetForFace, AsGdiSettlesIt) {
    for (const FaceCharsetCase& c : kFaceCharsetCases) {
        EXPECT_EQ(charsetForFace(c.charset, c.codePageRange, c.ansiCodePage), c.expected) << c.what;
    }
}

// 0 stands for no bit and so matches no range, which is why OEM, MAC and DEFAULT move on to the
// ANSI code page's set in the cases above.
TEST(CodePageRangeBit, TheTranslatedSetsHaveOneBitTheOthersNone) {
    EXPECT_EQ(codePageRangeBit(kAnsiCharset), kLatin1);
    EXPECT_EQ(codePageRangeBit(kRussianCharset), kCyrillic);
    EXPECT_EQ(codePageRangeBit(kShiftJisCharset), kJapanese);
    EXPECT_EQ(codePageRangeBit(kSymbolCharset), kSymbol);
    EXPECT_EQ(codePageRangeBit(kHangulCharset), 1u << 19);
    for (std::uint32_t charset : {kDefaultCharset, kOemCharset, kMacCharset, 100u}) {
        EXPECT_EQ(codePageRangeBit(charset), 0u) << charset;
    }
}

}  // namespace
}  // namespace morvane
