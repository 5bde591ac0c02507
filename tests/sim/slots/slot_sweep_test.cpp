/*
 * Calls sweptSlotGoals directly with a fake wall query and stubbed stand, floor and seat
 * callbacks, and checks how many goals come back, in what order and with what score. The swept
 * pass lays candidates out in the flagged directions over a range of distances, while the seat
 * pass takes its goals from the bones of nearby chairs. The slot's weights, distance1 and
 * distance2, decide which passes run and which goes first, and the limits on goals and stand tests
 * cover both passes together.
 */
#include "sim/slots/slot_goals.h"
#include "sim/slots/slot_target.h"

#include "support/fake_wall_queries.h"

#include "support/placed_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace wrn::sim {
namespace {

using test::placedAt;

// A routing slot one tile out in the given directions, at one distance.
slot::Entry sweptSlot(std::uint32_t flags, float minD = 1, float pref = 1, float maxD = 1, float step = 1) {
    // The arguments run minimum, preferred, maximum, but the entry keeps the maximum in range2 and
    // the preferred distance in range3. distance1 and distance2 stay at their defaults, which
    // leaves the swept pass alone to run.
    slot::Entry entry;
    entry.type = 3;
    entry.routeFlags = flags;
    entry.range1 = minD;
    entry.range2 = maxD;
    entry.range3 = pref;
    entry.stored15 = 0.0f; // distance weight
    entry.stored18 = step;
    return entry;
}

// The world holds the address of `walls` and a callback bound to `this`, so a copied or moved
// Fixture would still use the old one's walls, count and answer.
struct Fixture {
    test::FakeWallQueries walls;
    SlotGoalWorld world;
    int standCalls = 0;
    bool stand = true;

    Fixture() {
        world.walls = &walls;
        world.canStand = [this](int, float, float, unsigned, GoalFit) {
            ++standCalls;
            return stand;
        };
    }
};

const SimObject kAway = placedAt(30, 30, 0, 9);

TEST(SweptSlotGoals, OneCandidateScoresWeightAndWallBonus) {
    Fixture f;
    RouteRandom random;
    const SimObject object = placedAt(10.5f, 10.5f);
    const auto goals = sweptSlotGoals(object, sweptSlot(0x01), kAway, f.world, random, nullptr);
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_FLOAT_EQ(goals[0].x, 10.5f);
    EXPECT_FLOAT_EQ(goals[0].y, 9.5f);
    EXPECT_FLOAT_EQ(goals[0].score, 100.0f + 10.0f + 25.0f); // m is 10 with no weights
    EXPECT_EQ(goals[0].bone, -1);
    EXPECT_EQ(goals[0].seat, 0);
    EXPECT_FALSE(goals[0].hasFacing);
}

TEST(SweptSlotGoals, ScoreTerms) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::uint32_t tileBits;
        float floorCost;
        bool zoraThere;
        std::size_t count;
        float score;
    };
    // The terms show as differences from 135. A wall takes away the 25 and leaves 110, a floor
    // cost of 1.5 takes off 5, and the Zora's own place adds 20. The poor flag 0x100000 adds the
    // seven unlisted directions at a hundredth of the score, 135 to 1.35.
    const Case cases[] = {
        {"plain", 0x01, 0, 1.0f, false, 1, 135.0f},
        {"wall along -y blocks the deciding direction", 0x01, 1, 1.0f, false, 1, 110.0f},
        {"walls ignored", 0x80001, 1, 1.0f, false, 1, 135.0f},
        {"floor cost", 0x01, 0, 1.5f, false, 1, 130.0f},
        {"the Zora's own place first, both with the bonus", 0x01, 0, 1.0f, true, 2, 155.0f},
        {"no present bonus", 0x40001, 0, 1.0f, true, 1, 135.0f},
        {"absolute directions ignore the facing", 0x201, 0, 1.0f, false, 1, 135.0f},
        {"poor directions", 0x100002, 0, 1.0f, false, 8, 1.35f},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.walls.bits[{10, 10}] = c.tileBits;
        f.world.floorCost = [&c](int, float, float) { return c.floorCost; };
        const SimObject object = placedAt(10.5f, 10.5f, (c.flags & 0x200) ? 2 : 0);
        // The Zora is put on the very spot direction 0 yields, so with the bonus that spot appears
        // twice, once as its own place and once as a generated candidate.
        const SimObject zora = c.zoraThere ? placedAt(10.5f, 9.5f, 0, 9) : kAway;
        RouteRandom random;
        const auto goals = sweptSlotGoals(object, sweptSlot(c.flags), zora, f.world, random, nullptr);
        ASSERT_EQ(goals.size(), c.count) << c.name;
        // The last direction generated decides; with poor directions it is direction 7, listed poor.
        EXPECT_NEAR(goals.back().score, c.score, 1e-4) << c.name;
        if (c.flags & 0x200) {
            EXPECT_FLOAT_EQ(goals[0].y, 9.5f) << c.name;
        }
    }
}

