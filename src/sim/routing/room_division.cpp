#include "sim/routing/room_map.h"

#include "diag/log.h"
#include "formats/lot/wall_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

// Rooms from a wall graph: the walls mark the quarter edges and half-diagonals they run along and vote for the room
// numbers of their sides; the quarters joined between the marks make regions, and each region takes its most voted
// number.
namespace wrn::sim {
namespace {

constexpr int kLevelReach = 16;          // the points' levels lie within -16 to 16
constexpr float kFarthestPoint = 512.0f; // tiles from the origin
constexpr std::uint32_t kUnvisited = 0xFFFFFFFF;

// Bit q: the quarter's outer edge is walled; bit 4 + k: the half-diagonal toward quarter k of its tile is.
constexpr std::uint8_t edgeBit(int quarter) { return static_cast<std::uint8_t>(1u << quarter); }
constexpr std::uint8_t diagonalBit(int quarter) { return static_cast<std::uint8_t>(16u << quarter); }

struct Region {
    int level = 0;
    int quarterCount = 0;
    bool reachesEdge = false;
};

// The whole-tile end points of a wall that divides, on its first point's level, and its two sides' numbers.
struct WallLine {
    int level = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int right = 0; // the side toward (dy, -dx)
    int left = 0;
};

// One quarter that a unit piece of a wall touches: its tile, the wall bits the piece gives it and whether it lies on
// the wall's right side.
struct Touch {
    int x, y, quarter;
    std::uint8_t bits;
    bool onRight;
};

// The quarters a unit piece touches, by the piece's lower corner and direction; off the lot ones included.
int piecesTouches(int x, int y, int stepX, int stepY, Touch (&touches)[4]) {
    int lowX = std::min(x, x + stepX), lowY = std::min(y, y + stepY);
    if (stepX == 0) {
        touches[0] = {x, lowY, 3, edgeBit(3), stepY > 0};
        touches[1] = {x - 1, lowY, 1, edgeBit(1), stepY < 0};
        return 2;
    }
    if (stepY == 0) {
        touches[0] = {lowX, y - 1, 2, edgeBit(2), stepX > 0};
        touches[1] = {lowX, y, 0, edgeBit(0), stepX < 0};
        return 2;
    }
    // Rising, the half-diagonals 0-3 and 1-2 are walled and quarters 0 and 1 lie toward +x and -y; falling, the
    // half-diagonals 0-1 and 2-3 and quarters 1 and 2 lie toward +x and +y.
    bool rising = stepX == stepY;
    bool zeroOnRight = rising ? stepX > 0 : stepY < 0;
    bool twoOnRight = !(rising ? stepX > 0 : stepY < 0);
    touches[0] = {lowX, lowY, 0, diagonalBit(rising ? 3 : 1), zeroOnRight};
    touches[1] = {lowX, lowY, 1, diagonalBit(rising ? 2 : 0), rising ? zeroOnRight : twoOnRight};
    touches[2] = {lowX, lowY, 2, diagonalBit(rising ? 1 : 3), twoOnRight};
    touches[3] = {lowX, lowY, 3, diagonalBit(rising ? 0 : 2), rising ? twoOnRight : zeroOnRight};
    return 4;
}

// Calls visit(at, touch) for every quarter on the lot that a unit piece of the wall touches.
template <typename Visit> void forEachTouch(const RoomMap& map, const WallLine& line, Visit&& visit) {
    int dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    int steps = std::max(std::abs(dx), std::abs(dy));
    int stepX = (dx > 0) - (dx < 0), stepY = (dy > 0) - (dy < 0);
    Touch touches[4];
    for (int i = 0; i < steps; ++i) {
        int count = piecesTouches(line.x0 + i * stepX, line.y0 + i * stepY, stepX, stepY, touches);
        for (int t = 0; t < count; ++t) {
            const Touch& touch = touches[t];
            if (touch.x < 0 || touch.y < 0 || touch.x >= map.sizeX || touch.y >= map.sizeY) continue;
            visit(map.index(line.level, touch.x, touch.y, touch.quarter), touch);
        }
    }
}

bool finiteWithin(float value) { return std::isfinite(value) && std::fabs(value) <= kFarthestPoint; }

// The walls mark the quarters they divide; after the fill they vote, each unit piece one vote for each quarter it
// touches, so the votes are counted by region as they come.
class Division {
public:
    explicit Division(RoomMap& map) : map_(map), walls_(map.quarters.size(), 0) {}

