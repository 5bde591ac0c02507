/*
 * Checks the set of queries that a walk to a slot hands to the goal search, by catching it in the
 * middle of a real route request. Each test places objects around a walking Zora, starts a route
 * through withGoalWorld and asks the queries directly inside the check. Objects count their levels
 * from 1 while most queries count from 0, so an object on level 2 is found by asking for level 1.
 * The floor and standing queries are compared with the route grid itself.
 */
#include "slot_routing_fixture.h"

#include "sim/routing/standing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

constexpr std::uint32_t kEight = 0x00000888;
constexpr std::uint32_t kPlain = 0x00000444;
constexpr std::uint32_t kSlider = 0x00005115; // function 5 lets Zora through
constexpr std::uint32_t kPassingZora = 0x0000B0B1;
constexpr std::uint32_t kSeat = 0x00005EA7;
constexpr std::uint32_t kStool = 0x00005EA8;
constexpr std::uint32_t kBench = 0x00005EA9;
// The type with this guid is erased once its object has been placed, which leaves an object whose
// type cannot be found.
constexpr std::uint32_t kGone = 0x00000DED;
// Written to both coordinates of an object to mark it as being nowhere on the lot.
constexpr std::int32_t kNoPlace = -65536;

// The goal world of a Zora's walk, as the goal search is handed it.
class SlotGoalWorldTest : public SlotRoutingTest {
protected:
    // Sets the inspect hook, requests a route and lets the check run while the search is under
    // way. The hook refers to locals of this call, so the queries must be used inside the check
    // and not kept for later.
    void withGoalWorld(const sim::SimObject& zora, const sim::SimObject& target,
                       const std::function<void(const sim::SlotGoalWorld&)>& check) {
        int inspected = 0;
        searches.inspect = [&](const sim::SlotGoalWorld& goals) {
            ++inspected;
            check(goals);
        };
        routes.routeToSlot(zora, target, offsetSlot(1.0f, 0.0f), {});
        // Without this count a route that never reached the search would skip the check, and the
        // test would pass without having tested anything.
        EXPECT_EQ(inspected, 1);
    }

    // Takes an object out for good, so that a loop over cases can reuse the same world without
    // leftovers from the case before.
    void drop(sim::SimObject& object) {
        world.removeOne(object);
        world.purge();
    }
};

TEST_F(SlotGoalWorldTest, aWalksGoalWorldIsNotForPlacingAndReadsAllWalls) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    withGoalWorld(zora, targetAt(4.5f, 4.5f), [&](const sim::SlotGoalWorld& goals) {
        // The goal search serves both placing and walking, and a walk has to arrive with this flag
        // off, because placing skips the wall tests.
        EXPECT_FALSE(goals.placing);
        EXPECT_EQ(goals.walls, world.walls.get());
        EXPECT_TRUE(goals.typeEightAt && goals.floorCost && goals.canStand && goals.hasFloor && goals.zoraTooClose &&
                    goals.seatsAt);
    });
}

TEST_F(SlotGoalWorldTest, typeEightAtFindsAPlacedNonPersonOfTypeEightOnTheTileOfTheLevel) {
    boxType(kEight);
    // Changes the stored type before anything is placed from it. The plain type keeps its own kind
    // and serves as the counterexample.
    code.types.at(kEight).definition.words[sim::kKindWord] = 8;
    boxType(kPlain);
    place(code.types.at(kEight), 3.5f, 4.5f);
    place(code.types.at(kEight), 6.5f, 6.5f, 2);
    // Three decoys follow: one without a place, one removed but not purged, and one of another
    // type. Each has a tile of its own below, so a wrong hit shows which rule failed.
    sim::SimObject& unplaced = place(code.types.at(kEight), 5.5f, 1.5f);
    unplaced.x = unplaced.y = kNoPlace;
    world.removeOne(place(code.types.at(kEight), 5.5f, 5.5f));
    place(code.types.at(kPlain), 1.5f, 6.5f);
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    withGoalWorld(zora, targetAt(4.5f, 4.5f), [&](const sim::SlotGoalWorld& goals) {
        // The tile is the whole part of the position, so (3.5, 4.5) lies on tile (3, 4). The next
        // two lines ask for its neighbours in y and in x.
        EXPECT_TRUE(goals.typeEightAt(0, 3, 4));
        EXPECT_FALSE(goals.typeEightAt(0, 3, 5));
        EXPECT_FALSE(goals.typeEightAt(0, 4, 4));
        EXPECT_FALSE(goals.typeEightAt(1, 3, 4)) << "another level";
        EXPECT_TRUE(goals.typeEightAt(1, 6, 6));
        EXPECT_FALSE(goals.typeEightAt(0, 6, 6));
        EXPECT_FALSE(goals.typeEightAt(0, 5, 5)) << "removed";
        EXPECT_FALSE(goals.typeEightAt(0, -1, -1)) << "unplaced";
        EXPECT_FALSE(goals.typeEightAt(0, 1, 6)) << "another type";
    });
}

