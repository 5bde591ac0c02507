/*
 * Checks the steps by which LotLife picks up, moves and puts down an object. A question goes from
 * an object's id to its lead, from there to the parts of its group, and then to the cells of
 * objectData that decide a refusal, a place or a look. The action tests take a step and compare
 * lot.calls, the list of object functions run, with lines built from the same objects. Later tests
 * turn points between the lot and the scene. Ids 300 and 40000 stand for objects the lot doesn't
 * have.
 */
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using namespace hand_lot;
using app::LotLife;

// Index in objectData of the cell that holds the id of a part's lead; parts with the same number
// here form one group.
constexpr std::size_t kLead = 19;
constexpr std::uint32_t kContainerGuid = 0x0000E300;
constexpr std::uint32_t kOperationPartGuid = 0x0000E301;
constexpr std::uint32_t kMasterTypeGuid = 0x0000E302;

// A container of one slot that takes any height, made at the lot's usual spot.
sim::SimObject& container(HandLot& lot) {
    const sim::ObjectType* type = lot.life->simulation->code().objectType(kContainerGuid);
    if (!type) type = &lot.addType(kContainerGuid, {}, {13});
    return lot.make(*type);
}

// Bit 0x02 of the hand flags lets an object be picked up. Without it handRefusal answers 38, so
// rows that look for another reason start from here.
sim::SimObject& pickable(HandLot& lot) {
    sim::SimObject& object = container(lot);
    object.objectData[kHandFlags] = 0x02;
    return object;
}

// Once the lead is removed, cell 19 of the part still holds its id, and handLead has to fall back
// to the part rather than return an id that leads nowhere.
TEST(HandLead, aPartLeadsToItsLiveLeadAndToItselfOnceTheLeadIsGone) {
    HandLot lot;
    sim::SimObject& lead = lot.make(kPlainGuid);
    sim::SimObject& part = lot.make(lot.addType(kOperationPartGuid, {{10, 7}, {11, 2}}));
    part.objectData[kLead] = lead.id;
    EXPECT_EQ(lot.life->handLead(idOf(part)), idOf(lead));
    EXPECT_EQ(lot.life->handLead(idOf(lead)), idOf(lead)); // no part: itself
    lot.world().remove(lead);
    EXPECT_EQ(lot.life->handLead(idOf(part)), idOf(part));
}

// The asked part comes first whatever its id, and the rest follow by rising id: asked is made
// after first and second, yet it heads the answer. An object of a plain type or with another lead
// (78 against 77) stays out.
TEST(HandGroup, isThePartThenEveryOtherPartOfItsLeadInIdOrder) {
    HandLot lot;
    const sim::ObjectType& partType = lot.addType(kOperationPartGuid, {{10, 7}, {11, 2}});
    sim::SimObject& first = lot.make(partType);
    sim::SimObject& single = lot.make(kPlainGuid); // names the lead but is no multi-tile object
    sim::SimObject& second = lot.make(partType);
    sim::SimObject& asked = lot.make(partType);
    sim::SimObject& elsewhere = lot.make(partType);
    for (sim::SimObject* object : {&first, &single, &second, &asked})
        object->objectData[kLead] = 77;
    elsewhere.objectData[kLead] = 78;
    EXPECT_EQ(lot.life->handGroup(idOf(asked)), (std::vector<std::int16_t>{asked.id, first.id, second.id}));
    EXPECT_EQ(lot.life->handGroup(idOf(single)), std::vector<std::int16_t>{single.id});
    EXPECT_TRUE(lot.life->handGroup(300).empty());
    // 40000 is above 32767, the top of the 16-bit ids; cut to 16 bits it would become -25536, so
    // it has to count as missing.
    EXPECT_TRUE(lot.life->handGroup(40000).empty());
    sim::SimObject& made = lot.makeGroup();
    EXPECT_EQ(lot.life->handGroup(idOf(made)).size(), 2u);
}

