#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/name_table.h"

namespace morvane {

// The main window's weight list and code-page list: names, values and the
// order in which the lists show them (the first row is the one selected).
// These are the names the program lists and writes.
NameTable makeWeightTable();
NameTable makeCharsetTable();

// Whether two names are the same but for the case of ASCII letters.
bool sameNameIgnoringCase(const std::string& a, const std::string& b);

// The value of a table's name written in any case; nothing for another name.
std::optional<std::int32_t> findIgnoringCase(const NameTable& table, const std::string& name);

// The weight a name stands for as people type it: a name of the weight list
// in any case ("bold (700)"), "Thin (100)" beside the list's "Thiny (100)", or
// a plain name without the number ("bold", "semibold", "semi bold", "thin",
// "extra light", "black"). Numbers are not names: nothing for "700".
std::optional<std::int32_t> weightNamed(const std::string& name);

// The character set of a name of the code-page list in any case, with or
// without its "_CHARSET" ("russian_charset", "Russian").
std::optional<std::uint32_t> charsetNamed(const std::string& name);

}  // namespace morvane
