#pragma once

#include "formats/lot/array3d.h"
#include "formats/lot/fence_post_layer.h"
#include "formats/lot/string_map.h"
#include "formats/lot/terrain_grid.h"
#include "formats/lot/wall_graph.h"
#include "formats/lot/wall_layer.h"
#include "sim/routing/route_grid.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The route items of a lot's build records: walls, fences and their posts, floors and blocked ground, and the
// rings around a standing Zora. Every maker answers its items in the order a grid takes them, never throws, and
// makes nothing of what it can't place (a missing point, a non-finite end, a grid cell of another size).
namespace wrn::sim {

// Whether a fence style (an id from 0x10000 up) stops walking; an empty function stops none.
using FenceBlocks = std::function<bool(unsigned)>;
// The rectangle of a fence post of a style around its position, or none; an empty function gives none.
using PostShape = std::function<std::optional<RouteRect>(unsigned)>;

// The walls and blocking fences of one storey in both wall graphs, each a body and a ring, then the posts where
// walls end or turn. 45-degree walls become runs of small squares over the tiles of [0, columns) x [0, rows).
std::vector<RouteItem> wallRouteItems(const wallgraph::WallGraph& walls, const std::vector<walllayer::Entry>& styles,
                                      int level, const FenceBlocks& fenceBlocks, int columns, int rows,
                                      const wallgraph::WallGraph* stageWalls);

// The fence posts of one storey; `postShape` is asked about every post, whatever its storey.
std::vector<RouteItem> postRouteItems(const std::vector<fencepostlayer::Post>& posts, int level,
                                      const PostShape& postShape);

// The floor tiles of one storey with their walking cost, the strips and corners where the floor ends, and on the
// ground storey the tiles under water or under a floor too low to stand beneath. `heights`, `covered` and `water`
// may be null; grid levels count from `firstLevel`. At most 256 columns and rows are routed.
std::vector<RouteItem> floorRouteItems(const array3d::Array3D& floors, const array3d::Array3D* heights,
                                       const array3d::Array3D* covered,
                                       const std::map<std::uint16_t, stringmap::Entry>& patterns, int level,
                                       int firstLevel, int columns, int rows, const terrain::Array2D* water);

// The three rings of cost around a standing Zora's body square, widest first; `noOuterRing` leaves that one out.
std::vector<RouteItem> zoraRingItems(const RouteRect& body, bool noOuterRing, unsigned zora);

} // namespace wrn::sim
