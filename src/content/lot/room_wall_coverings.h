#pragma once

#include "content/lot/lot.h"

#include <vector>

// The wall layer names the walls of wall graph 0x18, while the lot scene draws those of the main graph (5).
// A wall is the same wall in both when it stands on the same level between the same two points.
namespace wrn::content {

// The entries re-keyed to the main graph's walls, in the main graph's wall order; walls without a match have
// none. Never throws.
std::vector<walllayer::Entry> coveringsOfRoomWalls(const wallgraph::WallGraph& mainGraph,
                                                   const wallgraph::WallGraph& coveredGraph,
                                                   const std::vector<walllayer::Entry>& entries);

// Brings the members derived from `wallGraphs` up to date after build mode changed them; a lot without wall
// graph 5 is left as it is.
void refreshRoomWalls(Lot& lot);

} // namespace wrn::content
