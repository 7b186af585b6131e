/*
 * Turns filter text into a FilterChain and a chain back into text. Reading goes line by line:
 * tokenize splits a line, with readQuoted decoding the quoted parts, and parseFilterLine adds the
 * named filter, then fills its parameters and its condition. When a step fails, its message in
 * problem gets the source name and line number before it, and the whole chain is dropped. Writing
 * walks the chain once and gives one line for each filter. Both directions take their names from
 * the same tables, which createFilterChain fills.
 */
#include "filters/filter_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "common/text.h"
#include "filters/border_weight_text.h"
#include "filters/border_filter.h"
#include "filters/threshold_filter.h"
#include "glyphs/font_tables.h"

namespace morvane {
namespace {

// One piece of a line. The quoted flag keeps a quoted "when" or "low" from being taken for the
// keyword, since isWord rejects quoted tokens, and it separates the text of "in" from the words of
// a condition name.
struct Token {
    std::string text;
    bool quoted = false;
    std::u32string beyondCodePage;  // a quoted text's characters the code page lacks, when they are allowed
};

// Gives 0..15 for a hex digit of either case and -1 for other characters, by which readQuoted
// refuses an escape such as \xG1.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string hexByte(unsigned value) {
    const char* digits = "0123456789ABCDEF";
    return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

// A quoted text from just after its opening quote; pos ends after the closing
// one. The text is UTF-8, each character becoming its byte in the code page;
// an escape gives its byte as it is.
bool readQuoted(const std::string& line, std::size_t& pos, const CodePageCharacters& codePage, bool anyCharacters,
                Token& token, std::string& problem) {
    std::string& out = token.text;
    while (pos < line.size()) {
        // Kept because readUtf8 moves pos past the character, while the messages need the place
        // where it began: for the column, counted in bytes from 1, and for copying the character
        // itself.
        const std::size_t start = pos;
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            const auto character = readUtf8(line, pos);
            if (!character) {
                problem = "a quoted text is not UTF-8 (byte 0x" + hexByte(static_cast<unsigned char>(c)) +
                          " at column " + std::to_string(start + 1) + "); write a byte of its own as \\xHH";
                return false;
            }
            const auto byte = byteForCharacter(codePage, *character);
            if (!byte && anyCharacters) {
                // Stored apart from the bytes, so the order between the two groups is lost. The
                // "in" condition asks only whether a character occurs, so order has no effect on
                // it.
                token.beyondCodePage.push_back(*character);
                continue;
            }
            if (!byte) {
                // Made apart and moved in: mingw's GCC 12 warns falsely (-Wrestrict)
                // when the string is assigned short literals here.
                std::string message(1, '"');
                message.append(line, start, pos - start).append("\" (").append(codePointLabel(*character));
                message.append(") is not in ").append(codePage.name);
                message.append(", which the font is drawn with; write its byte as \\xHH");
                problem = std::move(message);
                return false;
            }
            out += static_cast<char>(*byte);
            continue;
        }
        // A backslash at the very end of the line has nothing to escape, and the text is then
        // reported as not closed.
        if (++pos >= line.size()) {
            break;
        }
        const char e = line[pos++];
        if (e == '"' || e == '\\') {
            out += e;
        } else if (e == 'x' && pos + 1 < line.size() && hexDigit(line[pos]) >= 0 && hexDigit(line[pos + 1]) >= 0) {
            // Both digits were checked above, so the value is 0..255: \xE9 gives 14 * 16 + 9 =
            // 233. No code page lookup takes place, so a text can also hold a byte that stands for
            // no character.
            out += static_cast<char>(hexDigit(line[pos]) * 16 + hexDigit(line[pos + 1]));
            pos += 2;
        } else {
            problem = "unknown escape \\" + std::string(1, e) + " in a quoted text (expected \\\", \\\\ or \\xHH)";
            return false;
        }
    }
    problem = "a quoted text is not closed (expected \")";
    return false;
}

// The carriage return counts as a blank, so a line ending in CR LF parses like one ending in LF;
// the line feed itself is already gone when a line gets here.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool tokenize(const std::string& line, const CodePageCharacters& codePage, bool anyCharacters,
              std::vector<Token>& tokens, std::string& problem) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        const char c = line[pos];
        if (isBlank(c)) {
            ++pos;
        } else if (c == '#') {
            // Outside quotes a number sign starts a comment even in the middle of a word, so low#5
            // leaves just low. One inside a quoted text is consumed by readQuoted and does not
            // reach this test.
            break;
        } else if (c == '"') {
            Token token{std::string(), true, {}};
            ++pos;
            if (!readQuoted(line, pos, codePage, anyCharacters, token, problem)) {
                return false;
            }
            tokens.push_back(std::move(token));
        } else {
            const std::size_t start = pos;
            // An opening quote ends a bare word as well, so in"ab" gives the word in and the text
            // ab with no blank between them.
            while (pos < line.size() && !isBlank(line[pos]) && line[pos] != '#' && line[pos] != '"') {
                ++pos;
            }
            tokens.push_back(Token{line.substr(start, pos - start), false, {}});
        }
    }
    return true;
}

