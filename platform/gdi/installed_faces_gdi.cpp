/*
 * Lists the TrueType families that GDI reports for a character set, with their style names and
 * code page bits. A first enumeration collects the names in a map, then one more for each name
 * fills in its entry through addStyle(); the callbacks get their target through the LPARAM.
 */
#include <windows.h>

#include <algorithm>
#include <map>

#include "platform/installed_faces.h"
#include "platform/gdi/gdi_font.h"

namespace morvane {
namespace {

using Families = std::map<std::wstring, InstalledFamily>;

// One call a family and character set; vertical ("@Name") faces are GDI's
// own view of a far-eastern family, not a family to name.
int CALLBACK addFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM families) {
    const std::wstring name = font->lfFaceName;
    if (name.empty() || name[0] == L'@' || (type & TRUETYPE_FONTTYPE) == 0) {
        return 1;
    }
    InstalledFamily& entry = (*reinterpret_cast<Families*>(families))[name];
    entry.family = utf8FromWide(name);
    return 1;
}

int CALLBACK addStyle(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM family) {
    auto* entry = reinterpret_cast<InstalledFamily*>(family);
    const auto* full = reinterpret_cast<const ENUMLOGFONTEXW*>(font);
    const std::string style = utf8FromWide(full->elfStyle);
    // The same style can be reported once for each character set, so repeats are dropped.
    if (!style.empty() && std::find(entry->styles.begin(), entry->styles.end(), style) == entry->styles.end()) {
        entry->styles.push_back(style);
    }
    // Only for a TrueType font do the metrics carry a font signature. Bits of all styles are
    // merged: 0x1 and 0x4 give 0x5.
    if ((type & TRUETYPE_FONTTYPE) != 0) {
        entry->codePageRange |= reinterpret_cast<const NEWTEXTMETRICEXW*>(metrics)->ntmFontSig.fsCsb[0];
    }
    return 1;
}

}  // namespace

std::vector<InstalledFamily> installedFamilies(std::uint32_t charset) {
    HDC dc = ::GetDC(nullptr);
    if (dc == nullptr) {
        return {};
    }
    Families byName;
    LOGFONTW any{};
    any.lfCharSet = static_cast<BYTE>(charset);
    ::EnumFontFamiliesExW(dc, &any, addFamily, reinterpret_cast<LPARAM>(&byName), 0);
    std::vector<InstalledFamily> families;
    for (auto& [name, family] : byName) {
        LOGFONTW one{};
        one.lfCharSet = DEFAULT_CHARSET;
        // copy() writes no terminator; the zeroed structure and the limit of LF_FACESIZE - 1 leave
        // one in place.
        name.copy(one.lfFaceName, LF_FACESIZE - 1);
        ::EnumFontFamiliesExW(dc, &one, addStyle, reinterpret_cast<LPARAM>(&family), 0);
        std::sort(family.styles.begin(), family.styles.end());
        families.push_back(std::move(family));
    }
    ::ReleaseDC(nullptr, dc);
    // The map is in UTF-16 order, which can differ from the byte order of the UTF-8 names: a
    // surrogate pair sorts before U+FB01 in the first and after it in the second.
    std::sort(families.begin(), families.end(),
              [](const InstalledFamily& a, const InstalledFamily& b) { return a.family < b.family; });
    return families;
}

}  // namespace morvane
