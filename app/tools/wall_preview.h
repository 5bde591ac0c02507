#pragma once

#include "app/tools/wall_tool_plans.h"
#include "content/build/room_grid.h"
#include "content/terrain/terrain_changes.h"

#include <vector>

namespace app {

// The wall model names a tool corner (x, y, level) as (y, x) on storey level - 1: the route plane has its two
// coordinates swapped and counts levels from 1.
wrn::content::WallSegment wallSegmentOf(const WallTool::Piece& piece);
wrn::content::TerrainCorner terrainCornerOf(const WallTool::Corner& corner);
// Every piece of the plan as a wall-model segment, in the plan's order.
std::vector<wrn::content::WallSegment> plannedSegments(const WallTool::Plan& plan);
// Whether the plan's segments are the list, element by element; a steady drag asks it every frame.
bool sameSegments(const WallTool::Plan& plan, const std::vector<wrn::content::WallSegment>& segments);

} // namespace app