    void addWall(const WallLine& line);
    void fill();
    void name();

private:
    std::uint32_t rootOf(std::uint32_t at);
    void unite(std::uint32_t a, std::uint32_t b);
    void joinMarked(std::uint32_t at, bool firstRow, bool firstInRow);
    void label();
    void markEdges();

    RoomMap& map_;
    std::vector<std::uint8_t> walls_;
    std::vector<WallLine> lines_;
    std::vector<Region> regions_;
};

void Division::addWall(const WallLine& line) {
    lines_.push_back(line);
    forEachTouch(map_, line, [&](std::size_t at, const Touch& touch) { walls_[at] |= touch.bits; });
}

// The regions are the sets of quarters joined across the edges and half-diagonals no wall marks (the marks of a
// piece are alike on its two sides). One pass in index order joins each quarter to its tile's others and to the
// tiles before it, a second numbers the sets: a region's id is the rank of its first quarter, the order a fill from
// each unvisited quarter in turn would give, without a fill's unpredictable branches.
void Division::fill() {
    const auto sizeX = static_cast<std::uint32_t>(map_.sizeX), sizeY = static_cast<std::uint32_t>(map_.sizeY);
    std::uint32_t* parent = map_.quarters.data();
    std::uint32_t at = 0;
    for (int level = 0; level < map_.levelCount; ++level)
        for (std::uint32_t y = 0; y < sizeY; ++y) {
            // The root of the tile before when that tile had no marks, else kUnvisited.
            std::uint32_t leftRoot = kUnvisited;
            for (std::uint32_t x = 0; x < sizeX; ++x, at += 4) {
                std::uint32_t tileBits;
                std::memcpy(&tileBits, walls_.data() + at, sizeof tileBits);
                if (tileBits != 0) {
                    joinMarked(at, y == 0, x == 0);
                    leftRoot = kUnvisited;
                    continue;
                }
                // A tile without marks is one set, joined to the tiles at y - 1 and x - 1.
                std::uint32_t root = y > 0 ? rootOf(at - sizeX * 4 + 2) : at;
                if (x > 0) {
                    std::uint32_t left = leftRoot != kUnvisited ? leftRoot : rootOf(at - 4 + 1);
                    if (left < root) std::swap(left, root);
                    if (left != root) parent[left] = root;
                }
                parent[at] = parent[at + 1] = parent[at + 2] = parent[at + 3] = root;
                leftRoot = root;
            }
        }
    label();
    markEdges();
}

// Parents always lie before their children, so that the numbering pass finds a parent already numbered.
std::uint32_t Division::rootOf(std::uint32_t at) {
    std::uint32_t* parent = map_.quarters.data();
    while (parent[at] != at) {
        parent[at] = parent[parent[at]];
        at = parent[at];
    }
    return at;
}

void Division::unite(std::uint32_t a, std::uint32_t b) {
    a = rootOf(a);
    b = rootOf(b);
    if (a < b) std::swap(a, b);
    map_.quarters[a] = b;
}

// A tile with marks, quarter by quarter: across the half-diagonals, then the edges at y and x.
void Division::joinMarked(std::uint32_t at, bool firstRow, bool firstInRow) {
    const std::uint8_t* bits = walls_.data() + at;
    for (std::uint32_t q = 0; q < 4; ++q)
        map_.quarters[at + q] = at + q;
    for (std::uint32_t q = 0; q < 4; ++q)
        if (!(bits[q] & diagonalBit(static_cast<int>((q + 1) & 3)))) unite(at + q, at + ((q + 1) & 3));
    if (!firstRow && !(bits[0] & edgeBit(0))) unite(at, at - static_cast<std::uint32_t>(map_.sizeX) * 4 + 2);
    if (!firstInRow && !(bits[3] & edgeBit(3))) unite(at + 3, at - 4 + 1);
}

// Numbers the sets by their first quarters in index order and counts their quarters.
void Division::label() {
    std::uint32_t* region = map_.quarters.data();
    const auto tiles = static_cast<std::uint32_t>(map_.quarters.size() / 4);
    const auto tilesPerLevel = static_cast<std::uint32_t>(map_.sizeX * map_.sizeY);
    auto number = [&](std::uint32_t at, std::uint32_t parent, std::uint32_t tile) {
        if (parent != at) return region[parent];
        regions_.push_back({map_.lowestLevel + static_cast<int>(tile / tilesPerLevel), 0, false});
        return static_cast<std::uint32_t>(regions_.size() - 1);
    };
    for (std::uint32_t tile = 0, at = 0; tile < tiles; ++tile, at += 4) {
        std::uint32_t parent = region[at];
        // Mostly all four quarters share their parent, the tile's first quarter or one before it.
        if (region[at + 1] == parent && region[at + 2] == parent && region[at + 3] == parent) {
            std::uint32_t id = number(at, parent, tile);
            region[at] = region[at + 1] = region[at + 2] = region[at + 3] = id;
            regions_[id].quarterCount += 4;
            continue;
        }
        for (std::uint32_t q = 0; q < 4; ++q) {
            std::uint32_t id = number(at + q, region[at + q], tile);
            region[at + q] = id;
            ++regions_[id].quarterCount;
        }
    }
}

// A region reaches the lot's edge through a quarter on it whose outer edge no wall marks.
void Division::markEdges() {
    const std::uint32_t* region = map_.quarters.data();
    const std::uint8_t* walls = walls_.data();
    auto mark = [&](int level, int x, int y, int quarter) {
        std::size_t at = map_.index(map_.lowestLevel + level, x, y, quarter);
        if (!(walls[at] & edgeBit(quarter))) regions_[region[at]].reachesEdge = true;
    };
    for (int level = 0; level < map_.levelCount; ++level) {
        for (int x = 0; x < map_.sizeX; ++x) {
            mark(level, x, 0, 0);
            mark(level, x, map_.sizeY - 1, 2);
        }
        for (int y = 0; y < map_.sizeY; ++y) {
            mark(level, 0, y, 3);
            mark(level, map_.sizeX - 1, y, 1);
        }
    }
}

// Vote counts by region and room number in an open-addressed table that grows with the pairs met.
class VoteTally {
public:
    struct Slot {
        std::uint32_t region = kUnvisited; // kUnvisited: empty
        std::int32_t room = 0;
        std::uint32_t count = 0;
    };

