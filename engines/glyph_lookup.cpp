/*
 * Works out which glyph GZDoom, ZDoom and Woof draw for a character, and how far the pen then
 * moves. Each engine tries the character's own code first, except that Woof may upper-case it
 * beforehand. GZDoom then walks a list of at most two look-alikes, ZDoom goes through case and
 * accent twice, once against the font's code range and once against its glyphs, and Woof gives up
 * at once. No state is kept between calls: the result depends on the font, the character and the
 * constant tables.
 */
#include "engines/glyph_lookup.h"

namespace morvane {
namespace {

// Latin Extended-A, U+0100..U+017F: one look-alike each (utf8.cpp:loweruppercase, stripaccent).
constexpr char kLatinExtendedA[] =
    "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHHHHIIIIIIIIIIIIJJKKkLLLLLLLLLLNNNNNNnNNOOOOOOOORRRRRRSSSSSSSSTTTTTTUUUUUUUUUUUUWWYYYZZZZZZs";
// 128 letters plus the terminating null. The letters are indexed by u - 0x100, so one lost letter
// would shift the look-alike of each later code point; the assert catches a wrong length, not a
// wrong order.
static_assert(sizeof kLatinExtendedA == 0x80 + 1);

// Both ends of the range are inclusive. The codes are tried left to right, and a 0 in the second
// place means there is no second look-alike.
struct Alternatives {
    char32_t first;
    char32_t last;
    std::uint8_t codes[2];
};

// The other code points above U+00FF with a look-alike at or below 0xFF, in the
// order GZDoom tries them (ENGINES.md Appendix A, from utf8.cpp's tables).
constexpr Alternatives kAlternatives[] = {
    {0x0150, 0x0151, {0xD6, 'O'}}, {0x0170, 0x0171, {0xDC, 'U'}},
    {0x01FC, 0x01FD, {0xC6, 0}},   {0x01FE, 0x01FF, {0xD8, 'O'}}, {0x0200, 0x0201, {0xC4, 'A'}},
    {0x0202, 0x0203, {0xC2, 'A'}}, {0x0204, 0x0205, {0xCB, 'E'}}, {0x0206, 0x0207, {0xCA, 'E'}},
    {0x0208, 0x0209, {0xCF, 'I'}}, {0x020A, 0x020B, {0xCE, 'I'}}, {0x020C, 0x020D, {0xD6, 'O'}},
    {0x020E, 0x020F, {0xD4, 'O'}}, {0x0210, 0x0213, {'R', 0}},    {0x0214, 0x0215, {0xDC, 'U'}},
    {0x0216, 0x0217, {0xDB, 'U'}}, {0x0218, 0x0218, {'S', 0}},    {0x0219, 0x0219, {'s', 0}},
    {0x021A, 0x021A, {'T', 0}},    {0x021B, 0x021B, {'t', 0}},
    // Greek
    {0x0386, 0x0386, {'A', 0}}, {0x0391, 0x0391, {'A', 0}}, {0x03AC, 0x03AC, {'A', 0}}, {0x03B1, 0x03B1, {'A', 0}},
    {0x0392, 0x0392, {'B', 0}}, {0x03B2, 0x03B2, {'B', 0}},
    {0x0388, 0x0388, {'E', 0}}, {0x0395, 0x0395, {'E', 0}}, {0x03AD, 0x03AD, {'E', 0}}, {0x03B5, 0x03B5, {'E', 0}},
    {0x0396, 0x0396, {'Z', 0}}, {0x03B6, 0x03B6, {'Z', 0}},
    {0x0389, 0x0389, {'H', 0}}, {0x0397, 0x0397, {'H', 0}}, {0x03AE, 0x03AE, {'H', 0}}, {0x03B7, 0x03B7, {'H', 0}},
    {0x038A, 0x038A, {'I', 0}}, {0x0399, 0x0399, {'I', 0}}, {0x03AF, 0x03AF, {'I', 0}}, {0x03B9, 0x03B9, {'I', 0}},
    {0x039A, 0x039A, {'K', 0}}, {0x03BA, 0x03BA, {'K', 0}}, {0x039C, 0x039C, {'M', 0}}, {0x03BC, 0x03BC, {'M', 0}},
    {0x039D, 0x039D, {'N', 0}}, {0x03BD, 0x03BD, {'N', 0}},
    {0x038C, 0x038C, {'O', 0}}, {0x039F, 0x039F, {'O', 0}}, {0x03BF, 0x03BF, {'O', 0}}, {0x03CC, 0x03CC, {'O', 0}},
    {0x03A1, 0x03A1, {'P', 0}}, {0x03C1, 0x03C1, {'P', 0}}, {0x03A4, 0x03A4, {'T', 0}}, {0x03C4, 0x03C4, {'T', 0}},
    {0x038E, 0x038E, {'Y', 0}}, {0x03A5, 0x03A5, {'Y', 0}}, {0x03AB, 0x03AB, {'Y', 0}}, {0x03C5, 0x03C5, {'Y', 0}},
    {0x03CB, 0x03CB, {'Y', 0}}, {0x03CD, 0x03CD, {'Y', 0}},
    {0x03A7, 0x03A7, {'X', 0}}, {0x03C7, 0x03C7, {'X', 0}}, {0x03AA, 0x03AA, {0xCF, 'I'}}, {0x03CA, 0x03CA, {0xCF, 'I'}},
    // Cyrillic
    {0x0400, 0x0400, {0xC8, 'E'}}, {0x0401, 0x0401, {0xCB, 'E'}}, {0x0451, 0x0451, {0xCB, 'E'}},
    {0x0450, 0x0450, {0xE8, 'e'}}, {0x0407, 0x0407, {0xCF, 'I'}}, {0x0457, 0x0457, {0xCF, 'I'}},
    {0x0405, 0x0405, {'S', 0}}, {0x0455, 0x0455, {'S', 0}}, {0x0406, 0x0406, {'I', 0}}, {0x0456, 0x0456, {'I', 0}},
    {0x0408, 0x0408, {'J', 0}}, {0x0458, 0x0458, {'J', 0}}, {0x0410, 0x0410, {'A', 0}}, {0x0430, 0x0430, {'A', 0}},
    {0x0412, 0x0412, {'B', 0}}, {0x0432, 0x0432, {'B', 0}}, {0x0415, 0x0415, {'E', 0}}, {0x0435, 0x0435, {'E', 0}},
    {0x041A, 0x041A, {'K', 0}}, {0x043A, 0x043A, {'K', 0}}, {0x041C, 0x041C, {'M', 0}}, {0x043C, 0x043C, {'M', 0}},
    {0x041D, 0x041D, {'H', 0}}, {0x043D, 0x043D, {'H', 0}}, {0x041E, 0x041E, {'O', 0}}, {0x043E, 0x043E, {'O', 0}},
    {0x0420, 0x0420, {'P', 0}}, {0x0440, 0x0440, {'P', 0}}, {0x0421, 0x0421, {'C', 0}}, {0x0441, 0x0441, {'C', 0}},
    {0x0422, 0x0422, {'T', 0}}, {0x0442, 0x0442, {'T', 0}}, {0x0425, 0x0425, {'X', 0}}, {0x0445, 0x0445, {'X', 0}},
};

// Drops zeros and packs the rest to the front, so callers can loop up to count. A 0 from
// strippedAccent can therefore be passed straight in and simply yields no candidate.
Candidates candidates(std::uint8_t first, std::uint8_t second = 0) {
    Candidates found;
    for (std::uint8_t code : {first, second}) {
        if (code != 0) {
            found.codes[found.count++] = code;
        }
    }
    return found;
}

// ZDoom's look-up order for one code (v_font.cpp:GetCharCode:762): the code,
// its upper case, its accent stripped; need is has() or in().
template <typename Test>
std::optional<std::uint8_t> zdoomLookUp(std::uint8_t code, Test passes) {
    if (passes(code)) {
        return code;
    }
    // 0xF7 is the division sign, not a letter; subtracting 0x20 would turn it into the
    // multiplication sign 0xD7.
    const bool lowerCase = (code >= 0x61 && code <= 0x7A) || (code >= 0xE0 && code <= 0xFE && code != 0xF7);
    if (lowerCase) {
        // Overwrites code even if the upper case then fails, so the accent is stripped from the
        // capital: 0xE9 tries 0xC9 and then 'E', never 'e'.
        code = static_cast<std::uint8_t>(code - 0x20);
        if (passes(code)) {
            return code;
        }
    }
    // v_font.cpp:stripaccent:264 also takes 0xFF to 'y'.
    const std::uint8_t stripped = code == 0xFF ? std::uint8_t{'y'} : strippedAccent(code);
    // 0 means there is no accent to strip, so it must not be tested as if it were a code.
    if (stripped != 0 && stripped != code && passes(stripped)) {
        return stripped;
    }
    return std::nullopt;
}

}  // namespace

// utf8.cpp:stripaccent:275, v_font.cpp:stripaccent:264.
std::uint8_t strippedAccent(std::uint8_t code) {
    // Among the codes from 0xC0 up only capitals are mapped; 0xE0 to 0xFF give 0, so callers
    // subtract 0x20 first or treat 0xFF on their own. 0xC6, 0xD7 and 0xDF also give 0.
    if (code >= 0xC0 && code <= 0xC5) return 'A';
    if (code == 0xC7) return 'C';
    if (code >= 0xC8 && code <= 0xCB) return 'E';
    if (code >= 0xCC && code <= 0xCF) return 'I';
    if (code == 0xD0) return 'D';
    if (code == 0xD1) return 'N';
    if ((code >= 0xD2 && code <= 0xD6) || code == 0xD8) return 'O';
    if (code >= 0xD9 && code <= 0xDC) return 'U';
    if (code == 0xDD) return 'Y';
    if (code == 0xDE) return 'P';
    // These five are letters in Windows-1252, where Latin-1 has control codes.
    switch (code) {
    case 0x8A: return 'S';
    case 0x8E: return 'Z';
    case 0x9A: return 's';
    case 0x9E: return 'z';
    case 0x9F: return 'Y';
    default: return 0;
    }
}

// font.cpp:GetCharCode:747 with the mixed-case flag off, as FON2 loading leaves it.
Candidates gzdoomCandidates(char32_t u) {
    // Case falls back one way only: 'a' may become 'A', but 'A' reaches the end of the function
    // and gets no candidate.
    if (u >= 0x61 && u <= 0x7A) {
        return candidates(static_cast<std::uint8_t>(u - 0x20));
    }
    // 0xE9 gives 0xC9, then 'E'. 0xE6 gives 0xC6 alone, as strippedAccent(0xC6) is 0.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) {
        const auto upper = static_cast<std::uint8_t>(u - 0x20);
        return candidates(upper, strippedAccent(upper));
    }
    if (u == 0xFF) {
        return candidates('Y');  // through U+0178
    }
    if ((u >= 0xC0 && u <= 0xDE && u != 0xC6 && u != 0xD7) || u == 0x8A || u == 0x8E || u == 0x9A || u == 0x9E ||
        u == 0x9F) {
        return candidates(strippedAccent(static_cast<std::uint8_t>(u)));
    }
    if (u == 0xAB || u == 0xBB) {
        return candidates('"');
    }
    // Must come before the Latin Extended-A letters, which overlap it: U+0150 gets 0xD6 and then
    // 'O' here, but would get only 'O' below.
    for (const Alternatives& entry : kAlternatives) {
        if (u >= entry.first && u <= entry.last) {
            return candidates(entry.codes[0], entry.codes[1]);
        }
    }
    if (u >= 0x100 && u <= 0x17F) {
        // U+0138 is index 0x38, which holds 'k', one of the few lower-case letters in the string.
        return candidates(static_cast<std::uint8_t>(kLatinExtendedA[u - 0x100]));
    }
    return {};
}

