#include "sim/rooms/room_map.h"

#include "diag/log.h"
#include "formats/lot/array3d.h"
#include "formats/lot/wall_graph.h"

#include <cmath>
#include <utility>

namespace wrn::sim {
namespace {

constexpr std::size_t kSavedCellSize = 8; // four 16-bit room numbers, quarter q at position 3 - q
constexpr int kLevelReach = 16;           // stored levels lie within -16 to 16
constexpr float kFarthestSample = 1000000.0f;
constexpr float kThird = 1.0f / 3.0f;

// The quarter's number in another map; 0 where that map has no room.
int otherNumber(const RoomMap& other, int level, int x, int y, int quarter) {
    std::uint32_t number = other.quarterRoom(level, x, y, quarter);
    return number == RoomMap::kNoRoom ? 0 : static_cast<int>(number);
}

} // namespace

RoomMap::RoomMap(const array3d::Array3D& saved, int lowestLevel) {
    if (saved.cellSize != kSavedCellSize) return;
    if (saved.levels > static_cast<std::uint32_t>(kMaxLevels) || saved.sizeX > static_cast<std::uint32_t>(kMaxSide) ||
        saved.sizeY > static_cast<std::uint32_t>(kMaxSide)) {
        WRN_WARN_ONCE("rooms: saved rooms larger than 256 tiles or 16 levels are dropped");
        return;
    }
    sizeX = static_cast<int>(saved.sizeX);
    sizeY = static_cast<int>(saved.sizeY);
    levelCount = static_cast<int>(saved.levels);
    if (lowestLevel < -kLevelReach || lowestLevel > kLevelReach) {
        WRN_WARN_ONCE("rooms: saved rooms starting past level 16 are dropped");
        return;
    }
    this->lowestLevel = lowestLevel;
    quarters.assign(static_cast<std::size_t>(levelCount) * sizeY * sizeX * 4, kNoRoom);
    // Neighbouring quarters mostly share a room: the last record found is tried before the map.
    RoomInfo* last = nullptr;
    for (int j = 0; j < levelCount; ++j) {
        int level = lowestLevel + j;
        for (int x = 0; x < sizeX; ++x) {
            for (int y = 0; y < sizeY; ++y) {
                bool border = x == 0 || y == 0 || x == sizeX - 1 || y == sizeY - 1;
                for (int q = 0; q < 4; ++q) {
                    int number = saved.i16(j, x, y, static_cast<std::size_t>(3 - q));
                    quarters[index(level, x, y, q)] = static_cast<std::uint32_t>(number);
                    if (!last || last->number != number) {
                        auto [entry, made] = rooms.try_emplace(number);
                        last = &entry->second;
                        if (made) {
                            last->number = number;
                            last->level = level;
                        }
                    }
                    ++last->quarterCount;
                    if (border) last->outside = true;
                }
            }
        }
    }
}

const RoomInfo* RoomMap::room(int number) const {
    auto found = rooms.find(number);
    return found == rooms.end() ? nullptr : &found->second;
}

void RoomMap::assignLayer(int layer, const RoomMap& other) {
    if (layer != 0 && layer != 1) return;
    // How often each of this map's numbers meets each of the other's; runs of one pair are counted at once.
    std::map<std::pair<int, int>, std::size_t> shared;
    std::pair<int, int> run{0, 0};
    std::size_t runLength = 0;
    for (int level = lowestLevel; level < lowestLevel + levelCount && !quarters.empty(); ++level) {
        for (int y = 0; y < sizeY; ++y) {
            for (int x = 0; x < sizeX; ++x) {
                for (int q = 0; q < 4; ++q) {
                    std::pair<int, int> pair{static_cast<int>(quarters[index(level, x, y, q)]),
                                             otherNumber(other, level, x, y, q)};
                    if (runLength != 0 && pair != run) {
                        shared[run] += runLength;
                        runLength = 0;
                    }
                    run = pair;
                    ++runLength;
                }
            }
        }
    }
    if (runLength != 0) shared[run] += runLength;
    for (auto& [number, info] : rooms)
        info.layerRooms[static_cast<std::size_t>(layer)] = -1;
    // The pairs come ordered by this map's number, then the other's, so the first largest count is the smallest.
    std::size_t best = 0;
    int bestOf = 0;
    for (const auto& [pair, count] : shared) {
        if (pair.first != bestOf) best = 0;
        bestOf = pair.first;
        if (count <= best) continue;
        best = count;
        auto found = rooms.find(pair.first);
        if (found != rooms.end()) found->second.layerRooms[static_cast<std::size_t>(layer)] = pair.second;
    }
}

std::uint32_t roomOnSideOfWall(const RoomMap& map, const wallgraph::Point& a, const wallgraph::Point& b) {
    // The coordinates whose whole parts give the sample tile, a shift of that tile and the sample's offset from the
    // tile's centre, by the direction of b from a.
    float alongX = a.x, alongY = a.y;
    int shiftX = 0, shiftY = 0;
    float offsetX = 0, offsetY = 0;
    if (b.x < a.x) {
        alongX = b.x;
        if (b.y < a.y) {
            alongY = b.y, offsetX = -kThird, offsetY = kThird;
        } else if (b.y > a.y) {
            offsetX = kThird, offsetY = kThird;
        } else {
            alongY = b.y, offsetY = -kThird;
        }
    } else if (b.x > a.x) {
        if (b.y > a.y) {
            offsetX = kThird, offsetY = -kThird;
        } else if (b.y < a.y) {
            alongY = b.y, offsetX = -kThird, offsetY = -kThird;
        } else {
            shiftY = -1, offsetY = kThird;
        }
    } else if (b.y > a.y) {
        offsetX = -kThird;
    } else {
        alongY = b.y, shiftX = -1, offsetX = kThird;
    }
    // Written so that a NaN is too far as well.
    if (!(std::fabs(alongX) < kFarthestSample && std::fabs(alongY) < kFarthestSample)) return RoomMap::kNoRoom;
    int tileX = static_cast<int>(alongX) + shiftX;
    int tileY = static_cast<int>(alongY) + shiftY;
    return map.roomAt(a.level, static_cast<float>(tileX) + 0.5f + offsetX, static_cast<float>(tileY) + 0.5f + offsetY);
}

} // namespace wrn::sim
