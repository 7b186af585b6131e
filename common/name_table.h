#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvane {

// A table of unique names, each with a 32-bit value. The owner fixes the order
// in which the table lists its names (the order its combo box shows); names
// that only a lookup added come after the listed ones, in the order added.
class NameTable {
public:
    using Entry = std::pair<std::string, std::int32_t>;

    NameTable() = default;
    explicit NameTable(std::vector<std::string> listingOrder);

    // The value under name; a missing name is added with 0.
    std::int32_t lookup(const std::string& name);
    // Stores value under name, adding the name if missing.
    void assign(const std::string& name, std::int32_t value);
    // The value under name, if present; adds nothing.
    std::optional<std::int32_t> find(const std::string& name) const;
    // The entries in listing order.
    std::vector<Entry> listing() const;
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::string> listingOrder_;
    std::vector<Entry> entries_;  // in order of addition

    std::optional<std::size_t> indexOf(const std::string& name) const;
};

}  // namespace morvane
