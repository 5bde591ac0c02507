#pragma once

#include "formats/package/package_image.h"
#include "sim/core/world.h"

#include <cstdint>
#include <set>

// The neighborhood records whose state the running lot keeps in the World: family ties, the neighbor counter and
// the Zora' wants and fears. Each writer reads the record losslessly, puts the World's state in and stores it back
// under its key in its slot; a record that doesn't read stays byte for byte as it was. `leftOut` holds the Zora
// whose records must not be touched.
namespace wrn::sim::hoodsave {

// True when the record was rewritten. Refuses nothing it reads: a record that doesn't read, also for the
// decompressor, stays as it was.
bool saveFamilyTies(dbpf::StoredResource& resource, const World& world, const std::set<std::int16_t>& leftOut);

// True when the record was rewritten with the World's next neighbor id.
bool saveNeighborCounter(dbpf::StoredResource& resource, const World& world);

// Returns the number of wants-and-fears records rewritten or appended. A record the writer refuses is passed over
// for that Zora only.
unsigned saveWants(dbpf::PackageImage& image, const World& world, const std::set<std::int16_t>& leftOut);

} // namespace wrn::sim::hoodsave
