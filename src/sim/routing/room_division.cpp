#include "sim/routing/room_map.h"

#include "diag/log.h"
#include "formats/lot/wall_graph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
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
    // For a map whose sizes and levels are set and whose quarters are still to come.
    Division(RoomMap& map, std::size_t quarterCount);

    void addWall(const WallLine& line);
    void fill();
    void name();

private:
    // A row's tiles without marks are all joined, each to its neighbours: such a run is one set however long it is.
    // A marked tile is one set too unless a diagonal splits it, then four, one a quarter, joined as its marks allow.
    struct Segment {
        std::uint32_t x0 = 0, x1 = 0; // the row's tiles x0 to x1 - 1
        std::uint32_t node = 0;       // the set, or a split tile's quarter 0 (quarter q is node + q)
        bool marked = false;
        bool split = false;
        std::uint32_t quarter(std::uint32_t q) const { return split ? node + q : node; }
        std::uint32_t east() const { return quarter(1); }  // the set along its last tile's x + 1 edge
        std::uint32_t south() const { return quarter(2); } // and along each tile's y + 1 edge
    };

    std::uint32_t nextMarked(std::uint32_t row, std::uint32_t x) const;
    std::uint32_t newNodes(std::uint32_t count);
    std::uint32_t rootOf(std::uint32_t node);
    void unite(std::uint32_t a, std::uint32_t b);
    std::uint32_t above(std::uint32_t& segment, std::uint32_t x) const;
    void addRun(std::uint32_t x0, std::uint32_t x1, bool firstRow, std::uint32_t& up);
    void addMarked(std::uint32_t row, std::uint32_t x, bool firstRow, std::uint32_t& up);
    void markEdges(std::uint32_t row);
    void label();
    std::uint32_t regionOf(std::size_t at) const;
    void write(const std::vector<std::uint32_t>& winners);

    RoomMap& map_;
    std::uint32_t sizeX_;
    std::uint32_t rows_;                  // levels times sizeY
    std::uint32_t wordsPerRow_;           // of rowMarks_
    std::vector<std::uint8_t> walls_;     // by quarter
    std::vector<std::uint64_t> rowMarks_; // by row, bit x for a tile x with marks
    std::vector<WallLine> lines_;
    std::vector<Segment> segments_;        // row after row, each row's in x order
    std::vector<std::uint32_t> rowStarts_; // each row's first segment, then the end
    // By node, in the order of the nodes' first quarters, so that a root always comes before its set's other nodes;
    // after labelling, the node's region.
    std::vector<std::uint32_t> parent_;
    std::unique_ptr<std::uint32_t[]> markedNode_; // by tile, a marked tile's node times 2, + 1 when split; others unset
    std::vector<std::uint32_t> edgeNodes_;        // nodes with a quarter on the lot's edge that no wall closes
    std::vector<Region> regions_;
};

Division::Division(RoomMap& map, std::size_t quarterCount)
    : map_(map), sizeX_(static_cast<std::uint32_t>(map.sizeX)),
      rows_(static_cast<std::uint32_t>(map.levelCount * map.sizeY)), wordsPerRow_((sizeX_ + 63) / 64),
      walls_(quarterCount, 0), rowMarks_(static_cast<std::size_t>(rows_) * wordsPerRow_, 0),
      markedNode_(std::make_unique_for_overwrite<std::uint32_t[]>(quarterCount / 4)) {
    map.quarters.reserve(quarterCount);
}

void Division::addWall(const WallLine& line) {
    lines_.push_back(line);
    auto level = static_cast<std::uint32_t>(line.level - map_.lowestLevel);
    forEachTouch(map_, line, [&](std::size_t at, const Touch& touch) {
        walls_[at] |= touch.bits;
        auto x = static_cast<std::uint32_t>(touch.x);
        std::size_t row = static_cast<std::size_t>(level) * map_.sizeY + static_cast<std::uint32_t>(touch.y);
        rowMarks_[row * wordsPerRow_ + x / 64] |= std::uint64_t{1} << (x % 64);
    });
}

// The first marked tile from x on in the row, or sizeX.
std::uint32_t Division::nextMarked(std::uint32_t row, std::uint32_t x) const {
    const std::uint64_t* words = rowMarks_.data() + static_cast<std::size_t>(row) * wordsPerRow_;
    std::uint32_t word = x / 64;
    std::uint64_t bits = words[word] & (~std::uint64_t{0} << (x % 64));
    while (bits == 0) {
        if (++word == wordsPerRow_) return sizeX_;
        bits = words[word];
    }
    return word * 64 + static_cast<std::uint32_t>(std::countr_zero(bits));
}

