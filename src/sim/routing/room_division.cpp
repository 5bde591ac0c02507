#include "sim/routing/room_map.h"

#include "diag/log.h"
#include "formats/lot/wall_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

// Rooms from a wall graph: the walls mark the quarter edges and half-diagonals they run along and vote for the room
// numbers of their sides; a flood fill between the marks makes regions, and each region takes its most voted number.
namespace wrn::sim {
namespace {

constexpr int kLevelReach = 16;          // the points' levels lie within -16 to 16
constexpr float kFarthestPoint = 512.0f; // tiles from the origin
constexpr std::uint32_t kUnvisited = 0xFFFFFFFF;

// Bit q: the quarter's outer edge is walled; bit 4 + k: the half-diagonal toward quarter k of its tile is.
constexpr std::uint8_t edgeBit(int quarter) { return static_cast<std::uint8_t>(1u << quarter); }
constexpr std::uint8_t diagonalBit(int quarter) { return static_cast<std::uint8_t>(16u << quarter); }

struct Vote {
    std::uint32_t at; // the quarter, later its region
    std::int32_t room;
};

struct Region {
    int level = 0;
    int quarterCount = 0;
    bool reachesEdge = false;
};

// The whole-tile end points of a wall that divides, on its first point's level.
struct WallLine {
    int level = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

bool finiteWithin(float value) { return std::isfinite(value) && std::fabs(value) <= kFarthestPoint; }

class Division {
public:
    explicit Division(RoomMap& map) : map_(map), walls_(map.quarters.size(), 0) {}

    void addWall(const WallLine& line, int right, int left);
    void fill();
    void name();

private:
    void mark(int level, int x, int y, int quarter, std::uint8_t bits, int room);
    void fillFrom(std::uint32_t start, std::uint32_t region);