std::string conditionNames(const NameTable& conditionTable) {
    std::string names;
    for (const auto& entry : conditionTable.listing()) {
        names += (names.empty() ? "" : ", ") + entry.first;
    }
    return names;
}

// A condition as people type it: any case, and "digit" for the Filters
// dialog's "dight" (the dialog's spelling is the one kept in the chain).
std::optional<std::int32_t> conditionNamed(const NameTable& conditionTable, std::string name) {
    // Respells whole names only: "Odd Digit" becomes "odd dight" and then goes to the table. A
    // name that matches none of the three is looked up as typed.
    for (const char* prefix : {"", "odd ", "even "}) {
        if (sameNameIgnoringCase(name, std::string(prefix) + "digit")) {
            name = std::string(prefix) + "dight";
        }
    }
    return findIgnoringCase(conditionTable, name);
}

bool isWord(const Token& token, const char* word) { return !token.quoted && sameNameIgnoringCase(token.text, word); }

// A weight as the Border dialog reads its fields, so "1e-50" is 0 as a
// float; but only from text that is wholly a decimal number: "2x" is a
// typing mistake here, and "nan" or "inf" no weight.
bool parseWeight(const std::string& text, float& value) {
    // std::from_chars accepts no leading plus sign, though atof does, so one is stepped over. A
    // lone "+" is left in place and fails to parse.
    const char* begin = text.data() + (text.size() > 1 && text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    double number = 0.0;
    // The number is used just to check the syntax; the weight itself comes from weightFromText
    // below. An out-of-range result still passes, because 1e400 is a well-formed decimal and
    // becomes an infinity there. The letter test is needed since from_chars itself reads "inf" and
    // "nan".
    const auto result = std::from_chars(begin, end, number, std::chars_format::general);
    const bool decimal = std::any_of(begin, end, [](char c) { return c >= '0' && c <= '9'; }) &&
                         std::none_of(begin, end, [](char c) { return c == 'n' || c == 'N' || c == 'i' || c == 'I'; });
    if ((result.ec != std::errc() && result.ec != std::errc::result_out_of_range) || result.ptr != end || !decimal) {
        return false;
    }
    value = weightFromText(text);
    return true;
}

bool parseBorder(const std::vector<Token>& params, BorderFilter& filter, std::string& problem) {
    if (params.empty()) {
        return true;
    }
    // 24 is 5 * 5 less the centre. A shorter list is refused because one missing weight would
    // shift those after it to wrong cells.
    if (params.size() != 24) {
        problem = "Border takes 24 weights (the 5x5 grid row by row, the centre left out) or none; found " +
                  std::to_string(params.size());
        return false;
    }
    std::size_t next = 0;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (r == 2 && c == 2) {
                continue;
            }
            // next is raised before a message can use it, so weights are numbered from 1 and the
            // centre is not counted: kernel[2][3] is weight 13, after ten in the first two rows
            // and two before the centre.
            const Token& token = params[next++];
            if (token.quoted || !parseWeight(token.text, filter.kernel[r][c])) {
                problem = "weight " + std::to_string(next) + " of Border: \"" + token.text +
                          "\" is not a finite number";
                return false;
            }
        }
    }
    return true;
}

