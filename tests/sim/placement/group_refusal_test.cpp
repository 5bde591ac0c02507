/*
 * Tests whether an object or a group of parts may stand at a target spot, and which refusal code
 * and point come back if not. Groups builds a two-part object and asks groupRefusal about the
 * whole of it. OthersInTheWay asks one level lower, about a single chair against a Zora, another
 * object or an object sharing its tile, through objectInTheWay and sameTileRefusal. Those two
 * answer 0 for no objection or a 32-bit value such as 0x1000C, whose low half is the 12 seen in
 * the group refusals. Tables of rows share one fixture, so each loop resets what the rows before
 * it changed.
 */
#include "sim/routing/lot_routes_fixture.h"

#include "sim/placement/placement_walls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace wrn::test {
namespace {

using sim::PlacementRefusal;

constexpr std::uint32_t kMaster = 0xA000;
constexpr std::uint32_t kLeadPart = 0xA001;
constexpr std::uint32_t kSidePart = 0xA002; // one tile along the lead's first axis at facing 0
constexpr std::uint32_t kChair = 0x00C0FFEE;
constexpr std::uint32_t kZora = 0x0000B0B0;
// These three index objectData: the same-tile bits, the wall needs and further placement bits that
// sameTileRefusal reads.
constexpr std::size_t kSameTile = 63;
constexpr std::size_t kWallFlags = 13;
constexpr std::size_t kPlacement2 = 82;
// A floor kind as returned by world.floorKindAt, not an object kind, although both happen to use
// the value 4 in these tests.
constexpr std::uint32_t kStage = 4;

// A master type and two placed parts, the lead at (1.5, 6.5) and the side part one tile further
// along x. Both parts carry the lead's id as their group, the lead included, and that shared id is
// what ties them together.
class Groups : public LotRoutesTest {
protected:
    Groups() {
        takeRules(*kept);
        routes.setRouteSources(sources());
        // Each type is added before the next is built, because typeOf takes the instance number
        // from the count of types registered so far.
        code.addType(typeOf(kMaster, 0, 0));
        code.addType(typeOf(kLeadPart, kMaster, 0x0000));
        code.addType(typeOf(kSidePart, kMaster, 0x0100));
        code.masters[kLeadPart] = kMaster;
        code.masters[kSidePart] = kMaster;
        lead = &place(code.types.at(kLeadPart), 1.5f, 6.5f);
        side = &place(code.types.at(kSidePart), 2.5f, 6.5f);
        for (sim::SimObject* part : {lead, side}) {
            standable(*part);
            part->objectData[sim::object_data::kGroup] = lead->id;
        }
    }

    // Makes a definition of kind 4 without registering it. Only the low word of each GUID is
    // written, so GUIDs passed here have to fit in 16 bits. A master of 0 marks a type that
    // belongs to no master, as for the master itself.
    sim::ObjectType typeOf(std::uint32_t guid, std::uint32_t master, std::uint16_t offset) {
        sim::ObjectType type;
        type.group = kRunGroup;
        type.instance = static_cast<std::uint16_t>(code.types.size() + 1);
        type.definition = definitionOf({{objd_word::kGuidLow, std::uint16_t(guid)},
                                        {objd_word::kKind, 4},
                                        {objd_word::kMultiTileMaster, std::uint16_t(master)},
                                        {objd_word::kSubIndex, offset}});
        return type;
    }

    // A blocker for sameTileRefusal's first rule on the tile of a point.
    sim::SimObject& blockerAt(float x, float y) {
        sim::SimObject& blocker = place(boxType(kChair), x, y);
        blocker.objectData[kSameTile] = 1;
        return blocker;
    }

