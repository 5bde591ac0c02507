/*
 * Plans floor strokes as lists of quarter tiles and prices them, reading the lot without changing
 * it. floorStroke picks the candidate quarters by fill, half tile or rectangle, then drops those
 * that would gain nothing or may not take the floor. A removal plan can go through
 * keepPlatformFloors, which turns bare quarters on platforms back into the platform's floor.
 * floorStrokeCost reads the floors still on the lot for a refund, so it has to run before the plan
 * is applied. Pattern names are compared without regard to ASCII case throughout.
 */
#include "app/tools/floor_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

namespace app {
namespace {

using wrn::content::FloorQuarter;
using wrn::content::Lot;

constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kRoomGrid = 9;
constexpr std::uint32_t kPlatformGrid = 20;
constexpr std::uint32_t kSurfaceGrid = 21;
constexpr float kRefundShare = 0.8f;

const wrn::array3d::Array3D* gridOf(const Lot& lot, std::uint32_t instance, std::size_t cellSize) {
    const auto found = lot.grids.find(instance);
    return found != lot.grids.end() && found->second.cellSize == cellSize ? &found->second : nullptr;
}

// False for a null grid as well as for a cell the grid does not have, so a true answer also means
// the pointer can be used.
bool covers(const wrn::array3d::Array3D* grid, int level, int x, int y) {
    return grid && !grid->at(level, x, y).empty();
}

// Changes A to Z only; other bytes, accented letters included, stay as they are.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The floor pattern ids of the lot's quarters, each told apart from one name without regard to case. Ids are
// looked up in the lot's pattern map once each, so a fill over a large room compares numbers.
class PatternMatch {
public:
    // Keeps a reference to the lot and a pointer to its floor grid, so it must not outlive either.
    // The name is lowered once here, the patterns' names as their ids turn up.
    PatternMatch(const Lot& lot, const std::string& name)
        : lot_(lot), floors_(gridOf(lot, kFloorGrid, 8)), name_(lowered(name)) {}

    // Two bytes a quarter, low byte first: 0x34, 0x12 reads as 0x1234. A missing grid or cell
    // gives 0, the id of no floor. The quarter is not checked and must be 0 to 3.
    std::uint16_t idAt(int level, int x, int y, int quarter) const {
        const std::span<const std::uint8_t> cell = floors_ ? floors_->at(level, x, y) : std::span<const std::uint8_t>{};
        if (cell.empty()) return 0;
        return static_cast<std::uint16_t>(cell[2 * quarter] | cell[2 * quarter + 1] << 8);
    }

    // Whether the id's pattern is the name; an id without a pattern reads as no floor.
    bool matches(std::uint16_t id) {
        // A linear search, quick while a lot uses few different patterns. Id 0 and unknown ids
        // compare as the empty name, so an empty name matches bare quarters.
        for (const auto& [known, same] : seen_)
            if (known == id) return same;
        const auto entry = id == 0 ? lot_.floorPatterns.end() : lot_.floorPatterns.find(id);
        const bool same = lowered(entry != lot_.floorPatterns.end() ? entry->second.name : std::string()) == name_;
        seen_.emplace_back(id, same);
        return same;
    }

    bool matchesAt(int level, int x, int y, int quarter) { return matches(idAt(level, x, y, quarter)); }

    // Stricter than a nonzero id: the id must have a pattern, and the pattern a name.
    bool floored(std::uint16_t id) const {
        if (id == 0) return false;
        const auto entry = lot_.floorPatterns.find(id);
        return entry != lot_.floorPatterns.end() && !entry->second.name.empty();
    }