// A chain of `depth` + 1 containers, each in the slot of the one before, under the first, with a Zora in the
// last one's slot: the Zora sits at that depth below the first.
sim::SimObject& zoraAtDepth(HandLot& lot, int depth) {
    // Depth 7 builds the top and seven more containers, with the Zora in the last one's slot;
    // depth 0 would put the Zora straight into the top.
    sim::SimObject& top = pickable(lot);
    sim::SimObject* holder = &top;
    for (int level = 0; level < depth; ++level) {
        sim::SimObject& next = container(lot);
        lot.putIn(next, *holder, 0);
        holder = &next;
    }
    lot.putIn(*lot.world().find(lot.zora()), *holder, 0);
    return top;
}

// One row of the refusal table. namesLead is false for the code 0 rows, whose refusal carries
// object 0 instead of a lead.
struct RefusalCase {
    const char* name;
    std::function<std::uint32_t(HandLot&)> asked; // sets the lot up and names the object picked up
    std::optional<std::uint32_t> code;            // none: no refusal
    bool namesLead = true;
};

TEST(HandRefusal, refusesWithTheCodeOfTheFirstReasonAndNamesTheLead) {
    const RefusalCase cases[] = {
        {"missing", [](HandLot&) { return 300u; }, 0, false},
        {"removed",
         [](HandLot& lot) {
             sim::SimObject& object = pickable(lot);
             lot.world().remove(object);
             return idOf(object);
         },
         0, false},
        {"a person", [](HandLot& lot) { return static_cast<std::uint32_t>(lot.zora()); }, 0, false},
        {"off the tiles",
         [](HandLot& lot) {
             sim::SimObject& object = lot.make(kPlainGuid, -1.0f);
             object.objectData[kHandFlags] = 0x02;
             return idOf(object);
         },
         0, false},
        {"in a person's slot",
         [](HandLot& lot) {
             sim::SimObject& object = pickable(lot);
             // Cell 2 holds the id of the container. It's written directly, without putIn, so just
             // the object's side of the link says it is held.
             object.objectData[2] = lot.zora();
             return idOf(object);
         },
         0, false},
        {"in a missing container's slot",
         [](HandLot& lot) {
             sim::SimObject& object = pickable(lot);
             object.objectData[2] = 300;
             return idOf(object);
         },
         0, false},
        {"a master",
         [](HandLot& lot) {
             sim::SimObject& object = lot.make(lot.addType(kMasterTypeGuid, {{10, 3}, {11, 0xFFFF}}));
             object.objectData[kHandFlags] = 0x02;
             return idOf(object);
         },
         0, false},
        {"may not be picked up", [](HandLot& lot) { return idOf(container(lot)); }, 38},
        {"a member in use",
         [](HandLot& lot) {
             sim::SimObject& lead = lot.makeGroup();
             lead.objectData[kHandFlags] = 0x02;
             const std::vector<std::int16_t> group = lot.life->handGroup(idOf(lead));
             // The part asked about is the one in use, and the refusal still names the lead: the
             // check covers the whole group and answers for its lead.
             lot.world().find(group[1])->objectData[62] = 1;
             return static_cast<std::uint32_t>(group[1]); // the other part: the lead is refused
         },
         39},
        {"busy",
         [](HandLot& lot) {
             sim::SimObject& object = pickable(lot);
             object.objectData[8] = 0x20;
             return idOf(object);
         },
         39},
        {"a Zora in a slot 7 deep", [](HandLot& lot) { return idOf(zoraAtDepth(lot, 7)); }, 57},
        {"a Zora in a slot 8 deep is not seen", [](HandLot& lot) { return idOf(zoraAtDepth(lot, 8)); }, std::nullopt},
        {"Zora in slots don't matter",
         [](HandLot& lot) {
             sim::SimObject& top = zoraAtDepth(lot, 7);
             // 0x82 is 0x02 with 0x80 added. The 0x80 bit switches off the refusal for the Zora in
             // slots: the same chain of depth 7 gives 57 without it.
             top.objectData[kHandFlags] = 0x82;
             return idOf(top);
         },
         std::nullopt},
        {"a slot in use",
         [](HandLot& lot) {
             sim::SimObject& top = pickable(lot);
             sim::SimObject& held = container(lot);
             lot.putIn(held, top, 0);
             // A 1 in cell 62 of something in the slot gives 58, where the same mark on a part of
             // the group gives 39.
             held.objectData[62] = 1;
             return idOf(top);
         },
         58},
        {"never taken",
         [](HandLot& lot) {
             sim::SimObject& object = pickable(lot);
             // 0x22 is 0x02 with 0x20 added: the 0x20 bit refuses with 38 even though the pick-up
             // bit is set.
             object.objectData[kHandFlags] = 0x22;
             return idOf(object);
         },
         38},
        {"free to pick up", [](HandLot& lot) { return idOf(pickable(lot)); }, std::nullopt},
    };
    for (const RefusalCase& row : cases) {
        SCOPED_TRACE(row.name);
        HandLot lot;
        const std::uint32_t asked = row.asked(lot);
        const std::optional<LotLife::HandRefusal> refusal = lot.life->handRefusal(asked);
        // ASSERT_EQ leaves the whole test on a mismatch, so no empty optional is read below; the
        // rows after a failed one don't run.
        ASSERT_EQ(refusal.has_value(), row.code.has_value());
        if (!refusal) continue;
        EXPECT_EQ(refusal->code, *row.code);
        EXPECT_EQ(refusal->object, row.namesLead ? lot.life->handLead(asked) : 0u);
    }
}

