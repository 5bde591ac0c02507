#include "sim/rooms/room_map.h"

#include "diag/log.h"
#include "sim/rooms/expect_rooms.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::SavedRoomsBuilder;
using test::WallGraphBuilder;

constexpr std::uint32_t kNo = RoomMap::kNoRoom;

struct Probe {
    int level, x, y, quarter;
    std::uint32_t room;
};

struct Record {
    int number, level, quarterCount;
    bool outside;
};

struct DivisionCase {
    const char* name;
    std::function<wallgraph::WallGraph()> graph;
    std::vector<Probe> probes;
    std::vector<Record> records;
};

void PrintTo(const DivisionCase& row, std::ostream* out) { *out << row.name; }

wallgraph::WallGraph pointsOnly() {
    WallGraphBuilder graph(2, 2);
    graph.point(0, 0);
    graph.point(2, 2);
    return graph.build();
}

// A 2 x 2 room in a 4 x 4 lot whose walls, of two unit pieces each, number the inside from bottom, right, top and
// left, and the outside 9.
wallgraph::WallGraph votedRoom(int bottom, int right, int top, int left) {
    WallGraphBuilder graph(4, 4);
    graph.wall(0, 1, 2, 1, 9, bottom);
    graph.wall(2, 1, 2, 3, 9, right);
    graph.wall(2, 3, 0, 3, 9, top);
    graph.wall(0, 3, 0, 1, 9, left);
    return graph.build();
}