bool parseLevel(const std::vector<Token>& params, std::size_t at, std::int32_t& level, std::string& problem) {
    const std::string& name = params[at].text;
    if (at + 1 >= params.size()) {
        problem = "expected a level 0..31 after \"" + name + "\"";
        return false;
    }
    const std::string& text = params[at + 1].text;
    int value = -1;
    // The number must fill the whole text. from_chars stops at the first character it cannot use,
    // so "5x" leaves ptr short of the end and is refused; "+5" fails at once, and "32" fails the
    // range test.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (params[at + 1].quoted || result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 0 ||
        value > 31) {
        problem = "expected a level 0..31 after \"" + name + "\", found \"" + text + "\"";
        return false;
    }
    level = value;
    return true;
}

bool parseThreshold(const std::vector<Token>& params, ThresholdFilter& filter, std::string& problem) {
    // Keywords and levels come in pairs, so i lands on a keyword each time, and parseLevel checks
    // that a level follows it. A repeated keyword overwrites the earlier level: low 3 low 5 gives
    // 5.
    for (std::size_t i = 0; i < params.size(); i += 2) {
        const Token& key = params[i];
        std::int32_t* level = isWord(key, "low") ? &filter.low : isWord(key, "high") ? &filter.high : nullptr;
        if (level == nullptr) {
            problem = "Threshold takes \"low N\" and \"high N\"; found \"" + key.text + "\"";
            return false;
        }
        if (!parseLevel(params, i, *level, problem)) {
            return false;
        }
    }
    // Compared after the loop because the pairs may come in either order, or one may be absent:
    // low 20 alone is checked against the default high of 31.
    if (filter.low > filter.high) {
        problem = "Threshold's low level " + std::to_string(filter.low) + " is above its high level " +
                  std::to_string(filter.high);
        return false;
    }
    return true;
}

// "when" and what follows it: a condition name, which may have a space in it,
// and for "in" one quoted text.
bool parseCondition(const std::vector<Token>& tokens, NameTable& conditionTable, std::int32_t& kind,
                    std::string& text, std::u32string& beyondCodePage, std::string& problem) {
    std::string name;
    std::size_t i = 0;
    // The words up to the first quoted token are joined by single blanks, however far apart they
    // stood, so that a two-word name such as "upper char" matches its table entry.
    for (; i < tokens.size() && !tokens[i].quoted; ++i) {
        name += (name.empty() ? "" : " ") + tokens[i].text;
    }
    const auto value = conditionNamed(conditionTable, name);
    if (!value) {
        problem = (name.empty() ? std::string("expected a condition after \"when\"")
                                : "unknown condition \"" + name + "\"") +
                  "; expected one of: " + conditionNames(conditionTable);
        return false;
    }
    kind = *value;
    // Counts everything from the first quoted token on, bare words included, so in "ab" x counts
    // two and is refused.
    const std::size_t texts = tokens.size() - i;
    if (kind == conditionIn) {
        if (texts != 1) {
            problem = "\"in\" takes one quoted text of characters, as in: when in \"aeiou\"";
            return false;
        }
        text = tokens[i].text;
        beyondCodePage = tokens[i].beyondCodePage;
    } else if (texts != 0) {
        problem = "only the condition \"in\" takes a text; \"" + name + "\" does not";
        return false;
    }
    return true;
}

