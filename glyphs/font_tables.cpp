/*
 * Turns literal rows of name and number into the weight and charset tables, keeping the order in
 * which the rows are written.
 */
#include "glyphs/font_tables.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace morvane {
namespace {

using Rows = std::vector<std::pair<std::string, std::int32_t>>;

NameTable tableOf(const Rows& rows) {
    std::vector<std::string> order;
    order.reserve(rows.size());
    for (const auto& row : rows) {
        order.push_back(row.first);
    }
    // The names go in first and fix the order. They are moved out of order here, so the second
    // pass takes them from rows again.
    NameTable table(std::move(order));
    for (const auto& row : rows) {
        table.assign(row.first, row.second);
    }
    return table;
}

}  // namespace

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

NameTable makeCharsetTable() {
    // These numbers repeat the charset constants of font_request.h, so a change to one must be
    // made in both. ANSI_CHARSET stands first, which makes it the selected row.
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
