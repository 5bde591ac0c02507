#include "sim/rooms/room_map.h"

#include "sim/rooms/expect_rooms.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace wrn::sim {
namespace {

// Quarters of two levels walled at random by unit pieces along tile edges, the lot's edges included, and along tile
// diagonals, each piece drawn either way and giving each side one of three numbers. A plain fill over the quarters
// finds the regions the map must give: quarter q meets q + 1 across the half-diagonal between them, quarter 1 meets
// quarter 3 of the tile at x + 1 and quarter 2 quarter 0 of the tile at y + 1, unless a piece runs between. Split
// tiles sit next to runs of open tiles and to walled tiles, so that a split tile's sides have to join what lies
// beside them; the wide seeds cross x = 64 and 128.
struct QuarterLot {
    int sizeX = 0, sizeY = 0;
    // By quarter: walls between it and quarter q + 1 of its tile, and along its outer edge.
    std::vector<std::uint8_t> toNext, outer;
    std::vector<std::array<int, 4>> votes; // by quarter, for numbers 1 to 3

    std::size_t at(int level, int x, int y, int q) const {
        return static_cast<std::size_t>(((level * sizeY + y) * sizeX + x) * 4 + q);
    }
    bool onLot(int x, int y) const { return x >= 0 && y >= 0 && x < sizeX && y < sizeY; }

    // A lot of the size whose quarters are all open.
    static QuarterLot open(int sizeX, int sizeY) {
        QuarterLot lot;
        lot.sizeX = sizeX, lot.sizeY = sizeY;
        std::size_t quarters = lot.at(2, 0, 0, 0);
        lot.toNext.assign(quarters, 0);
        lot.outer.assign(quarters, 0);
        lot.votes.assign(quarters, {});
        return lot;
    }
};

// The lot's wall graph, with a point on each of its levels, -1 and 0, so that the map holds both.
test::WallGraphBuilder graphOf(const QuarterLot& lot) {
    test::WallGraphBuilder builder(static_cast<std::uint32_t>(lot.sizeX), static_cast<std::uint32_t>(lot.sizeY));
    builder.point(0, 0, -1);
    builder.point(0, 0, 0);
    return builder;
}

struct QuarterRegion {
    int level = 0, quarters = 0;
    bool outside = false;
    std::array<int, 4> votes{};
};

// Regions by a fill from each unvisited quarter in index order.
std::vector<QuarterRegion> regionsOf(const QuarterLot& lot, std::vector<int>& region) {
    std::vector<QuarterRegion> regions;
    region.assign(lot.toNext.size(), -1);
    const int edgeSteps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}; // quarter q's outer neighbour tile
    for (std::size_t start = 0; start < region.size(); ++start) {
        if (region[start] >= 0) continue;
        auto id = static_cast<int>(regions.size());
        QuarterRegion& made = regions.emplace_back();
        made.level = static_cast<int>(start / 4) / (lot.sizeX * lot.sizeY) - 1;
        std::vector<std::size_t> stack{start};
        region[start] = id;
        while (!stack.empty()) {
            std::size_t here = stack.back();
            stack.pop_back();
            int q = static_cast<int>(here % 4), tile = static_cast<int>(here / 4);
            int level = tile / (lot.sizeX * lot.sizeY), x = tile % lot.sizeX, y = tile / lot.sizeX % lot.sizeY;
            ++made.quarters;
            for (int number = 1; number <= 3; ++number)
                made.votes[static_cast<std::size_t>(number)] += lot.votes[here][static_cast<std::size_t>(number)];
            std::vector<std::size_t> next;
            if (!lot.toNext[here]) next.push_back(lot.at(level, x, y, (q + 1) % 4));
            if (!lot.toNext[lot.at(level, x, y, (q + 3) % 4)]) next.push_back(lot.at(level, x, y, (q + 3) % 4));
            int nx = x + edgeSteps[q][0], ny = y + edgeSteps[q][1];
            if (!lot.outer[here]) {
                if (lot.onLot(nx, ny))
                    next.push_back(lot.at(level, nx, ny, (q + 2) % 4));
                else
                    made.outside = true;
            }
            for (std::size_t other : next)
                if (region[other] < 0) {
                    region[other] = id;
                    stack.push_back(other);
                }
        }
    }
    return regions;
}

// Draws a wall from (x0, y0) to (x1, y1) with the quarters on its right and left, each side voting for a number from 1
// to 3 with each quarter it touches, the wall drawn either way.
struct WallDrawer {
    QuarterLot& lot;
    test::WallGraphBuilder& builder;
    std::mt19937& random;