    const wrn::array3d::Array3D* floors() const { return floors_; }

private:
    const Lot& lot_;
    const wrn::array3d::Array3D* floors_;
    std::string name_;
    std::vector<std::pair<std::uint16_t, bool>> seen_;
};

int roomAt(const wrn::array3d::Array3D& rooms, int level, int x, int y, int quarter) {
    return rooms.i16(level, x, y, static_cast<std::size_t>(quarter));
}

// A quarter's room number in a cell of the room grid (8 bytes: one 16-bit number a quarter).
int roomIn(std::span<const std::uint8_t> cell, int quarter) {
    const auto at = static_cast<std::size_t>(2 * quarter);
    // The cast back to 16 signed bits keeps negative room numbers negative: bytes 0xFF, 0xFF give
    // -1, not 65535.
    return static_cast<std::int16_t>(cell[at] | cell[at + 1] << 8);
}

struct Quarter {
    int x = 0;
    int y = 0;
    int quarter = 0;
};

// The quarter across the outer edge.
Quarter across(const Quarter& q) {
    // Rows are the tile step and the quarter on the far side, indexed by quarter. From quarter 0
    // of tile (5, 5) the low-x edge leads to quarter 2 of (4, 5), and crossing again leads back.
    static constexpr std::array<std::array<int, 3>, 4> kAcross{{{-1, 0, 2}, {0, 1, 3}, {1, 0, 0}, {0, -1, 1}}};
    const auto& [dx, dy, quarter] = kAcross[static_cast<std::size_t>(q.quarter)];
    return {q.x + dx, q.y + dy, quarter};
}

// Every quarter of the room on the start's level that wears the start's floor, wherever its parts lie.
std::vector<Quarter> roomQuarters(const wrn::array3d::Array3D& rooms, PatternMatch& existing, int level, int room) {
    std::vector<Quarter> taken;
    // The floor grid must exist; fillQuarters checks that before it calls. The loops run over that
    // grid's size, so the room cell is tested separately.
    const wrn::array3d::Array3D& floors = *existing.floors();
    for (int x = 0; x < static_cast<int>(floors.sizeX); ++x)
        for (int y = 0; y < static_cast<int>(floors.sizeY); ++y) {
            if (rooms.at(level, x, y).empty()) continue;
            for (int quarter = 0; quarter < 4; ++quarter)
                if (roomAt(rooms, level, x, y, quarter) == room && existing.matchesAt(level, x, y, quarter))
                    taken.push_back({x, y, quarter});
        }
    return taken;
}

// The quarters joined to the start through quarters of its room number and its floor.
std::vector<Quarter> floodQuarters(const wrn::array3d::Array3D& rooms, PatternMatch& existing, const FloorSpot& from,
                                   int room) {
    const int sizeX = static_cast<int>(rooms.sizeX);
    const int sizeY = static_cast<int>(rooms.sizeY);
    // One byte a tile with a bit for each quarter. The start must lie on the room grid, or mark
    // would index outside this array.
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY));
    const auto mark = [&](const Quarter& q) {
        std::uint8_t& bits = visited[static_cast<std::size_t>(q.x) * sizeY + static_cast<std::size_t>(q.y)];
        const auto bit = static_cast<std::uint8_t>(1 << q.quarter);
        // A quarter is marked when first looked at, whether or not it is then taken, so it is
        // never stacked or tested twice.
        const bool fresh = (bits & bit) == 0;
        bits |= bit;
        return fresh;
    };
    std::vector<Quarter> taken;
    std::vector<Quarter> stack{{from.x, from.y, from.quarter}};
    mark(stack.back());
    while (!stack.empty()) {
        const Quarter q = stack.back();
        stack.pop_back();
        taken.push_back(q);
        // The two quarters that share an inner edge in the same tile, and the one over the outer
        // edge. From quarter 0 these are 1, 3 and the neighbour tile's 2; the opposite quarter is
        // reached only by way of others.
        const std::array<Quarter, 3> next{Quarter{q.x, q.y, (q.quarter + 1) % 4},
                                          Quarter{q.x, q.y, (q.quarter + 3) % 4}, across(q)};
        for (const Quarter& n : next) {
            // A quarter off the room grid is never taken, so it needs no mark. The cell is looked up once.
            const std::span<const std::uint8_t> roomCell = rooms.at(from.level, n.x, n.y);
            if (roomCell.empty() || !mark(n)) continue;
            if (roomIn(roomCell, n.quarter) == room && existing.matchesAt(from.level, n.x, n.y, n.quarter))
                stack.push_back(n);
        }
    }
    return taken;
}

// The quarters a fill from `from` takes; each of them wears `worn`, the start's floor.
std::vector<Quarter> fillQuarters(const Lot& lot, const FloorSpot& from, const std::string& worn) {
    const wrn::array3d::Array3D* rooms = gridOf(lot, kRoomGrid, 8);
    if (!covers(rooms, from.level, from.x, from.y)) return {};
    const int room = roomAt(*rooms, from.level, from.x, from.y, from.quarter);
    PatternMatch existing(lot, worn);
    // A room numbered 1 or more is taken whole, including parts that do not touch. Other numbers
    // spread only through joined quarters, and only from a start that already has a floor, so bare
    // open ground is never flooded.
    if (room >= 1 && existing.floors()) return roomQuarters(*rooms, existing, from.level, room);
    if (floorFillable(lot, from)) return floodQuarters(*rooms, existing, from, room);
    return {};
}