// The point asked about is (3, 3) and the other Zora starts at (3.2, 3), which is close enough,
// while 0.3 away is not. Each case then changes one thing that decides whether it counts.
TEST_F(SlotGoalWorldTest, zoraTooCloseIsAnotherZoraInTheWayWithinReachOfThePoint) {
    const sim::ObjectType& passing = addType(kPassingZora, 6, {5}, true);
    const sim::ObjectType& slider = addType(kSlider, 6, {5}, true);
    const sim::ObjectType& plain = boxType(kPlain);
    struct Case {
        const char* name;
        std::function<void(sim::SimObject& zora, sim::SimObject& other)> spoil;
        bool close;
        int level = 0;
        bool ignoreOther = false;
        const sim::ObjectType* walkerType = nullptr;
        const sim::ObjectType* otherType = nullptr;
    };
    const auto none = [](sim::SimObject&, sim::SimObject&) {};
    // The level asked decides, not the walker's: a Zora on level 2 is missed at 0 but found at 1.
    // Bit 0x4 in value 8 of the other or bit 0x10 in that of the walker lets them pass each other.
    // Bit 0x1000 of value 42 has to be equal on both, so setting it on one separates them and
    // setting it on both does not.
    const Case cases[] = {
        {"0.2 away", none, true},
        {"0.3 away", [](sim::SimObject&, sim::SimObject& o) { put(o, 3.3f, 3.0f); }, false},
        {"the ignored id", none, false, 0, true},
        {"only the walker there",
         [](sim::SimObject& z, sim::SimObject& o) {
             // The walker stands 0.1 from the point and the other one far off, which shows that a
             // Zora does not get in its own way.
             put(z, 3.1f, 3.0f);
             put(o, 6.0f, 6.0f);
         },
         false},
        {"another level", [](sim::SimObject&, sim::SimObject& o) { o.level = 2; }, false},
        {"asked on its level", [](sim::SimObject&, sim::SimObject& o) { o.level = 2; }, true, 1},
        {"it lets others through", [](sim::SimObject&, sim::SimObject& o) { o.objectData[8] |= 0x4; }, false},
        {"the walker lets others through", [](sim::SimObject& z, sim::SimObject&) { z.objectData[8] |= 0x10; }, false},
        {"another layer", [](sim::SimObject&, sim::SimObject& o) { o.objectData[42] |= 0x1000; }, false},
        {"the same other layer",
         [](sim::SimObject& z, sim::SimObject& o) {
             z.objectData[42] |= 0x1000;
             o.objectData[42] |= 0x1000;
         },
         true},
        {"no place", [](sim::SimObject&, sim::SimObject& o) { o.x = o.y = kNoPlace; }, false},
        {"not a person", none, false, 0, false, nullptr, &plain},
        {"the walker's test lets it by", none, false, 0, false, nullptr, &slider},
        {"its test lets the walker by", none, false, 0, false, &passing, nullptr},
    };
    for (const Case& c : cases) {
        // Types are chosen per case, since the intersection test of either side can let the other
        // one by. A null type means the fixture's ordinary Zora.
        sim::SimObject& zora = place(c.walkerType ? *c.walkerType : *zoraType, 1.0f, 1.0f);
        sim::SimObject& other = place(c.otherType ? *c.otherType : *zoraType, 3.2f, 3.0f);
        sim::SimObject& target = targetAt(6.5f, 1.5f);
        c.spoil(zora, other);
        withGoalWorld(zora, target, [&](const sim::SlotGoalWorld& goals) {
            EXPECT_EQ(goals.zoraTooClose(c.level, 3.0f, 3.0f, c.ignoreOther ? other.id : 0), c.close) << c.name;
        });
        drop(zora);
        drop(other);
        drop(target);
    }
}