TEST(HandRefusal, theLeadOfAGroupIsWhatIsRefused) {
    HandLot lot;
    sim::SimObject& lead = lot.makeGroup();
    const std::vector<std::int16_t> group = lot.life->handGroup(idOf(lead));
    ASSERT_EQ(group.size(), 2u);
    const std::optional<LotLife::HandRefusal> refusal = lot.life->handRefusal(static_cast<std::uint32_t>(group[1]));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, (LotLife::HandRefusal{38, idOf(lead)}));
}

TEST(HandSpotOf, readsThePlaceFacingAndSlotOfTheObject) {
    HandLot lot;
    sim::SimObject& object = lot.make(kPlainGuid);
    // Positions are fixed point with 65536 to a tile: 3.5 is stored as 229376. Cells 1, 2 and 3
    // give the facing, the container and the slot.
    object.x = static_cast<std::int32_t>(3.5 * 65536);
    object.y = static_cast<std::int32_t>(7.5 * 65536);
    object.level = 2;
    object.objectData[1] = 4;
    object.objectData[2] = 9;
    object.objectData[3] = 3;
    EXPECT_EQ(lot.life->handSpotOf(idOf(object)), (LotLife::HandSpot{3.5f, 7.5f, 2, 4, 9, 3}));
    // With no container the slot reads -1, although cell 3 still holds 3: a leftover slot number
    // must not come out as a real one.
    object.objectData[2] = 0;
    EXPECT_EQ(lot.life->handSpotOf(idOf(object)), (LotLife::HandSpot{3.5f, 7.5f, 2, 4, 0, -1}));
    EXPECT_FALSE(lot.life->handSpotOf(idOf(lot.make(kPlainGuid, -1.0f))));
    EXPECT_FALSE(lot.life->handSpotOf(300));
}