GlyphChoice gzdoomGlyph(const GlyphFont& font, char32_t character) {
    if (hasGlyph(font, Engine::gzdoom, character)) {
        // The cast keeps the low eight bits, so it relies on hasGlyph accepting no character above
        // 0xFF.
        return {static_cast<std::uint8_t>(character), widthOf(font, character)};
    }
    const Candidates found = gzdoomCandidates(character);
    for (int i = 0; i < found.count; ++i) {
        if (hasGlyph(font, Engine::gzdoom, found.codes[i])) {
            // The advance is the look-alike's own width, not that of the missing character.
            return {found.codes[i], widthOf(font, found.codes[i])};
        }
    }
    return {std::nullopt, spaceWidth(font)};
}

std::optional<std::uint8_t> zdoomCodeInRange(const GlyphFont& font, std::uint8_t byte) {
    // Tests the range only, so the code returned may still have no glyph; zdoomGlyph checks that
    // itself.
    return zdoomLookUp(byte, [&](std::uint8_t code) { return inRange(font, code); });
}

// v_font.cpp:GetChar:801: an in-range code without glyph and without a
// look-alike advances by its own width-table entry, normally 0.
GlyphChoice zdoomGlyph(const GlyphFont& font, std::uint8_t byte) {
    const auto code = zdoomCodeInRange(font, byte);
    if (!code) {
        return {std::nullopt, spaceWidth(font)};
    }
    if (hasGlyph(font, Engine::zdoom2, *code)) {
        return {*code, widthOf(font, *code)};
    }
    // The second pass starts from the code the first one settled on, not from the byte. In a font
    // of codes 0x20 to 0x5A without a glyph for 'A', 'a' becomes 'A' by range, finds no glyph or
    // accent to strip, and advances by the table width of 'A'.
    const auto alike = zdoomLookUp(*code, [&](std::uint8_t c) { return hasGlyph(font, Engine::zdoom2, c); });
    if (alike) {
        return {*alike, widthOf(font, *alike)};
    }
    return {std::nullopt, widthOf(font, *code)};
}

std::optional<std::uint8_t> woofCode(const GlyphFont& font, std::uint8_t byte) {
    // mn_font.c:182: a signed char, so bytes from 0x80 up are never in range.
    if (byte >= 0x80) {
        return std::nullopt;
    }
    // mn_font.c:MN_LoadFon2:87: a font ending before 'z' gets its text upper-cased.
    if (lastCode(font) < 'z' && byte >= 'a' && byte <= 'z') {
        // The whole alphabet is shifted, even letters the font has: if it ends at 'y', 'a' (0x61)
        // is still looked up as 'A' (0x41).
        return static_cast<std::uint8_t>(byte - 0x20);
    }
    // The byte is returned without a range or glyph check; woofGlyph makes that check before
    // drawing.
    return byte;
}

// mn_font.c:MN_DrawFon2String:169: no fallback; a missing code is a 12-px gap without kerning.
GlyphChoice woofGlyph(const GlyphFont& font, std::uint8_t byte) {
    const auto code = woofCode(font, byte);
    // The empty case must be tested first, since *code may not be read without a value.
    if (!code || !hasGlyph(font, Engine::woof, *code)) {
        return {std::nullopt, kWoofBlank, false};
    }
    return {*code, widthOf(font, *code)};
}

}  // namespace morvane
