/*
 * Turns UTF-8 text, range lists, text files and code-page bytes into sorted lists of distinct code
 * points, and merges such lists. Each reader fills a CharacterCollector and copies it out in
 * ascending order once the input has been read to its end. Text is checked as UTF-8 before
 * LanguageLumpReader parses it, because that parser works on bytes and relies on valid sequences.
 * Messages pass through fail, which returns false so that a caller can report and leave in one
 * statement. Control characters survive the readers and are dropped when combineCharacters joins
 * the lists.
 */
#include "glyphs/character_sources.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>

#include "common/text.h"

namespace morvane {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
// Comparing with exact characters makes the test independent of the locale and of whether char is
// signed; std::isspace would need a cast for bytes from 0x80 up.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isNameCharacter(char c) { return isAsciiLetterOrDigit(c) || c == '_'; }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Only A to Z are folded, other bytes must match exactly. The sizes are compared first because
// this form of std::equal reads as many elements of b as a has.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// A null error discards the message, which lets a caller ask a yes-or-no question through the same
// code.
bool fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return false;
}

// Columns count characters, not bytes, as an editor shows them.
std::size_t columnAt(std::string_view text, std::size_t offset, std::size_t lineStart) {
    // Columns begin at 1, so an offset at the line's start gives 1. After a two-byte "é" at the
    // start, offset 2 gives column 2: the lead byte counts and the continuation byte does not. A
    // tab counts as one column.
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < offset; ++i) {
        column += isContinuationByte(text[i]) ? 0 : 1;
    }
    return column;
}

// The text is taken as a single line, so bytes are counted from offset 0 even if a line break
// comes before.
std::string columnPlace(std::string_view text, std::size_t offset) {
    return "column " + std::to_string(columnAt(text, offset, 0));
}