    void wall(int level, int x0, int y0, int x1, int y1, const std::vector<std::size_t>& right,
              const std::vector<std::size_t>& left) {
        int rightNumber = 1 + static_cast<int>(random() % 3), leftNumber = 1 + static_cast<int>(random() % 3);
        for (std::size_t q : right)
            ++lot.votes[q][static_cast<std::size_t>(rightNumber)];
        for (std::size_t q : left)
            ++lot.votes[q][static_cast<std::size_t>(leftNumber)];
        auto f = [](int value) { return static_cast<float>(value); };
        if (random() % 2)
            builder.wall(f(x1), f(y1), f(x0), f(y0), leftNumber, rightNumber, level - 1);
        else
            builder.wall(f(x0), f(y0), f(x1), f(y1), rightNumber, leftNumber, level - 1);
    }
};

// The map built from the drawn graph against the regions of a fill over the lot's two levels: the most votes win, the
// smaller number on a tie, and a region without votes is in no room.
void expectTheFillsRooms(const QuarterLot& lot, const RoomMap& map, unsigned seed) {
    ASSERT_EQ(map.levelCount, 2);
    std::vector<int> region;
    std::vector<QuarterRegion> regions = regionsOf(lot, region);
    std::vector<std::uint32_t> winner(regions.size(), RoomMap::kNoRoom);
    std::map<int, RoomInfo> expected;
    for (std::size_t id = 0; id < regions.size(); ++id) {
        int best = 0;
        for (int number = 1; number <= 3; ++number)
            if (regions[id].votes[static_cast<std::size_t>(number)] > best) {
                best = regions[id].votes[static_cast<std::size_t>(number)];
                winner[id] = static_cast<std::uint32_t>(number);
            }
        if (winner[id] == RoomMap::kNoRoom) continue;
        RoomInfo& info = expected[static_cast<int>(winner[id])];
        if (info.number == 0) info.number = static_cast<int>(winner[id]), info.level = regions[id].level;
        info.quarterCount += regions[id].quarters;
        info.outside = info.outside || regions[id].outside;
    }
    test::expectRooms(
        map, -1, 2, lot.sizeX, lot.sizeY,
        [&](int level, int x, int y, int q) {
            return winner[static_cast<std::size_t>(region[lot.at(level, x, y, q)])];
        },
        expected, seed);
}

TEST(RoomDivisionQuarters, agreeWithAFillOverQuartersWithDiagonals) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        const bool wide = seed > 50;
        const int sizeX = wide ? 60 + static_cast<int>(random() % 80) : 2 + static_cast<int>(random() % 10);
        QuarterLot lot = QuarterLot::open(sizeX, 2 + static_cast<int>(random() % 8));
        test::WallGraphBuilder builder = graphOf(lot);
        WallDrawer drawer{lot, builder, random};
        auto piece = [&](int level, int x0, int y0, int x1, int y1, const std::vector<std::size_t>& right,
                         const std::vector<std::size_t>& left) { drawer.wall(level, x0, y0, x1, y1, right, left); };
        // Runs of open tiles between tiles with walls or diagonals, so that each kind meets the others.
        const unsigned density = 2 + random() % 5;
        for (int level = 0; level < 2; ++level) {
            for (int y = 0; y < lot.sizeY; ++y)
                for (int x = 0; x < lot.sizeX; ++x) {
                    if (random() % density != 0) continue;
                    auto q = [&](int quarter) { return lot.at(level, x, y, quarter); };
                    if (random() % 2) { // rising: (x, y) to (x + 1, y + 1), 0 and 1 on the right
                        lot.toNext[q(3)] = lot.toNext[q(1)] = 1;
                        piece(level, x, y, x + 1, y + 1, {q(0), q(1)}, {q(2), q(3)});
                    } else { // falling: (x, y + 1) to (x + 1, y), 3 and 0 on the right
                        lot.toNext[q(2)] = lot.toNext[q(0)] = 1;
                        piece(level, x, y + 1, x + 1, y, {q(3), q(0)}, {q(1), q(2)});
                    }
                }
            // Edges at x from (x, y) to (x, y + 1): quarter 3 of (x, y) on the right, quarter 1 of (x - 1, y) on the
            // left; edges at y from (x, y) to (x + 1, y): quarter 2 of (x, y - 1) on the right, 0 of (x, y) on the
            // left. Pieces on the lot's edges touch one quarter only.
            for (int y = 0; y <= lot.sizeY; ++y)
                for (int x = 0; x <= lot.sizeX; ++x) {
                    std::vector<std::size_t> right, left;
                    auto add = [&](std::vector<std::size_t>& side, int tx, int ty, int quarter) {
                        if (!lot.onLot(tx, ty)) return;
                        side.push_back(lot.at(level, tx, ty, quarter));
                        lot.outer[side.back()] = 1;
                    };
                    if (y < lot.sizeY && random() % (density + 1) == 0) {
                        add(right, x, y, 3);
                        add(left, x - 1, y, 1);
                        piece(level, x, y, x, y + 1, right, left);
                    }
                    right.clear(), left.clear();
                    if (x < lot.sizeX && random() % (density + 1) == 0) {
                        add(right, x, y - 1, 2);
                        add(left, x, y, 0);
                        piece(level, x, y, x + 1, y, right, left);
                    }
                }
        }
        expectTheFillsRooms(lot, RoomMap(builder.build()), seed);
    }
}