    sim::SimObject* lead = nullptr;
    sim::SimObject* side = nullptr;
};

TEST_F(Groups, aDiagonalGroupIsRefusedBeforeItsPartsAndAnAxisFacingTestsThemAll) {
    side->objectData[kSameTile] = 1;
    blockerAt(1.5f, 7.5f);                                // where the side part goes at facing 2
    side->definition.words[objd_word::kGuidLow] = 0x1234; // and no type
    // Facings count eighths of a turn, so 1 is a diagonal. The refusal names the lead's target
    // even though the side part has no type at this moment, which shows that the parts were not
    // reached.
    EXPECT_EQ(routes.groupRefusal(*lead, 1.5f, 6.5f, 1, 1, false), (PlacementRefusal{0, 1.5f, 6.5f, 1}));
    // At facing 2 the side part's offset of one tile along x becomes one along y, from (1.5, 6.5)
    // to (1.5, 7.5). The refusal carries that part's own spot.
    EXPECT_EQ(routes.groupRefusal(*lead, 1.5f, 6.5f, 1, 2, false), (PlacementRefusal{0, 1.5f, 7.5f, 1}))
        << "a part without a type";
    side->definition.words[objd_word::kGuidLow] = std::uint16_t(kSidePart);
    // With its type back, the part gets as far as the blocker: bit 0 of data 63 is set on both,
    // which gives 12. At facing 0 the part goes to (2.5, 6.5), where nothing stands in its way.
    EXPECT_EQ(routes.groupRefusal(*lead, 1.5f, 6.5f, 1, 2, false), (PlacementRefusal{12, 1.5f, 7.5f, 1}));
    EXPECT_FALSE(routes.groupRefusal(*lead, 1.5f, 6.5f, 1, 0, false));
}

TEST_F(Groups, aPartOffTheLotHasNoSpot) {
    // The lead still fits in tile 255, but the side part would land at 256.5. This refusal names
    // the lead's target, unlike the one for a blocked part, which names the part's spot.
    EXPECT_EQ(routes.groupRefusal(*lead, 255.5f, 6.5f, 1, 0, false), (PlacementRefusal{2, 255.5f, 6.5f, 1}));
}

TEST_F(Groups, aSingleTileObjectIsJudgedAloneAndAnUnknownTypeNotAtAll) {
    sim::SimObject& chair = place(boxType(kChair), 4.5f, 4.5f);
    // Facing 1 gives 142 here and not the 0 of a diagonal group, so the group rule does not apply
    // to a single tile. Without a type the chair is not refused at all, whereas a group part
    // without one is.
    EXPECT_EQ(routes.groupRefusal(chair, 4.5f, 4.5f, 1, 1, false), (PlacementRefusal{142, 4.5f, 4.5f, 1}));
    chair.definition.words[objd_word::kGuidLow] = 0x1234;
    EXPECT_FALSE(routes.groupRefusal(chair, 4.5f, 4.5f, 1, 1, false));
}

TEST_F(Groups, partsHalfOnAStageAreRefused) {
    struct Row {
        std::string name;
        std::function<std::optional<std::uint32_t>(int level, int y, int x, int quarter)> kinds;
        std::function<void()> setUp;
        std::optional<std::uint16_t> code;
    };
    // The lead stands in tile x = 1 and the side part in tile x = 2, so testing x alone puts
    // exactly one of them on the stage.
    auto leadOnStage = [](int, int, int x, int) { return std::optional<std::uint32_t>(x == 1 ? kStage : 0); };
    const Row rows[] = {
        {"half on the stage", leadOnStage, [] {}, 154},
        {"all on the stage", [](int, int, int, int) { return std::optional<std::uint32_t>(kStage); }, [] {},
         std::nullopt},
        {"none on the stage", [](int, int, int, int) { return std::optional<std::uint32_t>(1); }, [] {}, std::nullopt},
        {"no platform query", nullptr, [] {}, std::nullopt},
        {"stages not counted under a stage master", leadOnStage,
         [&] { code.types.at(kMaster).definition.words[objd_word::kKind] = 5; }, std::nullopt},
        {"a part of type 9 not counted", leadOnStage,
         [&] { code.types.at(kSidePart).definition.words[objd_word::kKind] = 9; }, std::nullopt},
        {"a part of data 42 bit 13 not counted", leadOnStage, [&] { side->objectData[kGroundFlagsData] |= 0x2000; },
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows alter the shared types and the side part, so all three values are restored before
        // setUp runs. Restoring them afterwards would undo the row's own change.
        code.types.at(kMaster).definition.words[objd_word::kKind] = 4;
        code.types.at(kSidePart).definition.words[objd_word::kKind] = 4;
        side->objectData[kGroundFlagsData] = kOnGround;
        world.floorKindAt = row.kinds;
        row.setUp();
        const std::optional<PlacementRefusal> refusal = routes.groupRefusal(*lead, 1.5f, 6.5f, 1, 0, false);
        // Asserted, not expected, because the next step dereferences the refusal whenever the row
        // has a code.
        ASSERT_EQ(refusal.has_value(), row.code.has_value());
        if (row.code) {
            EXPECT_EQ(*refusal, (PlacementRefusal{*row.code, 1.5f, 6.5f, 1}));
        }
    }
}

TEST_F(Groups, theTargetRoundsHalvesAwayFromZero) {
    // x × 65536 ends in exactly one half: the side part lands one unit further out than truncation gives.
    const float x = 1.5f + std::ldexp(1.0f, -17);
    // Guards the premise: the float must hold the half exactly, or the rounding below would not be
    // tested.
    ASSERT_EQ(double(x) * 65536.0, 98304.5);
    sim::SimObject& twin = place(code.types.at(kSidePart), 2.5f, 6.5f);
    twin.objectData[sim::object_data::kGroup] = 0;
    // The target 98304.5 rounds to 98305, and the side part sits 65536 units further on, at
    // 163841. Truncation would put it at 163840. Group 0 keeps the twin out of the moved group,
    // whose own parts are not in its way.
    twin.x = 98305 + 65536;
    twin.objectData[kSameTile] = 4; // stands in the way of its own kind at exactly its spot
    const std::optional<PlacementRefusal> refusal = routes.groupRefusal(*lead, x, 6.5f, 1, 0, false);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->code, 12);
    // One unit less and the two spots differ, so bit 2 no longer applies. Both outcomes together
    // pin the rounded value to a single unit.
    twin.x -= 1;
    EXPECT_FALSE(routes.groupRefusal(*lead, x, 6.5f, 1, 0, false));
}

// Asks about one chair at the fixed target (2.5, 2.5), level 1, facing 0, while each test varies
// what is around it. chairType is a pointer kept across later addType calls, so the type store
// must not move its entries.
class OthersInTheWay : public LotRoutesTest {
protected:
    OthersInTheWay() {
        routes.setRouteSources(sources());
        chairType = &boxType(kChair);
        chair = &make(*chairType);
        standable(*chair);
    }
    std::uint32_t inTheWay() { return routes.objectInTheWay(*chair, *chairType, 2.5f, 2.5f, 1, 0); }

