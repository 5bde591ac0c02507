/*
 * Checks how a Zora is carried along a planned route: its position, tile, room and heading, the
 * clip it shows on the way, and how the walk arrives, is interrupted, or settles into a standing
 * pose. Each test takes a Walking from the lot, sets its flags or the scripted rules, and calls
 * one step of the walk with a time of its choosing. Results are read back from the Zora and the
 * Walking, which carry the state from one call to the next. Scripted segments must be set before
 * plannedAlong makes the plan, while later edits go to walking.plan directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/clip_records.h"
#include "sim/walking/headings.h"
#include "support/room_map_builder.h"
#include "support/walking_lot.h"

namespace wrn::test {
namespace {

constexpr float kNear = 1e-4f;
constexpr std::int16_t kRoom = 5;

// Start and end are distances in tiles along the path. The length of 700 ms is what later checks
// expect of a clip unless a test sets another; mirror, weight and turn keep their defaults.
sim::WalkSegment segment(std::int32_t kind, const std::string& name, float start, float end) {
    sim::WalkSegment made;
    made.kind = kind;
    made.clip.name = name;
    made.clip.durationMs = 700.0f;
    made.start = start;
    made.end = end;
    return made;
}

// Positions are stored in steps of 1/65536 tile, so 1.5 tiles is 98304. lround takes halves away
// from zero, which is the rounding the walk itself is held to.
std::int32_t fixed(float tiles) { return static_cast<std::int32_t>(std::lround(static_cast<double>(tiles) * 65536.0)); }

class WalkMoves : public ::testing::Test {
protected:
    WalkMoves() {
        RoomMapBuilder rooms(16, 16);
        // The room covers tiles 0 to 15 both ways, so a position beyond them is on no room even
        // where it is still on the lot.
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                rooms.tile(0, x, y, kRoom);
        lot.world.roomMap = rooms.build();
        lot.world.simulationTime = 1000.0;
    }
    // A new Execution is made for each call, so nothing a test relies on between calls may live in
    // the Execution.
    sim::vm_detail::Execution run() { return lot.execution(); }
    // Walks the planned route until `elapsed` ms after its start; answers whether the plan ended.
    bool walkFor(sim::Walking& walking, double elapsed, std::int16_t* blocker = nullptr) {
        // Starting from 0 lets a test read 0 as "nothing stood in the way".
        std::int16_t found = 0;
        bool ended = run().walkTo(lot.zora, walking, walking.startedAt + elapsed, found);
        if (blocker) *blocker = found;
        return ended;
    }

    WalkingLot lot;
};

TEST_F(WalkMoves, WalkToPutsTheZoraWhereThePlanSays) {
    sim::Walking walking = lot.plannedAlong({{1, 1}, {2.3f, 2.7f}});
    EXPECT_FALSE(walkFor(walking, 250.0)); // 0.5 tiles at 0.002 a ms
    // The expected pose comes from the same scripted rules the walk uses, so the test checks how
    // the pose is stored, not the shape of the path.
    const sim::PathPose pose = lot.rules->at(walking.path, 0.5f);
    EXPECT_EQ(lot.zora.x, fixed(pose.point.first));
    EXPECT_EQ(lot.zora.y, fixed(pose.point.second));
    EXPECT_EQ(lot.zora.tileX, 1);
    EXPECT_EQ(lot.zora.tileY, 1);
    EXPECT_EQ(lot.zora.tileLevel, 1);
    EXPECT_TRUE(lot.zora.onGrid);
    EXPECT_EQ(lot.zora.objectData[29], kRoom);
    ASSERT_TRUE(lot.zora.heading);
    EXPECT_FLOAT_EQ(*lot.zora.heading, *pose.heading);
    // The low three bits of entry 1 hold the compass direction and must be kept in step with the
    // heading.
    EXPECT_EQ(lot.zora.objectData[1] & 7, sim::compassDirection(*pose.heading));
    ASSERT_TRUE(lot.zora.animation);
    EXPECT_EQ(lot.zora.animation->name, "walk"); // the scripted plan's loop
}

TEST_F(WalkMoves, APointHalfwayBetweenFixedStepsRoundsAwayFromZero) {
    struct Row {
        const char* name;
        std::pair<float, float> at;
        std::int32_t x, y;
    };
    // In steps of 1/65536, 1 + 2^-17 is 65536.5 and becomes 65537, and its negative becomes
    // -65537, where rounding up would give -65536. The last row is about 65536.49 and -0.49999,
    // which go to 65536 and 0.
    for (const Row& row : {Row{"halves up", {1.0f + 0x1p-17f, 2.0f + 0x1.8p-16f}, 65537, 131074},
                           Row{"halves below zero", {-1.0f - 0x1p-17f, -2.0f - 0x1p-17f}, -65537, -131073},
                           Row{"just under a half", {1.0f + 0x1.f8p-18f, -0x1.fffffp-18f}, 65536, 0}}) {
        SCOPED_TRACE(row.name);
        sim::Walking walking = lot.plannedAlong({row.at, {row.at.first + 2.0f, row.at.second}});
        walking.path.controls.front() = row.at; // the scripted path's start, where the walk is at its start
        // No time has passed, so the walk stands exactly on the first control point and no
        // travelled distance blurs the half step.
        EXPECT_FALSE(walkFor(walking, 0.0));
        EXPECT_EQ(lot.zora.x, row.x);
        EXPECT_EQ(lot.zora.y, row.y);
    }
}

TEST_F(WalkMoves, TileAndRoomChangeOnlyOnTheLot) {
    struct Row {
        const char* name;
        std::pair<float, float> from, to;
        bool moves;
    };
    // After 0.3 tiles the rows stand at x 256.2, y -0.1 and x 255.8. The first two are off the lot
    // and keep tile 7, 7, but their fixed position still moves; the third takes tile 255, 10.
    for (const Row& row :
         {Row{"x past 256", {255.9f, 10}, {256.9f, 10}, false}, Row{"y below 0", {3, 0.2f}, {3, -0.8f}, false},
          Row{"just inside", {255.5f, 10}, {255.95f, 10}, true}}) {
        SCOPED_TRACE(row.name);
        lot.place(row.from.first, row.from.second);
        lot.zora.tileX = 7;
        lot.zora.tileY = 7;
        // Room 3 differs from kRoom, so a room wrongly looked up or cleared would show.
        lot.zora.objectData[29] = 3;
        sim::Walking walking = lot.plannedAlong({row.from, row.to});
        walkFor(walking, 150.0); // 0.3 tiles
        const sim::PathPose pose = lot.rules->at(walking.path, 0.3f);
        EXPECT_EQ(lot.zora.x, fixed(pose.point.first));
        EXPECT_EQ(lot.zora.y, fixed(pose.point.second));
        EXPECT_EQ(lot.zora.tileX, row.moves ? 255 : 7);
        EXPECT_EQ(lot.zora.tileY, row.moves ? 10 : 7);
        EXPECT_EQ(lot.zora.objectData[29], 3); // no room out there, or the point is off the lot
    }
}

TEST_F(WalkMoves, AStepTheLotRefusesLeavesTheZoraWithTheBlocker) {
    std::vector<std::pair<float, float>> asked;
    std::int16_t answer = 42;
    // Any answer but 0 refuses the step. The lambda reads answer by reference, so changing it
    // later lets the same step through.
    lot.world.stepBlocker = [&](const sim::SimObject&, float x, float y, int level) -> short {
        asked.emplace_back(x, y);
        EXPECT_EQ(level, 1);
        return answer;
    };
    sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}});
    const std::int32_t x = lot.zora.x;
    std::int16_t blocker = 0;
    EXPECT_FALSE(walkFor(walking, 250.0, &blocker));
    EXPECT_EQ(blocker, 42);
    EXPECT_EQ(lot.zora.x, x);
    // One call to walkTo asks once, about the point it is heading for: 1 + 250 ms at 0.002 is 1.5.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0].first, 1.5f, kNear);
    // The same moment is tried again, and the Zora reaches 1.5 at once, because the distance comes
    // from the time since the start and not from the steps taken.
    answer = 0;
    EXPECT_FALSE(walkFor(walking, 250.0, &blocker));
    EXPECT_EQ(blocker, 0);
    EXPECT_EQ(lot.zora.x, fixed(1.5f));
}

// The path runs along +x with heading 0, so a heading of 2 after the walk shows that the path's
// heading was not applied.
TEST_F(WalkMoves, APlanEndingWithAGivenHeadingKeepsTheZorasOwn) {
    lot.zora.heading = 2.0f;
    sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}});
    walking.plan.step = true;
    walkFor(walking, 250.0);
    EXPECT_FLOAT_EQ(*lot.zora.heading, 2.0f);
}

TEST_F(WalkMoves, TheEndComesAtTheFadeOutOrWhenLittleIsLeftOfAShortPlan) {
    struct Row {
        const char* name;
        float length; // walked at 0.002 a ms; the scripted fade-out begins 100 ms before the end
        double elapsed;
        bool ends;
    };
    // A plan of 2 tiles lasts 1000 ms and ends at its fade-out, at 900. A plan of 0.4 lasts 200 ms
    // and ignores the fade-out at 100: it goes on with 50 ms left and ends with 39. The row of 0.5
    // lasts 250 ms and also goes on with 50 ms left, so 0.5 itself still counts as short.
    for (const Row& row :
         {Row{"long plan before its fade-out", 2.0f, 899.0, false}, Row{"long plan at its fade-out", 2.0f, 900.0, true},
          Row{"short plan past its fade-out, 50 ms left", 0.4f, 150.0, false},
          Row{"short plan with 39 ms left", 0.4f, 161.0, true}, Row{"a plan of 0.5 is short", 0.5f, 200.0, false}}) {
        SCOPED_TRACE(row.name);
        lot.place(1, 1);
        sim::Walking walking = lot.plannedAlong({{1, 1}, {1 + row.length, 1}});
        EXPECT_EQ(walkFor(walking, row.elapsed), row.ends);
        EXPECT_EQ(walking.arrived, row.ends);
    }
}

TEST_F(WalkMoves, ArrivingRecordsHowTheWalkEnded) {
    struct Row {
        const char* name;
        std::int32_t lastKind;
        float foot;
        bool mirror;
        std::optional<float> phase;
    };
    // Mirroring adds half a cycle to the foot and keeps the fraction: 0.3 gives 0.8, and 0.7 gives
    // 1.2, kept as 0.2. A plan whose last segment is a loop leaves phaseGiven false and the phase
    // at 0.
    for (const Row& row : {Row{"a stop keeps its foot", sim::kSegmentStop, 0.3f, false, 0.3f},
                           Row{"a mirrored stop the other foot", sim::kSegmentStop, 0.3f, true, 0.8f},
                           Row{"only the fraction is kept", sim::kSegmentStop, 0.7f, true, 0.2f},
                           Row{"a loop keeps none", sim::kSegmentLoop, 0.3f, false, std::nullopt}}) {
        SCOPED_TRACE(row.name);
        lot.place(1, 1);
        sim::WalkSegment last = segment(row.lastKind, "last", 0.0f, 2.0f);
        last.clip.foot = row.foot;
        last.mirror = row.mirror;
        lot.rules->segments = {last};
        // The last row would otherwise find the phase left by the row before it.
        lot.zora.walkContinuation = {};
        sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}});
        walking.endHeading = 0.6f;
        ASSERT_TRUE(walkFor(walking, 900.0));
        const sim::WalkContinuation& end = lot.zora.walkContinuation;
        // The continuation holds points in simulation time, not spans: the fade-out at 900 ms and
        // the end at 1000 ms are both counted from the walk's start.
        EXPECT_NEAR(end.fadeOutMs, walking.startedAt + 900.0, 0.01);
        EXPECT_NEAR(end.endMs, walking.startedAt + 1000.0, 0.01);
        EXPECT_TRUE(end.continues);
        EXPECT_EQ(end.phaseGiven, row.phase.has_value());
        EXPECT_NEAR(end.phase, row.phase.value_or(0.0f), kNear);
        // At 900 ms only 1.8 of the 2 tiles are walked, yet arriving puts the Zora on the route's
        // end and gives it the end heading.
        EXPECT_EQ(lot.zora.x, fixed(3.0f));
        EXPECT_FLOAT_EQ(*lot.zora.heading, 0.6f);
        EXPECT_TRUE(walking.arrived);
        // The tail keeps the plan, path, start time and level, so the walk's last clips can still
        // be worked out after it has arrived.
        ASSERT_TRUE(lot.zora.walkTail);
        EXPECT_EQ(lot.zora.walkTail->plan.segments.size(), 1u);
        EXPECT_DOUBLE_EQ(lot.zora.walkTail->startedAt, walking.startedAt);
        EXPECT_EQ(lot.zora.walkTail->path.controls, walking.path.controls);
        EXPECT_EQ(lot.zora.walkTail->level, 1);
    }
}

// 900 ms at 0.002 is 1.8 tiles, so the Zora stays at x 2.8 instead of being put on the route's end
// at 3.
TEST_F(WalkMoves, ACutShortWalkEndsWhereItStands) {
    sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}});
    walking.cutShort = true;
    ASSERT_TRUE(walkFor(walking, 900.0));
    EXPECT_EQ(lot.zora.x, fixed(lot.rules->at(walking.path, 1.8f).point.first));
}

TEST_F(WalkMoves, FollowWalkShowsTheSegmentOfTheDistance) {
    // The loop begins at 0.3, inside the start segment that runs to 0.5. At 0.2 only "go" covers
    // the distance, and at exactly 0.5 the loop is shown, so the start segment's end no longer
    // belongs to it.
    lot.rules->segments = {segment(sim::kSegmentStart, "go", 0.0f, 0.5f),
                           segment(sim::kSegmentLoop, "loop", 0.3f, 1.5f),
                           segment(sim::kSegmentStop, "stop", 1.5f, 2.0f)};
    sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}});
    struct Row {
        float walked;
        const char* clip;
        std::int32_t phase;
    };
    // Phase 0 is the start, 1 the loop and 2 the stop; only the loop's clip is marked as following
    // the walk.
    for (const Row& row : {Row{0.2f, "go", 0}, Row{0.5f, "loop", 1}, Row{1.2f, "loop", 1}, Row{1.6f, "stop", 2}}) {
        SCOPED_TRACE(row.walked);
        // Two rows share phase 1, and taking the clip off makes each row prove that followWalk
        // puts one on.
        lot.zora.animation.reset();
        run().followWalk(lot.zora, walking, row.walked, 1200.0);
        ASSERT_TRUE(lot.zora.animation);
        EXPECT_EQ(lot.zora.animation->name, row.clip);
        EXPECT_EQ(walking.phase, row.phase);
        EXPECT_EQ(lot.zora.animation->followsWalk, row.phase == 1);
    }
    // A step segment counts as phase 2, just like a stop.
    walking.plan.segments = {segment(sim::kSegmentStep, "step", 0.0f, 0.3f)};
    lot.zora.animation.reset();
    run().followWalk(lot.zora, walking, 0.1f, 1300.0);
    EXPECT_EQ(lot.zora.animation->name, "step");
    EXPECT_EQ(walking.phase, 2);
    walking.plan.segments.clear();
    run().followWalk(lot.zora, walking, 0.1f, 1400.0);
    EXPECT_EQ(walking.phase, 1);
    EXPECT_EQ(lot.zora.animation->name, "step"); // no segment: the clip stays
}

// A clip is kept while the phase stays the same and it did not start before the leg did. Started
// at 1000 it survives a leg begun at 1000, but not one begun at 1100, which starts it anew at the
// time of the call.
TEST_F(WalkMoves, FollowWalkKeepsAClipOfTheSamePhaseStartedInThisLeg) {
    lot.rules->segments = {segment(sim::kSegmentLoop, "loop", 0.0f, 2.0f)};
    sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}});
    walking.startedAt = 1000.0;
    run().followWalk(lot.zora, walking, 0.2f, 1000.0);
    run().followWalk(lot.zora, walking, 0.9f, 1300.0);
    EXPECT_EQ(lot.zora.animation->startMs, 1000.0);
    walking.startedAt = 1100.0; // a new leg: the clip started before it
    run().followWalk(lot.zora, walking, 0.9f, 1400.0);
    EXPECT_EQ(lot.zora.animation->startMs, 1400.0);
}

TEST_F(WalkMoves, FollowWalkPutsOnTheSegmentsClip) {
    lot.zora.heading = 1.0f;
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        sim::WalkSegment step = segment(sim::kSegmentStep, "step", 0.0f, 0.3f);
        step.clip.turn = 0.4f;
        step.mirror = mirror;
        sim::Walking walking = lot.walkAlong({{1, 1}, {1.3f, 1}});
        walking.plan.segments = {step};
        // A step is phase 2, so starting from phase 0 forces a new clip, even on the second pass,
        // where the first pass's clip is still on.
        walking.phase = 0;
        run().followWalk(lot.zora, walking, 0.1f, 1234.0);
        const sim::PlayingAnimation& clip = *lot.zora.animation;
        EXPECT_EQ(clip.startMs, 1234.0);
        EXPECT_EQ(clip.speed, 1.0f);
        EXPECT_EQ(clip.lengthMs, 700.0f);
        EXPECT_EQ(clip.mirrored, mirror);
        EXPECT_TRUE(clip.blendIn && clip.blendOut);
        ASSERT_TRUE(clip.heading);
        // The clip's heading is the Zora's own plus the clip's turn, negated when mirrored: 1 +
        // 0.4 is 1.4, and 1 - 0.4 is 0.6.
        EXPECT_FLOAT_EQ(*clip.heading, mirror ? 0.6f : 1.4f);
    }
}

TEST_F(WalkMoves, EndWalkHoldsTheHeaviestStopPoseAtItsLastFrame) {
    sim::WalkSegment light = segment(sim::kSegmentStop, "light", 1.5f, 2.0f);
    light.weight = 0.3f;
    sim::WalkSegment heavy = segment(sim::kSegmentStop, "heavy", 1.5f, 2.0f);
    heavy.weight = 0.7f;
    heavy.mirror = true;
    heavy.clip.durationMs = 600.0f;
    lot.rules->segments = {light, heavy};
    sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}});
    // Phase 2 is what makes endWalk hold a stop pose; in phase 1 it settles instead.
    walking.phase = 2;
    run().endWalk(lot.zora, walking, 2000.0);
    ASSERT_TRUE(lot.zora.animation);
    EXPECT_EQ(lot.zora.animation->name, "heavy");
    // The start is set back by the clip's whole length, 2000 - 600, so the clip is at its last
    // frame when the walk ends.
    EXPECT_EQ(lot.zora.animation->startMs, 1400.0);
    EXPECT_EQ(lot.zora.animation->lengthMs, 600.0f);
    EXPECT_TRUE(lot.zora.animation->mirrored);
    EXPECT_FLOAT_EQ(*lot.zora.animation->heading, 0.0f); // the path's, along +x

    walking.plan.step = true; // a plan ending with a given heading adds the pose's turn to the end heading
    walking.plan.segments[1].kind = sim::kSegmentStep;
    walking.plan.segments[1].clip.turn = 0.25f;
    walking.endHeading = 1.0f;
    run().endWalk(lot.zora, walking, 2000.0);
    EXPECT_FLOAT_EQ(*lot.zora.animation->heading, 0.75f); // mirrored: the turn negated
}

TEST_F(WalkMoves, EndWalkInAnotherPhaseSettles) {
    // The pose name is asked from settlePose, so the test does not depend on how it is spelled,
    // and the lot must know a length for it before it can be played.
    const std::string pose = sim::settlePose(nullptr, WalkingLot::kAdult, 0, {}, 0);
    ASSERT_FALSE(pose.empty());
    sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}});
    walking.phase = 1;
    lot.lengths[pose] = 450.0f;
    run().endWalk(lot.zora, walking, 2000.0);
    ASSERT_TRUE(lot.zora.animation);
    EXPECT_EQ(lot.zora.animation->name, pose);
    EXPECT_EQ(lot.zora.animation->startMs, 2000.0);
    EXPECT_EQ(lot.zora.animation->lengthMs, 450.0f);

    lot.lengths.clear(); // an unknown pose takes the walk's clip off, and leaves any other
    lot.zora.animation.reset();
    // This puts the walk's own clip on, the one kind that standAfterWalk may take off when it has
    // no pose to show.
    run().followWalk(lot.zora, walking, 0.5f, 2100.0);
    ASSERT_TRUE(lot.zora.animation);
    run().standAfterWalk(lot.zora, 2200.0);
    EXPECT_FALSE(lot.zora.animation);
    sim::PlayingAnimation sitting;
    sitting.name = "a-sit";
    lot.zora.animation = sitting;
    run().standAfterWalk(lot.zora, 2300.0);
    EXPECT_TRUE(lot.zora.animation);
}

// walkAlong gives a route without planning it, so there are no segments to keep for later.
TEST_F(WalkMoves, EndWalkWithoutSegmentsKeepsNoTail) {
    sim::Walking walking = lot.walkAlong({{1, 1}});
    run().endWalk(lot.zora, walking, 2000.0);
    EXPECT_FALSE(lot.zora.walkTail);
}

// Runs the same turn with a positive and a negative angle, since the two differ in the mirror flag
// and in the sign of each heading on the way.
class TurnOnTheSpot : public WalkMoves, public ::testing::WithParamInterface<float> {};

TEST_P(TurnOnTheSpot, PlaysTheTurnClipAndFollowsItsAngle) {
    const float to = GetParam();
    const std::optional<sim::TurnClip> turn = sim::turnClip(0.0f, to, WalkingLot::kAdult);
    ASSERT_TRUE(turn);
    // Played at speed 1.6, a clip of 800 ms takes 500 ms, the length from which the fades and the
    // end of the turn are worked out.
    lot.lengths[turn->name] = 800.0f;
    sim::Walking walking = lot.walkAlong({{1, 1}});
    walking.turning = true;
    walking.turnFrom = 0.0f;
    walking.turnTo = to;
    // The first call only starts the clip; the Zora still faces turnFrom.
    EXPECT_FALSE(run().turnOnTheSpot(lot.zora, walking, 1000.0));
    EXPECT_TRUE(walking.turnClipStarted);
    const sim::PlayingAnimation& clip = *lot.zora.animation;
    EXPECT_EQ(clip.name, turn->name);
    EXPECT_EQ(clip.speed, 1.6f);
    EXPECT_FLOAT_EQ(clip.lengthMs, 500.0f);
    EXPECT_EQ(clip.mirrored, turn->mirror);
    const auto fades = sim::animateFades(500.0f, true, true);
    EXPECT_TRUE(clip.fadesSet);
    EXPECT_EQ(clip.fadeInMs, fades.first);
    EXPECT_EQ(clip.fadeOutMs, fades.second);
    EXPECT_FLOAT_EQ(*clip.heading, 0.0f);
    EXPECT_FLOAT_EQ(*lot.zora.heading, 0.0f);

    // Without an angle from the lot nothing changes.
    EXPECT_FALSE(run().turnOnTheSpot(lot.zora, walking, 1100.0));
    EXPECT_FLOAT_EQ(*lot.zora.heading, 0.0f);
    // The angle is asked for in clip time, not elapsed time: 100 ms at 1.6 is 160 ms, and at 0.001
    // a ms that is 0.16, negated for a mirrored clip.
    lot.turnPerMs = 0.001f;
    EXPECT_FALSE(run().turnOnTheSpot(lot.zora, walking, 1100.0));
    ASSERT_FALSE(lot.turnAsks.empty());
    EXPECT_FLOAT_EQ(lot.turnAsks.back(), 160.0f); // 100 ms at speed 1.6
    EXPECT_FLOAT_EQ(*lot.zora.heading, turn->mirror ? -0.16f : 0.16f);
    EXPECT_EQ(lot.zora.objectData[1] & 7, sim::compassDirection(*lot.zora.heading));
    // Past the clip's end less its fade-out the turn is done.
    EXPECT_TRUE(run().turnOnTheSpot(lot.zora, walking, 1000.0 + 500.0 - fades.second + 1.0));
    // The turn ends on exactly turnTo, whatever angle the clip had reached.
    EXPECT_FLOAT_EQ(*lot.zora.heading, to);
}

INSTANTIATE_TEST_SUITE_P(BothWays, TurnOnTheSpot, ::testing::Values(1.5707964f, -1.5707964f));

// With no clip to wait for, the turn is done in one call, and the heading and compass direction
// are set straight to the target.
TEST_F(WalkMoves, ATurnWithoutAClipOrLengthEndsAtOnce) {
    sim::Walking walking = lot.walkAlong({{1, 1}});
    walking.turning = true;
    walking.turnTo = 1.5707964f;
    EXPECT_TRUE(run().turnOnTheSpot(lot.zora, walking, 1000.0)); // the lot knows no length
    EXPECT_FLOAT_EQ(*lot.zora.heading, 1.5707964f);
    EXPECT_EQ(lot.zora.objectData[1] & 7, 0);
    lot.zora.animation.reset();
    EXPECT_TRUE(run().turnOnTheSpot(lot.zora, walking, 1100.0)); // a later call without a clip
}

TEST_F(WalkMoves, InterruptShortensOnlyAWalkUnderWay) {
    struct Row {
        const char* name;
        bool setOff, turning, arrived, halted;
        bool asks;
    };
    for (const Row& row :
         {Row{"under way", true, false, false, false, true}, Row{"not set off", false, false, false, false, false},
          Row{"turning", true, true, false, false, false}, Row{"arrived", true, false, true, false, false},
          Row{"halted", true, false, false, true, false}}) {
        SCOPED_TRACE(row.name);
        // The rules outlive each row, so the record is emptied to count only this row's requests.
        lot.rules->stopAsks.clear();
        sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}});
        walking.setOff = row.setOff;
        walking.turning = row.turning;
        walking.arrived = row.arrived;
        walking.halted = row.halted;
        run().interruptWalk(lot.zora, walking, walking.startedAt + 300.0);
        // Every row marks the walk as stopping, but only one that has set off and is not turning,
        // arrived or halted asks the rules for a shorter plan.
        EXPECT_TRUE(walking.stopping);
        EXPECT_EQ(lot.rules->stopAsks.size(), row.asks ? 1u : 0u);
    }
}

TEST_F(WalkMoves, InterruptAsksStopSoonWithTheStopClipsAndSpeeds) {
    lot.zora.heading = 0.0f; // facing along the route: no turn first
    const std::string stop = sim::walkStopClips(0.0f, 0.0f, WalkingLot::kAdult)->clip;
    // The two clips have different speeds, so the 0.003 found in refSpeed below can only come from
    // the walk's clip and not from the stop's.
    lot.clip(stop, 0.001f);
    lot.clip(lot.walkName(), 0.003f);
    sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}});
    lot.rules->stopAnswer = 0;
    run().interruptWalk(lot.zora, walking, walking.startedAt + 300.0);
    ASSERT_EQ(lot.rules->stopAsks.size(), 1u);
    // This refers to an entry of stopAsks, so it is read before the second interrupt adds another.
    const FakeWalkRules::StopAsk& ask = lot.rules->stopAsks[0];
    EXPECT_FLOAT_EQ(ask.ms, 300.0f);
    ASSERT_TRUE(ask.stop);
    EXPECT_EQ(ask.stop->clip.name, stop);
    EXPECT_EQ(ask.scale, 1.0f);
    EXPECT_FLOAT_EQ(ask.refSpeed, 0.003f);
    EXPECT_TRUE(walking.cutShort);
    EXPECT_FALSE(walking.halted);

    lot.world.walkSpeedFactor = [](const sim::SimObject&, const std::optional<sim::LocoPair>&, float) { return 0.8f; };
    // An answer of 0 above cut the walk short and let it go on; an answer of 2 halts it on the
    // spot, which takes its clip off, ends the continuation and records the time.
    lot.rules->stopAnswer = 2;
    lot.zora.walkContinuation.continues = true;
    sim::Walking halting = lot.plannedAlong({{1, 1}, {3, 1}});
    run().followWalk(lot.zora, halting, 0.0f, 1000.0);
    run().interruptWalk(lot.zora, halting, 1500.0);
    EXPECT_EQ(lot.rules->stopAsks.back().scale, 0.8f);
    EXPECT_TRUE(halting.halted);
    EXPECT_FALSE(halting.cutShort);
    EXPECT_EQ(lot.zora.lastWalkEnd, 1500.0);
    EXPECT_EQ(lot.zora.lastWalkEnded, 1);
    EXPECT_FALSE(lot.zora.animation);
    EXPECT_FALSE(lot.zora.walkContinuation.continues);
}

TEST_F(WalkMoves, StoppingAWalkNotUnderWayKeepsItsClip) {
    sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}});
    run().followWalk(lot.zora, walking, 0.0f, 1000.0);
    // An arrived walk is no longer under way, so stopWalk still halts it and ends the
    // continuation, but leaves the clip on and records no walk end.
    walking.arrived = true;
    lot.zora.walkContinuation.continues = true;
    run().stopWalk(lot.zora, walking, 1500.0);
    EXPECT_TRUE(walking.halted);
    EXPECT_FALSE(lot.zora.walkContinuation.continues);
    EXPECT_TRUE(lot.zora.animation);
    EXPECT_EQ(lot.zora.lastWalkEnded, 0);
}

TEST_F(WalkMoves, SettlingWaitsForTheLastClipToFade) {
    sim::Walking walking = lot.plannedAlong({{1, 1}, {3, 1}}); // fades out from 900 ms
    run().followWalk(lot.zora, walking, 0.0f, walking.startedAt);
    EXPECT_TRUE(run().settleAfterStop(lot.zora, walking, walking.startedAt)); // not arrived: nothing to wait for
    EXPECT_TRUE(lot.zora.animation);
    walking.arrived = true;
    // The wait is counted from the fade-out and lies between 233 and 233.34 ms. Until it is over,
    // the call answers false; after it, the clip comes off and the time of that call is recorded
    // as the walk's end.
    EXPECT_FALSE(run().settleAfterStop(lot.zora, walking, walking.startedAt + 900.0 + 233.0));
    EXPECT_TRUE(run().settleAfterStop(lot.zora, walking, walking.startedAt + 900.0 + 233.34));
    EXPECT_DOUBLE_EQ(lot.zora.lastWalkEnd, walking.startedAt + 900.0 + 233.34);
    EXPECT_FALSE(lot.zora.animation);
}

} // namespace
} // namespace wrn::test