std::uint32_t Division::newNodes(std::uint32_t count) {
    auto first = static_cast<std::uint32_t>(parent_.size());
    for (std::uint32_t i = 0; i < count; ++i)
        parent_.push_back(first + i);
    return first;
}

// The regions are the sets of quarters joined across the edges and half-diagonals no wall marks (the marks of a
// piece are alike on its two sides). Row by row in index order, each run and marked tile is joined to the row's
// segment before it and to the segments above it; labelling then numbers the sets by their first quarters, the
// order a fill from each unvisited quarter in turn would give.
void Division::fill() {
    const auto sizeY = static_cast<std::uint32_t>(map_.sizeY);
    rowStarts_.reserve(rows_ + 1);
    for (std::uint32_t row = 0; row < rows_; ++row) {
        rowStarts_.push_back(static_cast<std::uint32_t>(segments_.size()));
        bool firstRow = row % sizeY == 0; // of its level
        std::uint32_t up = firstRow ? 0 : rowStarts_[row - 1];
        for (std::uint32_t x = 0; x < sizeX_;) {
            std::uint32_t marked = nextMarked(row, x);
            if (marked > x) addRun(x, marked, firstRow, up);
            if (marked < sizeX_) addMarked(row, marked, firstRow, up);
            x = marked + 1;
        }
        markEdges(row);
    }
    rowStarts_.push_back(static_cast<std::uint32_t>(segments_.size()));
    label();
}

// Parents always lie before their children, so that labelling finds a parent already numbered.
std::uint32_t Division::rootOf(std::uint32_t node) {
    while (parent_[node] != node) {
        parent_[node] = parent_[parent_[node]];
        node = parent_[node];
    }
    return node;
}

void Division::unite(std::uint32_t a, std::uint32_t b) {
    a = rootOf(a);
    b = rootOf(b);
    if (a < b) std::swap(a, b);
    parent_[a] = b;
}

// The segment of the row above that holds tile x, found from `segment` on.
std::uint32_t Division::above(std::uint32_t& segment, std::uint32_t x) const {
    while (segments_[segment].x1 <= x)
        ++segment;
    return segment;
}

void Division::addRun(std::uint32_t x0, std::uint32_t x1, bool firstRow, std::uint32_t& up) {
    std::uint32_t node = newNodes(1);
    if (x0 > 0) unite(node, segments_.back().east());
    segments_.push_back({x0, x1, node, false, false});
    if (firstRow) return;
    // Each tile's quarter 0 meets quarter 2 of the tile above.
    for (above(up, x0);; ++up) {
        unite(node, segments_[up].south());
        if (segments_[up].x1 >= x1) break;
    }
}

// Across the half-diagonals, then the edges at y and x, as the tile's own marks allow.
void Division::addMarked(std::uint32_t row, std::uint32_t x, bool firstRow, std::uint32_t& up) {
    std::size_t tile = static_cast<std::size_t>(row) * sizeX_ + x;
    const std::uint8_t* bits = walls_.data() + tile * 4;
    std::uint32_t tileBits;
    std::memcpy(&tileBits, bits, sizeof tileBits);
    bool split = (tileBits & 0xF0F0F0F0u) != 0; // some half-diagonal is walled
    Segment segment{x, x + 1, newNodes(split ? 4 : 1), true, split};
    markedNode_[tile] = segment.node * 2 + (split ? 1 : 0);
    if (split)
        for (std::uint32_t q = 0; q < 4; ++q)
            if (!(bits[q] & diagonalBit(static_cast<int>((q + 1) & 3))))
                unite(segment.node + q, segment.node + ((q + 1) & 3));
    if (!firstRow && !(bits[0] & edgeBit(0))) unite(segment.quarter(0), segments_[above(up, x)].south());
    if (x > 0 && !(bits[3] & edgeBit(3))) unite(segment.quarter(3), segments_.back().east());
    segments_.push_back(segment);
}

