/*
 * Supplies the codes a font is made from, taken from a file or the built-in range, and reduces
 * them to a sorted set.
 */
#include "glyphs/character_set.h"

#include <algorithm>

#include "common/bounded_read.h"

namespace morvane {

const std::string& defaultCharacterSet() {
    static const std::string set = [] {
        std::string s;
        for (int c = 0x20; c <= 0x7E; ++c) {
            s.push_back(static_cast<char>(c));
        }
        s.push_back(static_cast<char>(0xA8));
        s.push_back(static_cast<char>(0xB8));
        for (int c = 0xC0; c <= 0xFF; ++c) {
            s.push_back(static_cast<char>(c));
        }
        return s;
    }();
    return set;
}

std::string loadCharacterSet(const std::string& fileName) {
    BoundedRead read = readFileUpTo(fileName, kMaxCharsFileBytes);
    return read.status == ReadStatus::ok ? std::move(read.bytes) : defaultCharacterSet();
}

std::string sortCharacters(std::string characters) {
    // char may be signed, and then a plain comparison would put 0xC0..0xFF before 0x20.
    std::sort(characters.begin(), characters.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    return characters;
}

std::string usableCharacterSet(std::string characters) {
    std::string sorted = sortCharacters(std::move(characters));
    // unique drops only equal neighbours, so it depends on the sort above.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // With repeats gone, at most one 0 byte is left and it sorts first.
    if (!sorted.empty() && sorted.front() == '\0') {
        sorted.erase(sorted.begin());
    }
    return sorted;
}

}  // namespace morvane