TEST(HandSpotAt, turnsTheScenePointIntoTheRoutePlaneAndSnapsToTileCentres) {
    HandLot lot;
    // The lot's origin is at (100, 50) in the scene, so 103.2 and 57.9 are 3.2 and 7.9 on the lot,
    // snapped to 3.5 and 7.5. The height 5.0 plays no part in the result.
    lot.life->lotTransform = scene::Transform::at(100, 50, 0, 0);
    EXPECT_EQ(lot.life->handSpotAt({103.2f, 57.9f, 5.0f}, 2, 6, true), (LotLife::HandSpot{3.5f, 7.5f, 2, 6, 0, -1}));
    // 99.7 is -0.3 on the lot and belongs to tile -1, whose centre is -0.5. Rounding towards zero
    // would give 0.5, so the snap has to round down; a point off the lot isn't clamped either.
    EXPECT_EQ(lot.life->handSpotAt({99.7f, 50.0f, 0.0f}, 1, 0, true), (LotLife::HandSpot{-0.5f, 0.5f, 1, 0, 0, -1}));
    const LotLife::HandSpot loose = lot.life->handSpotAt({103.25f, 57.75f, 5.0f}, 1, 2, false);
    EXPECT_FLOAT_EQ(loose.x, 3.25f);
    EXPECT_FLOAT_EQ(loose.y, 7.75f);
}

TEST(HandPlaceRefusal, aLockedTileRefusesAtTheSpotBeforeTheGroupIsAsked) {
    HandLot lot;
    sim::SimObject& object = lot.make(kPlainGuid);
    const LotLife::HandSpot spot{5.5f, 6.5f, 1, 2, 0, -1};
    std::vector<std::array<int, 3>> asked;
    bool locked = true;
    lot.world().lockedTileAt = [&asked, &locked](int level, int x, int y) -> std::optional<bool> {
        asked.push_back({level, x, y});
        return locked;
    };
    constexpr std::uint16_t kLockedCode = 2; // the simulation's code for a locked tile
    EXPECT_EQ(lot.life->handPlaceRefusal(idOf(object), spot, true),
              (sim::PlacementRefusal{kLockedCode, 5.5f, 6.5f, 1}));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), (std::array<int, 3>{0, 6, 5})); // storey from 0, second axis first
    // An object that must stand on locked tiles is refused on an open one with code 0, still at the spot.
    locked = false;
    object.objectData[40] = 1 << 10;
    EXPECT_EQ(lot.life->handPlaceRefusal(idOf(object), spot, true), (sim::PlacementRefusal{0, 5.5f, 6.5f, 1}));
    object.objectData[40] = 0;

    // With no lock hook the answer has to equal that of groupRefusal for the same place, facing
    // and flag, whatever it is.
    lot.world().lockedTileAt = nullptr;
    for (const bool flag : {false, true})
        EXPECT_EQ(lot.life->handPlaceRefusal(idOf(object), spot, flag),
                  lot.life->simulation->groupRefusal(object, 5.5f, 6.5f, 1, 2, flag));
    EXPECT_EQ(lot.life->handPlaceRefusal(300, spot, true), (sim::PlacementRefusal{0, 5.5f, 6.5f, 1}));
}

// One row of the step table. Results that aren't calls, such as cleared slots, are checked inside
// the row.
struct StepCase {
    const char* name;
    // Sets the lot up, takes the step and gives the runs it must have recorded.
    std::function<std::vector<std::string>(HandLot&)> step;
};

// Builds a line in the form lot.calls uses: function 9 on object 12 at tile (2,2) gives "run 9 12
// (2,2)". The explicit tile serves for runs made before the object moved.
std::string run(int function, const sim::SimObject& object, const std::string& tile) {
    return "run " + std::to_string(function) + " " + std::to_string(object.id) + " " + tile;
}

// Where the object stands now.
std::string run(int function, const sim::SimObject& object) {
    // Reads the position when the line is built, after the step. The shift by 16 drops the
    // fraction: 6.5 is 425984, and shifted it gives 6.
    return run(function, object, "(" + std::to_string(object.x >> 16) + "," + std::to_string(object.y >> 16) + ")");
}

// Two more parts joined to the made group: a group of three.
sim::SimObject& groupOfThree(HandLot& lot) {
    // makeGroup gives two members, so one more that names the same lead makes three.
    sim::SimObject& lead = lot.makeGroup();
    sim::SimObject& third = lot.make(kOtherPartGuid);
    third.objectData[kLead] = lead.id;
    return lead;
}