TEST(SweptSlotGoals, DistanceWeightAndSpread) {
    Fixture f;
    // With steps of 0.5 the side limit is 0.414 at distance 1, leaving one candidate, and 0.621 at
    // distance 1.5, leaving -0.5, 0 and 0.5: four goals in all.
    slot::Entry entry = sweptSlot(0x2001, 1, 1, 2, 0.5f);
    entry.stored15 = 1.0f;
    RouteRandom random{99};
    // A second generator with the same seed repeats the draws. This works while the call takes one
    // draw per goal in the order returned, so an extra or reordered draw breaks the expected
    // scores.
    RouteRandom replay{99};
    const auto goals = sweptSlotGoals(placedAt(10.5f, 10.5f), entry, kAway, f.world, random, nullptr);
    // The rings count whole tiles, not steps: distances 1 and 1.5 only, laterals within d x tan 22.5 degrees.
    ASSERT_EQ(goals.size(), 1u + 3u);
    for (const RouteGoal& goal : goals) {
        const float along = 10.5f - goal.y;
        const float lateral = goal.x - 10.5f;
        const float r = std::hypot(along, lateral);
        // A goal 1.5 straight ahead loses 16 x 0.5 = 8 for missing the preferred distance, and a
        // side step of 0.5 itself costs 0.0005. A draw of 0.5 adds nothing.
        const float expected = 100.0f - 16.0f * std::fabs(r - 1.0f) - 0.001f * std::fabs(lateral) + 10.0f +
                               (20.0f * static_cast<float>(replay.next()) - 10.0f) + 25.0f;
        EXPECT_NEAR(goal.score, expected, 1e-3) << goal.x << "," << goal.y;
    }
}

TEST(SweptSlotGoals, NoneForBadRangesWeightsOrDirections) {
    struct Case {
        const char* name;
        slot::Entry entry;
    };
    std::vector<Case> cases;
    const auto with = [&](const char* name, auto change) {
        slot::Entry entry = sweptSlot(0x01, 0.5f, 1.0f, 2.0f, 0.25f);
        change(entry);
        cases.push_back({name, entry});
    };
    with("negative weights", [](slot::Entry& e) { e.distance1 = -1; });
    with("minimum above preferred", [](slot::Entry& e) { e.range1 = 1.5f; });
    with("preferred above maximum", [](slot::Entry& e) { e.range3 = 2.5f; });
    with("negative minimum", [](slot::Entry& e) { e.range1 = -0.5f; });
    // 40 lies below the stated 100, so the ranges are in order as written; the entry is refused
    // because the maximum is first capped to something below 40.
    with("preferred beyond the capped maximum", [](slot::Entry& e) {
        e.range2 = 100.0f;
        e.range3 = 40.0f;
    });
    with("infinite resolution", [](slot::Entry& e) { e.stored18 = INFINITY; });
    with("no resolution", [](slot::Entry& e) { e.stored18 = NAN; });
    with("distance weight not finite", [](slot::Entry& e) { e.stored15 = NAN; });
    with("no directions", [](slot::Entry& e) { e.routeFlags = 0x2000; });
    for (const Case& c : cases) {
        Fixture f;
        RouteRandom random;
        EXPECT_TRUE(sweptSlotGoals(placedAt(10.5f, 10.5f), c.entry, kAway, f.world, random, nullptr).empty()) << c.name;
    }
    Fixture f;
    RouteRandom random;
    f.world.walls = nullptr;
    EXPECT_TRUE(sweptSlotGoals(placedAt(10.5f, 10.5f), sweptSlot(1), kAway, f.world, random, nullptr).empty());
    f.world.walls = &f.walls;
    EXPECT_TRUE(sweptSlotGoals(placedAt(-1, -1), sweptSlot(1), kAway, f.world, random, nullptr).empty());
    // A tiny resolution is raised to a sixteenth of a tile.
    const auto goals =
        sweptSlotGoals(placedAt(10.5f, 10.5f), sweptSlot(1, 1, 1, 1, 0.001f), kAway, f.world, random, nullptr);
    // 0.414 / 0.0625 is about 6.6, so six side steps each way plus the middle make 13. Steps of
    // 0.001 would run into the limit of 48 goals instead.
    EXPECT_EQ(goals.size(), 1u + 2u * 6u); // laterals up to 0.414 in sixteenths
}

