#pragma once

#include <optional>

#include "sim/core/sim_object.h"

namespace wrn::sim {

class World;

// Whether the Zora is walking its route right now: its walk's driving frame still runs the tree and node that the
// walk recorded, at the depth it recorded. Inline, as every blocker sweep asks it of every Zora nearby.
inline bool routing(const SimObject& zora) {
    const Walking* walk = zora.walking.get();
    if (!walk || walk->frameIndex >= zora.thread.frames.size()) return false;
    const Frame& frame = zora.thread.frames[static_cast<std::size_t>(walk->frameIndex)];
    return frame.group == walk->frameTreeGroup && frame.treeId == walk->frameTree && frame.node == walk->frameNode;
}
// Whether the Zora may idle where it stands: no standing Zora within 0.6 tiles and no wall of its tile within 0.4.
// A Zora without a position may.
bool okToIdleHere(World& world, const SimObject& zora);
// The room at the nearest tile centre beside a wall that the Zora faces within 1.5 tiles; none without a position or
// such a wall.
std::optional<int> wallInFront(const World& world, const SimObject& zora);
// Whether the segment crosses one of the World's walls; false before the lot's walls are known.
bool wallBetween(const World& world, int level, float x0, float y0, float x1, float y1);

} // namespace wrn::sim
