#pragma once

#include "content/build_scripts/build_scripts.h"
#include "content/lot/lot.h"
#include "formats/lot/wall_graph.h"

#include <cstdint>
#include <vector>

namespace wrn::sim {

// One wall of the lot as routing sees it: its two ends and its style id.
struct WallPiece {
    wallgraph::Point from;
    wallgraph::Point to;
    std::uint32_t style = 0;
};

// One wall section that scripts count: its two ends, or zeros and false when the wall graph lacks its edge or an
// end.
struct FullHeightWall {
    wallgraph::Point from;
    wallgraph::Point to;
    bool valid = false;
};

// The style id of a wall-layer entry: the low half of its style word.
inline std::uint32_t wallStyleId(const walllayer::Entry& entry) { return entry.style & 0xFFFF; }

// The pieces of the lot's wall-layer entries, in their order, whose edge and both ends the wall graph has; fence
// arches and the styles 300 and 301 are left out.
std::vector<WallPiece> wallPieces(const content::Lot& lot, const content::BuildScripts& scripts);
// A record per wall-layer entry, in order, whose style is drawn and spans floor to floor.
std::vector<FullHeightWall> fullHeightWalls(const content::Lot& lot, const content::BuildScripts& scripts);

} // namespace wrn::sim