const DivisionCase kDivisionCases[] = {
    {"closedSquareSplitsInsideFromOutside",
     [] { return WallGraphBuilder(4, 4).rectangle(1, 1, 3, 3, 5, 9).build(); },
     {{0, 1, 1, 0, 5}, {0, 2, 2, 2, 5}, {0, 1, 2, 3, 5}, {0, 1, 0, 2, 9}, {0, 0, 0, 0, 9}, {0, 3, 3, 1, 9}},
     {{5, 0, 16, false}, {9, 0, 48, true}}},
    {"pointsWithoutWallsLeaveEveryQuarterInNoRoom", pointsOnly, {{0, 0, 0, 0, kNo}, {0, 1, 1, 3, kNo}}, {}},
    // Inside: 7 has six votes, 4 two.
    {"mostVotedNumberWins",
     [] { return votedRoom(7, 7, 7, 4); },
     {{0, 1, 1, 0, 7}, {0, 0, 2, 2, 7}},
     {{7, 0, 16, false}, {9, 0, 48, true}}},
    {"equalVotesGiveTheSmallerSignedNumber",
     [] { return votedRoom(5, 5, -3, -3); },
     {{0, 1, 1, 0, kNo - 2}},
     {{-3, 0, 16, false}, {9, 0, 48, true}}},
    {"regionWonByMinusOneIsInNoRoom",
     [] { return votedRoom(5, 5, -1, -1); },
     {{0, 1, 1, 0, kNo}, {0, 3, 3, 0, 9}},
     {{9, 0, 48, true}}},
    {"risingDiagonalParts01From23",
     [] { return WallGraphBuilder(1, 1).wall(0, 0, 1, 1, 2, 3).build(); },
     {{0, 0, 0, 0, 2}, {0, 0, 0, 1, 2}, {0, 0, 0, 2, 3}, {0, 0, 0, 3, 3}},
     {{2, 0, 2, true}, {3, 0, 2, true}}},
    {"fallingDiagonalParts12From03",
     [] { return WallGraphBuilder(1, 1).wall(0, 1, 1, 0, 2, 3).build(); },
     {{0, 0, 0, 0, 2}, {0, 0, 0, 3, 2}, {0, 0, 0, 1, 3}, {0, 0, 0, 2, 3}},
     {{2, 0, 2, true}, {3, 0, 2, true}}},
    {"reversedDiagonalSwapsItsSides",
     [] { return WallGraphBuilder(1, 1).wall(1, 1, 0, 0, 2, 3).build(); },
     {{0, 0, 0, 0, 3}, {0, 0, 0, 2, 2}},
     {{2, 0, 2, true}, {3, 0, 2, true}}},
    {"crookedWallDividesNothing",
     [] { return WallGraphBuilder(2, 2).wall(0, 0, 2, 1, 2, 3).build(); },
     {{0, 0, 0, 1, kNo}},
     {}},
    {"zeroLengthWallDividesNothing",
     [] { return WallGraphBuilder(2, 2).wall(1, 0, 1.2f, 0.3f, 2, 3).build(); },
     {{0, 1, 0, 3, kNo}},
     {}},
    {"wallWithAMissingPointDividesNothing",
     [] {
         WallGraphBuilder graph(2, 2);
         return graph.wallBetween(graph.point(1, 0), 99, 2, 3).build();
     },
     {{0, 1, 0, 3, kNo}},
     {}},
    // 0.5 becomes 1 and -0.5 becomes -1: the first wall runs along x = 1, the second is crooked. Rounded toward
    // zero or to even, the first would run along the lot's edge and the second vote 3 beside it.
    {"halvesRoundAwayFromZero",
     [] { return WallGraphBuilder(2, 1).wall(0.5f, -0.5f, 0.5f, 1.5f, 6, 8).wall(-0.5f, 1, 0.5f, 0, 2, 3).build(); },
     {{0, 0, 0, 0, 8}, {0, 1, 0, 0, 6}},
     {{6, 0, 4, true}, {8, 0, 4, true}}},
    // The inner side of the edge wall votes; its outer side and the wall past the lot would land on tiles off the lot.
    {"quartersOffTheLotGetNoWallOrVote",
     [] {
         return WallGraphBuilder(2, 2).wall(0, 0, 0, 2, 5, 9).wall(3, 0, 3, 2, 2, 3).wall(0, -1, 2, -1, 4, 1).build();
     },
     {{0, 0, 0, 3, 5}, {0, 0, 1, 1, 5}, {0, 1, 1, 3, 5}},
     {{5, 0, 16, true}}},
    {"regionsSharingANumberSumAndKeepTheFirstLevel",
     [] { return WallGraphBuilder(3, 3).rectangle(1, 1, 2, 2, 5, 9, 1).rectangle(0, 0, 1, 1, 5, 9, 0).build(); },
     {{0, 0, 0, 0, 5}, {1, 1, 1, 2, 5}, {1, 0, 0, 0, 9}},
     {{5, 0, 8, false}, {9, 0, 64, true}}},
    // Three columns walled on every side but the lot's last edge at y: the last row has the walls of the row before,
    // yet only it reaches out.
    {"lastRowOfTheWallsAboveReachesOut",
     [] {
         return WallGraphBuilder(3, 2)
             .wall(0, 0, 3, 0, 9, 7)
             .wall(0, 0, 0, 2, 5, 9)
             .wall(1, 0, 1, 2, 6, 5)
             .wall(2, 0, 2, 2, 7, 6)
             .wall(3, 0, 3, 2, 9, 7)
             .build();
     },
     {{0, 0, 1, 2, 5}, {0, 1, 1, 2, 6}, {0, 2, 1, 2, 7}},
     {{5, 0, 8, true}, {6, 0, 8, true}, {7, 0, 8, true}}},
    // A wall between the rows of a lot 200 tiles wide, but for a gap at x = 100 in the second of its four words of
    // tiles: the rows are one room, which the smaller number wins on equal votes.
    {"gapInTheMiddleOfALongWallJoinsItsSides",
     [] { return WallGraphBuilder(200, 2).wall(0, 1, 100, 1, 5, 6).wall(101, 1, 200, 1, 5, 6).build(); },
     {{0, 0, 0, 0, 5}, {0, 199, 1, 2, 5}, {0, 100, 0, 2, 5}},
     {{5, 0, 1600, true}}},
    // The middle row's walls mark the tiles the other rows' do, in the same order, but other quarters: the lot's edges
    // instead of the line between the tiles, so that it joins both columns into one room.
    {"rowOfOtherMarksOnTheTilesAboveJoinsThem",
     [] {
         return WallGraphBuilder(2, 3)
             .wall(1, 0, 1, 1, 6, 5)
             .wall(2, 1, 2, 2, 9, 6)
             .wall(0, 1, 0, 2, 6, 9)
             .wall(1, 2, 1, 3, 6, 5)
             .build();
     },
     {{0, 0, 0, 0, 6}, {0, 1, 0, 3, 6}, {0, 0, 1, 1, 6}, {0, 0, 2, 1, 6}},
     {{6, 0, 24, true}}},
};

