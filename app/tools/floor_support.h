#pragma once

#include "content/lot/lot.h"
#include "sim/placement/floor_support.h"

#include <functional>
#include <optional>
#include <vector>

namespace wrn::scene {
struct Assets;
}
namespace wrn::sim {
class World;
}

namespace app {

// Whether the wall style or fence of a GUID holds up floors: a wall style of the build scripts first, then a fence
// of the build catalog; none for anything else.
std::optional<wrn::sim::PartitionSupport> partitionSupportOf(const wrn::scene::Assets& assets, unsigned guid);

// The tiles under the world's columns: objects of the column kind standing off the tile grid or marked as columns.
// `skip` (may be empty) leaves out objects by id, such as the pieces the buy hand holds.
std::vector<wrn::sim::FloorSupport::ColumnTile> columnTiles(const wrn::content::Lot& lot, wrn::scene::Assets& assets,
                                                            const wrn::sim::World& world,
                                                            const std::function<bool(short)>& skip);

// The lot's floor-support rule with its wall, fence and column lookups; the columns only with a world.
wrn::sim::FloorSupport floorSupport(const wrn::content::Lot& lot, wrn::scene::Assets& assets,
                                    const wrn::sim::World* world, const std::function<bool(short)>& skip);

} // namespace app