    RoomMap& map_;
    std::vector<std::uint8_t> walls_;
    std::vector<Vote> votes_;
    std::vector<Region> regions_;
    std::vector<std::uint32_t> stack_;
};

void Division::mark(int level, int x, int y, int quarter, std::uint8_t bits, int room) {
    if (x < 0 || y < 0 || x >= map_.sizeX || y >= map_.sizeY) return;
    std::size_t at = map_.index(level, x, y, quarter);
    walls_[at] |= bits;
    votes_.push_back({static_cast<std::uint32_t>(at), room});
}

// Right is the room number of the side toward (dy, -dx), left that of the other side.
void Division::addWall(const WallLine& line, int right, int left) {
    int dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    int steps = std::max(std::abs(dx), std::abs(dy));
    int stepX = (dx > 0) - (dx < 0), stepY = (dy > 0) - (dy < 0);
    for (int i = 0; i < steps; ++i) {
        int x = line.x0 + i * stepX, y = line.y0 + i * stepY;
        int lowX = std::min(x, x + stepX), lowY = std::min(y, y + stepY);
        int level = line.level;
        if (stepX == 0) {
            int voteThree = stepY > 0 ? right : left;
            mark(level, x, lowY, 3, edgeBit(3), voteThree);
            mark(level, x - 1, lowY, 1, edgeBit(1), voteThree == right ? left : right);
        } else if (stepY == 0) {
            int voteTwo = stepX > 0 ? right : left;
            mark(level, lowX, y - 1, 2, edgeBit(2), voteTwo);
            mark(level, lowX, y, 0, edgeBit(0), voteTwo == right ? left : right);
        } else if (stepX == stepY) {
            // Rising: the half-diagonals 0-3 and 1-2 are walled; quarters 0 and 1 lie toward +x and -y.
            int voteOne = stepX > 0 ? right : left, voteThree = voteOne == right ? left : right;
            mark(level, lowX, lowY, 0, diagonalBit(3), voteOne);
            mark(level, lowX, lowY, 1, diagonalBit(2), voteOne);
            mark(level, lowX, lowY, 2, diagonalBit(1), voteThree);
            mark(level, lowX, lowY, 3, diagonalBit(0), voteThree);
        } else {
            // Falling: the half-diagonals 0-1 and 2-3 are walled; quarters 1 and 2 lie toward +x and +y.
            int voteOne = stepY > 0 ? right : left, voteZero = voteOne == right ? left : right;
            mark(level, lowX, lowY, 0, diagonalBit(1), voteZero);
            mark(level, lowX, lowY, 1, diagonalBit(0), voteOne);
            mark(level, lowX, lowY, 2, diagonalBit(3), voteOne);
            mark(level, lowX, lowY, 3, diagonalBit(2), voteZero);
        }
    }
}

void Division::fill() {
    std::vector<std::uint32_t>& region = map_.quarters; // region ids until named
    region.assign(region.size(), kUnvisited);
    for (std::size_t at = 0; at < region.size(); ++at) {
        if (region[at] != kUnvisited) continue;
        auto id = static_cast<std::uint32_t>(regions_.size());
        regions_.push_back(
            {map_.lowestLevel + static_cast<int>(at / (std::size_t(map_.sizeX) * map_.sizeY * 4)), 0, false});
        fillFrom(static_cast<std::uint32_t>(at), id);
    }
}

void Division::fillFrom(std::uint32_t start, std::uint32_t id) {
    std::vector<std::uint32_t>& region = map_.quarters;
    Region& facts = regions_[id];
    const auto sizeX = static_cast<std::uint32_t>(map_.sizeX), sizeY = static_cast<std::uint32_t>(map_.sizeY);
    const std::uint32_t row = sizeX * 4;
    auto visit = [&](std::uint32_t next) {
        if (region[next] != kUnvisited) return;
        region[next] = id;
        stack_.push_back(next);
    };
    region[start] = id;
    stack_.push_back(start);
    while (!stack_.empty()) {
        std::uint32_t at = stack_.back();
        stack_.pop_back();
        ++facts.quarterCount;
        std::uint8_t walls = walls_[at];
        std::uint32_t quarter = at & 3, tile = at >> 2;
        std::uint32_t tileStart = at - quarter;
        std::uint32_t up = (quarter + 1) & 3, down = (quarter + 3) & 3;
        if (!(walls & diagonalBit(static_cast<int>(up)))) visit(tileStart + up);
        if (!(walls & diagonalBit(static_cast<int>(down)))) visit(tileStart + down);
        if (walls & edgeBit(static_cast<int>(quarter))) continue;
        std::uint32_t x = tile % sizeX, y = (tile / sizeX) % sizeY;
        // Across the edge, quarter q faces quarter q + 2 of the neighbouring tile.
        bool offLot = (quarter == 0 && y == 0) || (quarter == 1 && x + 1 == sizeX) ||
                      (quarter == 2 && y + 1 == sizeY) || (quarter == 3 && x == 0);
        if (offLot) {
            facts.reachesEdge = true;
            continue;
        }
        static constexpr int kTileStep[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        std::int64_t step = kTileStep[quarter][0] * 4 + std::int64_t(kTileStep[quarter][1]) * row;
        visit(static_cast<std::uint32_t>(static_cast<std::int64_t>(tileStart) + step) + ((quarter + 2) & 3));
    }
}

// Each region takes its most voted number, the smaller on a tie; a region without votes or won by -1 is in no
// room. Regions come in fill order, so a number's record keeps the level of the first region that took it.
void Division::name() {
    std::vector<std::uint32_t>& region = map_.quarters;
    for (Vote& vote : votes_)
        vote.at = region[vote.at];
    std::sort(votes_.begin(), votes_.end(),
              [](const Vote& a, const Vote& b) { return a.at != b.at ? a.at < b.at : a.room < b.room; });
    std::vector<std::uint32_t> winners(regions_.size(), RoomMap::kNoRoom);
    for (std::size_t first = 0; first < votes_.size();) {
        std::uint32_t id = votes_[first].at;
        std::size_t bestCount = 0;
        std::int32_t best = -1;
        std::size_t at = first;
        while (at < votes_.size() && votes_[at].at == id) {
            std::size_t runEnd = at;
            while (runEnd < votes_.size() && votes_[runEnd].at == id && votes_[runEnd].room == votes_[at].room)
                ++runEnd;
            if (runEnd - at > bestCount) bestCount = runEnd - at, best = votes_[at].room;
            at = runEnd;
        }
        winners[id] = static_cast<std::uint32_t>(best);
        first = at;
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
    WallLine line{from->level, static_cast<int>(std::lround(from->x)), static_cast<int>(std::lround(from->y)),
                  static_cast<int>(std::lround(to->x)), static_cast<int>(std::lround(to->y))};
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
    quarters.assign(static_cast<std::size_t>(levelCount) * sizeY * sizeX * 4, kNoRoom);
    Division division(*this);
    wallgraph::PointIndex points(graph);
    for (const wallgraph::Wall& wall : graph.walls)
        if (std::optional<WallLine> line = lineOf(wall, points)) division.addWall(*line, wall.fromValue, wall.toValue);
    division.fill();
    division.name();
}

} // namespace wrn::sim