// Four objects on tile (3, 3) are expected, in the order they were placed. Objects that cannot be
// sat on are listed too, without functions or slots.
TEST_F(SlotGoalWorldTest, seatsAtListsTheTilesObjectsWithTheirSitFunctionsAndSlots) {
    addType(kSeat, 28, {26, 27});
    code.types.at(kSeat).routingSlots = {boneSlot(4), offsetSlot(1.0f, 0.0f)};
    // With 27 functions the highest index is 26, so function 27 lies one past the end and must be
    // reported as missing.
    addType(kStool, 27, {26});
    addType(kBench, 28, {27});
    code.types.at(kBench).routingSlots = {boneSlot(4)};
    boxType(kGone);
    bones["seat"] = {0.25f, 0.0f, 0.0f, 0.0f};
    sim::SimObject& seat = place(code.types.at(kSeat), 3.5f, 3.5f);
    sim::SimObject& stool = place(code.types.at(kStool), 3.2f, 3.9f);
    sim::SimObject& bench = place(code.types.at(kBench), 3.7f, 3.1f);
    sim::SimObject& unknown = place(code.types.at(kGone), 3.5f, 3.5f);
    // Has to wait until the object is placed, as the line above still reads the type.
    code.types.erase(kGone);
    // This seat and the three after it must stay out of the list: one with bit 0x4 set in value 8,
    // one on the next tile, one on another level and one that was removed.
    place(code.types.at(kSeat), 3.5f, 3.5f).objectData[8] |= 0x4;
    place(code.types.at(kSeat), 4.5f, 3.5f);
    place(code.types.at(kSeat), 3.5f, 3.5f, 2);
    world.removeOne(place(code.types.at(kSeat), 3.5f, 3.5f));
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    withGoalWorld(zora, targetAt(6.5f, 6.5f), [&](const sim::SlotGoalWorld& goals) {
        const std::vector<sim::Seat> seats = goals.seatsAt(0, 3, 3);
        ASSERT_EQ(seats.size(), 4u);
        EXPECT_EQ(seats[0].object, &seat);
        EXPECT_TRUE(seats[0].hasFunction26);
        EXPECT_TRUE(seats[0].hasFunction27);
        ASSERT_EQ(seats[0].slots.size(), 2u);
        EXPECT_EQ(seats[0].slots[0].entry.targetFlags, kBoneSlotFlag);
        ASSERT_EQ(seats[0].slots[0].bones.size(), 1u);
        // The bone is optional, so it is tested before its x is read. The value 0.25 is the one
        // given to the bone named seat above.
        ASSERT_TRUE(seats[0].slots[0].bones[0]);
        EXPECT_EQ(seats[0].slots[0].bones[0]->x, 0.25f);
        EXPECT_TRUE(seats[0].slots[1].bones.empty()) << "not a bone slot";
        EXPECT_EQ(seats[1].object, &stool);
        EXPECT_TRUE(seats[1].hasFunction26);
        EXPECT_FALSE(seats[1].hasFunction27) << "27 functions are too few for function 27";
        EXPECT_EQ(seats[2].object, &bench);
        EXPECT_FALSE(seats[2].hasFunction26);
        EXPECT_TRUE(seats[2].hasFunction27);
        // The bench type does have a routing slot. It is left out because the type lacks function
        // 26.
        EXPECT_TRUE(seats[2].slots.empty()) << "no sitting, no slots";
        EXPECT_EQ(seats[3].object, &unknown);
        EXPECT_FALSE(seats[3].hasFunction26 || seats[3].hasFunction27 || !seats[3].slots.empty());
        // This is the seat placed on object level 2.
        EXPECT_EQ(goals.seatsAt(1, 3, 3).size(), 1u);
        EXPECT_TRUE(goals.seatsAt(0, 5, 5).empty());
    });
}

