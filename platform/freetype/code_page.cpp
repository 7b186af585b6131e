#include "platform/freetype/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "glyphs/font_request.h"

namespace morvane {
namespace {

constexpr std::uint32_t kSymbolCodePage = 0;
constexpr std::uint32_t kMacRomanCodePage = 10000;

std::uint32_t fixedCodePage(std::uint32_t charset) {
    switch (charset) {
    case kShiftJisCharset: return 932;
    case kHangulCharset: return 949;
    case 130: return 1361;  // JOHAB_CHARSET
    case kGb2312Charset: return 936;
    case kChineseBig5Charset: return 950;
    case kGreekCharset: return 1253;
    case kTurkishCharset: return 1254;
    case 163: return 1258;  // VIETNAMESE_CHARSET
    case 177: return 1255;  // HEBREW_CHARSET
    case 178: return 1256;  // ARABIC_CHARSET
    case kBalticCharset: return 1257;
    case kRussianCharset: return 1251;
    case 222: return 874;  // THAI_CHARSET
    case kEastEuropeCharset: return 1250;
    case kMacCharset: return kMacRomanCodePage;
    case kOemCharset: return 437;
    default: return 0;
    }
}

// The character sets by their bit of a code-page range, as TranslateCharsetInfo
// lists them; the bits between are reserved and give DEFAULT_CHARSET.
constexpr std::uint32_t kVietnameseCharset = 163;
constexpr std::uint32_t kHebrewCharset = 177;
constexpr std::uint32_t kArabicCharset = 178;
constexpr std::uint32_t kThaiCharset = 222;
constexpr std::uint32_t kJohabCharset = 130;
constexpr std::uint32_t kCharsetOfRangeBit[32] = {
    kAnsiCharset,    kEastEuropeCharset, kRussianCharset,  kGreekCharset,    kTurkishCharset, kHebrewCharset,
    kArabicCharset,  kBalticCharset,     kVietnameseCharset, kDefaultCharset,  kDefaultCharset, kDefaultCharset,
    kDefaultCharset, kDefaultCharset,    kDefaultCharset,  kDefaultCharset,  kThaiCharset,    kShiftJisCharset,
    kGb2312Charset,  kHangulCharset,     kChineseBig5Charset, kJohabCharset, kDefaultCharset, kDefaultCharset,
    kDefaultCharset, kDefaultCharset,    kDefaultCharset,  kDefaultCharset,  kDefaultCharset, kDefaultCharset,
    kDefaultCharset, kSymbolCharset};

// The set whose fixed code page is the ANSI code page; nothing for a code
// page no set has (1252 is ANSI_CHARSET's).
std::optional<std::uint32_t> charsetOfCodePage(std::uint32_t ansiCodePage) {
    if (ansiCodePage == 1252) {
        return kAnsiCharset;
    }
    for (std::uint32_t charset : kCharsetOfRangeBit) {
        if (charset != kDefaultCharset && charset != kSymbolCharset && fixedCodePage(charset) == ansiCodePage) {
            return charset;
        }
    }
    return std::nullopt;
}

std::string iconvName(std::uint32_t codePage) {
    if (codePage == kMacRomanCodePage) {
        return "MACINTOSH";
    }
    return "CP" + std::to_string(codePage);
}

// One character from one byte through an open converter; a lead byte alone is
// an incomplete sequence and gives nothing, and sets leadByte.
std::optional<char32_t> convertByte(iconv_t converter, std::uint8_t byte, bool& leadByte) {
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(byte);
    unsigned char out[16] = {};
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    if (::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
        leadByte = errno == EINVAL;
        return std::nullopt;
    }
    // Code pages such as 1258 hold a base letter back until they know whether
    // a combining mark follows; flushing releases it.
    ::iconv(converter, nullptr, nullptr, &outPointer, &outLeft);
    if (sizeof out - outLeft < 4) {
        return std::nullopt;
    }
    return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24));
}

char32_t symbolCharacter(std::uint8_t byte) {
    return byte < 0x20 ? char32_t{byte} : char32_t{0xF000u + byte};
}

}  // namespace