TEST(HandSteps, runTheObjectsOwnFunctionsInOrder) {
    const StepCase cases[] = {
        {"put a single object",
         [](HandLot& lot) {
             sim::SimObject& object = lot.make(kPlainGuid);
             lot.life->handPut(idOf(object), {5.5f, 6.5f, 1, 0, 0, -1});
             // Put works like a leave, a move and a settle: functions 9 and 10 run at the old tile
             // (2,2), then 9 and 11 at the new tile (5,6). The tile in each line shows on which
             // side of the move a function ran.
             return std::vector{run(9, object, "(2,2)"), run(10, object, "(2,2)"), run(9, object, "(5,6)"),
                                run(11, object, "(5,6)")};
         }},
        {"put into a slot",
         [](HandLot& lot) {
             sim::SimObject& object = lot.make(kPlainGuid);
             sim::SimObject& holder = lot.make(lot.addType(kContainerGuid, {}, {13}), 5.5f, 6.5f);
             lot.life->handPut(idOf(object), {5.5f, 6.5f, 1, 0, holder.id, 0});
             EXPECT_EQ(object.objectData[2], holder.id);
             // The container's own function 9 comes between the object's 9 and 11.
             return std::vector{run(9, object, "(2,2)"), run(10, object, "(2,2)"), run(9, object, "(5,6)"),
                                run(9, holder, "(5,6)"), run(11, object, "(5,6)")};
         }},
        {"leave a slot, placing first",
         [](HandLot& lot) {
             sim::SimObject& holder = container(lot);
             sim::SimObject& object = lot.make(kPlainGuid);
             lot.putIn(object, holder, 0);
             lot.life->handLeave(idOf(object), true);
             EXPECT_EQ(object.objectData[2], 0);
             EXPECT_EQ(holder.slotContents[0], 0);
             // The container runs its function 9 last, after the object's 9 and 10. Both sides of
             // the link, cell 2 and slotContents, have to be cleared, or the container would go on
             // holding an object that has left.
             return std::vector{run(9, object, "(2,2)"), run(10, object, "(2,2)"), run(9, holder, "(2,2)")};
         }},
        {"leave without placing",
         [](HandLot& lot) {
             sim::SimObject& object = lot.make(kPlainGuid);
             lot.life->handLeave(idOf(object), false);
             return std::vector{run(10, object, "(2,2)")};
         }},
        {"settle",
         [](HandLot& lot) {
             sim::SimObject& object = lot.make(kPlainGuid);
             lot.life->handSettle(idOf(object));
             return std::vector{run(9, object, "(2,2)"), run(11, object, "(2,2)")};
         }},
        {"user pickup of every member in group order",
         [](HandLot& lot) {
             sim::SimObject& lead = lot.makeGroup();
             const std::vector<std::int16_t> group = lot.life->handGroup(idOf(lead));
             // The second member is named, but the runs start with the lead: the order is that of
             // the lead's group, while handGroup of the named part would put that part first.
             lot.life->handUserPickup(static_cast<std::uint32_t>(group[1]));
             return std::vector{run(12, lead), run(12, *lot.world().find(group[1]))};
         }},
        {"user delete of every member in group order",
         [](HandLot& lot) {
             sim::SimObject& lead = lot.makeGroup();
             const std::vector<std::int16_t> group = lot.life->handGroup(idOf(lead));
             lot.life->handUserDelete(idOf(lead));
             // The second member is looked up after the step, so this row needs handUserDelete to
             // run function 50 and leave the objects in the world.
             return std::vector{run(50, lead), run(50, *lot.world().find(group[1]))};
         }},
        {"user placement of the lead only",
         [](HandLot& lot) {
             sim::SimObject& lead = lot.makeGroup();
             lot.life->handUserPlacement(static_cast<std::uint32_t>(lot.life->handGroup(idOf(lead))[1]));
             return std::vector{run(11, lead)};
         }},
        {"a group of three gets no pick up, placement or settling",
         [](HandLot& lot) {
             const std::uint32_t lead = idOf(groupOfThree(lot));
             EXPECT_EQ(lot.life->handGroup(lead).size(), 3u);
             // None of these four calls may run a function for three parts, not even on the lead.
             lot.life->handPickup(lead);
             lot.life->handPlacement(lead);
             lot.life->handSettle(lead);
             lot.life->handLeave(lead, true);
             return std::vector<std::string>{};
         }},
        {"a missing object runs nothing",
         [](HandLot& lot) {
             for (const std::uint32_t missing : {300u, 40000u}) {
                 lot.life->handPut(missing, {5.5f, 6.5f, 1, 0, 0, -1});
                 lot.life->handUserPickup(missing);
                 lot.life->handUserDelete(missing);
                 lot.life->handUserPlacement(missing);
                 lot.life->handPickup(missing);
             }
             return std::vector<std::string>{};
         }},
    };
    for (const StepCase& row : cases) {
        SCOPED_TRACE(row.name);
        HandLot lot;
        const std::vector<std::string> expected = row.step(lot);
        EXPECT_EQ(lot.calls, expected);
    }
}

