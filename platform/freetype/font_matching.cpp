#include "platform/freetype/font_matching.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <memory>

namespace morvane {
namespace {

// The families tried when the named one is not installed.
enum class DefaultFamily { sans, serif, fixed };

// Everything of a request that the matched face depends on.
struct FaceQuery {
    std::string faceName;
    bool bold = false;
    bool italic = false;
    std::string language;  // whose letters the face must have; empty: any face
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

// A language whose letters a face must have to serve the character set, for
// the sets GDI insists on; nothing for the Western and catch-all sets.
const char* charsetLanguage(std::uint32_t charset) {
    switch (charset) {
    case kShiftJisCharset: return "ja";
    case kHangulCharset: return "ko";
    case 130: return "ko";  // JOHAB_CHARSET
    case kGb2312Charset: return "zh-cn";
    case kChineseBig5Charset: return "zh-tw";
    case kGreekCharset: return "el";
    case kTurkishCharset: return "tr";
    case 163: return "vi";  // VIETNAMESE_CHARSET
    case 177: return "he";  // HEBREW_CHARSET
    case 178: return "ar";  // ARABIC_CHARSET
    case kBalticCharset: return "lt";
    case kRussianCharset: return "ru";
    case 222: return "th";  // THAI_CHARSET
    case kEastEuropeCharset: return "pl";
    default: return nullptr;
    }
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

PatternPointer requestPattern(const char* family, const char* language, const FaceQuery& query) {
    PatternPointer pattern(::FcPatternCreate());
    if (!pattern) {
        return pattern;
    }
    if (family != nullptr) {
        ::FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    }
    if (language != nullptr) {
        ::FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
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

bool coversLanguage(FcPattern* match, const char* language) {
    FcLangSet* languages = nullptr;
    return language == nullptr ||
           (::FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch &&
            ::FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language)) == FcLangEqual);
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
    const PatternPointer match = bestMatch(requestPattern(family, nullptr, query));
    if (!match) {
        return std::nullopt;
    }
    const char* chosen = familyNamed(match.get(), family);
    if (chosen == nullptr && !exactFamily) {
        chosen = firstFamily(match.get());
    }
    const char* language = query.language.empty() ? nullptr : query.language.c_str();
    if (chosen != nullptr && !coversLanguage(match.get(), language)) {
        // GDI leaves a face without the character set's letters for one that
        // has them, whatever its name.
        const PatternPointer other = bestMatch(requestPattern(nullptr, language, query));
        if (other && coversLanguage(other.get(), language)) {
            return locationOf(other.get(), firstFamily(other.get()));
        }
    }
    return locationOf(match.get(), chosen);
}

FaceQuery faceQueryFor(const FontRequest& request) {
    FaceQuery query;
    query.faceName = request.faceName;
    // GDI only tells bold from not bold, and italic from upright.
    query.bold = request.weight > kBoldWeightAbove;
    query.italic = request.italic != 0;
    const char* language = charsetLanguage(request.charset);
    query.language = language != nullptr ? language : "";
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
        if (auto named = matchFamily(query.faceName.c_str(), query, true)) {
            return named;
        }
    }
    // A face name that is not installed counts as none: the pitch and family
    // bits decide, as GDI does.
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