    const sim::ObjectType* chairType = nullptr;
    sim::SimObject* chair = nullptr;
};

TEST_F(OthersInTheWay, aZoraCloseToTheFootprintIsInTheWay) {
    const sim::ObjectType& zoraType = boxType(kZora, 0, {}, true);
    struct Row {
        std::string name;
        float x, y;
        std::function<void(sim::SimObject& zora)> setUp;
        bool refused;
    };
    auto none = [](sim::SimObject&) {};
    // The chair's box reaches x = 2.99 after its edges are pulled in by 0.01, so a Zora at 3.24 is
    // 0.25 away. Corners go by straight distance: (3.2, 3.2) is 0.21 off on each axis, 0.297 in
    // all, and refused, while (3.22, 3.22) is 0.325 off and free.
    const Row rows[] = {
        {"0.25 tiles beside", 3.24f, 2.5f, none, true},
        {"0.35 tiles beside", 3.34f, 2.5f, none, false},
        {"near a corner", 3.2f, 3.2f, none, true},
        {"past a corner", 3.22f, 3.22f, none, false},
        {"a Zora letting things through", 3.24f, 2.5f, [](sim::SimObject& z) { z.objectData[8] = 1; }, false},
        {"a Zora of data 40 bit 12", 3.24f, 2.5f, [](sim::SimObject& z) { z.objectData[40] = 0x1000; }, false},
        {"a chair of data 8 bit 4", 3.24f, 2.5f, [&](sim::SimObject&) { chair->objectData[8] |= 0x10; }, false},
        {"a chair of data 40 bit 14", 3.24f, 2.5f, [&](sim::SimObject&) { chair->objectData[40] = 0x4000; }, false},
        {"the other layer", 3.24f, 2.5f, [](sim::SimObject& z) { z.objectData[kGroundFlagsData] = 0x1000; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The chair lives through all rows, and two of them set bits in these fields. The Zora is
        // made anew for each row and needs no reset.
        chair->objectData[8] = kBoxFootprint;
        chair->objectData[40] = 0;
        sim::SimObject& zora = place(zoraType, row.x, row.y);
        row.setUp(zora);
        EXPECT_EQ(inTheWay(), row.refused ? 0x1000Cu : 0u);
        // A Zora left behind would still be in the way in the next row and hide its answer.
        world.removeOne(zora);
        world.purge();
    }
}

TEST_F(OthersInTheWay, objectsRefuseByOverlapAfterTheSkipRules) {
    struct Row {
        std::string name;
        float x;
        std::function<void(sim::SimObject& other)> setUp;
        bool refused;
    };
    auto none = [](sim::SimObject&) {};
    // A one-tile box at 3.3 starts at 2.8 and overlaps the chair's, which ends near 3. Word 67 is
    // a side in sixteenths of a tile. Six tiles wide at 5.5 the box starts at 2.5 and does
    // overlap, yet it is not refused, because its centre lies beyond the area searched. Three
    // tiles wide at 3.9 it starts at 2.4 and is found.
    const Row rows[] = {
        {"overlapping", 3.3f, none, true},
        {"side by side on the next tile", 3.5f, none, false},
        {"in a container", 3.3f, [](sim::SimObject& o) { o.objectData[2] = 4; }, false},
        {"on another level", 3.3f, [](sim::SimObject& o) { o.tileLevel = 2; }, false},
        {"off the grid", 3.3f, [](sim::SimObject& o) { o.onGrid = false; }, false},
        {"letting things through", 3.3f, [](sim::SimObject& o) { o.objectData[8] |= 2; }, false},
        {"of the other layer", 3.3f, [](sim::SimObject& o) { o.objectData[kGroundFlagsData] |= 0x1000; }, false},
        {"past the widened box", 5.5f, [](sim::SimObject& o) { o.definition.words[67] = 16 * 6; }, false},
        {"wide from the next tile", 3.9f, [](sim::SimObject& o) { o.definition.words[67] = 16 * 3; }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::ObjectType wide = *chairType;
        // Word 67 has to exist, since rows write it and the test reads it without a bounds check.
        wide.definition.words.resize(68);
        sim::SimObject& other = place(wide, row.x, 2.5f);
        standable(other);
        row.setUp(other);
        // setUp changed only the object's copy of the definition. The same definition is
        // registered under a GUID of its own, so that object and type agree on the size and the
        // chair's type keeps its own.
        if (other.definition.words[67] != 0) {
            wide.definition = other.definition;
            wide.definition.words[objd_word::kGuidLow] = 0x7001;
            code.addType(wide);
            other.definition = wide.definition;
        }
        EXPECT_EQ(inTheWay(), row.refused ? 0x1000Cu : 0u);
        world.removeOne(other);
        world.purge();
    }
}

TEST_F(OthersInTheWay, partsOfOneGroupAreNotInEachOthersWay) {
    sim::ObjectType part = *chairType;
    part.definition.words[objd_word::kGuidLow] = 0x7002;
    part.definition.words[objd_word::kMultiTileMaster] = 1;
    const sim::ObjectType& partType = code.addType(part);
    sim::SimObject& first = place(partType, 2.5f, 2.5f);
    sim::SimObject& second = place(partType, 3.3f, 2.5f);
    standable(first);
    standable(second);
    first.objectData[sim::object_data::kGroup] = first.id;
    second.objectData[sim::object_data::kGroup] = first.id;
    EXPECT_EQ(routes.objectInTheWay(first, partType, 2.5f, 2.5f, 1, 0), 0u);
    // Only the group id changes between the two calls. The boxes overlap both times, from 2.0 to
    // 3.0 and from 2.8 to 3.8, so the answer depends on the group alone.
    second.objectData[sim::object_data::kGroup] = second.id;
    EXPECT_EQ(routes.objectInTheWay(first, partType, 2.5f, 2.5f, 1, 0), 0x1000Cu);
}

TEST_F(OthersInTheWay, sameTileRefusalsByTheirFlagsAndNeededEdges) {
    // A need of the chair and a need of another object beside it or turned, naming one edge with its ends
    // swapped, found from the wall rules themselves.
    struct Swapped {
        std::int16_t ours, theirs, facing;
        float dx, dy;
    };
    std::optional<Swapped> swapped;
    // Tries each pair of single need bits with the other object turned and up to one tile away,
    // and keeps the first pair that names one edge in opposite directions. Only some loops test
    // swapped, but the innermost one does, so nothing overwrites the first find.
    for (int a = 0; a < 12 && !swapped; ++a)
        for (int b = 0; b < 12 && !swapped; ++b)
            for (std::int16_t facing : {0, 2, 4, 6})
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1 && !swapped; ++dy) {
                        const auto ours = sim::PlacementWalls::neededEdges(std::uint16_t(1 << a), 2, 2, 2);
                        // The wall rules take (2 - direction) & 7 as their facing. The chair at
                        // direction 0 therefore passes 2, and an object at direction 4 passes 6.
                        const auto theirs = sim::PlacementWalls::neededEdges(std::uint16_t(1 << b), 2 + dy, 2 + dx,
                                                                             std::int16_t((2 - facing) & 7));
                        if (ours.size() != 1 || theirs.size() != 1 || ours[0] == theirs[0]) continue;
                        const sim::PlacementWalls::Edge& e = theirs[0];
                        if (ours[0] == sim::PlacementWalls::Edge{e.x2, e.y2, e.x1, e.y1})
                            swapped = Swapped{std::int16_t(1 << a), std::int16_t(1 << b), facing, float(dx), float(dy)};
                    }

    sim::SimObject& other = place(*chairType, 2.5f, 2.5f);
    put(*chair, 2.5f, 2.5f);
    struct Row {
        std::string name;
        std::int16_t a, b;           // data 63
        std::int16_t edgesA, edgesB; // data 13
        std::int16_t flagsA, flagsB; // data 82
        std::uint32_t otherGuid;
        std::uint32_t answer;
    };
    // Bits 0 and 3 refuse when both objects have the same one. Bit 2 needs the same spot and the
    // same GUID. Bit 1 needs to be on both along with a common wall edge, and data 82 can lift
    // that: by bit 0 on one of them, or by bit 2 on only one of them.
    const Row rows[] = {
        {"bit 0 on both", 1, 1, 0, 0, 0, 0, kChair, 0x1000C},
        {"bit 3 on both", 8, 8, 0, 0, 0, 0, kChair, 0x1000C},
        {"bits apart", 1, 8, 0, 0, 0, 0, kChair, 0},
        {"bit 2 at the same spot and GUID", 4, 0, 0, 0, 0, 0, kChair, 0x1000C},
        {"bit 2 of another GUID", 0, 4, 0, 0, 0, 0, 0x7003, 0},
        {"a shared edge, both bit 1", 2, 2, 1, 1, 0, 0, kChair, 0x1000C},
        {"a shared edge, one bit 1", 2, 0, 1, 1, 0, 0, kChair, 0},
        {"a shared edge under data 82 bit 0", 2, 2, 1, 1, 1, 0, kChair, 0},
        {"a shared edge of data 82 bit 2 apart", 2, 2, 1, 1, 4, 0, kChair, 0},
        {"no shared edge", 2, 2, 1, 0, 0, 0, kChair, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chair->objectData[kSameTile] = row.a;
        other.objectData[kSameTile] = row.b;
        chair->objectData[kWallFlags] = row.edgesA;
        other.objectData[kWallFlags] = row.edgesB;
        chair->objectData[kPlacement2] = row.flagsA;
        other.objectData[kPlacement2] = row.flagsB;
        other.definition.words[objd_word::kGuidLow] = std::uint16_t(row.otherGuid);
        EXPECT_EQ(routes.sameTileRefusal(*chair, other, 2.5f, 2.5f, 0), row.answer);
    }

    other.definition.words[objd_word::kGuidLow] = std::uint16_t(kChair);
    chair->objectData[kSameTile] = 2;
    other.objectData[kSameTile] = 2;
    chair->objectData[kPlacement2] = 0;
    other.objectData[kPlacement2] = 0;
    // If the wall rules offer no such pair the test stops here, before the empty optional is read.
    ASSERT_TRUE(swapped);
    chair->objectData[kWallFlags] = swapped->ours;
    other.objectData[kWallFlags] = swapped->theirs;
    other.objectData[sim::object_data::kDirection] = swapped->facing;
    put(other, 2.5f + swapped->dx, 2.5f + swapped->dy);
    // The edge counts as shared whichever end comes first, so comparing the four coordinates in
    // order would miss it.
    EXPECT_EQ(routes.sameTileRefusal(*chair, other, 2.5f, 2.5f, 0), 0x1000Cu) << "ends swapped";
    put(other, 2.5f, 2.5f);
    other.objectData[sim::object_data::kDirection] = 0;

    chair->objectData[kWallFlags] = other.objectData[kWallFlags] = 1;
    sim::ObjectType hanging = *chairType;
    hanging.definition.words[objd_word::kKind] = 9;
    // The copy keeps the chair's GUID, so from here on both objects are looked up as type 9, and
    // the shared edge answers 0x10017 in place of 0x1000C. It stands at the end because it changes
    // the chair's type for anything that follows.
    code.addType(hanging);
    EXPECT_EQ(routes.sameTileRefusal(*chair, other, 2.5f, 2.5f, 0), 0x10017u) << "both of type 9";
}

} // namespace
} // namespace wrn::test