// Walls many tiles long along x and y, boxes of them and diagonal pieces, with rows left empty, on lots up to 140 tiles
// wide: a wall along x crosses the segments that walls along y and diagonals cut its rows into and votes in each, rows
// without walls under a row of one set repeat it, even when a region reaches the lot's edge through them alone, and
// the rows under a box take its room only where it lies.
TEST(RoomDivisionQuarters, agreeWithAFillOverLongWallsAndEmptyRows) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        const int sizeX = 1 + static_cast<int>(random() % 140);
        QuarterLot lot = QuarterLot::open(sizeX, 1 + static_cast<int>(random() % 24));
        test::WallGraphBuilder builder = graphOf(lot);
        WallDrawer drawer{lot, builder, random};
        auto side = [&](std::vector<std::size_t>& quarters, int level, int x, int y, int quarter) {
            if (!lot.onLot(x, y)) return;
            quarters.push_back(lot.at(level, x, y, quarter));
            lot.outer[quarters.back()] = 1;
        };
        // From x0 to x1 > x0 along y: quarters 2 of the row before on the right, 0 of the row on the left.
        auto alongX = [&](int level, int y, int x0, int x1) {
            std::vector<std::size_t> right, left;
            for (int x = x0; x < x1; ++x)
                side(right, level, x, y - 1, 2), side(left, level, x, y, 0);
            drawer.wall(level, x0, y, x1, y, right, left);
        };
        // From y0 to y1 > y0 along x: quarters 3 of the column on the right, 1 of the column before on the left.
        auto alongY = [&](int level, int x, int y0, int y1) {
            std::vector<std::size_t> right, left;
            for (int y = y0; y < y1; ++y)
                side(right, level, x, y, 3), side(left, level, x - 1, y, 1);
            drawer.wall(level, x, y0, x, y1, right, left);
        };
        auto any = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
        for (int level = 0; level < 2; ++level) {
            // The lot's edges walled but for one row, open at both ends, through which alone a region may reach out.
            if (random() % 2) {
                int gap = any(lot.sizeY);
                alongX(level, 0, 0, lot.sizeX), alongX(level, lot.sizeY, 0, lot.sizeX);
                for (int x : {0, lot.sizeX}) {
                    if (gap > 0) alongY(level, x, 0, gap);
                    if (gap + 1 < lot.sizeY) alongY(level, x, gap + 1, lot.sizeY);
                }
            }
            for (int walls = any(12); walls > 0; --walls) {
                int x = any(lot.sizeX + 1), y = any(lot.sizeY + 1);
                int x1 = std::min(lot.sizeX, x + 1 + any(lot.sizeX)), y1 = std::min(lot.sizeY, y + 1 + any(6));
                switch (random() % 5) {
                case 0:
                    if (x < x1) alongX(level, y, x, x1);
                    break;
                case 1:
                    if (y < y1) alongY(level, x, y, y1);
                    break;
                case 2:
                    if (x < x1 && y < y1) {
                        alongX(level, y, x, x1), alongX(level, y1, x, x1);
                        alongY(level, x, y, y1), alongY(level, x1, y, y1);
                    }
                    break;
                default:
                    if (!lot.onLot(x, y)) break;
                    auto q = [&](int quarter) { return lot.at(level, x, y, quarter); };
                    if (random() % 2) { // rising, 0 and 1 on the right
                        lot.toNext[q(3)] = lot.toNext[q(1)] = 1;
                        drawer.wall(level, x, y, x + 1, y + 1, {q(0), q(1)}, {q(2), q(3)});
                    } else { // falling, 3 and 0 on the right
                        lot.toNext[q(2)] = lot.toNext[q(0)] = 1;
                        drawer.wall(level, x, y + 1, x + 1, y, {q(3), q(0)}, {q(1), q(2)});
                    }
                }
            }
        }
        expectTheFillsRooms(lot, RoomMap(builder.build()), seed);
    }
}

} // namespace
} // namespace wrn::sim