TEST(HandMove, movesWithoutTheRoomChecksOrIntoALiveContainersSlot) {
    HandLot lot;
    sim::SimObject& holder = container(lot);
    sim::SimObject& object = lot.make(kPlainGuid);
    lot.putIn(object, holder, 0);
    // Moving out of the slot clears the link on both sides. The new x of 7.5 tiles is 7 * 65536 +
    // 32768 = 491520 in fixed point.
    lot.life->handMove(idOf(object), {7.5f, 3.5f, 1, 4, 0, -1});
    EXPECT_EQ(object.objectData[2], 0);
    EXPECT_EQ(holder.slotContents[0], 0);
    EXPECT_EQ(object.x, 7 * 65536 + 32768);
    EXPECT_EQ(object.y, 3 * 65536 + 32768);
    lot.life->handMove(idOf(object), {0, 0, 1, 0, 300, 0}); // no such container: stays
    EXPECT_EQ(object.x, 7 * 65536 + 32768);
    lot.life->handMove(idOf(object), {0, 0, 1, 0, holder.id, 0});
    EXPECT_EQ(object.objectData[2], holder.id);
    // Unlike handPut, handMove ran no function of the object or the container.
    EXPECT_TRUE(lot.calls.empty());
}

TEST(HandCarried, userPlacementWhileCarriedIsTheLeadsCell40Bit) {
    HandLot lot;
    sim::SimObject& lead = lot.makeGroup();
    const auto part = static_cast<std::uint32_t>(lot.life->handGroup(idOf(lead))[1]);
    EXPECT_FALSE(lot.life->handUserPlacementWhileCarried(part));
    // The bit is set on the lead and asked through the other part.
    lead.objectData[40] = 0x0200;
    EXPECT_TRUE(lot.life->handUserPlacementWhileCarried(part));
    EXPECT_FALSE(lot.life->handUserPlacementWhileCarried(300));
}

