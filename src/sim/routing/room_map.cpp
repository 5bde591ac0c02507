/*
 * Finds the room at a point by working out its tile and quarter, then reading the stored quarters
 * after range checks.
 */
#include "sim/routing/room_map.h"

#include <cmath>

namespace wrn::sim {

std::uint32_t RoomMap::quarterRoom(int level, int x, int y, int quarter) const {
    if (quarters.empty() || level < lowestLevel || level - lowestLevel >= levelCount) return kNoRoom;
    if (x < 0 || x >= sizeX || y < 0 || y >= sizeY || quarter < 0 || quarter > 3) return kNoRoom;
    return quarters[index(level, x, y, quarter)];
}

std::uint32_t RoomMap::roomAt(int level, float x, float y) const {
    // Written so that a NaN fails every test and counts as outside.
    if (!(x >= 0.0f && x < static_cast<float>(sizeX) && y >= 0.0f && y < static_cast<float>(sizeY))) return kNoRoom;
    int tileX = static_cast<int>(x);
    int tileY = static_cast<int>(y);
    float fx = x - static_cast<float>(tileX) - 0.5f;
    float fy = y - static_cast<float>(tileY) - 0.5f;
    // The axis farther from the tile's centre decides: (2.9, 3.4) gives fx 0.4 and fy -0.1, so
    // quarter 1. Ties go to 0 or 2.
    int quarter = std::fabs(fx) > std::fabs(fy) ? (fx > 0.0f ? 1 : 3) : (fy > 0.0f ? 2 : 0);
    return quarterRoom(level, tileX, tileY, quarter);
}

} // namespace wrn::sim
