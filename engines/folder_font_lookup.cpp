#include "engines/folder_font_lookup.h"

#include <algorithm>

#include "engines/glyph_lookup.h"

namespace morvane {
namespace {

// Latin Extended-A's base letters, upper case (utf8.cpp, stripaccent); a
// lower-case letter takes the lower case of its base.
constexpr char kLatinExtendedA[] =
    "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHHHHIIIIIIIIIIIIJJKKkLLLLLLLLLLNNNNNNnNNOOOOOOOORRRRRRSSSSSSSSTTTTTTUUUUUUUUUUUUWWYYYZZZZZZs";

constexpr char32_t toLowerAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; }

bool isLower(char32_t c) { return upperCaseOf(c) != c; }

// The Greek and Cyrillic look-alikes at or below U+00FF (glyph_lookup's
// table), and U+03A0 Π → U+041F П, for the upper-case letter; a lower-case
// letter takes the lower case of a Latin one.
char32_t scriptLookAlike(char32_t c) {
    if (c == 0x03A0) {
        return 0x041F;
    }
    const Candidates found = gzdoomCandidates(isLower(c) ? upperCaseOf(c) : c);
    if (found.count == 0) {
        return c;
    }
    const char32_t first = found.codes[0];
    return isLower(c) ? (first < 0x80 ? toLowerAscii(first) : first + 0x20) : first;
}

}  // namespace

char32_t upperCaseOf(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        const bool pairedOdd = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
        const bool pairedEven = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (pairedOdd && c % 2 == 1 && c != 0x131) return c - 1;
        if (pairedEven && c % 2 == 0) return c - 1;
        return c;
    }
    if (c >= 0x1FC && c <= 0x21B) return c % 2 == 1 ? c - 1 : c;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB) return c - 0x20;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF)) && c % 2 == 1) return c - 1;
    return c;
}

// utf8.cpp:stripaccent: one step; Latin-1 by its accents, Latin Extended-A by
// its table (the Hungarian double accents through their umlauts first), the
// Romanian and Latin Extended-B letters through Latin-1, Greek and Cyrillic by look-alike.
char32_t lookAlikeOf(char32_t c) {
    if (c <= 0xFF) {
        if (c == 0xAB || c == 0xBB) return '"';
        if (c == 0xFF) return 'y';
        if (c == 0x9A || c == 0x9E) return c == 0x9A ? 's' : 'z';
        const bool lower = c >= 0xE0 && c != 0xF7;
        const std::uint8_t base = strippedAccent(static_cast<std::uint8_t>(lower ? c - 0x20 : c));
        if (base == 0) return c;
        return lower ? toLowerAscii(base) : base;
    }
    if (c == 0x150 || c == 0x151 || c == 0x170 || c == 0x171) {
        const char32_t umlaut = c < 0x170 ? 0xD6 : 0xDC;
        return c % 2 == 1 ? umlaut + 0x20 : umlaut;
    }
    if (c >= 0x100 && c <= 0x17F) {
        const char32_t base = static_cast<unsigned char>(kLatinExtendedA[c - 0x100]);
        return isLower(c) ? toLowerAscii(base) : base;
    }
    if (c >= 0x1FC && c <= 0x21B) {
        const Candidates found = gzdoomCandidates(c);
        if (found.count == 0) return c;
        const char32_t first = found.codes[0];
        if (!isLower(c) || c == 0x219 || c == 0x21B) return first;
        return first < 0x80 ? toLowerAscii(first) : first + 0x20;
    }
    if (c >= 0x370 && c < 0x500) {
        return scriptLookAlike(c);
    }
    return c;
}

const Glyph* glyphOfCharacter(const GlyphFont& font, char32_t character) {
    const auto found = std::lower_bound(font.glyphs.begin(), font.glyphs.end(), character,
                                        [](const Glyph& g, char32_t c) { return g.character < c; });
    return found != font.glyphs.end() && found->character == character ? &*found : nullptr;
}

namespace {

bool drawable(const GlyphFont& font, char32_t c) {
    const Glyph* glyph = glyphOfCharacter(font, c);
    return glyph != nullptr && glyph->width > 0 && glyph->height > 0;
}

bool hasLowerCaseLatin(const GlyphFont& font) {
    for (char32_t c = 'a'; c <= 'z'; ++c) {
        if (drawable(font, c)) {
            return true;
        }
    }
    return false;
}

// font.cpp:GetCharCode: accents stripped step by step until a glyph is found.
std::optional<char32_t> strippedToGlyph(const GlyphFont& font, char32_t c) {
    for (char32_t next = lookAlikeOf(c); next != c; c = next, next = lookAlikeOf(c)) {
        if (drawable(font, next)) {
            return next;
        }
    }
    return std::nullopt;
}

// font.cpp:GetCharCode: a font with lower case tries the accents first, then
// the upper case; one without (or lowercaselatinonly for Greek and Cyrillic)
// the upper case first.
std::optional<char32_t> glyphFor(const GlyphFont& font, const FolderFontRules& rules, char32_t c, bool mixedCase) {
    if (drawable(font, c)) {
        return c;
    }
    const bool upperFirst = !mixedCase || (rules.lowercaseLatinOnly && c >= 0x380 && c < 0x500);
    if (upperFirst) {
        if (isLower(c)) {
            c = upperCaseOf(c);
            if (drawable(font, c)) {
                return c;
            }
        }
        return strippedToGlyph(font, c);
    }
    if (const auto stripped = strippedToGlyph(font, c)) {
        return stripped;
    }
    return isLower(c) ? glyphFor(font, rules, upperCaseOf(c), mixedCase) : std::nullopt;
}

}  // namespace

// v_drawtext.cpp:DrawTextCommon: a glyph advances its width; a space without
// a 0020 glyph and any character without glyph or fallback the space width.
FolderGlyphChoice folderFontGlyph(const GlyphFont& font, const FolderFontRules& rules, char32_t character) {
    if (character == 0x20 && !drawable(font, 0x20)) {
        return {std::nullopt, rules.spaceWidth};
    }
    if (const auto found = glyphFor(font, rules, character, hasLowerCaseLatin(font))) {
        return {*found, glyphOfCharacter(font, *found)->width};
    }
    return {std::nullopt, rules.spaceWidth};
}

// font.cpp:FixXMoves: a missing character whose upper case is not in range
// takes the advance of its look-alike, read at look-alike - first without a
// check against the last glyph.
std::vector<LookAlikePastTheEnd> lookAlikesPastTheEnd(const GlyphFont& font) {
    std::vector<LookAlikePastTheEnd> found;
    if (font.glyphs.empty()) {
        return found;
    }
    const char32_t first = font.glyphs.front().character;
    const char32_t last = font.glyphs.back().character;
    for (std::size_t i = 0; i + 1 < font.glyphs.size(); ++i) {
        for (char32_t c = font.glyphs[i].character + 1; c < font.glyphs[i + 1].character; ++c) {
            const char32_t upper = upperCaseOf(c);
            if (upper != c && upper >= first && upper <= last) {
                continue;
            }
            const char32_t alike = lookAlikeOf(c);
            if (alike != c && alike > last) {
                found.push_back({c, alike});
            }
        }
    }
    return found;
}

}  // namespace morvane
