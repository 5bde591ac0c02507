/*
 * Checks the nWorld functions that tell a script where objects stand, what the lot looks like at a
 * place and whether an object may move there. PlaceLot replaces the world's shape callbacks with
 * simple rules that log their arguments, and MoveLot adds one object and a placement test that
 * refuses a chosen point. A row can therefore check the answer together with the question that
 * reached the world, or that none did. Object functions swap the two axes and shift the level by
 * one between script and storage, while shape queries pass both through as given.
 */
#include "sim/script/script_api_fixture.h"

#include "sim/placement/snap_target.h"
#include "sim/rooms/outside_grid.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::RoomMapBuilder;
using test_lua::Failure;
using test_lua::failureOf;
using test_lua::ScriptLot;

// One tile in stored positions, which are fixed-point numbers with 16 fraction bits: 10 * kOne +
// kOne / 2 is 10.5.
constexpr std::int32_t kOne = 65536;

// Writes numbers the short way, so that expected logs stay readable.
std::string join(std::initializer_list<double> values) {
    std::string text;
    for (double value : values) {
        if (!text.empty()) text += ' ';
        std::string number = std::to_string(value);
        // std::to_string gives six decimals: "3.750000" becomes "3.75", and "10.000000" becomes
        // "10." and then loses its point. The point also stops the trimming, so the zero in 10
        // survives.
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') number.pop_back();
        text += number;
    }
    return text;
}

// A lot whose shape queries answer from small rules and write down what they are asked.
struct PlaceLot : ScriptLot {
    std::vector<std::string> asked;

    PlaceLot() {
        // Tile x 5 answers with floor 0 and tile x 6 with no answer, two cases the scripts must
        // both see as no solid floor. The callbacks capture `this`, so a PlaceLot has to stay
        // where it was built.
        world.solidFloorAt = [this](int level, int x, int y, int quarter) -> std::optional<std::uint16_t> {
            asked.push_back("floor " + join({double(level), double(x), double(y), double(quarter)}));
            if (x == 5) return 0;
            if (x == 6) return std::nullopt;
            return 7;
        };
        // Kind 4 counts as a stage in these tests and kind 3 doesn't, so tile x 1 is the one with
        // a stage.
        world.floorKindAt = [this](int level, int x, int y, int quarter) -> std::optional<std::uint32_t> {
            asked.push_back("kind " + join({double(level), double(x), double(y), double(quarter)}));
            return x == 1 ? 4 : 3;
        };
        world.lockedTileAt = [this](int level, int x, int y) -> std::optional<bool> {
            asked.push_back("lock " + join({double(level), double(x), double(y)}));
            return true;
        };
    }

    // Clears the log first, so askedText afterwards covers this expression alone. A failed run
    // comes back as text that can't match an expected answer and shows the reason in the test
    // output.
    std::string answer(const std::string& expression) {
        asked.clear();
        if (!run("Out = tostring(" + expression + ")")) return "(failed: " + call.message + call.unsupportedName + ")";
        return text("Out");
    }
    // The values a call returns, joined by commas.
    std::string answers(const std::string& expression) {
        // Values the call doesn't return print as nil, and a fourth value would be dropped.
        if (!run("local a, b, c = " + expression + " Out = tostring(a) .. ',' .. tostring(b) .. ',' .. tostring(c)"))
            return "(failed: " + call.message + call.unsupportedName + ")";
        return text("Out");
    }
    std::string askedText() const {
        std::string text;
        for (const std::string& line : asked)
            text += (text.empty() ? "" : "; ") + line;
        return text;
    }
    // What the script stopped for as unsupported.
    std::string stopOf(const std::string& snippet) {
        // An unsupported stop carries code 0, so it is told from other failures by its message;
        // the function's name is then read from the call.
        Failure failure = failureOf(*this, snippet);
        if (failure != Failure{0, "unsupported script function"}) return "(no stop: " + failure.message + ")";
        return call.unsupportedName;
    }
};

