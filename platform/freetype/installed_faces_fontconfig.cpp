/*
 * Asks fontconfig for its scalable faces, merges them by family name in a map, and returns the
 * families that serve a character set. The filter runs only after the merge, on the code page bits
 * of the whole family. The fontconfig objects live no longer than the call.
 */
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>

#include "platform/installed_faces.h"
#include "platform/freetype/code_page.h"
#include "platform/freetype/face_code_pages.h"

namespace morvane {
namespace {

// Reads only the property's first value, so a family with several names goes by the first. The
// pattern owns the string; the copy outlives it.
std::string stringOf(FcPattern* font, const char* object) {
    FcChar8* value = nullptr;
    return ::FcPatternGetString(font, object, 0, &value) == FcResultMatch ? reinterpret_cast<const char*>(value)
                                                                          : std::string();
}

}  // namespace

std::vector<InstalledFamily> installedFamilies(std::uint32_t charset) {
    std::map<std::string, InstalledFamily> byName;
    FcConfig* config = ::FcInitLoadConfigAndFonts();
    FcPattern* pattern = ::FcPatternCreate();
    FcObjectSet* objects = ::FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* fonts = nullptr;
    if (config != nullptr && pattern != nullptr && objects != nullptr) {
        ::FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        fonts = ::FcFontList(config, pattern, objects);
    }
    // When setup or listing fails, fonts stays null and the answer is an empty list.
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        const std::string family = stringOf(font, FC_FAMILY);
        if (family.empty()) {
            continue;
        }
        int index = 0;
        ::FcPatternGetInteger(font, FC_INDEX, 0, &index);
        InstalledFamily& entry = byName[family];
        entry.family = family;
        const std::string style = stringOf(font, FC_STYLE);
        if (!style.empty() && std::find(entry.styles.begin(), entry.styles.end(), style) == entry.styles.end()) {
            entry.styles.push_back(style);
        }
        // One face claiming the set is enough for its family: faces with bits 0x1 and 0x4 merge to
        // 0x5, which passes for either bit.
        entry.codePageRange |= fileCodePageRange(stringOf(font, FC_FILE), index);
    }
    if (fonts != nullptr) {
        ::FcFontSetDestroy(fonts);
    }
    if (objects != nullptr) {
        ::FcObjectSetDestroy(objects);
    }
    if (pattern != nullptr) {
        ::FcPatternDestroy(pattern);
    }
    if (config != nullptr) {
        ::FcConfigDestroy(config);
    }
    // The same test as the face matching's: a set without a bit of its own is any face's.
    const std::uint32_t wanted = codePageRangeBit(charset);
    std::vector<InstalledFamily> families;
    // The map's order leaves the families sorted by name, bytewise.
    for (auto& [name, family] : byName) {
        if (wanted == 0 || (family.codePageRange & wanted) != 0) {
            std::sort(family.styles.begin(), family.styles.end());
            families.push_back(std::move(family));
        }
    }
    return families;
}

}  // namespace morvane