TEST(SweptSlotGoals, LimitsOverTheWholeCall) {
    Fixture f;
    RouteRandom random;
    // Eight directions in sixteenth steps out to 8 tiles offer far more candidates than the limits
    // allow, so the counts below are the limits themselves: 48 goals, or 100 stand tests when none
    // succeeds.
    const slot::Entry wide = sweptSlot(0xFF, 0.5f, 4.0f, 8.0f, 0.0625f);
    EXPECT_EQ(sweptSlotGoals(placedAt(10.5f, 10.5f), wide, kAway, f.world, random, nullptr).size(), 48u);
    f.stand = false;
    f.standCalls = 0;
    EXPECT_TRUE(sweptSlotGoals(placedAt(10.5f, 10.5f), wide, kAway, f.world, random, nullptr).empty());
    EXPECT_EQ(f.standCalls, 100);

    // Both weights positive: the seat pass runs too and the limits grow by 16.
    slot::Entry both = wide;
    both.distance1 = 1;
    both.distance2 = 1;
    f.stand = true;
    // No seatsAt is set here, so the seat pass finds nothing and all 64 goals are swept ones: the
    // larger limit applies to the whole call.
    EXPECT_EQ(sweptSlotGoals(placedAt(10.5f, 10.5f), both, kAway, f.world, random, nullptr).size(), 64u);
    f.stand = false;
    f.standCalls = 0;
    sweptSlotGoals(placedAt(10.5f, 10.5f), both, kAway, f.world, random, nullptr);
    EXPECT_EQ(f.standCalls, 116);
}

TEST(SweptSlotGoals, StandTestFitFollowsTheRangeAndTheSlotKind) {
    struct Case {
        const char* name;
        float minD;
        bool boneSlot;
        GoalFit fit;
    };
    // What counts is maximum minus minimum: 1 - 0.75 = 0.25 still gives Overlap, and 1 - 0.5 = 0.5
    // gives Margin. The bone flag 0x20000 keeps Overlap at the wider range.
    const Case cases[] = {
        {"one distance", 1.0f, false, GoalFit::Overlap},
        {"a range of a quarter tile", 0.75f, false, GoalFit::Overlap},
        {"a wider range", 0.5f, false, GoalFit::Margin},
        {"a wider range of a bone slot", 0.5f, true, GoalFit::Overlap},
    };
    for (const Case& c : cases) {
        Fixture f;
        std::vector<GoalFit> fits;
        f.world.canStand = [&fits](int, float, float, unsigned, GoalFit fit) {
            fits.push_back(fit);
            return true;
        };
        slot::Entry entry = sweptSlot(0x01, c.minD, 1, 1, 1);
        if (c.boneSlot) entry.targetFlags = 0x20000;
        RouteRandom random;
        ASSERT_FALSE(sweptSlotGoals(placedAt(10.5f, 10.5f), entry, kAway, f.world, random, nullptr).empty()) << c.name;
        ASSERT_FALSE(fits.empty()) << c.name;
        for (GoalFit fit : fits)
            EXPECT_EQ(fit, c.fit) << c.name;
    }
}

