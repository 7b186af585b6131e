/*
 * Keeps named values in a vector in order of addition, found by a linear scan that the other
 * methods share through indexOf. An entry is appended only after that scan misses, which keeps
 * names unique. None is removed or moved, so an index once found stays good.
 */
#include "common/name_table.h"

#include <algorithm>

namespace morvane {

NameTable::NameTable(std::vector<std::string> listingOrder) : listingOrder_(std::move(listingOrder)) {}

std::optional<std::size_t> NameTable::indexOf(const std::string& name) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == name; });
    if (it == entries_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - entries_.begin());
}

std::int32_t NameTable::lookup(const std::string& name) {
    if (auto i = indexOf(name)) {
        return entries_[*i].second;
    }
    entries_.emplace_back(name, 0);
    return 0;
}

void NameTable::assign(const std::string& name, std::int32_t value) {
    if (auto i = indexOf(name)) {
        entries_[*i].second = value;
        return;
    }
    entries_.emplace_back(name, value);
}

std::optional<std::int32_t> NameTable::find(const std::string& name) const {
    if (auto i = indexOf(name)) {
        return entries_[*i].second;
    }
    return std::nullopt;
}

// Two passes: first the names of listingOrder_ that have an entry, then the entries it does not
// name. With order b, a and entries added as c, a, b, the result is b, a, c.
std::vector<NameTable::Entry> NameTable::listing() const {
    std::vector<Entry> result;
    result.reserve(entries_.size());
    for (const std::string& name : listingOrder_) {
        if (auto i = indexOf(name)) {
            result.push_back(entries_[*i]);
        }
    }
    for (const Entry& e : entries_) {
        if (std::find(listingOrder_.begin(), listingOrder_.end(), e.first) == listingOrder_.end()) {
            result.push_back(e);
        }
    }
    return result;
}

}  // namespace morvane