class RoomDivision : public testing::TestWithParam<DivisionCase> {};

TEST_P(RoomDivision, givesRoomsAsTheWallsNumberThem) {
    const DivisionCase& row = GetParam();
    testing::internal::CaptureStderr();
    RoomMap map(row.graph());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const Probe& probe : row.probes)
        EXPECT_EQ(map.quarterRoom(probe.level, probe.x, probe.y, probe.quarter), probe.room)
            << probe.level << " " << probe.x << " " << probe.y << " " << probe.quarter;
    std::vector<Record> records;
    for (const auto& [number, info] : map.rooms) {
        EXPECT_EQ(info.number, number);
        EXPECT_EQ(info.layerRooms, (std::array<int, 2>{-1, -1}));
        records.push_back({info.number, info.level, info.quarterCount, info.outside});
    }
    ASSERT_EQ(records.size(), row.records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].number, row.records[i].number);
        EXPECT_EQ(records[i].level, row.records[i].level) << records[i].number;
        EXPECT_EQ(records[i].quarterCount, row.records[i].quarterCount) << records[i].number;
        EXPECT_EQ(records[i].outside, row.records[i].outside) << records[i].number;
    }
    // Every quarter is in no room or in a record, and the records count them all.
    std::size_t inRooms = 0;
    for (std::uint32_t number : map.quarters) {
        if (number == kNo) continue;
        ++inRooms;
        EXPECT_NE(map.room(static_cast<int>(number)), nullptr) << number;
    }
    std::size_t counted = 0;
    for (const Record& record : records)
        counted += static_cast<std::size_t>(record.quarterCount);
    EXPECT_EQ(inRooms, counted);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomDivision, testing::ValuesIn(kDivisionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Tiles of two levels coloured at random in three colours: each patch of one colour, joined across tile edges, is
// one region, walled by unit pieces between patches, drawn either way and giving each side one of three numbers at
// random. The patches wind, so the division has to join parts of a region it first met apart; a part left apart
// would take the numbers of its own walls and show. The last seeds colour blocks of 5 x 3 tiles on rows of 60 to
// 139, so that long runs without walls cross x = 64 and 128 and meet walled tiles there.
TEST(RoomDivisionPatches, giveEachWindingPatchItsMostVotedNumber) {
    for (unsigned seed = 1; seed <= 48; ++seed) {
        std::mt19937 random(seed);
        const bool wide = seed > 40;
        const int sizeX = wide ? 60 + static_cast<int>(random() % 80) : 3 + static_cast<int>(random() % 10);
        const int sizeY = 3 + static_cast<int>(random() % 10);
        auto tileOf = [&](int level, int x, int y) {
            return static_cast<std::size_t>((level * sizeY + y) * sizeX + x);
        };
        std::vector<int> colour(tileOf(2, 0, 0)), patch(colour.size(), -1);
        for (int level = 0; level < 2; ++level)
            for (int y = 0; y < sizeY; ++y)
                for (int x = 0; x < sizeX; ++x)
                    colour[tileOf(level, x, y)] = wide && (x % 5 != 0 || y % 3 != 0)
                                                      ? colour[tileOf(level, x - x % 5, y - y % 3)]
                                                      : static_cast<int>(random() % 3);
        // Patches by a plain fill in tile order, with their tiles, border and the votes of their walls for 1 to 3.
        struct Patch {
            int level = 0, tiles = 0;
            bool onBorder = false;
            std::array<int, 4> votes{};
        };
        std::vector<Patch> patches;
        for (std::size_t start = 0; start < colour.size(); ++start) {
            if (patch[start] >= 0) continue;
            auto id = static_cast<int>(patches.size());
            Patch& made = patches.emplace_back();
            made.level = static_cast<int>(start) / (sizeX * sizeY);
            std::vector<std::size_t> stack{start};
            patch[start] = id;
            while (!stack.empty()) {
                int at = static_cast<int>(stack.back());
                stack.pop_back();
                int level = at / (sizeX * sizeY), x = at % sizeX, y = at / sizeX % sizeY;
                ++made.tiles;
                if (x == 0 || y == 0 || x == sizeX - 1 || y == sizeY - 1) made.onBorder = true;
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& step : steps) {
                    int nx = x + step[0], ny = y + step[1];
                    if (nx < 0 || ny < 0 || nx >= sizeX || ny >= sizeY) continue;
                    std::size_t next = tileOf(level, nx, ny);
                    if (patch[next] < 0 && colour[next] == colour[static_cast<std::size_t>(at)]) {
                        patch[next] = id;
                        stack.push_back(next);
                    }
                }
            }
        }
        WallGraphBuilder builder(static_cast<std::uint32_t>(sizeX), static_cast<std::uint32_t>(sizeY));
        builder.point(0, 0, -1);
        builder.point(0, 0, 0);
        auto piece = [&](int level, int x0, int y0, int x1, int y1, int rightPatch, int leftPatch) {
            int right = 1 + static_cast<int>(random() % 3), left = 1 + static_cast<int>(random() % 3);
            ++patches[static_cast<std::size_t>(rightPatch)].votes[static_cast<std::size_t>(right)];
            ++patches[static_cast<std::size_t>(leftPatch)].votes[static_cast<std::size_t>(left)];
            auto f = [](int value) { return static_cast<float>(value); };
            if (random() % 2)
                builder.wall(f(x1), f(y1), f(x0), f(y0), left, right, level - 1);
            else
                builder.wall(f(x0), f(y0), f(x1), f(y1), right, left, level - 1);
        };
        for (int level = 0; level < 2; ++level)
            for (int y = 0; y < sizeY; ++y)
                for (int x = 0; x < sizeX; ++x) {
                    int here = patch[tileOf(level, x, y)];
                    // Walking +y along the edge at x, the right side is +x; walking +x along the edge at y, it is -y.
                    if (x > 0 && patch[tileOf(level, x - 1, y)] != here)
                        piece(level, x, y, x, y + 1, here, patch[tileOf(level, x - 1, y)]);
                    if (y > 0 && patch[tileOf(level, x, y - 1)] != here)
                        piece(level, x, y, x + 1, y, patch[tileOf(level, x, y - 1)], here);
                }
        RoomMap map(builder.build());
        ASSERT_EQ(map.lowestLevel, -1);
        ASSERT_EQ(map.levelCount, 2);
        // The most votes win, the smaller number on a tie; a patch without walls is in no room.
        std::vector<std::uint32_t> winner(patches.size(), kNo);
        std::map<int, RoomInfo> expected;
        for (std::size_t id = 0; id < patches.size(); ++id) {
            const Patch& p = patches[id];
            int best = 0;
            for (int number = 1; number <= 3; ++number)
                if (p.votes[static_cast<std::size_t>(number)] > best) {
                    best = p.votes[static_cast<std::size_t>(number)];
                    winner[id] = static_cast<std::uint32_t>(number);
                }
            if (winner[id] == kNo) continue;
            auto [record, made] = expected.try_emplace(static_cast<int>(winner[id]),
                                                       RoomInfo{static_cast<int>(winner[id]), p.level - 1, 0, false});
            record->second.quarterCount += 4 * p.tiles;
            record->second.outside = record->second.outside || p.onBorder;
        }
        test::expectRooms(
            map, -1, 2, sizeX, sizeY,
            [&](int level, int x, int y, int) { return winner[static_cast<std::size_t>(patch[tileOf(level, x, y)])]; },
            expected, seed);
    }
}