// Near the lot each offset is truncated to 16.16 before it is added, as objects' places are; far off it the
// sum is made in floats.
TEST(SweptSlotGoals, OffsetsAreSummedInFixedPointNearTheLot) {
    Fixture f;
    const slot::Entry entry = sweptSlot(0x01, 1, 1, 1, 0.1f);
    RouteRandom random;
    const auto near = sweptSlotGoals(placedAt(10.5f, 10.5f), entry, kAway, f.world, random, nullptr);
    ASSERT_EQ(near.size(), 9u); // laterals -0.4 to 0.4
    // 0.1 x 65536 is 6553.6, truncated to 6553, which puts the goal a hair short of 10.6.
    const std::int32_t tenthFixed = static_cast<std::int32_t>(0.1f * 65536.0f);
    EXPECT_EQ(near[5].x, static_cast<float>((10.5 * 65536.0 + tenthFixed) / 65536.0));
    EXPECT_NE(near[5].x, 10.5f + 0.1f);
    const auto far = sweptSlotGoals(placedAt(2500.5f, 10.5f), entry, kAway, f.world, random, nullptr);
    ASSERT_EQ(far.size(), 9u);
    EXPECT_EQ(far[5].x, 2500.5f + 0.1f);
}

// A seat one tile toward -y of the slot, facing back at it, with a two-bone seat slot.
struct SeatFixture : Fixture {
    SimObject chair = placedAt(10.5f, 9.5f, 4, 21);
    Seat seat;
    std::map<std::pair<int, int>, int> asked;

    SeatFixture() {
        // The seat points at the fixture's own chair, so a test that alters or reassigns f.chair
        // changes what the search sees.
        seat.object = &chair;
        seat.hasFunction26 = true;
        seat.hasFunction27 = true;
        SeatSlot slot;
        slot.entry.targetFlags = 0x20000;
        // Facing 4 turns bone (x, y) into (-x, +y): targets at y 9.2 and 9.8.
        slot.bones = {ModelBone{0.0f, -0.3f, 0, 0}, std::nullopt, ModelBone{0.0f, 0.3f, 0, 0}};
        // The slot is copied in, so later changes have to go through seat.slots. The bone missing
        // at index 1 keeps its place in the list, which is why the goals name bones 0 and 2.
        seat.slots = {slot};
        world.seatsAt = [this](int, int x, int y) {
            ++asked[{x, y}];
            return (x == 10 && y == 9) ? std::vector<Seat>{seat} : std::vector<Seat>{};
        };
    }
};

slot::Entry seatSlot() {
    slot::Entry entry = sweptSlot(0x01);
    entry.distance2 = 1; // seats only
    return entry;
}

TEST(SeatSlotGoals, KindOneSeatsGiveEachBoneTwice) {
    SeatFixture f;
    RouteRandom random;
    bool seated = false;
    const auto goals = sweptSlotGoals(placedAt(10.5f, 10.5f), seatSlot(), kAway, f.world, random, &seated);
    ASSERT_EQ(goals.size(), 4u);
    // The bone list is gone through twice as a whole, instead of each bone being doubled in place.
    const std::int16_t bones[] = {0, 2, 0, 2};
    for (std::size_t i = 0; i < goals.size(); ++i) {
        EXPECT_EQ(goals[i].bone, bones[i]);
        EXPECT_EQ(goals[i].seat, 21);
        EXPECT_FLOAT_EQ(goals[i].score, 100.0f + 25.0f + 10.0f);
        EXPECT_FALSE(goals[i].hasFacing);
    }
    EXPECT_NEAR(goals[0].y, 9.2f, 1e-4);
    EXPECT_NEAR(goals[1].y, 9.8f, 1e-4);
    EXPECT_FALSE(seated);
    for (const auto& [tile, times] : f.asked)
        EXPECT_EQ(times, 1) << tile.first << "," << tile.second;
    EXPECT_TRUE(f.asked.count({10, 9}));
}

