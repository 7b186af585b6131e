#include "platform/gdi/gdi_font.h"

#include <string>

namespace morvane {
namespace {

// A LOGFONT holds LF_FACESIZE - 1 characters; longer names are cut there, as
// CreateFontW would cut them. Malformed UTF-8 becomes U+FFFD.
std::wstring faceNameUtf16(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int length = static_cast<int>(utf8.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
    if (wide.size() > LF_FACESIZE - 1) {
        wide.resize(LF_FACESIZE - 1);
        // Half a surrogate pair names no character.
        if (wide.back() >= 0xD800 && wide.back() <= 0xDBFF) {
            wide.pop_back();
        }
    }
    return wide;
}

}  // namespace

std::string utf8FromWide(const std::wstring& wide) {
    const int length = static_cast<int>(wide.size());
    const int needed =
        wide.empty() ? 0 : ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
    if (needed > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), needed, nullptr, nullptr);
    }
    return text;
}

UINT selectedFontCodePage(HDC dc) {
    const int charset = ::GetTextCharsetInfo(dc, nullptr, 0);
    CHARSETINFO info{};
    if (::TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(charset)), &info, TCI_SRCCHARSET) &&
        info.ciACP != CP_ACP) {
        return info.ciACP;
    }
    // The character sets without a translation: the OEM one reads the OEM
    // code page, the rest the ANSI one.
    return charset == OEM_CHARSET ? ::GetOEMCP() : ::GetACP();
}

HFONT createFontFromRequest(const FontRequest& request) {
    const std::wstring face = faceNameUtf16(request.faceName);
    return ::CreateFontW(request.height, request.width, request.escapement, request.orientation, request.weight,
                         request.italic, request.underline, request.strikeOut, request.charset,
                         request.outPrecision, request.clipPrecision, request.quality, request.pitchAndFamily,
                         face.empty() ? nullptr : face.c_str());
}

}  // namespace morvane
