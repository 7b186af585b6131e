/*
 * Decides whether a filter acts on a glyph, and gives the defaults that a concrete filter may
 * override. A glyph with a byte goes on to the byte overload of matchesCondition, which switches
 * on conditionKind; a glyph without one is tested by its character alone.
 */
#include "filters/filter.h"

#include <utility>

namespace morvane {
namespace {

// ASCII only: the program stays in the "C" locale, where 0x80..0xFF have no class.
bool isLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

Filter::Filter(std::string kindName) : name(std::move(kindName)) {}

std::string Filter::parametersText() const { return {}; }

bool Filter::showSettings() { return true; }

bool Filter::registerSettings(InstanceHandle, WindowHandle) { return false; }

bool Filter::matchesCondition(std::uint8_t code) const {
    switch (conditionKind) {
        case conditionAlways: return true;
        case conditionNever: return false;
        case conditionChar: return isLetter(code);
        case conditionDight: return isDigit(code);
        // Letters are 65..90 and 97..122, so once isLetter holds, one comparison tells the case:
        // 'b' is 98, at or above 'a'.
        case conditionLowerChar: return isLetter(code) && code >= 'a';
        case conditionUpperChar: return isLetter(code) && code <= 'Z';
        case conditionOddDight: return isDigit(code) && (code & 1) != 0;
        case conditionEvenDight: return isDigit(code) && (code & 1) == 0;
        // "a letter or a digit that is not a letter": the digits again.
        case conditionSign: return isDigit(code);
        // The cast gives the char type the string holds, so bytes from 0x80 up can be found too;
        // an empty text matches no byte.
        case conditionIn: return conditionText.find(static_cast<char>(code)) != std::string::npos;
        default: return false;
    }
}

bool Filter::matchesCondition(const Glyph& glyph) const {
    if (glyph.byte) {
        return matchesCondition(*glyph.byte);
    }
    return conditionKind == conditionAlways ||
           (conditionKind == conditionIn && conditionCharacters.find(glyph.character) != std::u32string::npos);
}

}  // namespace morvane
