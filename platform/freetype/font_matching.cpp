#include "platform/freetype/font_matching.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/freetype/code_page.h"
#include "platform/freetype/face_code_pages.h"

namespace morvane {
namespace {

// The families tried when the named one is not installed.
enum class DefaultFamily { sans, serif, fixed };

// Everything of a request that the matched face depends on.
struct FaceQuery {
    std::string faceName;
    bool bold = false;
    bool italic = false;
    // The character set's bit of a face's code-page range; 0: any face.
    std::uint32_t codePageBit = 0;
    DefaultFamily defaultFamily = DefaultFamily::sans;
};

// The families GDI falls back to under Wine, in its order: the Windows face
// first, then the free faces of the same design, then fontconfig's generic name.
using FamilyList = std::array<const char*, 5>;
constexpr FamilyList kSerifFamilies{"Times New Roman", "Liberation Serif", "Bitstream Vera Serif", "DejaVu Serif",
                                    "serif"};
constexpr FamilyList kFixedFamilies{"Courier New", "Liberation Mono", "Bitstream Vera Sans Mono",
                                    "DejaVu Sans Mono", "monospace"};
constexpr FamilyList kSansFamilies{"Arial", "Liberation Sans", "Bitstream Vera Sans", "DejaVu Sans", "sans-serif"};

const FamilyList& defaultFamilies(DefaultFamily kind) {
    switch (kind) {
    case DefaultFamily::serif: return kSerifFamilies;
    case DefaultFamily::fixed: return kFixedFamilies;
    case DefaultFamily::sans: break;
    }
    return kSansFamilies;
}

DefaultFamily defaultFamilyFor(std::uint32_t pitchAndFamily) {
    if ((pitchAndFamily & kFixedPitch) != 0 || (pitchAndFamily & 0xF0) == kFamilyModern) {
        return DefaultFamily::fixed;
    }
    if ((pitchAndFamily & 0xF0) == kFamilyRoman) {
        return DefaultFamily::serif;
    }
    return DefaultFamily::sans;
}

bool isGenericFamily(const char* family) {
    const std::string name = family;
    return name == "serif" || name == "sans-serif" || name == "monospace";
}

// One configuration of our own, loaded on the first match and kept for the
// process (a batch matches many requests against it), released at exit, so
// that fontconfig's process-wide default is never created (it is never freed
// either).
struct ConfigRelease {
    void operator()(FcConfig* config) const { ::FcConfigDestroy(config); }
};

FcConfig* fontConfig() {
    static const std::unique_ptr<FcConfig, ConfigRelease> config(::FcInitLoadConfigAndFonts());
    return config.get();
}

struct PatternRelease {
    void operator()(FcPattern* pattern) const { ::FcPatternDestroy(pattern); }
};
using PatternPointer = std::unique_ptr<FcPattern, PatternRelease>;

PatternPointer requestPattern(const char* family, const FaceQuery& query) {
    PatternPointer pattern(::FcPatternCreate());
    if (!pattern) {
        return pattern;
    }
    if (family != nullptr) {
        ::FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    }
    ::FcPatternAddInteger(pattern.get(), FC_WEIGHT, query.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    ::FcPatternAddInteger(pattern.get(), FC_SLANT, query.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    ::FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    ::FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    ::FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    ::FcConfigSubstitute(fontConfig(), pattern.get(), FcMatchPattern);
    ::FcDefaultSubstitute(pattern.get());
    return pattern;
}

PatternPointer bestMatch(const PatternPointer& pattern) {
    FcResult result = FcResultNoMatch;
    return PatternPointer(pattern ? ::FcFontMatch(fontConfig(), pattern.get(), &result) : nullptr);
}

// The matched family name that equals the wanted one, or nothing.
const char* familyNamed(FcPattern* match, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; ::FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (::FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) {
            return reinterpret_cast<const char*>(name);
        }
    }
    return nullptr;
}

const char* firstFamily(FcPattern* match) {
    FcChar8* name = nullptr;
    return ::FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch ? reinterpret_cast<const char*>(name)
                                                                              : nullptr;
}

std::optional<FaceLocation> locationOf(FcPattern* match, const char* family) {
    FcChar8* file = nullptr;
    if (family == nullptr || ::FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
        return std::nullopt;
    }
    int index = 0;
    ::FcPatternGetInteger(match, FC_INDEX, 0, &index);
    return FaceLocation{reinterpret_cast<const char*>(file), index, family};
}

// The face fontconfig prefers for one family at the request's weight and
// slant; with exactFamily, only a face that carries that family name.
std::optional<FaceLocation> matchFamily(const char* family, const FaceQuery& query, bool exactFamily) {
    const PatternPointer match = bestMatch(requestPattern(family, query));
    if (!match) {
        return std::nullopt;
    }
    const char* chosen = familyNamed(match.get(), family);
    if (chosen == nullptr && !exactFamily) {
        chosen = firstFamily(match.get());
    }
    return locationOf(match.get(), chosen);
}

bool claimsCharset(const std::optional<FaceLocation>& location, const FaceQuery& query) {
    return location &&
           (query.codePageBit == 0 || (fileCodePageRange(location->file, location->index) & query.codePageBit) != 0);
}

// Every installed scalable family, in the order fontconfig lists them.
std::vector<std::string> installedFamilies() {
    std::vector<std::string> families;
    PatternPointer pattern(::FcPatternCreate());
    if (!pattern) {
        return families;
    }
    ::FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcObjectSet* objects = ::FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = objects != nullptr ? ::FcFontList(fontConfig(), pattern.get(), objects) : nullptr;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        if (const char* family = firstFamily(fonts->fonts[i]);
            family != nullptr && std::find(families.begin(), families.end(), family) == families.end()) {
            families.emplace_back(family);
        }
    }
    if (fonts != nullptr) {
        ::FcFontSetDestroy(fonts);
    }
    if (objects != nullptr) {
        ::FcObjectSetDestroy(objects);
    }
    return families;
}

FaceQuery faceQueryFor(const FontRequest& request) {
    FaceQuery query;
    query.faceName = request.faceName;
    // GDI only tells bold from not bold, and italic from upright.
    query.bold = request.weight > kBoldWeightAbove;
    query.italic = request.italic != 0;
    query.codePageBit = codePageRangeBit(request.charset);
    query.defaultFamily = defaultFamilyFor(request.pitchAndFamily);
    return query;
}

std::optional<FaceLocation> matchQuery(const FaceQuery& query, std::string* error) {
    if (fontConfig() == nullptr) {
        if (error != nullptr) {
            *error = "fontconfig could not be initialised";
        }
        return std::nullopt;
    }
    if (!query.faceName.empty()) {
        if (auto named = matchFamily(query.faceName.c_str(), query, true); claimsCharset(named, query)) {
            return named;
        }
    }
    // A face name that is not installed, or whose face lacks the character
    // set, counts as none: the pitch and family bits decide, as GDI does.
    for (const char* family : defaultFamilies(query.defaultFamily)) {
        if (auto fallback = matchFamily(family, query, !isGenericFamily(family)); claimsCharset(fallback, query)) {
            return fallback;
        }
    }
    if (query.codePageBit != 0) {
        for (const std::string& family : installedFamilies()) {
            if (auto other = matchFamily(family.c_str(), query, true); claimsCharset(other, query)) {
                return other;
            }
        }
    }
    // No face claims the character set: the first default family there is.
    for (const char* family : defaultFamilies(query.defaultFamily)) {
        if (auto fallback = matchFamily(family, query, !isGenericFamily(family))) {
            return fallback;
        }
    }
    if (error != nullptr) {
        *error = "fontconfig found no scalable face";
    }
    return std::nullopt;
}

}  // namespace

std::optional<FaceLocation> matchFace(const FontRequest& request, std::string* error) {
    return matchQuery(faceQueryFor(request), error);
}

}  // namespace morvane
