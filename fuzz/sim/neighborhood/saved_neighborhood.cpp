/*
 * Opens the input as a package, gathers its neighborhood records and has savedNeighborhood turn
 * them into what a lot works with. The code source must hold a type for each neighbor before that
 * call, and typeFor makes it from the GUID alone. The checks then compare the result with the
 * gathered records, which stay unchanged as the reference. Only a runtime error from opening the
 * package is caught.
 */
#include "sim/neighborhood/saved_neighborhood.h"
#include "content/nhood/neighborhood.h"
#include "formats/package/dbpf_package.h"
#include "support/memory_code_source.h"

#include "fuzz_target.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

// A neighborhood package as a running lot sees it. A neighbor whose GUID is a multiple of 3 can't be played and is
// dropped; the saved neighborhood then names no dropped neighbor in its neighbors, ties or relationships.
namespace {

wrn::sim::ObjectType typeFor(std::uint32_t guid) {
    wrn::sim::ObjectType type;
    // The three word indexes written below have to stay under 16.
    type.definition.words.assign(16, 0);
    // A remainder of 0 gives kind 4, 1 gives 2 and 2 gives 17. Of these only kind 4 gets a
    // neighbor dropped, so GUID 9 goes while 10 and 11 stay.
    type.definition.words[wrn::sim::kKindWord] = guid % 3 == 0 ? 4 : (guid % 3 == 1 ? 2 : 17);
    type.definition.words[wrn::sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
    type.definition.words[wrn::sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
    return type;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<wrn::dbpf::Package> package;
    try {
        package.emplace(wrn::fuzz::bytesOf(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    wrn::content::Neighborhood hood;
    wrn::content::addPackageRecords(hood, *package);
    wrn::test::MemoryCodeSource code;
    for (const auto& [id, neighbor] : hood.neighbors) {
        auto guid = static_cast<std::uint32_t>(neighbor.zoraId);
        // Neighbors can share a GUID. Overwriting does no harm then, as the same GUID makes the
        // same type.
        code.types.insert_or_assign(guid, typeFor(guid));
    }
    // Holds one record or none, so a package without a neighborhood id is run with an empty list.
    std::vector<wrn::nhoodid::NeighborhoodId> records;
    if (hood.neighborhoodId) records.push_back(*hood.neighborhoodId);
    auto saved = wrn::sim::savedNeighborhood(hood, code, records, nullptr);

    // This loop and the next check both directions, so neighborIds and neighbors must hold exactly
    // the same ids.
    for (std::int16_t id : saved->neighborIds)
        wrn::fuzz::require(saved->neighbors.contains(id), "a kept neighbor id without its neighbor");
    for (const auto& [id, neighbor] : saved->neighbors) {
        wrn::fuzz::require(saved->neighborIds.contains(id), "a neighbor whose id was dropped");
        wrn::fuzz::require(neighbor.guid % 3 != 0, "a neighbor that can't be played was kept");
        // at() throws for an id the package never held, so a made-up neighbor fails here too.
        const std::vector<std::uint32_t>& stored = hood.neighbors.at(id).relationshipZora;
        // The order may differ but not the contents: an id stored twice must be there twice. With
        // both ends given, tables of different length fail as well.
        wrn::fuzz::require(std::is_permutation(neighbor.relationshipTable.begin(), neighbor.relationshipTable.end(),
                                               stored.begin(), stored.end()),
                           "a relationship table that isn't the stored ids reordered");
    }
    // Ties and relationships of ids the package never described stay as stored.
    auto dropped = [&](std::int16_t id) { return hood.neighborIds.contains(id) && !saved->neighborIds.contains(id); };
    // An id counts as dropped only if the package listed it and the result doesn't, so ties of an
    // unknown id pass.
    for (const auto& [id, ties] : saved->familyTies)
        wrn::fuzz::require(!dropped(id), "ties of a dropped neighbor");
    for (const auto& [pair, values] : saved->relationships)
        wrn::fuzz::require(!dropped(pair.first) && !dropped(pair.second), "a relationship naming a dropped neighbor");
    // A neighbor with wants but no entry in wantSlots fails as well, since at() throws.
    for (const auto& [id, wants] : saved->neighborWants)
        wrn::fuzz::require(wants.size() <= saved->wantSlots.at(id).wants, "more wants than want slots");
    wrn::fuzz::require(saved->lotRectangles.size() == hood.lotShapes.size(), "a lot without its rectangle");
    return 0;
}
