#pragma once

#include <cstdint>
#include <string>

namespace morvane {

// Character-set numbers as the font services know them.
inline constexpr std::uint32_t kAnsiCharset = 0;
inline constexpr std::uint32_t kDefaultCharset = 1;
inline constexpr std::uint32_t kSymbolCharset = 2;
inline constexpr std::uint32_t kMacCharset = 77;
inline constexpr std::uint32_t kShiftJisCharset = 128;
inline constexpr std::uint32_t kHangulCharset = 129;
inline constexpr std::uint32_t kGb2312Charset = 134;
inline constexpr std::uint32_t kChineseBig5Charset = 136;
inline constexpr std::uint32_t kGreekCharset = 161;
inline constexpr std::uint32_t kTurkishCharset = 162;
inline constexpr std::uint32_t kBalticCharset = 186;
inline constexpr std::uint32_t kRussianCharset = 204;
inline constexpr std::uint32_t kEastEuropeCharset = 238;
inline constexpr std::uint32_t kOemCharset = 255;

inline constexpr std::uint32_t kOutDefaultPrecis = 0;
inline constexpr std::uint32_t kOutTtPrecis = 4;
inline constexpr std::uint32_t kClipDefaultPrecis = 0;
inline constexpr std::uint32_t kProofQuality = 2;
inline constexpr std::uint32_t kAntialiasedQuality = 4;
inline constexpr std::uint32_t kVariablePitch = 2;
inline constexpr std::uint32_t kFixedPitch = 1;
inline constexpr std::uint32_t kFamilyRoman = 0x10;
inline constexpr std::uint32_t kFamilySwiss = 0x20;
inline constexpr std::uint32_t kFamilyModern = 0x30;

// The arguments of CreateFontW that a font is made from, plus what a surface
// without the Windows font services needs to stand in for them.
struct FontRequest {
    std::int32_t height = 0;  // > 0 cell height, < 0 em height, 0 default
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint32_t italic = 0;
    std::uint32_t underline = 0;
    std::uint32_t strikeOut = 0;
    std::uint32_t charset = kAnsiCharset;
    std::uint32_t outPrecision = kOutDefaultPrecis;
    std::uint32_t clipPrecision = kClipDefaultPrecis;
    std::uint32_t quality = 0;
    std::uint32_t pitchAndFamily = 0;
    std::string faceName;  // UTF-8; empty: the system picks a face

    // Without Windows: the code page that ANSI_CHARSET and DEFAULT_CHARSET mean,
    // and a font file to use instead of asking fontconfig.
    std::uint32_t ansiCodePage = 1252;
    std::string fontFile;
};

// The program's start-up font: 24 pixels, heavy, a proportional serif.
inline FontRequest startupFontRequest() {
    FontRequest request;
    request.height = 24;
    request.weight = 900;
    request.charset = kAnsiCharset;
    request.outPrecision = kOutDefaultPrecis;
    request.clipPrecision = kClipDefaultPrecis;
    request.quality = kAntialiasedQuality;
    request.pitchAndFamily = kFamilyRoman | kVariablePitch;
    return request;
}

// What an untouched main window gives "Создать!": height 24, "Medium (500)",
// no italic, ANSI_CHARSET, no face named (the system's choice). The window's
// settings replace the first five.
inline FontRequest createActionRequest() {
    FontRequest request;
    request.height = 24;
    request.weight = 500;
    request.charset = kAnsiCharset;
    request.outPrecision = kOutTtPrecis;
    request.clipPrecision = kClipDefaultPrecis;
    request.quality = kProofQuality;
    request.pitchAndFamily = 0;
    return request;
}

}  // namespace morvane