// origin is where the text proper begins (past a byte-order mark).
std::string linePlace(std::string_view text, std::size_t offset, std::size_t origin = 0) {
    std::size_t line = 1;
    std::size_t lineStart = origin;
    for (std::size_t i = origin; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(columnAt(text, offset, lineStart));
}

// The parameter is unsigned so that a byte such as 0xC3 prints as two digits; a plain char could
// be negative and widen to eight.
std::string hexByte(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// Each character once, in the order first met: a large text costs no more
// memory than the characters it uses.
class CharacterCollector {
public:
    void add(char32_t c) {
        // The limit is tested first, so a value past it is dropped without a word and never
        // reaches the bit table or the set. Surrogates are not tested here; readCodePoint refuses
        // them before a range is added.
        if (c <= kLastCodePoint && firstSeen(c)) {
            inOrder_.push_back(c);
        }
    }
    const std::vector<char32_t>& inOrder() const { return inOrder_; }
    // A copy is sorted, which leaves inOrder_ as the characters were met; sampleOf needs that
    // order.
    std::vector<char32_t> ascending() const {
        std::vector<char32_t> sorted = inOrder_;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

private:
    // Texts are mostly of the first plane: a bit each for it (8 KiB, where
    // one for every code point would be 136 KiB to clear for each text read),
    // a set for the rest.
    bool firstSeen(char32_t c) {
        if (c > kLastBmpCodePoint) {
            // insert tells in second whether the value was new, so one lookup both tests and
            // records it.
            return beyondBmp_.insert(c).second;
        }
        if (bmp_[c]) {
            return false;
        }
        bmp_[c] = true;
        return true;
    }

    static constexpr char32_t kLastBmpCodePoint = 0xFFFF;
    // The size is one more than the last index, so bmp_[0xFFFF] exists. All bits start false,
    // meaning not yet seen.
    std::vector<bool> bmp_ = std::vector<bool>(kLastBmpCodePoint + 1);
    std::set<char32_t> beyondBmp_;
    std::vector<char32_t> inOrder_;
};

// The characters of text from start on, in order; an error names the first
// byte that does not begin a valid sequence.
bool decodeUtf8(std::string_view text, std::size_t start, bool byLine, CharacterCollector& characters,
                std::string* error) {
    // There is no step in the loop header: readUtf8 takes pos by reference and moves it past the
    // character it read. On failure the characters before the bad byte stay in the collector, and
    // the callers here do not use it then.
    for (std::size_t pos = start; pos < text.size();) {
        // Kept because pos belongs to readUtf8 during the call; the message needs the offset where
        // the sequence began.
        const std::size_t at = pos;
        const auto character = readUtf8(text, pos);
        if (!character) {
            const std::string place = byLine ? linePlace(text, at, start) : columnPlace(text, at);
            return fail(error, "invalid UTF-8 at " + place + " (byte " +
                                   hexByte(static_cast<unsigned char>(text[at])) + " at offset " +
                                   std::to_string(at) + ")");
        }
        characters.add(*character);
    }
    return true;
}

// The whole UTF-8 sequence that begins at pos, for a message.
std::string_view characterAt(std::string_view text, std::size_t pos) {
    // pos must lie inside text. The first byte is taken whatever it is, so the result has at least
    // one byte.
    std::size_t end = pos + 1;
    while (end < text.size() && isContinuationByte(text[end])) {
        ++end;
    }
    return text.substr(pos, end - pos);
}

// end is the offset just past the last digit in the whole list, where readRangeItem goes on
// reading.
struct CodePointItem {
    char32_t value = 0;
    std::size_t end = 0;
};

// pos must be inside the list. The digits and the surrounding token are scanned first and judged
// afterwards, so each message can quote the whole token. An empty result means that the error has
// been reported.
std::optional<CodePointItem> readCodePoint(std::string_view list, std::size_t pos, std::string* error) {
    const std::string_view rest = list.substr(pos);
    const bool prefixed = rest.size() >= 2 && (((rest[0] == 'U' || rest[0] == 'u') && rest[1] == '+') ||
                                               (rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')));
    std::size_t end = pos + (prefixed ? 2 : 0);
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (; end < list.size() && isHexDigit(list[end]); ++end, ++digits) {
        // Digits go on being counted, but the value stops growing after seven, which is 28 bits
        // and cannot overflow. For "U+123456789" the value stays 0x1234567 while digits reaches 9,
        // and the length check below refuses it.
        if (digits < 7) {
            const char c = lowerAscii(list[end]);
            value = value * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
    }
    // The token runs on over letters, digits and + to catch what is stuck to the number. In
    // "U+041G" the digits end at offset 5 and the token at 6, and that difference makes it an
    // error. A "-" or "." ends the token, so ranges need no spaces.
    std::size_t tokenEnd = end;
    while (tokenEnd < list.size() && (isAsciiLetterOrDigit(list[tokenEnd]) || list[tokenEnd] == '+')) {
        ++tokenEnd;
    }
    // When pos holds something else, such as "é" or "-", the token would be empty; the whole
    // character is quoted instead, so the message is not cut inside a UTF-8 sequence.
    const std::string token(tokenEnd > pos ? list.substr(pos, tokenEnd - pos) : characterAt(list, pos));
    const std::string where = "\"" + token + "\" at " + columnPlace(list, pos);
    if (!prefixed || digits == 0 || tokenEnd != end) {
        fail(error, where + " is not a code point: write U+ or 0x and one to six hex digits, as U+0410");
        return std::nullopt;
    }
    // Leading zeros count as digits: U+0000041 is refused although its value is small.
    if (digits > 6) {
        fail(error, where + " has more than six hex digits");
        return std::nullopt;
    }
    if (value > kLastCodePoint) {
        fail(error, where + " lies past U+10FFFF, the last Unicode code point");
        return std::nullopt;
    }
    if (value >= 0xD800 && value <= 0xDFFF) {
        fail(error, where + " is a surrogate (U+D800..U+DFFF), which is no character");
        return std::nullopt;
    }
    return CodePointItem{static_cast<char32_t>(value), end};
}

// Line breaks are not skipped, so a list broken over lines is reported as an unexpected character.
// At the end the result is list.size(), which callers test before indexing.
std::size_t skipSpaces(std::string_view list, std::size_t pos) {
    while (pos < list.size() && (list[pos] == ' ' || list[pos] == '\t')) {
        ++pos;
    }
    return pos;
}

// One item from pos up to its comma or the end; pos moves past the item.
bool readRangeItem(std::string_view list, std::size_t& pos, CharacterCollector& characters, std::string* error) {
    const std::size_t start = skipSpaces(list, pos);
    // Catches ",," as well as a comma at the end, after which charactersOfRanges calls once more
    // with pos at list.size().
    if (start == list.size() || list[start] == ',') {
        return fail(error, "no code point or range at " + columnPlace(list, start) +
                               ": give one there, or drop the comma");
    }
    const auto first = readCodePoint(list, start, error);
    if (!first) {
        return false;
    }
    // A lone code point is treated as a range of one, so a single loop below serves both forms.
    char32_t last = first->value;
    std::size_t next = skipSpaces(list, first->end);
    const std::size_t separator = next;
    // substr shortens itself near the end, so testing for ".." cannot read past the list. A single
    // "." is no separator and falls through to the message about commas.
    if (next < list.size() && (list[next] == '-' || list.substr(next, 2) == "..")) {
        next = skipSpaces(list, next + (list[next] == '-' ? 1 : 2));
        if (next == list.size() || list[next] == ',') {
            return fail(error, "the range at " + columnPlace(list, start) + " has no end after " +
                                   columnPlace(list, separator));
        }
        const auto second = readCodePoint(list, next, error);
        if (!second) {
            return false;
        }
        last = second->value;
        next = skipSpaces(list, second->end);
        const std::string range(list.substr(start, second->end - start));
        if (last < first->value) {
            return fail(error, "the range \"" + range + "\" at " + columnPlace(list, start) +
                                   " runs backwards: give the lower code point first");
        }
        // readCodePoint has refused surrogates as ends, so a range can touch them just by starting
        // below U+D800 and ending above U+DFFF; these two comparisons are enough.
        if (first->value < 0xD800 && last > 0xDFFF) {
            return fail(error, "the range \"" + range + "\" at " + columnPlace(list, start) +
                                   " takes in the surrogates U+D800..U+DFFF, which are no characters: "
                                   "end it at U+D7FF and begin the next at U+E000");
        }
    }
    if (next < list.size() && list[next] != ',') {
        return fail(error, "unexpected \"" + std::string(characterAt(list, next)) + "\" at " + columnPlace(list, next) +
                               ": items are separated by commas");
    }
    // The test comes after the add so that last itself is included. It is sure to be met, because
    // a backwards range was refused above: U+0041-U+0043 adds 0x41, 0x42 and 0x43, then stops.
    for (char32_t c = first->value;; ++c) {
        characters.add(c);
        if (c == last) {
            break;
        }
    }
    // pos now stands on a comma or at the end, and charactersOfRanges relies on that to step to
    // the next item.
    pos = next;
    return true;
}

// Reads a LANGUAGE lump over its bytes (its structure is ASCII, so UTF-8
// inside strings never looks like it). With error null it only probes.
class LanguageLumpReader {
public:
    // Reading starts at origin, past a byte-order mark, while offsets still count from the start
    // of text. The reader has one position and does not rewind, so the probe and the full read
    // each need a reader of their own.
    LanguageLumpReader(std::string_view text, std::size_t origin, std::string* error)
        : text_(text), origin_(origin), pos_(origin), error_(error) {}

    bool isLanguageLump() {
        if (!skipBlanksAndComments() || !at('[')) {
            return false;
        }
        std::vector<std::string> names;
        if (!readHeader(names) || !skipBlanksAndComments()) {
            return false;
        }
        // A $ after the header is taken as proof enough; the word after it is checked by the full
        // read.
        if (at('$')) {
            return true;
        }
        const std::size_t nameStart = pos_;
        while (pos_ < text_.size() && isNameCharacter(text_[pos_])) {
            ++pos_;
        }
        // The probe stops at the = sign. A lump with a mistake later on is still recognised, and
        // then fails in read with a place, instead of passing as plain text with its names and
        // comments counted as characters.
        return pos_ > nameStart && skipBlanksAndComments() && at('=');
    }

    bool read(const std::vector<std::string>& languages, CharacterCollector& characters,
              std::vector<bool>& languagesSeen) {
        // False until a header turns it on, so entries ahead of the first header would be parsed
        // but add nothing.
        bool drawn = false;
        while (skipBlanksAndComments() && pos_ < text_.size()) {
            if (at('[')) {
                std::vector<std::string> names;
                if (!readHeader(names)) {
                    return false;
                }
                // Set anew by each header, so a section's choice does not carry into the next.
                // With languages "enu" and "deu", the header [ENU default] marks the first as seen
                // and draws the section; a following [fra] switches drawing off again.
                drawn = languages.empty();
                // The loops run to their end after a match, so each chosen language that the
                // header names is marked, also when one header names several.
                for (std::size_t i = 0; i < languages.size(); ++i) {
                    for (const std::string& name : names) {
                        if (sameIgnoringCase(name, languages[i])) {
                            languagesSeen[i] = true;
                            drawn = true;
                        }
                    }
                }
            } else if (!readEntry(drawn, characters)) {
                return false;
            }
        }
        // The loop ends either at the end of the text or at a comment left open. In the second
        // case pos_ still stands on the comment, so this returns false and the error is already
        // set.
        return pos_ == text_.size();
    }

private:
    // False at the end of the text, which lets callers test for a character without checking the
    // bound first.
    bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool fault(std::size_t where, const std::string& message) {
        return fail(error_, linePlace(text_, where, origin_) + ": " + message);
    }

    bool skipBlanksAndComments() {
        while (pos_ < text_.size()) {
            if (isBlank(text_[pos_])) {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                // Stops on the line break, which the next round skips as a blank.
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
            } else if (text_.substr(pos_, 2) == "/*") {
                const std::size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) {
                    return fault(pos_, "the comment begun here is not closed with */");
                }
                pos_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // "[enu default]": the languages of the entries that follow.
    bool readHeader(std::vector<std::string>& names) {
        // The caller has seen the [, so it is stepped over here; start keeps its place for the
        // messages.
        const std::size_t start = pos_++;
        while (true) {
            while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == ',')) {
                ++pos_;
            }
            if (at(']')) {
                ++pos_;
                break;
            }
            // A header must close on its own line. Stopping at a line break, a quote or another [
            // puts the error at the header, not at some later ] found far down the text.
            if (pos_ == text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r' || at('[') || at('"')) {
                return fault(start, "the section header begun here is not closed with ]");
            }
            const std::size_t nameStart = pos_;
            while (pos_ < text_.size() && !isBlank(text_[pos_]) && !at(']') && !at(',') && !at('[') && !at('"')) {
                ++pos_;
            }
            names.emplace_back(text_.substr(nameStart, pos_ - nameStart));
        }
        // Reached by "[]" and by "[ , ]", where separators stand without a name.
        if (names.empty()) {
            return fault(start, "the section header names no language");
        }
        return true;
    }

    // NAME = "text" "more text"; with an optional $ifgame(GAME) before it.
    bool readEntry(bool drawn, CharacterCollector& characters) {
        // The condition is stepped over without being evaluated, so the strings of an entry count
        // whichever game it is meant for.
        if (at('$') && !skipCondition()) {
            return false;
        }
        const std::size_t nameStart = pos_;
        while (pos_ < text_.size() && isNameCharacter(text_[pos_])) {
            ++pos_;
        }
        if (pos_ == nameStart) {
            return fault(pos_, "expected a string's name, a section header in [ ] or a comment");
        }
        const std::string name(text_.substr(nameStart, pos_ - nameStart));
        if (!skipBlanksAndComments()) {
            return false;
        }
        if (!at('=')) {
            return fault(pos_, "expected = after " + name);
        }
        ++pos_;
        // Strings may follow one another with blanks or comments between them; the count is kept
        // to tell a missing string from the end of the run.
        std::size_t strings = 0;
        while (true) {
            if (!skipBlanksAndComments()) {
                return false;
            }
            if (!at('"')) {
                break;
            }
            // Strings of sections that are not drawn are read all the same, both to find where
            // they end and to report their mistakes.
            if (!readString(drawn, characters)) {
                return false;
            }
            ++strings;
        }
        if (strings == 0) {
            return fault(pos_, "expected a string in \" \" after " + name + " =");
        }
        if (!at(';')) {
            return fault(pos_, "expected ; after the strings of " + name);
        }
        ++pos_;
        return true;
    }

    bool skipCondition() {
        const std::size_t start = pos_;
        ++pos_;
        const std::size_t wordStart = pos_;
        while (pos_ < text_.size() && isNameCharacter(text_[pos_])) {
            ++pos_;
        }
        if (!sameIgnoringCase(text_.substr(wordStart, pos_ - wordStart), "ifgame")) {
            return fault(start, "only $ifgame(...) may stand before a string's name");
        }
        if (!skipBlanksAndComments()) {
            return false;
        }
        // The first ) closes the condition, and what stands between the brackets is not looked at.
        // Without a ( the search is skipped, so a ) further on is not picked up by mistake.
        const std::size_t close = at('(') ? text_.find(')', pos_) : std::string_view::npos;
        if (close == std::string_view::npos) {
            return fault(start, "$ifgame needs a game in ( )");
        }
        pos_ = close + 1;
        return skipBlanksAndComments();
    }

    bool readString(bool drawn, CharacterCollector& characters) {
        // Remembers the opening quote, so a string left open is reported where it begins. Line
        // breaks inside a string are accepted and added like other characters.
        const std::size_t start = pos_++;
        while (true) {
            if (pos_ >= text_.size()) {
                return fault(start, "the string begun here is not closed with \"");
            }
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Stays empty after a colour escape, which is how readEscape says that there is
            // nothing to add.
            std::optional<char32_t> character;
            if (c == '\\') {
                if (!readEscape(start, character)) {
                    return false;
                }
            } else {
                character = readUtf8(text_, pos_);  // the text was checked as UTF-8 before
            }
            if (drawn && character) {
                characters.add(*character);
            }
        }
    }

    // The escape at pos_: the character it stands for, or none for a colour.
    bool readEscape(std::size_t stringStart, std::optional<char32_t>& character) {
        ++pos_;
        if (pos_ >= text_.size()) {
            return fault(stringStart, "the string begun here is not closed with \"");
        }
        const char c = text_[pos_];
        // A colour escape, \cX or \c[Name], draws nothing (v_drawtext.cpp,
        // DrawTextCommon); \c just before the closing quote is one with no colour.
        if (c == 'c') {
            ++pos_;
            if (at('[')) {
                const std::size_t nameStart = pos_;
                // A quote ends the search too, so an unclosed colour name is reported there and
                // does not swallow the rest of the string and the text after it.
                while (pos_ < text_.size() && !at(']') && !at('"')) {
                    ++pos_;
                }
                if (!at(']')) {
                    return fault(nameStart, "the colour name begun here is not closed with ]");
                }
                ++pos_;
            } else if (pos_ < text_.size() && !at('"')) {
                // Called for its effect on pos_: it steps over the one character that names the
                // colour, whole even if it has several bytes. A closing quote is left in place for
                // readString.
                readUtf8(text_, pos_);
            }
            return true;
        }
        switch (c) {
            case 'n': character = U'\n'; break;
            case 't': character = U'\t'; break;
            case 'r': character = U'\r'; break;
            // readUtf8 has already moved pos_, so this case returns at once; the step after the
            // switch would skip a further byte. An escaped quote comes through here, is added as a
            // character and does not end the string.
            default: character = readUtf8(text_, pos_); return true;
        }
        ++pos_;
        return true;
    }

    std::string_view text_;
    std::size_t origin_;
    std::size_t pos_;
    std::string* error_;
};

// substr shortens itself for input under three bytes, which then compares unequal and gives 0.
std::size_t textOrigin(std::string_view bytes) { return bytes.substr(0, 3) == kByteOrderMark ? 3 : 0; }

// The first few printable characters in the order they come, for a message.
std::string sampleOf(const CharacterCollector& characters) {
    constexpr std::size_t kShown = 16;
    std::string sample;
    std::size_t count = 0;
    for (char32_t c : characters.inOrder()) {
        if (isControl(c)) {
            continue;
        }
        // The count is compared before it grows: printable characters 1 to 16 are shown, and a
        // 17th brings the ellipsis. Exactly sixteen are shown without one.
        if (count++ == kShown) {
            sample += "…";
            break;
        }
        sample += utf8Of(c);
    }
    return "\"" + sample + "\"";
}

// The space at the end is part of the result because the warning puts the quoted sample right
// after it.
std::string characterCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " character " : " characters ");
}

}  // namespace

bool charactersOfText(std::string_view text, std::vector<char32_t>& characters, std::string* error) {
    CharacterCollector read;
    // A text without a line break is placed by column alone. On failure characters keeps what it
    // held before; empty text succeeds with an empty list.
    if (!decodeUtf8(text, 0, text.find('\n') != std::string_view::npos, read, error)) {
        return false;
    }
    characters = read.ascending();
    return true;
}

bool charactersOfRanges(std::string_view list, std::vector<char32_t>& characters, std::string* error) {
    // A blank list gets a message of its own here; readRangeItem would advise dropping a comma
    // that is not there.
    if (list.find_first_not_of(" \t") == std::string_view::npos) {
        return fail(error, "no code point or range is given");
    }
    CharacterCollector read;
    // The step moves over the comma on which readRangeItem stopped. The end is tested inside the
    // loop, after an item, so a comma at the very end still leads to one more call and its error.
    for (std::size_t pos = 0;; ++pos) {
        if (!readRangeItem(list, pos, read, error)) {
            return false;
        }
        if (pos == list.size()) {
            break;
        }
    }
    characters = read.ascending();
    return true;
}

bool looksLikeLanguageLump(std::string_view text) {
    return LanguageLumpReader(text, textOrigin(text), nullptr).isLanguageLump();
}

bool charactersOfTextFile(std::string_view bytes, const std::vector<std::string>& languages,
                          TextFileCharacters& result, std::string* error) {
    const std::size_t origin = textOrigin(bytes);
    CharacterCollector every;
    // The whole file is checked, comments and names included, so a bad byte outside the strings
    // fails a LANGUAGE lump too. LanguageLumpReader needs this check to have come first.
    if (!decodeUtf8(bytes, origin, true, every, error)) {
        return false;
    }
    // Cleared after the check, so invalid UTF-8 leaves result untouched, while the later errors
    // leave it without characters.
    result = {};
    result.languageLump = looksLikeLanguageLump(bytes);
    if (!result.languageLump) {
        // A choice of languages that could have no effect is refused, not silently ignored.
        if (!languages.empty()) {
            return fail(error, "languages are chosen, but the file is not a LANGUAGE lump (sections in [ ] "
                               "holding NAME = \"text\"; entries)");
        }
        result.characters = every.ascending();
        return true;
    }
    std::string readError;
    CharacterCollector drawn;
    std::vector<bool> seen(languages.size(), false);
    if (!LanguageLumpReader(bytes, origin, &readError).read(languages, drawn, seen)) {
        return fail(error, "LANGUAGE lump, " + readError);
    }
    // A language not found is a note and no error: if none of the chosen ones is named, the call
    // succeeds with an empty list and one note for each.
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (!seen[i]) {
            result.notes.push_back("no section of the LANGUAGE lump names the language \"" + languages[i] + "\"");
        }
    }
    result.characters = drawn.ascending();
    return true;
}

bool charactersOfCharsFile(std::string_view bytes, const CodePageCharacters& codePage, const std::string& fileName,
                           CharsFileCharacters& result, std::string* error) {
    result = {};
    if (textOrigin(bytes) != 0) {
        CharacterCollector read;
        std::string readError;
        // The 3 is the length of the mark that textOrigin has just found. Offsets in the message
        // still count from the start of the file.
        if (!decodeUtf8(bytes, 3, true, read, &readError)) {
            return fail(error, fileName + " begins with the UTF-8 byte-order mark but holds " + readError);
        }
        result.characters = read.ascending();
        result.readAsUtf8 = true;
        return true;
    }
    CharacterCollector read;
    std::vector<std::uint8_t> undefined;
    bool beyondAscii = false;
    for (char byte : bytes) {
        // The cast comes before indexing because a char from 0x80 up may be negative.
        const auto code = static_cast<unsigned char>(byte);
        beyondAscii = beyondAscii || code >= 0x80;
        if (const auto& character = codePage.characters[code]) {
            read.add(*character);
        } else {
            undefined.push_back(code);
        }
    }
    if (!undefined.empty()) {
        // std::unique removes only neighbours that are equal, so the bytes are sorted first: 98,
        // 81, 98 becomes "0x81, 0x98".
        std::sort(undefined.begin(), undefined.end());
        undefined.erase(std::unique(undefined.begin(), undefined.end()), undefined.end());
        std::string list;
        for (std::uint8_t code : undefined) {
            list += (list.empty() ? "" : ", ") + hexByte(code);
        }
        result.notes.push_back(fileName + ": the bytes " + list + " stand for no character in " +
                               codePage.name + " and are left out");
    }
    CharacterCollector asUtf8;
    // Here failure is an ordinary answer, hence the null error. Plain ASCII is valid UTF-8 in any
    // case and would raise a warning each time, so a byte from 0x80 up is required. For instance
    // C3 A9 is one character, "é", in UTF-8 but two, "Г©", in code page 1251.
    if (beyondAscii && decodeUtf8(bytes, 0, true, asUtf8, nullptr)) {
        const std::size_t utf8Count = asUtf8.inOrder().size();
        const std::size_t codePageCount = read.inOrder().size();
        // The warning changes nothing in the outcome: the code-page reading is still what is
        // returned.
        result.warning = fileName + " is read as " + codePage.name + " bytes, giving " +
                         characterCount(codePageCount) + sampleOf(read) + ", but it is also valid UTF-8, which gives " +
                         characterCount(utf8Count) + sampleOf(asUtf8) +
                         ". To have it read as UTF-8, begin it with the UTF-8 byte-order mark (bytes EF BB BF; "
                         "\"UTF-8 with BOM\" in an editor's save dialog) or give it as a UTF-8 text file instead";
    }
    result.characters = read.ascending();
    return true;
}

CombinedCharacters combineCharacters(const std::vector<std::vector<char32_t>>& lists) {
    CharacterCollector all;
    for (const auto& list : lists) {
        for (char32_t c : list) {
            // Repeats across the lists collapse here, so a line break found in three lists is
            // counted once in the note. The lists may come in any order.
            all.add(c);
        }
    }
    CombinedCharacters combined;
    std::vector<char32_t> controls;
    // Going through the sorted union keeps both parts in ascending order without sorting them
    // again.
    for (char32_t c : all.ascending()) {
        (isControl(c) ? controls : combined.characters).push_back(c);
    }
    if (!controls.empty()) {
        std::string names;
        for (char32_t c : controls) {
            names += (names.empty() ? "" : ", ") + codePointLabel(c);
        }
        combined.notes.push_back("left out " + std::to_string(controls.size()) +
                                 (controls.size() == 1 ? " control character" : " control characters") +
                                 ", which draw nothing: " + names);
    }
    return combined;
}

}  // namespace morvane