TEST(RoomDivisionLevels, takesTheLotSizeAndTheLevelsThePointsSpan) {
    WallGraphBuilder graph(5, 3);
    graph.point(0, 0, -1);
    graph.point(1, 1, 14);
    RoomMap map(graph.build());
    EXPECT_EQ(map.sizeX, 5);
    EXPECT_EQ(map.sizeY, 3);
    EXPECT_EQ(map.lowestLevel, -1);
    EXPECT_EQ(map.levelCount, 16);
    EXPECT_EQ(map.quarters.size(), 5u * 3 * 16 * 4);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct WarningCase {
    const char* name;
    std::function<RoomMap()> make;
    const char* warning; // empty for none
    bool hasQuarters;
    std::vector<Probe> probes = {};

    void PrintTo(const WarningCase& row, std::ostream* out) { *out << row.name; }
};

RoomMap fromPoints(std::uint32_t sizeX, std::uint32_t sizeY, std::vector<int> levels) {
    WallGraphBuilder graph(sizeX, sizeY);
    for (int level : levels)
        graph.point(0, 0, level);
    return RoomMap(graph.build());
}

// A closed room, and a wall with a broken end that would cut it in two.
RoomMap roomWithBrokenWall(float brokenX) {
    return RoomMap(WallGraphBuilder(4, 4).rectangle(1, 1, 3, 3, 5, 9).wall(2, 0, brokenX, 4, 3, 4).build());
}

const WarningCase kWarningCases[] = {
    {"lotOver256Tiles", [] { return fromPoints(300, 10, {0}); }, "rooms: a lot larger than 256 tiles has no rooms",
     false},
    {"lotOf256TilesHasRooms", [] { return fromPoints(256, 256, {0}); }, "", true},
    {"lotOfSize0IsSilent", [] { return fromPoints(0, 4, {0}); }, "", false},
    {"pointsOverSeventeenLevels",
     [] {
         return fromPoints(4, 4, {0, 16});
     },
     "rooms: walls spread over more than 16 levels leave the lot without rooms", false},
    {"pointAboveLevel16", [] { return fromPoints(4, 4, {17}); },
     "rooms: walls spread over more than 16 levels leave the lot without rooms", false},
    {"pointBelowLevelMinus16", [] { return fromPoints(4, 4, {-17}); },
     "rooms: walls spread over more than 16 levels leave the lot without rooms", false},
    {"wallPast512Tiles",
     [] { return roomWithBrokenWall(600); },
     "rooms: a wall past 512 tiles or with broken numbers divides no rooms",
     true,
     {{0, 1, 1, 0, 5}, {0, 2, 2, 0, 5}, {0, 0, 0, 0, 9}}},
    {"wallWithANaN",
     [] { return roomWithBrokenWall(kNaN); },
     "rooms: a wall past 512 tiles or with broken numbers divides no rooms",
     true,
     {{0, 2, 1, 3, 5}}},
    {"savedRoomsOver256Tiles", [] { return RoomMap(SavedRoomsBuilder(1, 300, 2).build(), 0); },
     "rooms: saved rooms larger than 256 tiles or 16 levels are dropped", false},
    {"savedRoomsOver16Levels", [] { return RoomMap(SavedRoomsBuilder(17, 2, 2).build(), 0); },
     "rooms: saved rooms larger than 256 tiles or 16 levels are dropped", false},
    {"savedRoomsStartingPastLevel16", [] { return RoomMap(SavedRoomsBuilder(1, 2, 2).build(), 17); },
     "rooms: saved rooms starting past level 16 are dropped", false},
    {"savedRoomsStartingAtLevelMinus16",
     [] { return RoomMap(SavedRoomsBuilder(1, 2, 2).build(), -16); },
     "",
     true,
     {{-16, 1, 1, 3, 0}}},
    {"savedCellsNotOf8BytesAreSilent", [] { return RoomMap(SavedRoomsBuilder(1, 300, 2, 0, 4).build(), 0); }, "",
     false},
};

class RoomWarnings : public testing::TestWithParam<WarningCase> {};

TEST_P(RoomWarnings, warnOnceAndLeaveNoRooms) {
    const WarningCase& row = GetParam();
    testing::internal::CaptureStderr();
    RoomMap map = row.make();
    row.make();
    std::string log = testing::internal::GetCapturedStderr();
    std::string warning = row.warning;
    if (warning.empty()) {
        EXPECT_EQ(log, "");
    } else {
        std::size_t first = log.find(warning);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    }
    EXPECT_EQ(!map.quarters.empty(), row.hasQuarters);
    if (!row.hasQuarters) {
        EXPECT_TRUE(map.rooms.empty());
        EXPECT_EQ(map.roomAt(0, 0.5f, 0.5f), kNo);
    }
    for (const Probe& probe : row.probes)
        EXPECT_EQ(map.quarterRoom(probe.level, probe.x, probe.y, probe.quarter), probe.room)
            << probe.x << " " << probe.y << " " << probe.quarter;
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomWarnings, testing::ValuesIn(kWarningCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavedRooms, quarterQIsTheValueAtPosition3MinusQ) {
    array3d::Array3D grid;
    grid.sizeX = grid.sizeY = grid.levels = 1;
    grid.cellSize = 8;
    // Positions 0 to 3 hold 10, 11, 12 and -1.
    grid.cells = {10, 0, 11, 0, 12, 0, 0xFF, 0xFF};
    RoomMap map(grid, 2);
    EXPECT_EQ(map.quarterRoom(2, 0, 0, 0), kNo);
    EXPECT_EQ(map.quarterRoom(2, 0, 0, 1), 12u);
    EXPECT_EQ(map.quarterRoom(2, 0, 0, 2), 11u);
    EXPECT_EQ(map.quarterRoom(2, 0, 0, 3), 10u);
    ASSERT_NE(map.room(-1), nullptr);
    EXPECT_EQ(map.room(-1)->quarterCount, 1);
}

TEST(SavedRooms, everyValueCountsAQuarterOfItsRoom) {
    // Level 0 (saved level -1): room 4 around room 6 in the middle tile. Level 1: no room around room 7 in the
    // middle, and one quarter of room 6 in a corner.
    SavedRoomsBuilder saved(2, 3, 3, 4);
    saved.tile(0, 1, 1, 6);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            saved.tile(1, x, y, -1);
    saved.tile(1, 1, 1, 7).quarter(1, 0, 0, 2, 6);
    RoomMap map(saved.build(), -1);
    EXPECT_EQ(map.sizeX, 3);
    EXPECT_EQ(map.sizeY, 3);
    EXPECT_EQ(map.lowestLevel, -1);
    EXPECT_EQ(map.levelCount, 2);
    EXPECT_EQ(map.quarterRoom(-1, 1, 1, 0), 6u);
    EXPECT_EQ(map.quarterRoom(0, 1, 1, 3), 7u);
    EXPECT_EQ(map.quarterRoom(0, 0, 0, 2), 6u);
    EXPECT_EQ(map.quarterRoom(0, 0, 0, 1), kNo);
    struct Row {
        int number, level, quarterCount;
        bool outside;
    };
    for (Row row : {Row{-1, 0, 31, true}, Row{4, -1, 32, true}, Row{6, -1, 5, true}, Row{7, 0, 4, false}}) {
        const RoomInfo* info = map.room(row.number);
        ASSERT_NE(info, nullptr) << row.number;
        EXPECT_EQ(info->number, row.number);
        EXPECT_EQ(info->level, row.level) << row.number;
        EXPECT_EQ(info->quarterCount, row.quarterCount) << row.number;
        EXPECT_EQ(info->outside, row.outside) << row.number;
    }
    EXPECT_EQ(map.rooms.size(), 4u);
}

} // namespace
} // namespace wrn::sim