std::vector<Quarter> halfTile(const FloorSpot& to, int diagonal) {
    // Indexed by the cursor's quarter. With a rising wall, quarter 1 takes 0 and 1, the low-x and
    // high-y side; with a falling one it takes 1 and 2.
    static constexpr std::array<std::array<int, 2>, 4> kRisingHalves{{{0, 1}, {0, 1}, {2, 3}, {2, 3}}};
    static constexpr std::array<std::array<int, 2>, 4> kFallingHalves{{{0, 3}, {1, 2}, {1, 2}, {0, 3}}};
    const auto& half = (diagonal == 1 ? kRisingHalves : kFallingHalves)[static_cast<std::size_t>(to.quarter & 3)];
    return {{to.x, to.y, half[0]}, {to.x, to.y, half[1]}};
}

// Both end tiles are included and the ends may come in either order: (4, 2) to (2, 3) covers 3 by
// 2 tiles, 24 quarters. All four quarters of a tile follow each other, which lets floorStroke ask
// about each tile once.
std::vector<Quarter> rectangle(const FloorSpot& from, const FloorSpot& to) {
    std::vector<Quarter> taken;
    for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x)
        for (int y = std::min(from.y, to.y); y <= std::max(from.y, to.y); ++y)
            for (int quarter = 0; quarter < 4; ++quarter)
                taken.push_back({x, y, quarter});
    return taken;
}

// The platform script id under a quarter: a platform of its own level with a top there, or the one below whose
// top this level is.
std::optional<std::int32_t> platformUnder(const Lot& lot, const FloorQuarter& quarter) {
    const wrn::array3d::Array3D* platforms = gridOf(lot, kPlatformGrid, 16);
    if (!platforms || quarter.level < 0 || static_cast<unsigned>(quarter.quarter) > 3) return std::nullopt;
    const auto idAt = [&](int level) {
        // Read as signed, so a stored 0xFFFFFFFF becomes -1 and falls outside both id ranges.
        return static_cast<std::int32_t>(
            platforms->u32(level, quarter.x, quarter.y, static_cast<std::size_t>(quarter.quarter)));
    };
    if (covers(platforms, quarter.level, quarter.x, quarter.y)) {
        const std::int32_t id = idAt(quarter.level);
        // Ids 3 to 5 count on their own level, ids 0 to 2 only one level up. An id of 1 on level 1
        // is thus passed over for a quarter on level 1 and found for one on level 2.
        if (id >= 3 && id <= 5) return id;
    }
    if (quarter.level >= 1 && covers(platforms, quarter.level - 1, quarter.x, quarter.y)) {
        const std::int32_t id = idAt(quarter.level - 1);
        if (id >= 0 && id <= 2) return id;
    }
    return std::nullopt;
}

} // namespace

bool floorSurfaceAt(const Lot& lot, const FloorSpot& spot) {
    const wrn::array3d::Array3D* surface = gridOf(lot, kSurfaceGrid, 4);
    const std::span<const std::uint8_t> cell =
        surface ? surface->at(spot.level, spot.x, spot.y) : std::span<const std::uint8_t>{};
    if (cell.empty() || static_cast<unsigned>(spot.quarter) > 3) return true;
    return cell[static_cast<std::size_t>(spot.quarter)] != 0;
}

bool floorFillable(const Lot& lot, const FloorSpot& spot) {
    const wrn::array3d::Array3D* rooms = gridOf(lot, kRoomGrid, 8);
    // The quarter is checked before it is used as an index below.
    if (!covers(rooms, spot.level, spot.x, spot.y) || static_cast<unsigned>(spot.quarter) > 3) return false;
    if (roomAt(*rooms, spot.level, spot.x, spot.y, spot.quarter) > 0) return true;
    return !wrn::content::floorPatternAt(lot, spot.level, spot.x, spot.y, spot.quarter).empty();
}

