#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "formats/code/objd.h"
#include "sim/neighborhood/saved_neighborhood.h"
#include "support/object_definition_builder.h"

namespace wrn::test {

// Person data of `count` values, zero but for the given ones.
inline std::vector<std::int16_t> personDataOf(std::size_t count,
                                              std::initializer_list<std::pair<std::size_t, std::int16_t>> values = {}) {
    std::vector<std::int16_t> data(count, 0);
    for (auto [index, value] : values)
        if (index < count) data[index] = value;
    return data;
}

// A person's definition with the GUID in words 14 and 15.
inline objd::ObjectDefinition personWithGuid(std::uint32_t guid, std::uint16_t kind = 2) {
    return definitionOf({{objd_word::kKind, kind},
                         {objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                         {objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)}});
}

// A saved neighborhood as a test wants it; every neighbor gets its id and an entry.
struct NeighborhoodBuilder {
    sim::SavedNeighborhood saved;

    sim::SavedNeighbor& neighbor(std::int16_t id, std::uint32_t guid, std::vector<std::int16_t> personData = {}) {
        saved.neighborIds.insert(id);
        sim::SavedNeighbor& added = saved.neighbors[id];
        added.guid = guid;
        added.personData = std::move(personData);
        return added;
    }

    std::shared_ptr<const sim::SavedNeighborhood> share() const {
        return std::make_shared<const sim::SavedNeighborhood>(saved);
    }
};

} // namespace wrn::test