// With both weights and the seat pass first, the swept pass that follows a pass that tested anything starts
// from the slot's routing target instead of the object's place.
TEST(SeatSlotGoals, ASweptPassAfterSeatsStartsAtTheRoutingTarget) {
    slot::Entry entry = seatSlot();
    entry.distance1 = 1; // l = m = 10: seats first
    // Moves the routing target away from the object's place, so the two possible starting points
    // of the swept pass can be told apart.
    entry.x = 2.0f;
    const SimObject object = placedAt(10.5f, 10.5f);
    const std::optional<SnapTarget> target = routingSlotTarget(object, entry, std::nullopt);
    ASSERT_TRUE(target);
    ASSERT_NE(target->first, object.x);
    for (const bool seats : {true, false}) {
        // The seat pass looks around the routing target: the chair stands one tile toward -y of it.
        const float targetX = static_cast<float>(target->first) / 65536.0f;
        const float targetY = static_cast<float>(target->second) / 65536.0f;
        SeatFixture f;
        f.chair = placedAt(targetX, targetY - 1.0f, 4, 21);
        const std::pair<int, int> chairTile{static_cast<int>(std::floor(targetX)),
                                            static_cast<int>(std::floor(targetY - 1.0f))};
        f.world.seatsAt = [&](int, int x, int y) {
            return seats && std::pair{x, y} == chairTile ? std::vector<Seat>{f.seat} : std::vector<Seat>{};
        };
        RouteRandom random;
        const auto goals = sweptSlotGoals(object, entry, kAway, f.world, random, nullptr);
        // Four seat goals, two bones twice over, plus one swept goal. The seats come first, so
        // back() below is the swept goal.
        ASSERT_EQ(goals.size(), seats ? 5u : 1u) << seats;
        const float fromX = seats ? targetX : 10.5f;
        const float fromY = seats ? targetY : 10.5f;
        EXPECT_FLOAT_EQ(goals.back().x, fromX) << seats;
        EXPECT_FLOAT_EQ(goals.back().y, fromY - 1.0f) << seats;
    }
}

TEST(SeatSlotGoals, SeatsThatDoNotFit) {
    struct Case {
        const char* name;
        void (*change)(SeatFixture&);
        bool seated;
    };
    // `seated` reports a seat that would have fitted but is occupied, so it stays false when the
    // seat itself is unsuitable. A single bone is not enough for this kind of seat, even though
    // that bone is present.
    const Case cases[] = {
        {"not usable", [](SeatFixture& f) { f.seat.hasFunction26 = false; }, false},
        {"not of kind 1", [](SeatFixture& f) { f.seat.hasFunction27 = false; }, false},
        {"facing away", [](SeatFixture& f) { f.chair.objectData[1] = 0; }, false},
        {"object data 106", [](SeatFixture& f) { f.chair.objectData[106] = 1; }, false},
        {"object data 87", [](SeatFixture& f) { f.chair.objectData[87] = 1; }, false},
        {"object data 82 bit 4", [](SeatFixture& f) { f.chair.objectData[82] = 4; }, false},
        {"one bone only", [](SeatFixture& f) { f.seat.slots[0].bones.resize(1); }, false},
        {"partner joint slot", [](SeatFixture& f) { f.seat.slots[0].entry.routeFlags |= 0x200000; }, false},
        {"taken by someone else", [](SeatFixture& f) { f.chair.slotContents = {33}; }, true},
    };
    for (const Case& c : cases) {
        SeatFixture f;
        c.change(f);
        RouteRandom random;
        bool seated = false;
        EXPECT_TRUE(sweptSlotGoals(placedAt(10.5f, 10.5f), seatSlot(), kAway, f.world, random, &seated).empty())
            << c.name;
        EXPECT_EQ(seated, c.seated) << c.name;
    }
    // The Zora's own seat still counts, with its bonus.
    SeatFixture f;
    SimObject zora = placedAt(30, 30, 0, 9);
    // 9 is the Zora's id, and entry 2 of its data names the chair, 21, so the occupant is the one
    // looking for a seat. The 33 in the cases above is someone else.
    f.chair.slotContents = {9};
    zora.objectData[2] = 21;
    RouteRandom random;
    const auto goals = sweptSlotGoals(placedAt(10.5f, 10.5f), seatSlot(), zora, f.world, random, nullptr);
    ASSERT_EQ(goals.size(), 4u);
    // The usual 135 plus 20. The bonus follows the seat and not the coordinates, as this Zora is
    // placed at 30, 30.
    EXPECT_FLOAT_EQ(goals[0].score, 155.0f);
}

} // namespace
} // namespace wrn::sim
