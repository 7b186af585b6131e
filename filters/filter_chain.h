#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "common/name_table.h"
#include "filters/filter.h"

namespace morvane {

// The ordered filters in use; position 0 is the first.
struct FilterChain {
    std::list<std::unique_ptr<Filter>> filters;

    std::int32_t count() const { return static_cast<std::int32_t>(filters.size()); }
    // The filter at position, or null outside 0..count-1.
    Filter* at(std::int32_t position) const;
};

// Empty tables that list their names in the dialog's order.
NameTable makeFilterKindTable();
NameTable makeConditionTable();

// An empty chain; assigns both tables their names and values.
FilterChain createFilterChain(NameTable& filterKindTable, NameTable& conditionTable);

// Runs every filter whose condition holds for the glyph, in chain order.
void runFilterChain(const FilterChain& chain, Glyph& glyph);

bool addFilter(FilterChain& chain, std::int32_t kind);  // 0 Border, 1 Threshold
bool removeFilter(FilterChain& chain, std::int32_t position);
bool moveFilterUp(FilterChain& chain, std::int32_t position);
bool moveFilterDown(FilterChain& chain, std::int32_t position);
void setFilterCondition(FilterChain& chain, std::int32_t position, std::int32_t kind, const std::string& text);

}  // namespace morvane