// Compares the query with canStandAt on the ground grid, once where the walker's own intersection
// test matters and once where the requested fit does.
TEST_F(SlotGoalWorldTest, canStandTakesTheWalkersIntersectionTestAndTheFitAsked) {
    sim::SimObject& chair = place(boxType(kPlain), 5.5f, 2.5f);
    standable(chair);
    sim::SimObject& slider = place(addType(kSlider, 6, {5}), 2.5f, 2.5f);
    standable(slider);
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    withGoalWorld(zora, targetAt(4.5f, 5.5f), [&](const sim::SlotGoalWorld& goals) {
        const sim::RouteGrid& grid = *routes.routeWorldState->level(0);
        // Without an intersection test the slider blocks its own tile, so the success on the next
        // line can only come from the test the goal world supplies.
        EXPECT_FALSE(sim::canStandAt(grid, 2.5f, 2.5f, 999u, nullptr, sim::GoalFit::Overlap));
        EXPECT_TRUE(goals.canStand(0, 2.5f, 2.5f, 999u, sim::GoalFit::Overlap)) << "the slider lets the Zora by";
        bool fitMatters = false;
        // Sweeps from one tile before the chair's centre to one tile past it. The query is asked
        // for level 3 and still has to agree with the ground grid, so the level passed in does not
        // choose the grid.
        for (float x = 4.5f; x < 6.5f; x += 0.1f) {
            const bool overlap = sim::canStandAt(grid, x, 2.5f, 999u, nullptr, sim::GoalFit::Overlap);
            const bool solid = sim::canStandAt(grid, x, 2.5f, 999u, nullptr, sim::GoalFit::Solid);
            fitMatters |= overlap != solid;
            EXPECT_EQ(goals.canStand(3, x, 2.5f, 999u, sim::GoalFit::Overlap), overlap) << x;
            EXPECT_EQ(goals.canStand(3, x, 2.5f, 999u, sim::GoalFit::Solid), solid) << x;
        }
        // The two fits must differ somewhere along the sweep, otherwise a query that ignored its
        // fit argument would pass as well.
        EXPECT_TRUE(fitMatters);
        EXPECT_TRUE(goals.canStand(0, 5.5f, 2.5f, unsigned(chair.id), sim::GoalFit::Solid)) << "its own footprint";
    });
}

TEST_F(SlotGoalWorldTest, floorIsReadOnTheGoalObjectsLevelWhateverLevelIsAsked) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    // Asking for the route world first makes sure that its state exists before the grids are taken
    // from it.
    ASSERT_NE(routes.routeWorld(), nullptr);
    const sim::RouteGrid* ground = routes.routeWorldState->level(0);
    const sim::RouteGrid* upper = routes.routeWorldState->level(1);
    ASSERT_TRUE(ground && upper);
    // At this point the ground has floor and the upper level has none. If both agreed, the test
    // could not tell which grid was read.
    ASSERT_TRUE(sim::floorAt(*ground, 3.5f, 3.5f));
    ASSERT_FALSE(sim::floorAt(*upper, 3.5f, 3.5f));
    // A target on level 1 must lead to the ground grid and one on level 2 to the upper grid,
    // whatever level is asked, even 5.
    for (const int level : {1, 2}) {
        const sim::RouteGrid& grid = level == 1 ? *ground : *upper;
        withGoalWorld(zora, targetAt(4.5f, 4.5f, level), [&](const sim::SlotGoalWorld& goals) {
            for (const int asked : {0, 1, 5})
                for (const float x : {0.5f, 3.5f, 7.5f, 12.0f}) {
                    EXPECT_EQ(goals.hasFloor(asked, x, 3.5f), sim::floorAt(grid, x, 3.5f)) << level << " " << x;
                    EXPECT_EQ(goals.floorCost(asked, x, 3.5f), sim::floorCostAt(grid, x, 3.5f)) << level << " " << x;
                }
        });
    }
}

} // namespace
} // namespace wrn::test
