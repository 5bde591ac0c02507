#pragma once

#include "formats/objects/xobj.h"
#include "formats/package/package_image.h"
#include "sim/core/world.h"
#include "sim/neighborhood/inventory.h"

#include <cstdint>
#include <set>
#include <vector>

// The neighborhood records whose state the running lot keeps in the World: family ties, inventories, the neighbor
// counter and the Zora' wants and fears. Each writer reads the record losslessly, puts the World's state in and stores
// it back under its key in its slot; a record that doesn't read stays byte for byte as it was. `leftOut` holds the Zora
// whose records must not be touched.
namespace wrn::sim {

// The stored form of each present token, in order; empty entries are dropped.
std::vector<xobj::Token> toSavedTokens(const Inventory::Tokens& tokens);

} // namespace wrn::sim

namespace wrn::sim::hoodsave {

// True when the record was rewritten. Refuses nothing it reads: a record that doesn't read, also for the
// decompressor, stays as it was.
bool saveFamilyTies(dbpf::StoredResource& resource, const World& world, const std::set<std::int16_t>& leftOut);

// True when the record was rewritten with the World's next neighbor id.
bool saveNeighborCounter(dbpf::StoredResource& resource, const World& world);

// Returns the number of inventories written into the neighborhood record; 0 leaves it as it was. The game-wide
// inventory is the store's, never the neighborhood's.
unsigned saveInventories(dbpf::StoredResource& resource, const World& world, const std::set<std::int16_t>& leftOut);

// Returns the number of wants-and-fears records rewritten or appended. A record the writer refuses is passed over
// for that Zora only.
unsigned saveWants(dbpf::PackageImage& image, const World& world, const std::set<std::int16_t>& leftOut);

} // namespace wrn::sim::hoodsave