bool parseFilterLine(const std::vector<Token>& tokens, FilterChain& chain, NameTable& kindTable,
                     NameTable& conditionTable, std::string& problem) {
    // The caller must pass at least one token. A quoted kind is refused even if its text names a
    // filter.
    const auto kind = tokens[0].quoted ? std::nullopt : findIgnoringCase(kindTable, tokens[0].text);
    if (!kind) {
        problem = "unknown filter kind \"" + tokens[0].text + "\"; expected Border or Threshold";
        return false;
    }
    std::size_t when = 1;
    // The first unquoted "when" parts the parameters from the condition. Without one, the index
    // stops at tokens.size() and everything after the kind is a parameter.
    while (when < tokens.size() && !isWord(tokens[when], "when")) {
        ++when;
    }
    const std::vector<Token> params(tokens.begin() + 1, tokens.begin() + static_cast<std::ptrdiff_t>(when));
    // The filter joins the chain before its settings are read, so a failure further down leaves it
    // there half set; the caller must then discard the chain.
    addFilter(chain, *kind);
    // The chain is a list: reaching the new filter by position would walk
    // every filter before it, on every line.
    Filter* filter = chain.filters.back().get();
    // The casts rely on addFilter building a BorderFilter for 0 and a ThresholdFilter for 1, the
    // same values that createFilterChain gives the two names. A new kind needs all three places
    // changed together.
    const bool paramsOk = *kind == 0 ? parseBorder(params, static_cast<BorderFilter&>(*filter), problem)
                                     : parseThreshold(params, static_cast<ThresholdFilter&>(*filter), problem);
    if (!paramsOk) {
        return false;
    }
    if (when == tokens.size()) {
        return true;
    }
    std::int32_t condition = conditionAlways;
    std::string conditionText;
    std::u32string beyondCodePage;
    const std::vector<Token> rest(tokens.begin() + static_cast<std::ptrdiff_t>(when) + 1, tokens.end());
    if (!parseCondition(rest, conditionTable, condition, conditionText, beyondCodePage, problem)) {
        return false;
    }
    filter->conditionKind = condition;
    filter->conditionText = std::move(conditionText);
    filter->conditionCharacters = std::move(beyondCodePage);
    return true;
}

// A weight as the shortest text that reads back to it; where reading the
// float's shortest text through a double rounds it elsewhere, the double's.
// An infinity is a number beyond the float range, which reads back as one.
std::optional<std::string> weightFileText(float weight) {
    if (std::isnan(weight)) {
        return std::nullopt;
    }
    if (std::isinf(weight)) {
        return std::string(weight > 0 ? "1e39" : "-1e39");
    }
    char buffer[64];
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, weight);
    std::string text(buffer, shortest.ptr);
    // The signs are compared apart because == holds between 0 and -0, and a negative zero should
    // come back as one.
    if (std::signbit(weightFromText(text)) == std::signbit(weight) && weightFromText(text) == weight) {
        return text;
    }
    // Each float is exactly a double, and the shortest text of that double reads back to the same
    // double, so narrowing it returns the original weight.
    const auto exact = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(weight));
    return std::string(buffer, exact.ptr);
}

// "1 2 3 4 5  6 7 8 9 10  ...": the grid row by row, two blanks between rows.
std::optional<std::string> borderParameters(const BorderFilter& filter, std::size_t line, std::string* error) {
    std::string text;
    int written = 0;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (r == 2 && c == 2) {
                continue;
            }
            const auto weight = weightFileText(filter.kernel[r][c]);
            // Raised before the check, so the message counts weights from 1 without the centre, as
            // parseBorder does.
            ++written;
            if (!weight) {
                if (error != nullptr) {
                    *error = "weight " + std::to_string(written) + " of the Border filter on line " +
                             std::to_string(line) + " is not a number; a filter file cannot hold it";
                }
                return std::nullopt;
            }
            // Each weight brings its own blanks in front, so the caller can append the result
            // straight after "Border".
            text.append(c == 0 && r > 0 ? "  " : " ").append(*weight);
        }
    }
    return text;
}

// Controls must not stand raw in a quoted text: parseFilterText splits lines before it looks at
// quotes, so a raw line feed would cut the text in two.
bool isControl(char32_t character) { return character < 0x20 || (character >= 0x7F && character <= 0x9F); }

// The quoted text of "in": each byte as the character it stands for, where
// that character reads back to the same byte.
std::string quotedConditionText(const std::string& bytes, const CodePageCharacters& codePage) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        const auto character = codePage.characters[byte];
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (character && !isControl(*character) && byteForCharacter(codePage, *character) == byte) {
            text += utf8Of(*character);
        } else {
            // Taken for a byte with no character, for a control, and for a byte whose character
            // reads back as another byte; the line feed, for example, becomes \x0A.
            text.append("\\x").append(hexByte(byte));
        }
    }
    return text + '"';
}

