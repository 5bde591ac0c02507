#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace wrn::sim {

// What behaviour code reads of the saved neighborhood through the neighbor data owners. The lot that plays inside
// a neighborhood installs its World in the interpreter's hooks; a lot without one has none.
class NeighborhoodQueries {
public:
    virtual ~NeighborhoodQueries() = default;

    // Field 0 to 10 of a neighbor (0 the id of its person on the lot); none for a field it doesn't know.
    virtual std::optional<std::uint16_t> neighborData(std::int16_t neighbor, std::uint16_t field) const = 0;
    // The lot's own copy of the neighbor's person data, made on first use; null when there is no such neighbor.
    virtual std::vector<std::int16_t>* neighborPersonData(std::int16_t neighbor) = 0;
    // The GUID of the neighbor's record; none when the neighborhood lacks it.
    virtual std::optional<std::uint32_t> neighborGuid(std::int16_t neighbor) const = 0;
};

} // namespace wrn::sim