// A region reaches the lot's edge through a quarter on it whose outer edge no wall marks.
void Division::markEdges(std::uint32_t row) {
    const auto sizeY = static_cast<std::uint32_t>(map_.sizeY);
    auto edge = [&](const Segment& segment, int quarter) {
        if (!segment.marked) {
            edgeNodes_.push_back(segment.node);
            return;
        }
        std::size_t at = (static_cast<std::size_t>(row) * sizeX_ + segment.x0) * 4 + static_cast<std::size_t>(quarter);
        if (!(walls_[at] & edgeBit(quarter)))
            edgeNodes_.push_back(segment.quarter(static_cast<std::uint32_t>(quarter)));
    };
    const Segment* first = segments_.data() + rowStarts_[row];
    const Segment* end = segments_.data() + segments_.size();
    if (row % sizeY == 0 || row % sizeY == sizeY - 1)
        for (const Segment* segment = first; segment != end; ++segment) {
            if (row % sizeY == 0) edge(*segment, 0);
            if (row % sizeY == sizeY - 1) edge(*segment, 2);
        }
    edge(*first, 3);
    edge(end[-1], 1);
}

// Numbers the sets by their first nodes, counts their quarters and marks those that reach the lot's edge.
void Division::label() {
    const auto sizeY = static_cast<std::uint32_t>(map_.sizeY);
    for (std::uint32_t row = 0; row < rows_; ++row) {
        int level = map_.lowestLevel + static_cast<int>(row / sizeY);
        for (std::uint32_t s = rowStarts_[row]; s < rowStarts_[row + 1]; ++s) {
            const Segment& segment = segments_[s];
            std::uint32_t nodes = segment.split ? 4 : 1;
            int quarters = segment.split ? 1 : static_cast<int>(segment.x1 - segment.x0) * 4;
            for (std::uint32_t n = segment.node; n < segment.node + nodes; ++n) {
                if (parent_[n] == n) {
                    parent_[n] = static_cast<std::uint32_t>(regions_.size());
                    regions_.push_back({level, 0, false});
                } else {
                    parent_[n] = parent_[parent_[n]];
                }
                regions_[parent_[n]].quarterCount += quarters;
            }
        }
    }
    for (std::uint32_t node : edgeNodes_)
        regions_[parent_[node]].reachesEdge = true;
}

// The region of a quarter that a wall touches, which always lies in a marked tile.
std::uint32_t Division::regionOf(std::size_t at) const {
    std::uint32_t node = markedNode_[at / 4];
    return parent_[node / 2 + (node % 2) * static_cast<std::uint32_t>(at % 4)];
}

// Each quarter gets its region's room, a row at a time: filling the whole map first would cost as much again.
void Division::write(const std::vector<std::uint32_t>& winners) {
    std::vector<std::uint32_t> row(static_cast<std::size_t>(sizeX_) * 4);
    for (std::uint32_t r = 0; r < rows_; ++r) {
        for (std::uint32_t s = rowStarts_[r]; s < rowStarts_[r + 1]; ++s) {
            const Segment& segment = segments_[s];
            std::uint32_t* at = row.data() + static_cast<std::size_t>(segment.x0) * 4;
            if (segment.split) {
                for (std::uint32_t q = 0; q < 4; ++q)
                    at[q] = winners[parent_[segment.node + q]];
                continue;
            }
            std::uint32_t room = winners[parent_[segment.node]];
            const std::uint32_t tile[4] = {room, room, room, room};
            for (std::uint32_t x = segment.x0; x < segment.x1; ++x, at += 4)
                std::memcpy(at, tile, sizeof tile);
        }
        map_.quarters.insert(map_.quarters.end(), row.begin(), row.end());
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
    // A side of a wall mostly lies in one region: its votes there are counted at once, a run for each side.
    VoteTally tally;
    for (const WallLine& line : lines_) {
        std::int32_t rooms[2] = {line.left, line.right};
        std::uint32_t runRegion[2] = {kUnvisited, kUnvisited}, runVotes[2] = {0, 0};
        forEachTouch(map_, line, [&](std::size_t at, const Touch& touch) {
            int side = touch.onRight ? 1 : 0;
            std::uint32_t id = regionOf(at);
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
    write(winners);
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
    Division division(*this, static_cast<std::size_t>(levelCount) * sizeY * sizeX * 4);
    wallgraph::PointIndex points(graph);
    for (const wallgraph::Wall& wall : graph.walls)
        if (std::optional<WallLine> line = lineOf(wall, points)) division.addWall(*line);
    division.fill();
    division.name();
}

} // namespace wrn::sim