TEST(HandLooks, facingWallsPlacementFlagsAndPutDownSound) {
    HandLot lot;
    sim::SimObject& object = lot.make(kPlainGuid);
    object.objectData[1] = 6;
    // Cell 42 gives the upper 16 bits and cell 4 the lower: 0x12 and 0x34 make 0x00120034. A -1 in
    // cell 42 counts as 0xFFFF and leaves the lower half alone.
    object.objectData[42] = 0x12;
    object.objectData[4] = 0x34;
    EXPECT_EQ(lot.life->handFacing(idOf(object)), 6);
    EXPECT_EQ(lot.life->handFacing(300), 0);
    EXPECT_EQ(lot.life->handPlacementFlags(idOf(object)), 0x00120034u);
    object.objectData[42] = -1;
    EXPECT_EQ(lot.life->handPlacementFlags(idOf(object)), 0xFFFF0034u);
    EXPECT_EQ(lot.life->handPlacementFlags(300), 0u);

    EXPECT_FALSE(lot.life->handTurnsToWalls(idOf(object)));
    // Bit 0x40 of cell 13 turns the object to walls, but a 125 in cell 59 overrides it.
    object.objectData[13] = 0x40;
    EXPECT_TRUE(lot.life->handTurnsToWalls(idOf(object)));
    object.objectData[59] = 125;
    EXPECT_FALSE(lot.life->handTurnsToWalls(idOf(object)));
    EXPECT_FALSE(lot.life->handTurnsToWalls(300));

    EXPECT_EQ(lot.life->handPutDownSound(idOf(object)), 0xFF600621u);
    EXPECT_EQ(lot.life->handPutDownSound(idOf(lot.makeGroup())), 0xFFFF2F08u); // the master's word 69 has 0x0004
    EXPECT_EQ(lot.life->handPutDownSound(300), 0xFF600621u);
}

TEST(ScenePointAt, placesTheRoutePointOnTheLotAtTheScenesHeight) {
    HandLot lot;
    // The route point (2, 5) has the lot's y first: 5 goes to x, 100 + 5 = 105, and 2 to y, 50 + 2
    // = 52. Without a heightAt hook the height is 0; with one, it's asked in the lot's own
    // coordinates, x before y.
    lot.life->lotTransform = scene::Transform::at(100, 50, 0, 0);
    scene::Scene scene;
    EXPECT_EQ(lot.life->scenePointAt(2, 5, 1, scene), (std::array<float, 3>{105, 52, 0}));
    std::vector<std::array<float, 3>> asked;
    scene.heightAt = [&asked](int level, float x, float y) {
        asked.push_back({static_cast<float>(level), x, y});
        return 1.5f;
    };
    EXPECT_EQ(lot.life->scenePointAt(2, 5, 1, scene), (std::array<float, 3>{105, 52, 1.5f}));
    EXPECT_EQ(asked, (std::vector<std::array<float, 3>>{{1, 5, 2}}));
}

TEST(HandScenePoint, prefersTheLiveLotsPlacementOfTheInstance) {
    HandLot lot;
    scene::Scene scene;
    // Two instances put index 5 out of range. The broken entry comes first in the list, so the
    // search has to skip it and go on to the next one with the same object id.
    scene.instances.resize(2);
    scene.instances[1].transform = scene::Transform::at(1, 2, 3, 0);
    scene::PlacedObject broken;
    broken.objectId = 7;
    broken.instance = 5; // no such instance
    scene::PlacedObject placed;
    placed.objectId = 7;
    placed.instance = 1;
    scene.placedObjects = {broken, placed};
    EXPECT_EQ(lot.life->handScenePoint(7, scene), (std::array<float, 3>{1, 2, 3}));
    // standingPlaces is keyed by instance, so entry 1 overrides the scene's transform of instance
    // 1.
    lot.life->standingPlaces[1] = scene::Transform::at(9, 8, 7, 1);
    EXPECT_EQ(lot.life->handScenePoint(7, scene), (std::array<float, 3>{9, 8, 7}));
    EXPECT_FALSE(lot.life->handScenePoint(8, scene));
}

TEST(SetHandRefused, holdsTheRefusedGroupOrNothing) {
    HandLot lot;
    sim::SimObject& lead = lot.makeGroup();
    const std::vector<std::int16_t> group = lot.life->handGroup(idOf(lead));
    lot.life->setHandRefused(idOf(lead));
    EXPECT_EQ(lot.life->refusedGroup, (std::set<std::int16_t>(group.begin(), group.end())));
    EXPECT_EQ(lot.life->handRefused, lot.life->refusedGroup); // what the drawn lot tints as refused
    // 0 stands for no object and empties the set.
    lot.life->setHandRefused(0);
    EXPECT_TRUE(lot.life->refusedGroup.empty());
}

} // namespace
} // namespace wrn::test
