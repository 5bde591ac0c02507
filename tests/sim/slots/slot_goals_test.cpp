/*
 * Tests how candidate goals around a slot are scored, dropped, turned and thinned out, using a
 * goal world with canned answers and a single fake wall. A straight test from the object to the
 * goal either gives a penalty or notes in GoalMisses whether an object or a wall was in the way.
 * Point and bone slots turn their offsets into goals by the object's facing, and noGoalReason sums
 * up the noted misses when no goal is left. Expected scores are worked out from the distance to
 * the wall and from the flags of the slot.
 */
#include "sim/slots/slot_goals.h"

#include "support/fake_wall_queries.h"
#include "support/placed_object.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::sim {
namespace {

using test::placedAt;

// What the goal world was asked, and what it answers.
struct Answers {
    bool stand = true;
    bool typeEight = false;
    bool tooClose = false;
    std::optional<bool> floor; // none: no blocked-by-object test
};

// The queries hold a reference to the answers, so these must outlive the world and a temporary
// must not be passed. The floor query is set just when a floor answer exists at this moment,
// because its absence is a case of its own.
SlotGoalWorld worldOf(const Answers& answers, const WallQueries* walls, bool placing) {
    SlotGoalWorld world;
    world.walls = walls;
    world.placing = placing;
    world.canStand = [&answers](int, float, float, unsigned, GoalFit) { return answers.stand; };
    world.typeEightAt = [&answers](int, int, int) { return answers.typeEight; };
    world.zoraTooClose = [&answers](int, float, float, int) { return answers.tooClose; };
    if (answers.floor) world.hasFloor = [&answers](int, float, float) { return *answers.floor; };
    return world;
}

// Walks from (3, 3) along x towards the wall at 4. Ending at 3.65 leaves 0.35 and costs 10, while
// ending at 3.71 leaves 0.29 and counts as blocked.
TEST(SlotStraightTest, PenaltiesAndMisses) {
    test::FakeWallQueries walls;
    walls.wallX = 4.0f; // from x = 3.0 at y = 3
    struct Case {
        const char* name;
        bool placing;
        bool noStandTest;
        Answers answers;
        float toX;
        bool crowding;
        std::optional<float> penalty;
        GoalMisses misses;
    };
    // The penalties add up: 10 near a wall, 5 on a type eight tile and 30 when crowded make 45.
    // When placing, even x = 5.0 beyond the wall is accepted, so walls are not tested there. A
    // refused stand counts as an object miss, unless the floor query says there is no floor, in
    // which case neither miss is noted.
    const Case cases[] = {
        {"placing, stand says yes", true, false, {}, 5.0f, true, 0.0f, {}},
        {"placing without a stand test", true, true, {}, 5.0f, true, 0.0f, {}},
        {"placing, stand says no",
         true,
         false,
         {false, false, false, std::nullopt},
         5.0f,
         true,
         std::nullopt,
         {true, false}},
        {"across a wall", false, false, {}, 4.5f, true, std::nullopt, {false, true}},
        {"hugging a wall", false, false, {}, 3.71f, true, std::nullopt, {false, true}},
        {"free", false, false, {}, 3.0f, true, 0.0f, {}},
        {"near a wall", false, false, {}, 3.65f, true, 10.0f, {}},
        {"near a wall on a type eight tile", false, false, {true, true, false, std::nullopt}, 3.65f, true, 15.0f, {}},
        {"crowded", false, false, {true, false, true, std::nullopt}, 3.0f, true, 30.0f, {}},
        {"crowded but not asked", false, false, {true, false, true, std::nullopt}, 3.0f, false, 0.0f, {}},
        {"all penalties", false, false, {true, true, true, std::nullopt}, 3.65f, true, 45.0f, {}},
        {"refused on floor", false, false, {false, false, false, true}, 3.0f, true, std::nullopt, {true, false}},
        {"refused without floor", false, false, {false, false, false, false}, 3.0f, true, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SlotGoalWorld world = worldOf(c.answers, &walls, c.placing);
        // A missing stand query has to count as a yes, not as a refusal.
        if (c.noStandTest) world.canStand = nullptr;
        GoalMisses misses;
        const std::optional<float> penalty =
            slotStraightTest(world, 0, 3.0f, 3.0f, c.toX, 3.0f, 5, -1, c.crowding, GoalFit::Overlap, &misses);
        // Whether a penalty exists is compared first, so the values are read when both sides have
        // one.
        EXPECT_EQ(penalty.has_value(), c.penalty.has_value()) << c.name;
        if (penalty && c.penalty) {
            EXPECT_FLOAT_EQ(*penalty, *c.penalty) << c.name;
        }
        EXPECT_EQ(misses.object, c.misses.object) << c.name;
        EXPECT_EQ(misses.wall, c.misses.wall) << c.name;
    }
}

TEST(PointSlotGoal, OneFullScoreGoalAtTheTarget) {
    test::FakeWallQueries walls;
    // The third answer reports crowding, which would cost 30 in the straight test, yet the goal
    // below keeps its full 100.
    Answers answers{true, false, true, std::nullopt}; // the point goal ignores its penalty
    const SlotGoalWorld world = worldOf(answers, &walls, false);
    slot::Entry entry;
    entry.type = 3;
    // At facing 0 the offset is applied unturned, so y goes from 2.5 to 1.5.
    entry.y = -1.0f;
    ASSERT_TRUE(isPointSlot(entry));
    const std::vector<RouteGoal> goals = pointSlotGoal(placedAt(2.5f, 2.5f), entry, world, nullptr);
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_FLOAT_EQ(goals[0].x, 2.5f);
    EXPECT_FLOAT_EQ(goals[0].y, 1.5f);
    EXPECT_EQ(goals[0].score, 100.0f);
    // A seat of 0 and a bone of -1 mean that the goal belongs to neither. Bones count from 0,
    // which is why 0 cannot stand for none there.
    EXPECT_EQ(goals[0].seat, 0);
    EXPECT_EQ(goals[0].bone, -1);
    EXPECT_FALSE(goals[0].hasFacing);
}

TEST(PointSlotGoal, NoneWithoutWallsOrPlacingOrTarget) {
    Answers answers;
    slot::Entry entry;
    // A walk needs walls to test against and gives no goal without them, whereas placing does
    // without.
    EXPECT_TRUE(pointSlotGoal(placedAt(2, 2), entry, worldOf(answers, nullptr, false), nullptr).empty());
    EXPECT_EQ(pointSlotGoal(placedAt(2, 2), entry, worldOf(answers, nullptr, true), nullptr).size(), 1u);
    // So far off the lot that there is no target to go to, even when placing.
    entry.y = 40000.0f;
    EXPECT_TRUE(pointSlotGoal(placedAt(2, 2), entry, worldOf(answers, nullptr, true), nullptr).empty());
    slot::Entry bone;
    bone.targetFlags = 0x20000;
    EXPECT_FALSE(isPointSlot(bone));
    slot::Entry swept;
    // One bit in the route flags is enough to turn a point slot into another sort, just as the
    // bone bit above does in the target flags.
    swept.routeFlags = 0x01;
    EXPECT_FALSE(isPointSlot(swept));
}

// The reason is 6 while nothing has been noted, 9 after a wall and 7 after an object. The same
// misses are passed to both calls on purpose: the wall stays noted, and the object outranks it.
TEST(PointSlotGoal, AcrossAWallGivesTheWallReasonUntilAnObjectFails) {
    test::FakeWallQueries walls;
    walls.wallX = 3.0f;
    Answers answers;
    const SlotGoalWorld world = worldOf(answers, &walls, false);
    slot::Entry across;
    across.x = 1.0f; // facing 0: one tile toward +x
    GoalMisses misses;
    EXPECT_EQ(noGoalReason(misses), 6);
    EXPECT_TRUE(pointSlotGoal(placedAt(2.5f, 2.5f), across, world, &misses).empty());
    EXPECT_TRUE(misses.wall);
    EXPECT_EQ(noGoalReason(misses), 9);

    Answers refusing{false, false, false, std::nullopt};
    const SlotGoalWorld refusingWorld = worldOf(refusing, &walls, false);
    slot::Entry inside;
    // Points away from the wall to x = 1.5, so it is the refused stand and not the wall that fails
    // this goal.
    inside.x = -1.0f;
    EXPECT_TRUE(pointSlotGoal(placedAt(2.5f, 2.5f), inside, refusingWorld, &misses).empty());
    EXPECT_EQ(noGoalReason(misses), 7);
}

TEST(BoneSlotGoals, MissingBonesAreSkippedAndScoresCountWalls) {
    test::FakeWallQueries walls;
    Answers answers;
    const SlotGoalWorld world = worldOf(answers, &walls, false);
    slot::Entry entry;
    entry.targetFlags = 0x20000;
    // Facing 2 turns bone (x, y) into (+y, +x) from the object.
    const std::optional<ModelBone> bones[] = {ModelBone{0.0f, 1.0f, 0, 0}, std::nullopt, ModelBone{1.0f, 0.0f, 0, 0}};
    const SimObject object = placedAt(2.5f, 2.5f, 2);
    RouteRandom random;
    // The Zora is put at (9, 9), far from both goals, so that no bonus for already being there
    // slips into the scores.
    const std::vector<RouteGoal> goals = boneSlotGoals(object, entry, bones, placedAt(9, 9), world, random, nullptr);
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(goals[0].bone, 0);
    EXPECT_EQ(goals[1].bone, 2);
    EXPECT_FLOAT_EQ(goals[0].x, 3.5f);
    EXPECT_FLOAT_EQ(goals[1].y, 3.5f);
    EXPECT_FLOAT_EQ(goals[0].score, 125.0f);
    // An object that is off the lot gives no goals, and neither does a walk without walls.
    EXPECT_TRUE(boneSlotGoals(placedAt(-1, -1, 2), entry, bones, object, world, random, nullptr).empty());
    EXPECT_TRUE(boneSlotGoals(object, entry, bones, object, worldOf(answers, nullptr, false), random, nullptr).empty());
}

// A free direction is worth 25 on top of 100, and a wall bit that covers the bone's direction
// takes the 25 away without dropping the goal.
TEST(BoneSlotGoals, WallBitsBlockThreeDirectionsEach) {
    Answers answers;
    slot::Entry entry;
    entry.targetFlags = 0x20000;
    // Facing 2: a bone at (-1, 0) lies toward -y (direction 0), (1, 0) toward +y (4), (0, 1) toward +x (2).
    struct Case {
        std::uint32_t bits;
        float boneX, boneY;
        bool ignored;
        float score;
    };
    // Bit 1 covers direction 0; bit 8 covers direction 2 but not 4; bit 4 covers direction 4 but
    // not 0. The third case has the same wall as the second, but its slot ignores the bits and
    // gets the 25 back.
    const Case cases[] = {
        {0, -1.0f, 0.0f, false, 125.0f}, {1, -1.0f, 0.0f, false, 100.0f}, {1, -1.0f, 0.0f, true, 125.0f},
        {8, 0.0f, 1.0f, false, 100.0f},  {8, 1.0f, 0.0f, false, 125.0f},  {4, 1.0f, 0.0f, false, 100.0f},
        {4, -1.0f, 0.0f, false, 125.0f},
    };
    for (const Case& c : cases) {
        test::FakeWallQueries walls;
        // Tile (2, 2) is the one the object at (2.5, 2.5) stands on, so the bits are read there
        // and not at the goal.
        walls.bits[{2, 2}] = c.bits;
        entry.targetFlags = 0x20000;
        entry.routeFlags = (c.ignored ? 0x80000 : 0);
        const std::optional<ModelBone> bones[] = {ModelBone{c.boneX, c.boneY, 0, 0}};
        RouteRandom random;
        const auto goals = boneSlotGoals(placedAt(2.5f, 2.5f, 2), entry, bones, placedAt(9, 9),
                                         worldOf(answers, &walls, false), random, nullptr);
        ASSERT_EQ(goals.size(), 1u) << c.bits;
        EXPECT_FLOAT_EQ(goals[0].score, c.score) << c.bits << " " << c.boneX << "," << c.boneY;
    }
}

TEST(BoneSlotGoals, NearAWallSpreadAndPresentBonus) {
    test::FakeWallQueries walls;
    walls.wallX = 3.85f;
    Answers answers;
    const SlotGoalWorld world = worldOf(answers, &walls, false);
    slot::Entry entry;
    entry.targetFlags = 0x20000;
    const SimObject object = placedAt(2.5f, 2.5f, 2);
    // 100 and 25 for the free direction, less 10 for being near the wall, give the 115 expected
    // below. The bone after it ends nearer than is allowed and yields a wall miss instead of a
    // goal.
    const std::optional<ModelBone> near[] = {ModelBone{0.0f, 1.0f, 0, 0}};   // x 3.5: 0.35 from the wall
    const std::optional<ModelBone> close[] = {ModelBone{0.0f, 1.06f, 0, 0}}; // x 3.56: 0.29 from it
    RouteRandom random;
    auto goals = boneSlotGoals(object, entry, near, placedAt(9, 9), world, random, nullptr);
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_FLOAT_EQ(goals[0].score, 115.0f);
    GoalMisses misses;
    EXPECT_TRUE(boneSlotGoals(object, entry, close, placedAt(9, 9), world, random, &misses).empty());
    EXPECT_TRUE(misses.wall);

    // The Zora already stands on the goal: + 20, unless the slot says not to.
    const SimObject zora = placedAt(3.5f, 2.5f);
    EXPECT_FLOAT_EQ(boneSlotGoals(object, entry, near, zora, world, random, nullptr)[0].score, 135.0f);
    entry.routeFlags |= 0x40000;
    EXPECT_FLOAT_EQ(boneSlotGoals(object, entry, near, zora, world, random, nullptr)[0].score, 115.0f);

    entry.targetFlags = 0x20000;
    // Assigning instead of adding drops the 0x40000 set before, and 0x2000 asks for a random
    // spread on the score.
    entry.routeFlags = 0x2000;
    RouteRandom spread{1234};
    // A second generator with the same seed foretells the draw. The score moves by 20 times the
    // draw less 10, and equal states at the end prove that exactly one number was used up.
    RouteRandom expected{1234};
    const float draw = static_cast<float>(expected.next());
    goals = boneSlotGoals(object, entry, near, placedAt(9, 9), world, spread, nullptr);
    EXPECT_FLOAT_EQ(goals[0].score, 115.0f + 20.0f * draw - 10.0f);
    EXPECT_EQ(spread.state, expected.state);
}

// The object faces 3. -1 faces away from it and -2 towards it: from (3, 2) that is 2 and 6. Values
// 0 to 7 are taken off the object's facing, so 5 gives 3 - 5 = -2, which wraps to 6. Anything
// outside, such as -3 or 8, gives no facing.
TEST(SlotGoalFacing, ByTheFacingValue) {
    const SimObject object = placedAt(2, 2, 3);
    struct Case {
        std::int32_t value;
        float x, y;
        std::optional<int> facing;
    };
    const Case cases[] = {
        {-1, 3, 2, 2},           {-2, 3, 2, 6}, {-2, 2, 3, 0}, {0, 3, 2, 3}, {5, 3, 2, 6}, {-3, 3, 2, std::nullopt},
        {8, 3, 2, std::nullopt}, {-1, 2, 2, 3}, // at the object: its own facing
    };
    for (const Case& c : cases) {
        slot::Entry entry;
        // The field is unsigned, so -1 is stored as 0xFFFFFFFF and has to be read back as a signed
        // number for the negative cases to work.
        entry.stored17 = static_cast<std::uint32_t>(c.value);
        EXPECT_EQ(slotGoalFacing(object, entry, c.x, c.y), c.facing) << c.value << " " << c.x << "," << c.y;
    }
}

TEST(ThinSlotGoals, SeatsFirstThenDrawsWithoutWrapping) {
    std::vector<RouteGoal> goals(6);
    // Each goal carries its index as x, so the results show which ones were picked.
    for (std::size_t i = 0; i < goals.size(); ++i)
        goals[i].x = static_cast<float>(i);
    // A seat other than 0 marks a goal that is taken before the draws begin, so index 4 is already
    // gone when the first number is drawn.
    goals[4].seat = 9;
    RouteRandom random{77};
    EXPECT_EQ(thinSlotGoals(goals, 6, random).size(), 6u);
    EXPECT_EQ(random.state, 77u); // at the limit nothing is drawn

    // Seed 266 draws indices 3, 3 and 5: the second walks on past the taken 3 and 4 to 5, the third finds
    // nothing from 5 on and adds nothing.
    RouteRandom draws{266};
    // The seat fills one of the four places and three draws are left. The last one comes up empty,
    // so the result may be shorter than the limit even though goals 0, 1 and 2 are still free.
    const std::vector<RouteGoal> thinned = thinSlotGoals(goals, 4, draws);
    ASSERT_EQ(thinned.size(), 3u);
    EXPECT_EQ(thinned[0].x, 4.0f);
    EXPECT_EQ(thinned[1].x, 3.0f);
    EXPECT_EQ(thinned[2].x, 5.0f);
}

} // namespace
} // namespace wrn::sim