// The reverse lookup of conditionNamed. It returns an empty text for a kind outside the table,
// which the caller must handle.
std::string conditionName(const NameTable& conditionTable, std::int32_t kind) {
    for (const auto& entry : conditionTable.listing()) {
        if (entry.second == kind) {
            return entry.first;
        }
    }
    return {};
}

}  // namespace

std::optional<FilterChain> parseFilterText(const std::string& text, const std::string& sourceName,
                                           const CodePageCharacters& codePage, std::string* error,
                                           bool anyCharacters) {
    NameTable kindTable = makeFilterKindTable();
    NameTable conditionTable = makeConditionTable();
    // This call also gives the tables the values that the lookups return, so it has to come before
    // the first line is parsed.
    FilterChain chain = createFilterChain(kindTable, conditionTable);
    std::size_t lineNumber = 0;
    // Editors on Windows like to begin UTF-8 text with a byte-order mark.
    std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // A last line without a line feed is still read, and a line feed at the very end starts no
    // further line. In "a\nb" the second line gets end = 3, start becomes 4, and the loop ends.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Blank and comment lines are counted too, so the number in a message agrees with the one
        // an editor shows.
        ++lineNumber;
        std::vector<Token> tokens;
        std::string problem;
        const std::string line = text.substr(start, end - start);
        // A blank or comment line yields no tokens and is skipped here, which keeps
        // parseFilterLine's need for a first token.
        if (!tokenize(line, codePage, anyCharacters, tokens, problem) ||
            (!tokens.empty() && !parseFilterLine(tokens, chain, kindTable, conditionTable, problem))) {
            if (error != nullptr) {
                *error = sourceName + ":" + std::to_string(lineNumber) + ": " + problem;
            }
            return std::nullopt;
        }
        start = end + 1;
    }
    return chain;
}

std::optional<std::string> filterFileText(const FilterChain& chain, const CodePageCharacters& codePage,
                                          std::string* error) {
    NameTable kindTable = makeFilterKindTable();
    NameTable conditionTable = makeConditionTable();
    // Called just to give the tables their values; the empty chain it returns is dropped.
    createFilterChain(kindTable, conditionTable);
    std::string text;
    std::size_t line = 0;
    for (const auto& filter : chain.filters) {
        // Each filter gives exactly one line, so this count is also the line number in the text
        // being written.
        ++line;
        std::string entry;
        if (const auto* border = dynamic_cast<const BorderFilter*>(filter.get())) {
            const auto weights = borderParameters(*border, line, error);
            if (!weights) {
                return std::nullopt;
            }
            entry.append("Border").append(*weights);
        } else if (const auto* threshold = dynamic_cast<const ThresholdFilter*>(filter.get());
                   threshold != nullptr && threshold->low >= 0 && threshold->low <= threshold->high &&
                   threshold->high <= 31) {
            // The bounds tested above are those that parseLevel and parseThreshold demand. A
            // filter with low 20 and high 10 therefore goes to the error below and does not give a
            // line that could not be read back.
            entry.append("Threshold low ").append(std::to_string(threshold->low));
            entry.append(" high ").append(std::to_string(threshold->high));
        } else {
            if (error != nullptr) {
                *error = "the filter on line " + std::to_string(line) + " (" + filter->name +
                         ") has settings that a filter file cannot hold";
            }
            return std::nullopt;
        }
        // A kind beyond the table holds for no character, as "never" does.
        const std::string condition = conditionName(conditionTable, filter->conditionKind);
        // "always" is left out because a line without "when" keeps the new filter's default,
        // conditionAlways.
        if (filter->conditionKind != conditionAlways) {
            entry.append(" when ").append(condition.empty() ? std::string("never") : condition);
            if (filter->conditionKind == conditionIn) {
                // parseCondition wants exactly one text after "in", so an empty one is written
                // too, as a pair of quotes.
                entry.append(" ").append(quotedConditionText(filter->conditionText, codePage));
            }
        }
        text.append(entry).append("\n");
    }
    return text;
}

}  // namespace morvane