    VoteTally() : slots_(kFirstSize) {}

    void add(std::uint32_t region, std::int32_t room, std::uint32_t votes) {
        Slot& slot = find(region, room);
        if (slot.region == kUnvisited) {
            slot.region = region;
            slot.room = room;
            if (++used_ * 2 > slots_.size()) {
                grow();
                find(region, room).count += votes;
                return;
            }
        }
        slot.count += votes;
    }

    const std::vector<Slot>& slots() const { return slots_; }

private:
    static constexpr std::size_t kFirstSize = 256;

    Slot& find(std::uint32_t region, std::int32_t room) {
        std::uint64_t key = std::uint64_t(region) << 32 | static_cast<std::uint32_t>(room);
        std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (slots_[at].region != kUnvisited && (slots_[at].region != region || slots_[at].room != room))
            at = (at + 1) & mask;
        return slots_[at];
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.region != kUnvisited) find(slot.region, slot.room) = slot;
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Each region takes its most voted number, the smaller on a tie; a region without votes or won by -1 is in no
// room. Regions come in fill order, so a number's record keeps the level of the first region that took it.
void Division::name() {
    std::vector<std::uint32_t>& region = map_.quarters;
    // A side of a wall mostly lies in one region: its votes there are counted at once, a run for each side.
    VoteTally tally;
    for (const WallLine& line : lines_) {
        std::int32_t rooms[2] = {line.left, line.right};
        std::uint32_t runRegion[2] = {kUnvisited, kUnvisited}, runVotes[2] = {0, 0};
        forEachTouch(map_, line, [&](std::size_t at, const Touch& touch) {
            int side = touch.onRight ? 1 : 0;
            std::uint32_t id = region[at];
            if (id != runRegion[side] && runVotes[side] != 0) {
                tally.add(runRegion[side], rooms[side], runVotes[side]);
                runVotes[side] = 0;
            }
            runRegion[side] = id;
            ++runVotes[side];
        });
        for (int side = 0; side < 2; ++side)
            if (runVotes[side] != 0) tally.add(runRegion[side], rooms[side], runVotes[side]);
    }
    std::vector<std::uint32_t> winners(regions_.size(), RoomMap::kNoRoom);
    std::vector<std::uint32_t> winningCounts(regions_.size(), 0);
    for (const VoteTally::Slot& slot : tally.slots()) {
        if (slot.region == kUnvisited) continue;
        std::uint32_t& best = winningCounts[slot.region];
        std::uint32_t& winner = winners[slot.region];
        if (slot.count > best || (slot.count == best && slot.room < static_cast<std::int32_t>(winner))) {
            best = slot.count;
            winner = static_cast<std::uint32_t>(slot.room);
        }
    }
    for (std::size_t id = 0; id < regions_.size(); ++id) {
        if (winners[id] == RoomMap::kNoRoom) continue;
        const Region& facts = regions_[id];
        int number = static_cast<int>(winners[id]);
        auto [entry, made] = map_.rooms.try_emplace(number);
        RoomInfo& info = entry->second;
        if (made) {
            info.number = number;
            info.level = facts.level;
        }
        info.quarterCount += facts.quarterCount;
        if (facts.reachesEdge) info.outside = true;
    }
    for (std::uint32_t& quarter : region)
        quarter = winners[quarter];
}

// The levels the points span, when they fit in the map.
bool takeLevels(RoomMap& map, const wallgraph::WallGraph& graph) {
    auto [lowest, highest] = std::minmax_element(graph.points.begin(), graph.points.end(),
                                                 [](const auto& a, const auto& b) { return a.level < b.level; });
    std::int64_t low = lowest->level, high = highest->level;
    if (low < -kLevelReach || high > kLevelReach || high - low >= RoomMap::kMaxLevels) {
        WRN_WARN_ONCE("rooms: walls spread over more than 16 levels leave the lot without rooms");
        return false;
    }
    map.lowestLevel = static_cast<int>(low);
    map.levelCount = static_cast<int>(high - low + 1);
    return true;
}

// The wall's line when it divides: both points found, finite, near the lot, along an axis or at 45 degrees.
std::optional<WallLine> lineOf(const wallgraph::Wall& wall, const wallgraph::PointIndex& points) {
    const wallgraph::Point* from = points(wall.from);
    const wallgraph::Point* to = points(wall.to);
    if (!from || !to) return std::nullopt;
    if (!finiteWithin(from->x) || !finiteWithin(from->y) || !finiteWithin(to->x) || !finiteWithin(to->y)) {
        WRN_WARN_ONCE("rooms: a wall past 512 tiles or with broken numbers divides no rooms");
        return std::nullopt;
    }
    WallLine line{from->level,
                  static_cast<int>(std::lround(from->x)),
                  static_cast<int>(std::lround(from->y)),
                  static_cast<int>(std::lround(to->x)),
                  static_cast<int>(std::lround(to->y)),
                  wall.fromValue,
                  wall.toValue};
    int dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    if (dx == 0 && dy == 0) return std::nullopt;
    if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) return std::nullopt;
    return line;
}

} // namespace

RoomMap::RoomMap(const wallgraph::WallGraph& graph) {
    sizeX = static_cast<std::int32_t>(graph.header[3]);
    sizeY = static_cast<std::int32_t>(graph.header[4]);
    if (sizeX > kMaxSide || sizeY > kMaxSide) {
        WRN_WARN_ONCE("rooms: a lot larger than 256 tiles has no rooms");
        return;
    }
    if (graph.points.empty() || sizeX < 1 || sizeY < 1 || !takeLevels(*this, graph)) return;
    quarters.assign(static_cast<std::size_t>(levelCount) * sizeY * sizeX * 4, kUnvisited);
    Division division(*this);
    wallgraph::PointIndex points(graph);
    for (const wallgraph::Wall& wall : graph.walls)
        if (std::optional<WallLine> line = lineOf(wall, points)) division.addWall(*line);
    division.fill();
    division.name();
}

} // namespace wrn::sim
