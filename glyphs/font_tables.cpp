/*
 * Turns weight and character set names into numbers, and builds the two tables those names come
 * from. A weight or character set lookup builds its table afresh and walks the listing, returning
 * the first row that matches once differences of spelling are set aside; weights then fall back to
 * a second list of plain names. An unmatched name gives an empty optional, not a default number,
 * because 0 is a real value in both tables.
 */
#include "glyphs/font_tables.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace morvane {
namespace {

using Rows = std::vector<std::pair<std::string, std::int32_t>>;

// Gives the table its names first, in row order, then assigns each value by name; rows are
// therefore told apart by name alone.
NameTable tableOf(const Rows& rows) {
    std::vector<std::string> order;
    order.reserve(rows.size());
    for (const auto& row : rows) {
        order.push_back(row.first);
    }
    NameTable table(std::move(order));
    for (const auto& row : rows) {
        table.assign(row.first, row.second);
    }
    return table;
}

// Bytes outside A to Z, those of multibyte characters included, pass through unchanged whatever
// the locale.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A typed weight name folded for comparison: lower case, without blanks,
// hyphens and underscores, so "Semi-Bold", "semi bold" and "semibold" meet.
std::string foldedWeightName(const std::string& name) {
    std::string folded;
    for (char c : name) {
        if (c != ' ' && c != '-' && c != '_' && c != '\t') {
            folded.push_back(lowerAscii(c));
        }
    }
    return folded;
}

// The plain names people write for CreateFontW's weights (the FW_ names and
// the usual type-design ones), folded.
constexpr std::pair<const char*, std::int32_t> kPlainWeightNames[] = {
    {"dontcare", 0},     {"thin", 100},     {"thiny", 100},    {"extralight", 200}, {"ultralight", 200},
    {"light", 300},      {"normal", 400},   {"regular", 400},  {"medium", 500},     {"semibold", 600},
    {"demibold", 600},   {"bold", 700},     {"extrabold", 800}, {"ultrabold", 800}, {"heavy", 900},
    {"black", 900},      {"thin(100)", 100},
};

}  // namespace

bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    // The size check must come first: std::equal reads b for as long as a lasts.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::optional<std::int32_t> findIgnoringCase(const NameTable& table, const std::string& name) {
    // An exact spelling wins over an earlier row that differs only in case.
    if (const auto exact = table.find(name)) {
        return exact;
    }
    for (const auto& [listed, value] : table.listing()) {
        if (sameNameIgnoringCase(listed, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> weightNamed(const std::string& name) {
    const NameTable table = makeWeightTable();
    const std::string folded = foldedWeightName(name);
    for (const auto& [listed, value] : table.listing()) {
        // Folding keeps digits and parentheses, so "bold" misses "bold(700)" here and is found
        // among the plain names below.
        if (foldedWeightName(listed) == folded) {
            return value;
        }
    }
    for (const auto& [plain, value] : kPlainWeightNames) {
        if (folded == plain) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> charsetNamed(const std::string& name) {
    const NameTable table = makeCharsetTable();
    constexpr const char* kSuffix = "_CHARSET";
    for (const auto& [listed, value] : table.listing()) {
        // The cut goes by length alone: "RUSSIAN_CHARSET" has 15 characters, less 8 leaves
        // "RUSSIAN". A row without the suffix would lose the end of its name.
        const std::string shortName = listed.substr(0, listed.size() - std::char_traits<char>::length(kSuffix));
        if (sameNameIgnoringCase(listed, name) || sameNameIgnoringCase(shortName, name)) {
            return static_cast<std::uint32_t>(value);
        }
    }
    return std::nullopt;
}

NameTable makeWeightTable() {
    // Neither sorted nor in weight order: the list has always shown them so.
    return tableOf({
        {"Medium (500)", 500},
        {"Normal (400)", 400},
        {"Thiny (100)", 100},
        {"Don't Care (0)", 0},
        {"Ultra light (200)", 200},
        {"Ultra Bold (800)", 800},
        {"Light (300)", 300},
        {"Semi bold (600)", 600},
        {"Bold (700)", 700},
        {"Heavy (900)", 900},
    });
}

// Values must stay non-negative, since charsetNamed casts them to unsigned.
NameTable makeCharsetTable() {
    return tableOf({
        {"ANSI_CHARSET", 0},
        {"BALTIC_CHARSET", 186},
        {"GREEK_CHARSET", 161},
        {"DEFAULT_CHARSET", 1},
        {"HANGUL_CHARSET", 129},
        {"EASTEUROPE_CHARSET", 238},
        {"GB2312_CHARSET", 134},
        {"OEM_CHARSET", 255},
        {"MAC_CHARSET", 77},
        {"RUSSIAN_CHARSET", 204},
        {"SHIFTJIS_CHARSET", 128},
        {"SYMBOL_CHARSET", 2},
        {"TURKISH_CHARSET", 162},
    });
}

}  // namespace morvane