TEST(ScriptWorld, answersWhereObjectsAreInTheScriptsOrder) {
    PlaceLot lot;
    SimObject& object = lot.add(0x1000);
    // Stored x and y are 10.5 and 3.25. The script gets them as 3.25 and 10.5, and stored level 2
    // as level 1.
    object.x = 10 * kOne + kOne / 2;
    object.y = 3 * kOne + kOne / 4;
    object.level = 2;
    EXPECT_EQ(lot.answers("nWorld.GetObjectLocation(1)"), "3.25,10.5,1");
    EXPECT_EQ(lot.answers("nWorld.GetObjectTile(1)"), "3,10,1");

    EXPECT_EQ(lot.answer("nWorld.GetTerrainElevationForObject(1)"), "0"); // no callback
    std::vector<std::pair<float, float>> elevationAsked;
    std::optional<float> elevation = 2.5f;
    // The callback is asked in the script's order of axes, first 3.25 and then 10.5. The elevation
    // is captured by reference so that the test can withdraw it later.
    lot.world.terrainElevationAt = [&](float x, float y) {
        elevationAsked.emplace_back(x, y);
        return elevation;
    };
    EXPECT_EQ(lot.answer("nWorld.GetTerrainElevationForObject(1)"), "2.5");
    EXPECT_EQ(elevationAsked, (std::vector<std::pair<float, float>>{{3.25f, 10.5f}}));
    // A callback without an answer gives 0, the same as no callback at all.
    elevation.reset();
    EXPECT_EQ(lot.answer("nWorld.GetTerrainElevationForObject(1)"), "0");

    // The lot has just object 1, so each function has to report the missing id 2 itself instead of
    // answering false or 0.
    for (const char* snippet :
         {"nWorld.GetObjectTile(2)", "nWorld.GetObjectLocation(2)", "nWorld.GetTerrainElevationForObject(2)",
          "nWorld.CanMoveObjectToLocation(2, 3, 10, 0)", "nWorld.MoveObjectToLocation(2, 3, 10, 0)"})
        EXPECT_EQ(failureOf(lot, snippet), (Failure{155, "Could not find object!"})) << snippet;
}

