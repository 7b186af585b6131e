#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "filters/filter_chain.h"
#include "glyphs/code_page_characters.h"

namespace morvane {

// The filter chain written as text, one filter a line:
//
//   KIND [PARAMETERS] [when CONDITION ["TEXT"]]   # comment
//
//   Border    [24 weights]     the 5x5 grid row by row, the centre left out;
//                              none: all 0
//   Threshold [low N] [high N] levels 0..31, low <= high; defaults 0 and 31
//   CONDITION                  a name of the Filters dialog: always, never,
//                              char, dight, upper char, lower char, odd dight,
//                              sign, even dight, in; "in" takes a quoted text
//                              of UTF-8 characters, each standing for its
//                              byte in the code page the font is drawn with;
//                              \xHH gives any byte, \" and \\ themselves
//
// Nothing, with "NAME:LINE: what was expected" in error, when a line does not
// parse or names a character that the code page lacks. With anyCharacters, for
// a font of characters beyond the code page, an "in" text's characters that
// the code page lacks are kept as characters (Filter::conditionCharacters).
std::optional<FilterChain> parseFilterText(const std::string& text, const std::string& sourceName,
                                           const CodePageCharacters& codePage, std::string* error,
                                           bool anyCharacters = false);

// The chain as a filter file that parseFilterText reads back to the same
// filters, in the same order, with the same parameters and conditions (a text
// kept with a condition other than "in" is not written: nothing reads it).
// A byte of an "in" text is written as its character in the code page, or as
// \xHH where it has none or is a control. Nothing, with the reason in error,
// for a weight that is not a number, which no filter file can hold.
std::optional<std::string> filterFileText(const FilterChain& chain, const CodePageCharacters& codePage,
                                          std::string* error);

// The most bytes a filter file may hold: room for hundreds of thousands of
// lines, far below what would exhaust memory.
inline constexpr std::uint64_t kMaxFilterFileBytes = std::uint64_t{64} << 20;

}  // namespace morvane
