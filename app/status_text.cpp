/*
 * Builds the Russian status line for a written font and checks whether a field's text opens with a
 * number. writtenStatus takes its counted noun from characterCountText. It adds a note on a
 * substituted face only when sameFace, which ignores case, finds the two names different.
 */
#include "app/status_text.h"

#include <cwctype>

namespace morvane {
namespace {

bool sameFace(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::wstring characterCountText(std::size_t count) {
    // The last two digits decide first: 11 to 14 take "символов" whatever they end in, so 111
    // gives "111 символов" but 121 gives "121 символ".
    const std::size_t lastTwo = count % 100;
    const std::size_t last = count % 10;
    const wchar_t* noun = L"символов";
    if (lastTwo < 11 || lastTwo > 14) {
        noun = last == 1 ? L"символ" : last >= 2 && last <= 4 ? L"символа" : L"символов";
    }
    return std::to_wstring(count) + L" " + noun;
}

std::wstring writtenStatus(const GlyphFont& font, const std::wstring& usedFace, const std::wstring& askedFace,
                           const std::wstring& written) {
    // An empty font has no first glyph to ask, so its height is given as 0.
    const int height = font.glyphs.empty() ? 0 : font.glyphs.front().height;
    std::wstring text = written + L": " + characterCountText(font.glyphs.size()) + L", высота " +
                        std::to_wstring(height) + L", шрифт «" + usedFace + L"».";
    if (!askedFace.empty() && !sameFace(askedFace, usedFace)) {
        text += L" Шрифта «" + askedFace + L"» нет, вместо него взят «" + usedFace + L"».";
    }
    return text;
}

bool startsWithNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

}  // namespace morvane