std::uint32_t codePageForCharset(std::uint32_t charset, std::uint32_t ansiCodePage) {
    if (charset == kSymbolCharset) {
        return kSymbolCodePage;
    }
    const std::uint32_t codePage = fixedCodePage(charset);
    return codePage != 0 ? codePage : ansiCodePage;
}

std::uint32_t codePageRangeBit(std::uint32_t charset) {
    if (charset == kDefaultCharset) {
        return 0;
    }
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
        if (kCharsetOfRangeBit[bit] == charset) {
            return std::uint32_t{1} << bit;
        }
    }
    return 0;
}

std::uint32_t charsetForFace(std::uint32_t charset, std::uint32_t codePageRange, std::uint32_t ansiCodePage) {
    const std::uint32_t wanted = codePageRangeBit(charset);
    if ((wanted & codePageRange) != 0) {
        return charset;
    }
    if (const auto ansi = charsetOfCodePage(ansiCodePage); ansi && (codePageRangeBit(*ansi) & codePageRange) != 0) {
        return *ansi;
    }
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
        if ((codePageRange >> bit & 1u) != 0) {
            return kCharsetOfRangeBit[bit];
        }
    }
    return kDefaultCharset;
}

namespace {

CodePageTable convertedTable(std::uint32_t codePage) {
    CodePageTable table;
    if (codePage == kSymbolCodePage) {
        for (int byte = 0; byte < 256; ++byte) {
            table.characters[byte] = symbolCharacter(static_cast<std::uint8_t>(byte));
            table.drawn[byte] = table.characters[byte];
        }
        return table;
    }
    // UCS-4LE is built into the C library's iconv, where UTF-32LE is a module
    // of its own to load; for the characters of a code page both are alike.
    iconv_t converter = ::iconv_open("UCS-4LE", iconvName(codePage).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return table;
    }
    // Windows converts a lead byte without its trail byte to the code page's
    // default character: the katakana middle dot for Japanese, else '?'.
    const char32_t defaultCharacter = codePage == 932 ? U'\u30FB' : U'?';
    for (int byte = 0; byte < 256; ++byte) {
        bool leadByte = false;
        table.characters[byte] = convertByte(converter, static_cast<std::uint8_t>(byte), leadByte);
        table.drawn[byte] = leadByte ? std::optional<char32_t>(defaultCharacter) : table.characters[byte];
    }
    ::iconv_close(converter);
    return table;
}

// Opening a converter loads its module and reads iconv's configuration, which
// costs more than a whole small build; so each code page is converted once a
// process, and only the ones asked for.
const CodePageTable& tableForCodePage(std::uint32_t codePage) {
    static std::vector<std::pair<std::uint32_t, std::unique_ptr<const CodePageTable>>> tables;
    for (const auto& [known, table] : tables) {
        if (known == codePage) {
            return *table;
        }
    }
    tables.emplace_back(codePage, std::make_unique<const CodePageTable>(convertedTable(codePage)));
    return *tables.back().second;
}

}  // namespace

const CodePageTable& codePageTable(std::uint32_t charset, std::uint32_t ansiCodePage) {
    return tableForCodePage(codePageForCharset(charset, ansiCodePage));
}

std::vector<std::uint32_t> convertibleCodePages() {
    constexpr std::uint32_t kMaxCodePage = 65535;
    std::vector<std::uint32_t> codePages;
    for (std::uint32_t codePage = 1; codePage <= kMaxCodePage; ++codePage) {
        // Opening and closing at once: no table is made for a number only listed.
        iconv_t converter = ::iconv_open("UCS-4LE", iconvName(codePage).c_str());
        if (converter != reinterpret_cast<iconv_t>(-1)) {
            ::iconv_close(converter);
            codePages.push_back(codePage);
        }
    }
    return codePages;
}

std::optional<char32_t> characterForByte(std::uint8_t byte, std::uint32_t charset, std::uint32_t ansiCodePage) {
    return codePageTable(charset, ansiCodePage).characters[byte];
}

}  // namespace morvane
