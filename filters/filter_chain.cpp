/*
 * Builds, edits and runs the ordered list of filters. The editing functions check the position
 * first and change nothing when it is out of range; runFilterChain then passes one glyph through
 * the list, each filter working on what the earlier ones left.
 */
#include "filters/filter_chain.h"

#include <iterator>
#include <utility>

#include "filters/border_filter.h"
#include "filters/threshold_filter.h"

namespace morvane {
namespace {

using FilterList = std::list<std::unique_ptr<Filter>>;

// std::next checks no bounds, so callers must first make sure that position is within 0..count-1.
FilterList::iterator iteratorAt(FilterChain& chain, std::int32_t position) {
    return std::next(chain.filters.begin(), position);
}

bool inChain(const FilterChain& chain, std::int32_t position) { return position >= 0 && position < chain.count(); }

}  // namespace

Filter* FilterChain::at(std::int32_t position) const {
    if (position < 0 || position >= count()) {
        return nullptr;
    }
    return std::next(filters.begin(), position)->get();
}

NameTable makeFilterKindTable() { return NameTable({"Border", "Threshold"}); }

NameTable makeConditionTable() {
    return NameTable({"always", "never", "char", "dight", "upper char", "lower char", "odd dight", "sign",
                      "even dight", "in"});
}

FilterChain createFilterChain(NameTable& filterKindTable, NameTable& conditionTable) {
    filterKindTable.assign("Border", 0);
    filterKindTable.assign("Threshold", 1);
    // A name's index here becomes its value, so the order must follow CharCondition and not the
    // listing in makeConditionTable: "upper char" has index 4 in that listing but gets the value
    // 5.
    const char* const conditionNames[] = {"always",    "never",    "char",       "dight",      "lower char",
                                          "upper char", "odd dight", "even dight", "sign", "in"};
    for (std::int32_t value = 0; value < 10; ++value) {
        conditionTable.assign(conditionNames[value], value);
    }
    return FilterChain{};
}

void runFilterChain(const FilterChain& chain, Glyph& glyph) {
    for (const auto& filter : chain.filters) {
        // The condition is tested just before each filter runs, and it looks at the glyph's byte
        // or character, not at its pixels.
        if (filter->matchesCondition(glyph)) {
            filter->apply(glyph);
        }
    }
}

bool addFilter(FilterChain& chain, std::int32_t kind) {
    switch (kind) {
        case 0: chain.filters.push_back(std::make_unique<BorderFilter>()); return true;
        case 1: chain.filters.push_back(std::make_unique<ThresholdFilter>()); return true;
        default: return false;
    }
}

bool removeFilter(FilterChain& chain, std::int32_t position) {
    if (!inChain(chain, position)) {
        return false;
    }
    chain.filters.erase(iteratorAt(chain, position));
    return true;
}

bool moveFilterUp(FilterChain& chain, std::int32_t position) {
    if (position < 1 || position >= chain.count()) {
        return false;
    }
    auto it = iteratorAt(chain, position);
    // Swaps the owning pointers, not the filters, so a Filter* held elsewhere still points to the
    // same filter after the move.
    std::swap(*std::prev(it), *it);
    return true;
}

bool moveFilterDown(FilterChain& chain, std::int32_t position) {
    if (position < 0 || position >= chain.count() - 1) {
        return false;
    }
    auto it = iteratorAt(chain, position);
    std::swap(*it, *std::next(it));
    return true;
}

void setFilterCondition(FilterChain& chain, std::int32_t position, std::int32_t kind, const std::string& text) {
    if (Filter* filter = chain.at(position)) {
        filter->conditionKind = kind;
        filter->conditionText = text;
    }
}

}  // namespace morvane
