/*
 * Checks which refusal code an object gets for a tile, and the wall and fit queries beside that
 * answer. The fixture builds a lot with a roof, a wall and a fence, loads its rules into the world
 * and gives routes its sources. A test then changes an object's data words, its type's definition
 * words or the callbacks of routes, and asks again. The refusal table shares one world among its
 * rows, so it clears that state before each row. Later tests cover masters that change the missing
 * wall code, footprints tested by their bounding box, and objects of several tiles.
 */
#include "sim/routing/lot_routes_fixture.h"

#include "support/footprint_masks.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace wrn::test {
namespace {

using sim::PlacementRefusal;

// Has the same high half, 0x00C0, as kWallHanging, so the fixture can turn a copy of this type
// into the other by writing the low guid word alone.
constexpr std::uint32_t kChair = 0x00C0FFEE;
constexpr std::uint32_t kWallHanging = 0x00C0FFE8; // object type 8
constexpr std::uint32_t kFence = 0x10005;          // a fence-like partition's layer value
constexpr std::uint32_t kGabled = 1;
// These five are indices into an object's objectData; the objd_word names and the bare 69, 74 and
// 78 further down index the words of a type's definition instead.
constexpr std::size_t kWallFlags = 13;
constexpr std::size_t kRoomNeed = 30;
constexpr std::size_t kSameTile = 63;
constexpr std::size_t kPlacement2 = 82;
constexpr std::size_t kFloorData = 98;
constexpr std::int16_t kNeedsFirstSide = 0x1;     // data 13: a wall on one side, at facing 0
constexpr std::int16_t kPartitionsCount = 0x1000; // data 13: a fence may stand in for it
constexpr std::uint16_t kNotOnGround = 142;
constexpr std::uint16_t kNoFloor = 143;
// The same missing side gives 7 normally, 137 when data 13 also lets a partition count, and 1 when
// the type's master stretches.
constexpr std::uint16_t kMissingWall = 7;
constexpr std::uint16_t kMissingPartition = 137;
constexpr std::uint16_t kMissingAsAsked = 1;

// The lot of the refusal table: a low roof over tiles 1 to 3, a wall through the middle of tile (4, 4) to (6, 6)'s
// corner line at 5, and a fence on the needed side of tile (6, 6); tile (6, 1) has nothing.
PlacementLotBuilder refusalLot() {
    PlacementLotBuilder builder = LotRoutesTest::lot();
    // The wall runs along x = 5 from y = 4 to 6, so an object centred on (5, 5) has it through its
    // middle. The fence runs along x = 6 from y = 6 to 7.
    builder.roof(0, 1, 1, 4, 4, kGabled, 1.0f).roomWall(5, 4, 5, 6, 1).roomWall(6, 6, 6, 7, kFence);
    return builder;
}

// gtest constructs the fixture anew for each test, but the rows of one table share it, so whatever
// a row changes has to be undone inside the test.
class PlacementRefusals : public LotRoutesTest {
protected:
    // Both type pointers are set here, so no test body sees them null.
    PlacementRefusals() {
        *kept = refusalLot().build();
        takeRules(*kept);
        routes.setRouteSources(sources());
        chair = &boxType(kChair);
        // Works on a copy, so the chair keeps its own guid and kind.
        sim::ObjectType hanging = *chair;
        // The cast keeps the low 16 bits: 0x00C0FFE8 becomes 0xFFE8, and the high word copied from
        // the chair completes the guid.
        hanging.definition.words[objd_word::kGuidLow] = std::uint16_t(kWallHanging);
        hanging.definition.words[objd_word::kKind] = 8;
        wallHanging = &code.addType(hanging);
    }

    // A fresh chair that may stand on bare ground where nothing is in its way.
    sim::SimObject& freshChair() {
        // make alone gives a chair that the ground refuses, as the first test relies on; standable
        // lifts that.
        sim::SimObject& object = make(*chair);
        standable(object);
        return object;
    }