std::vector<FloorQuarter> floorStroke(const Lot& lot, const FloorSpot& from, const FloorSpot& to,
                                      const std::string& pattern, FloorStrokeShape shape,
                                      const std::function<int(int, int, int)>& diagonal,
                                      const std::function<bool(int, int, int)>& mayLay) {
    int level = from.level;
    std::vector<Quarter> quarters;
    // A fill takes only quarters of the start's floor, so none needs its floor read again below.
    std::optional<std::string> worn;
    if (shape.fill) {
        if (static_cast<unsigned>(from.quarter) <= 3) {
            // Every quarter of a fill wears this one pattern, so the loop below decides from it
            // instead of reading ids. A start quarter outside 0 to 3 leaves the plan empty.
            worn = wrn::content::floorPatternAt(lot, from.level, from.x, from.y, from.quarter);
            quarters = fillQuarters(lot, from, *worn);
        }
    } else if (from.x == to.x && from.y == to.y && diagonal && diagonal(to.level, to.x, to.y) != 0) {
        // The wall was looked up on the end's level, so the half tile is laid there; the other
        // shapes use the start's level.
        level = to.level;
        quarters = halfTile(to, diagonal(to.level, to.x, to.y));
    } else {
        quarters = rectangle(from, to);
    }

    const wrn::array3d::Array3D* surface = gridOf(lot, kSurfaceGrid, 4);
    PatternMatch laid(lot, pattern);
    const bool wornIsLaid = worn && lowered(*worn) == lowered(pattern);
    std::optional<std::array<int, 2>> askedTile;
    bool tileMayLay = true;
    std::vector<FloorQuarter> plan;
    plan.reserve(quarters.size());
    for (const Quarter& q : quarters) {
        const std::span<const std::uint8_t> cell =
            surface ? surface->at(level, q.x, q.y) : std::span<const std::uint8_t>{};
        if (!cell.empty() && cell[static_cast<std::size_t>(q.quarter)] == 0) continue;
        const std::uint16_t id = worn ? 0 : laid.idAt(level, q.x, q.y, q.quarter);
        if (worn ? wornIsLaid : laid.matches(id)) continue;
        // Only bare quarters need permission; replacing a floor does not. Removals never ask,
        // because with an empty pattern the bare quarters were already skipped as matching.
        if (mayLay && !(worn ? !worn->empty() : laid.floored(id))) {
            // The answer holds for the whole tile and is reused while quarters of that tile follow
            // each other. If quarters 0 and 1 have another floor and 2 and 3 are bare, 2 asks and
            // 3 reuses the answer. A flood that comes back to a tile later asks again.
            if (askedTile != std::array<int, 2>{q.x, q.y}) {
                askedTile = std::array<int, 2>{q.x, q.y};
                tileMayLay = mayLay(level, q.x, q.y);
            }
            if (!tileMayLay) continue;
        }
        plan.push_back({level, q.x, q.y, q.quarter, pattern, 1});
    }
    return plan;
}

bool platformTile(const Lot& lot, int level, int x, int y) {
    for (int quarter = 0; quarter < 4; ++quarter)
        if (platformUnder(lot, {level, x, y, quarter, {}, 0})) return true;
    return false;
}

std::vector<FloorQuarter> keepPlatformFloors(const Lot& lot, std::vector<FloorQuarter> quarters,
                                             const std::map<int, std::string>& platformFloors) {
    std::vector<FloorQuarter> kept;
    kept.reserve(quarters.size());
    for (FloorQuarter& quarter : quarters) {
        // Only removals, whose pattern is empty, are looked up; quarters that lay a pattern pass
        // through unchanged.
        const std::optional<std::int32_t> platform =
            quarter.pattern.empty() ? platformUnder(lot, quarter) : std::nullopt;
        const auto floor = platform ? platformFloors.find(*platform) : platformFloors.end();
        // A platform without an entry in the map keeps the plain removal.
        if (floor != platformFloors.end()) {
            quarter.pattern = floor->second;
            const std::string current =
                wrn::content::floorPatternAt(lot, quarter.level, quarter.x, quarter.y, quarter.quarter);
            if (lowered(current) == lowered(quarter.pattern)) continue;
        }
        kept.push_back(std::move(quarter));
    }
    return kept;
}

float floorStrokeCost(const Lot& lot, const std::vector<FloorQuarter>& quarters, FloorStroke stroke,
                      const std::function<std::optional<int>(const std::string&)>& priceOf) {
    std::map<std::string, std::optional<int>> prices;
    const auto price = [&](const std::string& name) {
        // A missing price is remembered as well, so an unpriced pattern is not asked for again. It
        // adds nothing to the cost.
        auto known = prices.find(name);
        if (known == prices.end()) known = prices.emplace(name, priceOf ? priceOf(name) : std::nullopt).first;
        return known->second;
    };
    float cost = 0;
    for (const FloorQuarter& quarter : quarters) {
        if (stroke == FloorStroke::lay) {
            // A price of 10 adds 2.5 a quarter, 10 for a full tile. The floor being replaced gives
            // no refund here.
            if (const std::optional<int> each = price(quarter.pattern)) cost += static_cast<float>(*each) / 4;
            continue;
        }
        const std::string current =
            wrn::content::floorPatternAt(lot, quarter.level, quarter.x, quarter.y, quarter.quarter);
        if (current.empty()) continue;
        // Rounded down on the whole tile's price before it is split: 9 * 0.8 = 7.2 becomes 7, so
        // each quarter refunds 1.75 and the full tile 7.
        if (const std::optional<int> each = price(current))
            cost += -std::floor(static_cast<float>(*each) * kRefundShare) / 4;
    }
    return cost;
}

} // namespace app