TEST(ScriptWorld, listsTheObjectsOnAScriptTile) {
    PlaceLot lot;
    // Script tile (3, 10) on script level 1 is stored tile y 3, x 10 on level 2.
    auto placed = [&](std::uint8_t tileX, std::uint8_t tileY, std::uint8_t level, bool onGrid) -> SimObject& {
        // Ids follow the order of the calls below, starting at 1, and the expected lists name
        // them.
        SimObject& object = lot.add(0x1000);
        object.tileX = tileX;
        object.tileY = tileY;
        object.tileLevel = level;
        object.onGrid = onGrid;
        return object;
    };
    placed(10, 3, 2, true);                         // 1
    placed(10, 3, 2, false);                        // 2: its tile mark is clear
    placed(10, 3, 2, true).objectData[56] = 1;      // 3: hidden
    placed(10, 3, 1, true);                         // 4: another level
    placed(3, 10, 2, true);                         // 5: the axes the other way
    // This object is created and taken out at once; the next one still gets id 7.
    lot.world.remove(placed(10, 3, 2, true));       // 6: removed
    placed(10, 3, 2, true).objectData[56] = 1 << 2; // 7: hidden too
    // Hidden objects 3 and 7 join the list when the fourth argument is true, but object 2 stays
    // out because its onGrid is false. Asking for (10, 3) instead of (3, 10) finds object 5, so a
    // mix-up of the axes would show.
    const struct {
        const char* call;
        const char* ids;
    } cases[] = {
        {"nWorld.GetObjectsOnTile(3, 10, 1)", "1"},    {"nWorld.GetObjectsOnTile(3, 10, 1, true)", "1,3,7"},
        {"nWorld.GetObjectsOnTile(3, 10, 1, 1)", "1"}, // only a boolean includes all
        {"nWorld.GetObjectsOnTile(3, 10, 0)", "4"},    {"nWorld.GetObjectsOnTile(10, 3, 1)", "5"},
        {"nWorld.GetObjectsOnTile(4, 10, 1)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lot.answer("table.concat(" + std::string(c.call) + ", ',')"), c.ids) << c.call;
    // Without a world the script gets an empty table, not nil, so table.getn still works on it.
    lot.withWorld = false;
    EXPECT_EQ(lot.answer("table.getn(nWorld.GetObjectsOnTile(3, 10, 1, true))"), "0");
}

TEST(ScriptWorld, asksTheLotsShapeAtAPlace) {
    PlaceLot lot;
    // Quarters 3 and 0 of the same tile belong to different rooms, 8 and 9, so the answer shows
    // which quarter a room query reads.
    lot.world.roomMap = RoomMapBuilder(3, 3).quarter(0, 1, 2, 3, 8).quarter(0, 1, 2, 0, 9).build();
    lot.world.loadBearingRoomMap = RoomMapBuilder(4, 3, 0, 2).tile(0, 1, 2, 11).tile(1, 3, 2, 12).build();
    auto sky = std::make_shared<OutsideGrid>();
    // Larger than the load-bearing map in every direction, so a false answer just past that map
    // comes from the map's limits and not from the grid's.
    sky->firstCount = 6, sky->secondCount = 6, sky->levelCount = 3;
    sky->tiles.assign(6 * 6 * 3, 0x0F);
    sky->tiles[2 * 6 + 2] = 0; // tile (2, 2) of level 0 is covered
    lot.world.outsidePools = sky;
    // The quarters fit a tile cut along its two diagonals. Fractions (0.1, 0.2) lie nearest the
    // low x edge and give 0, and (0.6, 0.2) lie nearest the low y edge and give 3. On the diagonal
    // itself, (0.25, 0.75) gives 1 and (0.75, 0.25) gives 2. An empty log means that the answer
    // was settled before the callback: for negative, too large or undefined coordinates, and for
    // solid ground on level 0, which is true without a floor. IsLocked does take negative places
    // and drops the fraction, so -3.7 becomes tile -3.
    const struct {
        const char* call;
        const char* answer;
        const char* asked;
    } cases[] = {
        // The quarter from the point's fractions: 0, 1, 2 and 3.
        {"nWorld.HasSolidFloor(2.1, 1.2, 1)", "true", "floor 1 2 1 0"},
        {"nWorld.HasSolidFloor(2.25, 1.75, 1)", "true", "floor 1 2 1 1"},
        {"nWorld.HasSolidFloor(2.75, 1.25, 0)", "true", "floor 0 2 1 2"},
        {"nWorld.HasSolidFloor(2.6, 1.2, 1)", "true", "floor 1 2 1 3"},
        {"nWorld.HasSolidFloor(1000000, 3, 2)", "true", "floor 2 1000000 3 0"},
        {"nWorld.HasSolidFloor(5.5, 1, 1)", "false", "floor 1 5 1 3"}, // floor 0
        {"nWorld.HasSolidFloor(6.5, 1, 1)", "false", "floor 1 6 1 3"}, // no answer
        {"nWorld.HasSolidFloor(-0.5, 1, 1)", "false", ""},
        {"nWorld.HasSolidFloor(1000001, 1, 1)", "false", ""},
        {"nWorld.HasSolidFloor(1, 1000001, 1)", "false", ""},
        {"nWorld.HasSolidFloor(0/0, 1, 1)", "false", ""},
        {"nWorld.HasSolidGround(6.5, 1, 0)", "true", ""},
        {"nWorld.HasSolidGround(2.1, 1.2, 1)", "true", "floor 1 2 1 0"},
        {"nWorld.HasSolidGround(6.5, 1, 1)", "false", "floor 1 6 1 3"},
        {"nWorld.HasSolidGround(-1, 1, 0)", "false", ""},
        {"nWorld.HasStage(1.5, 2.5, 1)", "true", "kind 1 1 2 1"},
        {"nWorld.HasStageAny(2.5, 2.5, 1)", "false", "kind 1 2 2 1"},
        {"nWorld.HasStage(-1, 2.5, 1)", "false", ""},
        {"nWorld.IsLocked(3.7, 4.2, 1)", "true", "lock 1 3 4"},
        {"nWorld.IsLocked(-3.7, 1, 0)", "true", "lock 0 -3 1"},
        {"nWorld.IsLocked(2000000, 1, 0)", "false", ""},
        {"nWorld.IsLocked(1, -1048576, 0)", "false", ""},
        // The load-bearing map reaches 4 x 3 tiles on levels 0 and 1; the sky grid farther.
        {"nWorld.IsOutsideForWeather(1.5, 1.5, 0)", "true", ""},
        {"nWorld.IsOutsideForWeather(3.9, 2.9, 1)", "true", ""},
        {"nWorld.IsOutsideForWeather(2.5, 2.5, 0)", "false", ""},
        {"nWorld.IsOutsideForWeather(4, 1, 0)", "false", ""},
        {"nWorld.IsOutsideForWeather(1, 3, 0)", "false", ""},
        {"nWorld.IsOutsideForWeather(1, 1, 2)", "false", ""},
        {"nWorld.IsOutsideForWeather(-0.5, 1, 0)", "false", ""},
        {"nWorld.IsOutsideForWeather(1, 1, -1)", "false", ""},
        // Quarter 3 of the tile.
        {"nWorld.GetRoomAtLocation(1, 2, 0)", "8", ""},
        {"nWorld.GetRoomAtLocation(1, 1, 0)", "-1", ""},
        {"nWorld.GetRoomAtLocation(3, 0, 0)", "-1", ""},
        {"nWorld.GetRoomAtLocation(1, 2, 1)", "-1", ""},
        {"nWorld.GetLoadBearingRoomAtLocation(1, 2, 0)", "11", ""},
        {"nWorld.GetLoadBearingRoomAtLocation(3, 2, 1)", "12", ""},
    };
    // The answer must be taken first, since it is what fills the log.
    for (const auto& c : cases) {
        EXPECT_EQ(lot.answer(c.call), c.answer) << c.call;
        EXPECT_EQ(lot.askedText(), c.asked) << c.call;
    }

    lot.world.outsidePools.reset();
    EXPECT_EQ(lot.answer("nWorld.IsOutsideForWeather(1.5, 1.5, 0)"), "false");
    // With the callbacks gone the questions answer false instead of failing. Ground on level 0
    // still answers true, because it doesn't depend on them.
    lot.world.solidFloorAt = nullptr;
    lot.world.floorKindAt = nullptr;
    lot.world.lockedTileAt = nullptr;
    for (const char* call : {"nWorld.HasSolidFloor(2.1, 1.2, 1)", "nWorld.HasSolidGround(2.1, 1.2, 1)",
                             "nWorld.HasStage(1.5, 2.5, 1)", "nWorld.IsLocked(3.7, 4.2, 1)"})
        EXPECT_EQ(lot.answer(call), "false") << call;
    EXPECT_EQ(lot.answer("nWorld.HasSolidGround(2.1, 1.2, 0)"), "true");

    // The sky grid is put back so that the false answer for the weather comes from the missing
    // world and not from a missing grid. Room queries keep -1 as their answer for no room.
    lot.withWorld = false;
    lot.world.outsidePools = sky;
    for (const char* call : {"nWorld.GetRoomAtLocation(1, 2, 0)", "nWorld.GetLoadBearingRoomAtLocation(1, 2, 0)"})
        EXPECT_EQ(lot.answer(call), "-1") << call;
    for (const char* call :
         {"nWorld.IsOutsideForWeather(1.5, 1.5, 0)", "nWorld.HasSolidFloor(2.1, 1.2, 1)",
          "nWorld.HasStage(1.5, 2.5, 1)", "nWorld.IsLocked(3.7, 4.2, 1)", "nWorld.IsBeachLocation(26, 8, 1)"})
        EXPECT_EQ(lot.answer(call), "false") << call;
}

TEST(ScriptWorld, tellsTheBeachFromTheLotsBounds) {
    PlaceLot lot;
    lot.world.beachSide = 0;                                            // along the high x edge
    EXPECT_EQ(lot.answer("nWorld.IsBeachLocation(26, 8, 1)"), "false"); // without bounds
    // The highest tile in x is 29, so the lot ends at 29 + 1 = 30. A point at x 26 is 4 tiles from
    // that edge and counts as beach, while x 10 is 20 tiles away.
    lot.world.lotBounds = {0, 5, 29, 14, -1, 2};
    const struct {
        const char* call;
        const char* answer;
    } cases[] = {
        {"nWorld.IsBeachLocation(26, 8, 1)", "true"},  // within 8 tiles of x 30
        {"nWorld.IsBeachLocation(10, 8, 1)", "false"}, // too far from it
        {"nWorld.IsBeachLocation(26, 4, 1)", "false"}, // below the lowest y
        {"nWorld.IsBeachLocation(26, 8, 4)", "false"}, // another band
    };
    for (const auto& c : cases)
        EXPECT_EQ(lot.answer(c.call), c.answer) << c.call;
    // The edge is now at y 14 + 1 = 15. The point at x 10 was too far from the other edge, but at
    // y 12 it is 3 tiles from this one.
    lot.world.beachSide = 3; // along the high y edge
    EXPECT_EQ(lot.answer("nWorld.IsBeachLocation(10, 12, 1)"), "true");
    // Bounds alone don't make a beach; a side has to be set too.
    lot.world.beachSide.reset();
    EXPECT_EQ(lot.answer("nWorld.IsBeachLocation(10, 12, 1)"), "false");
}

TEST(ScriptWorld, answersTheLotsBoundsOrStops) {
    PlaceLot lot;
    // In step with the answers below: a name and its expected answer share an index.
    const char* names[] = {"GetMinX",     "GetMaxX",     "GetMinY",     "GetMaxY",     "GetLotSizeX",
                           "GetLotSizeY", "GetMinLevel", "GetMaxLevel", "GetNumLevels"};
    for (const char* name : names)
        EXPECT_EQ(lot.stopOf("nWorld." + std::string(name) + "()"),
                  "nWorld." + std::string(name) + " without the lot's bounds");
    // Lowest x, lowest y, highest x, highest y, lowest level, highest level.
    lot.world.lotBounds = {0, 5, 29, 14, -1, 2};
    // The highest x and y are the far edges, one past the last tile: 29 + 1 = 30 and 14 + 1 = 15.
    // The sizes are 30 - 0 = 30 and 15 - 5 = 10. The highest level is returned as it is, and the
    // number of levels counts both ends: 2 - (-1) + 1 = 4.
    const char* answers[] = {"0", "30", "5", "15", "30", "10", "-1", "2", "4"};
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(lot.answer("nWorld." + std::string(names[i]) + "()"), answers[i]) << names[i];
    // A missing world has to stop the script in the same way as missing bounds, rather than answer
    // 0.
    lot.withWorld = false;
    EXPECT_EQ(lot.stopOf("nWorld.GetNumLevels()"), "nWorld.GetNumLevels without the lot's bounds");
}

TEST(ScriptWorld, findsTheRoomsOnTheSidesOfWallSections) {
    PlaceLot lot;
    EXPECT_EQ(lot.stopOf("nWorld.GetNumWallSections()"), "nWorld.GetNumWallSections without the lot's walls");
    EXPECT_EQ(lot.stopOf("nWorld.GetRoomOnSideOfWall(0, 0)"), "nWorld.GetRoomOnSideOfWall without the lot's walls");
    // Gives the tiles on the two sides of the first wall different rooms, 5 and 6.
    lot.world.roomMap = RoomMapBuilder(3, 3).tile(0, 1, 0, 5).tile(0, 1, 1, 6).build();
    lot.world.fullHeightWalls = std::vector<FullHeightWall>{
        {{0, 1, 1, 0}, {0, 2, 1, 0}, true}, // between tiles (1, 0) and (1, 1)
        {{}, {}, false},                    // its edge is missing from the wall graph
        {{0, 0, 1, 0}, {0, 0, 0, 0}, true}, // at the lot's edge: no room on side 0
    };
    // Wall indexes start at 0, and the count includes the wall without an edge. Side 0 picks one
    // side and the other values tried, 1 and -1, pick the opposite one, so for wall 0 they give 5
    // and 6.
    const struct {
        const char* call;
        const char* answer;
    } cases[] = {
        {"nWorld.GetNumWallSections()", "3"},       {"nWorld.GetRoomOnSideOfWall(0, 0)", "5"},
        {"nWorld.GetRoomOnSideOfWall(0, 1)", "6"},  {"nWorld.GetRoomOnSideOfWall(0, -1)", "6"},
        {"nWorld.GetRoomOnSideOfWall(2, 0)", "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lot.answer(c.call), c.answer) << c.call;
    // With three walls, index 3 is the first one past the end. A negative index stops with the
    // same words and isn't taken from the end.
    EXPECT_EQ(lot.stopOf("nWorld.GetRoomOnSideOfWall(3, 0)"), "nWorld.GetRoomOnSideOfWall past the last wall");
    EXPECT_EQ(lot.stopOf("nWorld.GetRoomOnSideOfWall(-1, 0)"), "nWorld.GetRoomOnSideOfWall past the last wall");
    // Wall 1 exists in the list but has no edge, so the script stops instead of getting -1, which
    // would read as no room.
    EXPECT_EQ(lot.stopOf("nWorld.GetRoomOnSideOfWall(1, 0)"),
              "nWorld.GetRoomOnSideOfWall on a wall the room graph doesn't have");
}

// A lot whose objects may stand anywhere but where the refusing point lies; every test is written down.
struct MoveLot : PlaceLot {
    // In stored order, the way the placement test receives it: script place (7, 8) is refused by
    // setting {8, 7}. While it is empty no point is refused.
    std::optional<std::pair<float, float>> refused;

    MoveLot() {
        // Far larger than the 16384 limit that the location tests probe, so a refusal there comes
        // from the number's range and not from the edge of the lot.
        world.lotExtents = {20000, 20000};
        // Returning true means that something is in the way. The comparison is exact, which works
        // because the refused points are whole numbers.
        world.inTheWayAt = [this](const SimObject&, float first, float second, int level, short facing) {
            asked.push_back("test " + join({first, second, double(level), double(facing)}));
            return refused == std::pair{first, second};
        };
        // The only object, so it has id 1. Its direction 6 differs from the 2 that
        // CanMoveObjectToLocation assumes, which lets the log show where a direction came from.
        SimObject& object = add(0x1000);
        object.x = kOne;
        object.y = kOne;
        object.objectData[object_data::kDirection] = 6;
    }
    SimObject& object() { return *world.find(1); }
};

TEST(ScriptWorld, testsScriptLocations) {
    MoveLot lot;
    // Script place (3, 10, 0) is tested as 10, 3 on level 1. A fifth argument sets the direction
    // if it is a number and the last argument; 13 wraps to 13 - 8 = 5. Without one,
    // CanMoveObjectToLocation tests direction 2 and MoveObjectToLocation the object's own 6.
    // Positions must stay below 16384, and levels may run from -16384 to 16384. An empty log means
    // the place was turned down before the placement test.
    const struct {
        const char* call;
        const char* answer;
        const char* asked;
    } cases[] = {
        {"nWorld.CanMoveObjectToLocation(1, 3, 10, 0)", "true", "test 10 3 1 2"},
        {"nWorld.CanMoveObjectToLocation(1, 3.75, 10.5, 2, 13)", "true", "test 10.5 3.75 3 5"},
        {"nWorld.CanMoveObjectToLocation(1, 3, 10, 0, 13, 1)", "true", "test 10 3 1 2"}, // not exactly five
        {"nWorld.CanMoveObjectToLocation(1, 3, 10, 0, '5')", "true", "test 10 3 1 2"},   // not a number
        {"nWorld.CanMoveObjectToLocation(1, 16383.5, 10, 0)", "true", "test 10 16383.5 1 2"},
        {"nWorld.CanMoveObjectToLocation(1, 16384, 10, 0)", "false", ""},
        {"nWorld.CanMoveObjectToLocation(1, 3, 16384, 0)", "false", ""},
        {"nWorld.CanMoveObjectToLocation(1, 0/0, 10, 0)", "false", ""},
        {"nWorld.CanMoveObjectToLocation(1, 3, 10, 16384)", "true", "test 10 3 16385 2"},
        {"nWorld.CanMoveObjectToLocation(1, 3, 10, 16385)", "false", ""},
        {"nWorld.CanMoveObjectToLocation(1, 3, 10, -16384)", "true", "test 10 3 -16383 2"},
        {"nWorld.CanMoveObjectToLocation(1, 3, 10, -16385)", "false", ""},
        {"nWorld.CanMoveObjectToLocation(1, -1, 10, 0)", "false", ""}, // off the lot
        {"nWorld.CanMoveObjectToLocation(1, 7, 8, 0)", "false", "test 8 7 1 2"},
        {"nWorld.MoveObjectToLocation(1, 7, 8, 0)", "false", "test 8 7 1 6"},
        {"nWorld.MoveObjectToLocation(1, 16384, 8, 0)", "false", ""},
    };
    lot.refused = std::pair{8.0f, 7.0f};
    for (const auto& c : cases) {
        EXPECT_EQ(lot.answer(c.call), c.answer) << c.call;
        EXPECT_EQ(lot.askedText(), c.asked) << c.call;
        // Holds for the rows that answer true as well, because those just ask, and the rows that
        // do ask for a move are refused.
        EXPECT_EQ(lot.object().x, kOne) << c.call; // nothing moved
    }
}

TEST(ScriptWorld, movesObjectsWhereThePlaceAcceptsThem) {
    MoveLot lot;
    // No moveObject callback is set here, so the script function changes the object itself.
    EXPECT_EQ(lot.answer("nWorld.MoveObjectToLocation(1, 3, 10, 0)"), "true");
    EXPECT_EQ(lot.askedText(), "test 10 3 1 6"); // the object's own direction
    SimObject& object = lot.object();
    EXPECT_EQ(object.x, 10 * kOne);
    EXPECT_EQ(object.y, 3 * kOne);
    EXPECT_EQ(object.level, 1);
    EXPECT_EQ(object.objectData[object_data::kDirection], 6);
    EXPECT_TRUE(object.onGrid);
    // Script place (4.5, 2.25, 1) is stored as x 2.25, y 4.5 and level 2, and this time the given
    // direction replaces the object's own.
    EXPECT_EQ(lot.answer("nWorld.MoveObjectToLocation(1, 4.5, 2.25, 1, 4)"), "true");
    EXPECT_EQ(object.x, 2 * kOne + kOne / 4);
    EXPECT_EQ(object.y, 4 * kOne + kOne / 2);
    EXPECT_EQ(object.level, 2);
    EXPECT_EQ(object.objectData[object_data::kDirection], 4);

    // With the live lot's callback the object is handed over, its direction apart.
    struct Move {
        std::int16_t id;
        SnapTarget target;
        std::int16_t direction;
    };
    std::vector<Move> moves;
    // Remembered so that the end of the test can tell that the calls with a callback left the
    // object where it was.
    const std::int32_t x = object.x, y = object.y;
    // Back to 6, since the move above left 4; the first move below names no direction and has to
    // hand over this one.
    object.objectData[object_data::kDirection] = 6;
    auto withCallback = [&](const std::string& snippet) {
        // Starts from an empty call, so the world and code source must be set again along with the
        // callback.
        lot.call = {};
        lot.call.world = &lot.world;
        lot.call.codeSource = &lot.code;
        lot.call.moveObject = [&](std::int16_t id, const SnapTarget& target, std::int16_t direction) {
            moves.push_back({id, target, direction});
        };
        EXPECT_TRUE(test_lua::runText(lot.runtime, "Out = tostring(" + snippet + ")", lot.call)) << lot.call.message;
        return lot.text("Out");
    };
    EXPECT_EQ(withCallback("nWorld.MoveObjectToLocation(1, 3, 10, 0)"), "true");
    EXPECT_EQ(withCallback("nWorld.MoveObjectToLocation(1, 5, 11, 2, 3)"), "true");
    // The placement test comes before the callback: script place (5, 12) is refused, the answer is
    // false and no third move is recorded.
    lot.refused = std::pair{12.0f, 5.0f};
    EXPECT_EQ(withCallback("nWorld.MoveObjectToLocation(1, 5, 12, 0)"), "false");
    // Has to stop the test on a mismatch, because the lines below index into the vector.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].id, 1);
    EXPECT_EQ(moves[0].target.first, 10 * kOne);
    EXPECT_EQ(moves[0].target.second, 3 * kOne);
    EXPECT_EQ(moves[0].target.level, 1);
    // The target leaves its facing empty, and the direction travels as the callback's third
    // argument instead.
    EXPECT_FALSE(moves[0].target.facing);
    EXPECT_TRUE(moves[0].target.checkRoom && moves[0].target.checkWalls);
    EXPECT_EQ(moves[0].direction, 6);
    // Script level 2 is handed over as stored level 3, the same shift as for a move made without
    // the callback.
    EXPECT_EQ(moves[1].target.level, 3);
    EXPECT_EQ(moves[1].direction, 3);
    EXPECT_EQ(object.x, x); // the callback moves it, not the script
    EXPECT_EQ(object.y, y);
}

} // namespace
} // namespace wrn::sim
