#pragma once

#include "formats/scenegraph/scenegraph_nodes.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/routing/route_grid.h"
#include "sim/routing/route_model.h"

#include <cstdint>
#include <optional>
#include <vector>

// Object footprints: rectangles in an object's own frame (x across, y ahead, tiles), from its definition's box,
// its model's 16 x 16 tile masks or its model's extent, turned with the object's facing and placed on the lot.
namespace wrn::sim {

// What an object's local footprint is made from.
struct FootprintShape {
    bool useBox = false;
    float boxSize = 1.0f;        // the box's side, tiles
    std::uint16_t boxInsets = 0; // four 4-bit insets in sixteenths: low y, low x, high y, high x from bit 0
    const scenegraph::DataValue* masks = nullptr;
    std::int32_t graphic = 0; // which mask group
    std::optional<RouteRect> extent;
    std::int32_t tileX = 0; // the part's tile offset from its lead, in the lead's frame
    std::int32_t tileY = 0;
};

struct FootprintTile {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const FootprintTile&) const = default;
};

// The tiles a graphic's mask group names, in its order; at most 256.
std::vector<FootprintTile> footprintMaskTiles(const scenegraph::DataValue& footprints, int graphic);

// The occupied rectangles of one tile of a graphic's masks, in the tile's frame (-0.5..0.5 on both axes), a
// little inside the occupied sixteenths.
std::vector<RouteRect> footprintTile(const scenegraph::DataValue& footprints, int graphic, int x, int y);

std::vector<RouteRect> footprintRects(const FootprintShape& shape);

// A part's tile offset in its lead's frame; false when the parts lie more than 64 tiles apart or a place is not
// finite.
bool footprintTileOf(float leadX, float leadY, int leadFacing, float x, float y, int& tileX, int& tileY);

// One local rectangle turned by the facing's quarter turn and moved to (x, y), its edges pulled 0.01 inside the
// nearest eighth-tile lines; none when an edge is not finite.
std::optional<RouteRect> placedRect(const RouteRect& local, float x, float y, int facing);
std::vector<RouteRect> placeFootprint(const std::vector<RouteRect>& local, float x, float y, int facing);
// The same, pulled in in the object's own frame before an exact turn; placement tests use these.
std::vector<RouteRect> placeFootprintTurned(const std::vector<RouteRect>& local, float x, float y, int facing);

// An object's local footprint; none when it is a part whose offset from its lead can't be found.
std::optional<std::vector<RouteRect>> localFootprint(const SimObject& object, const SimObject& lead,
                                                     const ObjectType& type, const RouteModel* model);

// The object's footprint placed at a spot; empty when it has none there.
std::vector<RouteRect> objectFootprintAt(const SimObject& object, const SimObject& lead, const ObjectType& type,
                                         const RouteModel* model, float x, float y, short facing);
std::vector<RouteRect> objectPlacementFootprintAt(const SimObject& object, const SimObject& lead,
                                                  const ObjectType& type, const RouteModel* model, float x, float y,
                                                  short facing);

} // namespace wrn::sim
