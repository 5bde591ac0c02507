#pragma once

#include "formats/lot/wall_layer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wrn::sim {

// Each wall's value in a wall layer list by wall id; of a wall's entries the last counts. A list in strict id order, as
// lists mostly are, is searched where it is, which must outlive the lookup; another is sorted into a table of each id's
// last entry first.
class WallLayerValues {
public:
    explicit WallLayerValues(const std::vector<walllayer::Entry>& entries) : list_(entries) {
        if (std::adjacent_find(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return a.wallId >= b.wallId; }) == entries.end())
            return;
        std::vector<walllayer::Entry> ordered = entries;
        // Stable, so that of a wall's entries the last stays last.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.wallId < b.wallId; });
        for (std::size_t i = 0; i < ordered.size(); ++i)
            if (i + 1 == ordered.size() || ordered[i + 1].wallId != ordered[i].wallId) table_.push_back(ordered[i]);
        list_ = table_;
    }
    // The list may be the lookup's own table.
    WallLayerValues(const WallLayerValues&) = delete;
    WallLayerValues& operator=(const WallLayerValues&) = delete;

    // Null for a wall without an entry. Tried first where the last search ended: walls mostly come in the order of
    // their ids, as the entries do.
    const std::uint32_t* operator()(std::uint32_t id) {
        if (next_ < list_.size() && list_[next_].wallId == id) return &list_[next_++].style;
        auto found = std::lower_bound(list_.begin(), list_.end(), id,
                                      [](const auto& entry, std::uint32_t key) { return entry.wallId < key; });
        if (found == list_.end() || found->wallId != id) return nullptr;
        next_ = static_cast<std::size_t>(found - list_.begin()) + 1;
        return &found->style;
    }

private:
    std::span<const walllayer::Entry> list_; // in strict id order
    std::vector<walllayer::Entry> table_;
    std::size_t next_ = 0;
};

} // namespace wrn::sim