    const sim::ObjectType* chair = nullptr;
    const sim::ObjectType* wallHanging = nullptr;
};

// The first call shows that the ground does refuse this chair, so the two calls that answer
// nothing can be put down to the rules taken away before them.
TEST_F(PlacementRefusals, nothingRefusesWithoutARouteWorldOrGroundRules) {
    sim::SimObject& object = make(*chair); // not even allowed on the ground
    EXPECT_TRUE(routes.oneTileRefusal(object, *chair, 6.5f, 1.5f, 1, 0, false));
    world.placementGround = nullptr;
    EXPECT_FALSE(routes.oneTileRefusal(object, *chair, 6.5f, 1.5f, 1, 0, false));
    // Puts the ground rules back first, so that the next answer depends on the absent route
    // sources alone.
    takeRules(refusalLot().build());
    routes.routeSources.reset();
    EXPECT_FALSE(routes.oneTileRefusal(object, *chair, 6.5f, 1.5f, 1, 0, false));
}

TEST_F(PlacementRefusals, testsRefuseInTheGamesOrder) {
    // A row is a place, a change to a fresh object or its surroundings, and the expected code; an
    // empty code means the place is free. The type comes last so that most rows can leave it out.
    struct Row {
        std::string name;
        float x, y;
        int level;
        std::function<void(sim::SimObject&)> setUp;
        std::optional<std::uint16_t> code;
        const sim::ObjectType* type = nullptr; // the chair's when null
    };
    // Needs the room's region of the first (1) or second (2) layer; every quarter of the lot is in room 1.
    auto needsRoom = [&](std::int16_t need, int layer0, int layer1) {
        // Captures the parameters by value because the returned function runs from the row loop,
        // long after needsRoom has returned.
        return [this, need, layer0, layer1](sim::SimObject& o) {
            o.objectData[kRoomNeed] = need;
            world.roomMap.sizeX = 8, world.roomMap.sizeY = 8, world.roomMap.levelCount = 1;
            // Four quarters for each of the 64 tiles make 256 entries, all naming room 1.
            world.roomMap.quarters.assign(8 * 8 * 4, 1);
            // The last pair holds the room's region in each layer. With need 1 a first layer
            // region of 3 refuses while 0 and -1 pass; with need 2 a second layer region of 0
            // refuses while 4 passes.
            world.roomMap.rooms[1] = sim::RoomInfo{1, 0, 256, false, {layer0, layer1}};
        };
    };
    // Needs its first side walled, where a partition may stand in; the fence there is of the kind given.
    auto fenced = [&](std::optional<sim::FenceKind> kind) {
        return [this, kind](sim::SimObject& o) {
            // Together 0x1001: the side is still needed, but a fence may fill it, which also turns
            // the code for a missing side from 7 into 137.
            o.objectData[kWallFlags] = kNeedsFirstSide | kPartitionsCount;
            // Without a kind the callback stays null, as the loop left it, and the fence then does
            // not count. The rows show 0.5 as high enough, 0.35 as too low, and a set flag as
            // refused at the same 0.5.
            if (kind) routes.fenceKind = [kind](std::uint32_t guid) { return guid == kFence ? kind : std::nullopt; };
        };
    };
    // Assigned with =, this clears the whole word; the rows for 0x8000 and 0x400 use |= to keep
    // its other bits.
    const std::int16_t notOnGround = 0;
    // The place selects the part of the lot that matters: (6.5, 1.5) is bare, (2.5, 2.5) is under
    // the roof, (5, 5) is on the wall and (6.5, 6.5) is by the fence.
    const Row rows[] = {
        {"a free place", 6.5f, 1.5f, 1, [](sim::SimObject&) {}, std::nullopt},
        {"the ground", 6.5f, 1.5f, 1, [&](sim::SimObject& o) { o.objectData[kGroundFlagsData] = notOnGround; },
         kNotOnGround},
        {"no floor upstairs", 6.5f, 1.5f, 2, [](sim::SimObject&) {}, kNoFloor},
        {"floor an object provides upstairs", 6.5f, 1.5f, 2,
         [&](sim::SimObject&) {
             sim::SimObject& floor = place(*chair, 6.5f, 1.5f, 2);
             // The value 1 makes the placed chair count as floor; the next row writes 2 and is
             // refused, so being nonzero is not enough.
             floor.objectData[kFloorData] = 1;
         },
         std::nullopt},
        {"an object upstairs without floor", 6.5f, 1.5f, 2,
         [&](sim::SimObject&) { place(*chair, 6.5f, 1.5f, 2).objectData[kFloorData] = 2; }, kNoFloor},
        {"the roof", 2.5f, 2.5f, 1, [](sim::SimObject&) {}, 47},
        {"no roof test under data 42 negative", 2.5f, 2.5f, 1,
         [](sim::SimObject& o) { o.objectData[kGroundFlagsData] |= std::int16_t(0x8000); }, std::nullopt},
        {"no roof test with data 82 bit 2", 2.5f, 2.5f, 1, [](sim::SimObject& o) { o.objectData[kPlacement2] = 4; },
         std::nullopt},
        {"no roof test for type 8", 2.5f, 2.5f, 1, [](sim::SimObject&) {}, std::nullopt, wallHanging},
        {"a needed wall side", 6.5f, 1.5f, 1, [](sim::SimObject& o) { o.objectData[kWallFlags] = kNeedsFirstSide; },
         kMissingWall},
        {"a high fence on the needed side", 6.5f, 6.5f, 1, fenced(sim::FenceKind{0.5f, false}), std::nullopt},
        {"a low fence", 6.5f, 6.5f, 1, fenced(sim::FenceKind{0.35f, false}), kMissingPartition},
        {"a fence of the other flag", 6.5f, 6.5f, 1, fenced(sim::FenceKind{0.5f, true}), kMissingPartition},
        {"no fence answers", 6.5f, 6.5f, 1, fenced(std::nullopt), kMissingPartition},
        {"a wall in the footprint", 5.0f, 5.0f, 1, [](sim::SimObject&) {}, 8},
        {"walls skipped under data 42 bit 10", 5.0f, 5.0f, 1,
         [](sim::SimObject& o) { o.objectData[kGroundFlagsData] |= 0x400; }, std::nullopt},
        {"an inside room", 6.5f, 1.5f, 1, needsRoom(1, 3, 0), 0},
        {"an outside room", 6.5f, 1.5f, 1, needsRoom(1, 0, 3), std::nullopt},
        {"a room without a region", 6.5f, 1.5f, 1, needsRoom(1, -1, 0), std::nullopt},
        {"needs inside, second layer region 0", 6.5f, 1.5f, 1, needsRoom(2, 3, 0), 0},
        {"needs inside and is", 6.5f, 1.5f, 1, needsRoom(2, 0, 4), std::nullopt},
        {"an object on the tile", 6.5f, 1.5f, 1,
         [&](sim::SimObject& o) {
             // Both chairs get the value here. The row with floor upstairs also puts a chair on
             // the asked tile, leaves this word alone and expects no refusal.
             o.objectData[kSameTile] = 1;
             place(*chair, 6.5f, 1.5f).objectData[kSameTile] = 1;
         },
         12},
        {"nothing to stand on", 6.5f, 1.5f, 1, [](sim::SimObject& o) { o.objectData[kMayStandData] = 0; }, 25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The loop holds iterators into world.objects, so removeOne must leave the container's
        // entries in place; purge follows once the loop is done.
        for (const auto& [id, object] : world.objects)
            world.removeOne(*object);
        world.purge();
        // The room rows write into the shared world, and without this reset later rows would be
        // judged by their rooms.
        world.roomMap = sim::RoomMap{};
        // Must come before setUp: the row in which no fence answers installs nothing and counts on
        // a null callback.
        routes.fenceKind = nullptr;
        sim::SimObject& object = freshChair();
        row.setUp(object);
        // Only the type passed in changes; the object itself is still made as a chair.
        const sim::ObjectType& type = row.type ? *row.type : *chair;
        const std::optional<PlacementRefusal> refusal =
            routes.oneTileRefusal(object, type, row.x, row.y, row.level, 0, false);
        // A failed assertion returns from the whole test, so later rows are not run, and the lines
        // below may dereference the refusal.
        ASSERT_EQ(refusal.has_value(), row.code.has_value()) << (refusal ? refusal->code : -1);
        // Tests whether a code is expected, not its value: code 0 is a real refusal and must still
        // be compared.
        if (!row.code) continue;
        EXPECT_EQ(refusal->code, *row.code);
        EXPECT_EQ(refusal->level, row.level);
    }
}

// Repeats the missing side that gives 7 in the table, now with a master registered for the chair,
// and then edits that master to see which fences it accepts.
TEST_F(PlacementRefusals, aStretchingMasterTurnsAMissingWallIntoCodeOne) {
    sim::ObjectType master = *chair;
    // Makes 74 the last valid index, which the writes to words 69 and 74 need.
    master.definition.words.resize(75);
    master.definition.words[objd_word::kGuidLow] = 0x7777;
    master.definition.words[objd_word::kGuidHigh] = 0;
    master.definition.words[69] = 1;
    master.definition.words[74] = 64;
    code.addType(master);
    // The chair's own definition stays as it was; the master takes effect through this link from
    // the chair's guid to its own.
    code.masters[kChair] = sim::guidOf(master);
    sim::SimObject& object = freshChair();
    object.objectData[kWallFlags] = kNeedsFirstSide;
    std::optional<PlacementRefusal> refusal = routes.oneTileRefusal(object, *chair, 6.5f, 1.5f, 1, 0, false);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->code, kMissingAsAsked);

    // A four-master makes only fences of the set flag stand in.
    code.types.at(0x7777).definition.words[69] = 4;
    object.objectData[kWallFlags] = kNeedsFirstSide | kPartitionsCount;
    // The same kind of fence, 0.5 with the flag set, is refused with 137 in the table, where the
    // chair has no master.
    routes.fenceKind = [](std::uint32_t) { return std::optional<sim::FenceKind>({0.5f, true}); };
    EXPECT_FALSE(routes.oneTileRefusal(object, *chair, 6.5f, 6.5f, 1, 0, false));
}

TEST_F(PlacementRefusals, wideObjectsTestTheBoundingBoxOfTheirFootprint) {
    // The tile's four corners, clear of both middle lines, one of which the wall runs along.
    MaskRows corners{};
    // 0xF00F sets bits 0 to 3 and 12 to 15, and rows 4 to 11 stay empty. This leaves a gap of half
    // a tile both ways, through which a wall along the tile's middle passes.
    for (std::size_t row : {0, 1, 2, 3, 12, 13, 14, 15})
        corners[row] = 0xF00F;
    sim::RouteModel& model = models["gate"];
    model.footprints = dataGroup("footprints", {dataGroup("0", {maskTile("(0,0)", corners)})});
    model.hasFootprints = true;
    sim::SimObject& gate = make(*chair);
    gate.objectData[kGroundFlagsData] = kOnGround;
    gate.objectData[kMayStandData] = 1;
    gate.modelName = "gate";
    // With an empty footprint the next expectation could hold without the mask having been tested.
    ASSERT_FALSE(routes.standingFootprint(gate).empty());
    EXPECT_FALSE(routes.wallInTheWay(gate, *chair, 5.0f, 5.0f, 1, 0, false)) << "no corner crosses the wall";

    sim::ObjectType wide = *chair;
    wide.definition.words.resize(79);
    // Word 78 switches the test to the box around the four corners, which closes the gap, so the
    // same wall is now hit.
    wide.definition.words[78] = 1;
    EXPECT_TRUE(routes.wallInTheWay(gate, wide, 5.0f, 5.0f, 1, 0, false));
    // For type 8, data 13 decides: with 0x10 the box is tested and the wall refuses, with 0x20 it
    // does not.
    gate.objectData[kWallFlags] = 0x10;
    EXPECT_TRUE(routes.wallInTheWay(gate, *wallHanging, 5.0f, 5.0f, 1, 0, false));
    gate.objectData[kWallFlags] = 0x20;
    EXPECT_FALSE(routes.wallInTheWay(gate, *wallHanging, 5.0f, 5.0f, 1, 0, false));
    gate.objectData[kGroundFlagsData] |= 0x2000;
    EXPECT_FALSE(routes.wallInTheWay(gate, wide, 5.0f, 5.0f, 1, 0, false));
}

// An object of several tiles, or one whose type is unknown, is reported as fitting without its
// place being judged.
TEST_F(PlacementRefusals, objectFitsJudgesSingleTileObjectsOnly) {
    sim::SimObject& object = make(*chair); // refused on the ground
    EXPECT_FALSE(routes.objectFits(object, 6.5f, 1.5f, 1, 0));
    EXPECT_FALSE(world.fitsAt(object, 6.5f, 1.5f, 1, 0)) << "behaviour asks the same through the World";
    standable(object);
    EXPECT_TRUE(routes.objectFits(object, 6.5f, 1.5f, 1, 0));
    EXPECT_TRUE(world.fitsAt(object, 6.5f, 1.5f, 1, 0));
    sim::ObjectType part = *chair;
    part.definition.words[objd_word::kGuidLow] = 0x3333;
    part.definition.words[objd_word::kMultiTileMaster] = 1;
    // The piece is not made standable, so judged like the chair above it would be refused; the
    // true answer shows that the ground rules were passed over.
    sim::SimObject& piece = make(code.addType(part));
    EXPECT_TRUE(routes.objectFits(piece, 6.5f, 1.5f, 1, 0));
    // Changes the object's own definition, so the guid it is looked up by no longer matches a
    // registered type.
    piece.definition.words[objd_word::kGuidLow] = 0x3334; // no such type
    EXPECT_TRUE(routes.objectFits(piece, 6.5f, 1.5f, 1, 0));
}

} // namespace
} // namespace wrn::test
