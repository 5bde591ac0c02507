/*
 * Runs the planning of a walk against a lot whose walk rules are scripted, and checks both what
 * the planner asks of the rules and what it writes into the Walking. A test sets up the Zora,
 * clips and scripted answers, plans a route through plannedAlong or planWalkFor, then reads the
 * recorded asks, such as shapeAsks, planAsks and stepAsks. Those records live in the shared lot
 * and grow with each planning, so table tests clear them before each row's planning. The tests go
 * from route points and headings through turns, style weights, speeds and clip choice to steps in
 * place, door marks and the stops for a run that cannot plan.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/walking/headings.h"
#include "support/walking_lot.h"

namespace wrn::test {
namespace {

using Points = std::vector<std::pair<float, float>>;
using sim::Outcome;
// Kept below the 0.00005 offsets in the route tables, so that a point wrongly kept or dropped
// still shows as a mismatch.
constexpr float kNear = 1e-5f;

// The size is asserted first because the loop indexes both lists by the length of the first. A
// failed ASSERT leaves only this helper, so the calling test goes on with its next row.
void expectPoints(const Points& got, const Points& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, kNear) << i;
        EXPECT_NEAR(got[i].second, expected[i].second, kNear) << i;
    }
}

class WalkPlanning : public ::testing::Test {
protected:
    // Only the step is filled in, since the door marks tested here depend on which route point a
    // passage belongs to.
    sim::DoorPassage door(std::uint64_t step) {
        sim::DoorPassage passage;
        passage.step = step;
        return passage;
    }
    // Planning through attempt brings a stop back as a StepAnswer with its outcome and message,
    // where a bare Execution lets it escape as an exception.
    StepAnswer plan(sim::Walking& walking) {
        return lot.attempt([&](sim::vm_detail::Execution& run, StepAnswer&) { run.planWalkFor(lot.zora, walking); });
    }

    WalkingLot lot;
};

// Plans the same route twice, first with only the facing set and then with an exact heading as
// well. The facing stays 4 throughout, so the second ask shows that 0.3 takes precedence over it.
TEST_F(WalkPlanning, StartsFromTheExactHeadingElseTheFacing) {
    lot.zora.objectData[1] = 4;
    sim::Walking walking = lot.walkAlong({{1, 1}, {3, 1}});
    // Set beforehand so that the check below proves that planning clears it.
    walking.halted = true;
    lot.execution().planWalkFor(lot.zora, walking);
    EXPECT_FALSE(walking.halted);
    lot.zora.heading = 0.3f;
    lot.plannedAlong({{1, 1}, {3, 1}});
    ASSERT_EQ(lot.rules->shapeAsks.size(), 2u);
    EXPECT_FLOAT_EQ(lot.rules->shapeAsks[0].heading, sim::compassHeading(4));
    EXPECT_FLOAT_EQ(lot.rules->shapeAsks[1].heading, 0.3f);
}

// Looks at the path handed to the rules after close points are merged. The rows place the merging
// distance between 0.00008, which is dropped, and 0.00016, which is kept.
TEST_F(WalkPlanning, RoutePointsThisCloseCountAsOne) {
    struct Row {
        const char* name;
        Points route;
        Points path;
    };
    // In the second row 1.00016 lies only 0.00008 past its predecessor, yet it stays, because the
    // distance is taken from the last kept point, 1. In the first row the final 2.00005 may go, as
    // two points are already kept. The last two rows show that a path has at least two points,
    // even if both are the same.
    for (const Row& row :
         {Row{"near points drop out", {{1, 1}, {1.00005f, 1}, {2, 1}, {2.00005f, 1}}, {{1, 1}, {2, 1}}},
          Row{"each is held to the last kept", {{1, 1}, {1.00008f, 1}, {1.00016f, 1}}, {{1, 1}, {1.00016f, 1}}},
          Row{"only the start kept adds the last", {{1, 1}, {1.00005f, 1}}, {{1, 1}, {1.00005f, 1}}},
          Row{"a route of one point", {{1, 1}}, {{1, 1}, {1, 1}}}}) {
        SCOPED_TRACE(row.name);
        // Without this the ask at index 0 would still be that of the first row.
        lot.rules->pathAsks.clear();
        lot.plannedAlong(row.route);
        ASSERT_EQ(lot.rules->pathAsks.size(), 1u);
        expectPoints(lot.rules->pathAsks[0], row.path);
    }
}

// The end heading has three sources in order: a given facing, the last segment long enough to
// count, and the Zora's own heading when there is neither.
TEST_F(WalkPlanning, EndHeadingFromTheLastLongSegmentUnlessAFacingIsGiven) {
    lot.zora.heading = 0.25f;
    struct Row {
        const char* name;
        Points route;
        std::optional<std::int16_t> facing;
        float endHeading;
    };
    // The segment that counts runs from (3, 1) to (3, 3), so y grows by 2. Headings take y with
    // its sign turned, which gives atan2(-2, 0), or minus a quarter turn.
    const float down = std::atan2(-2.0f, 0.0f);
    // The segments passed over are 0.005 long. That is well above the distance at which route
    // points merge, so being kept as a point does not make a segment long enough to give a
    // heading.
    for (const Row& row : {Row{"a short last segment is passed over", {{1, 1}, {3, 1}, {3, 3}, {3, 3.005f}}, {}, down},
                           Row{"a given facing wins", {{1, 1}, {3, 1}}, 0, sim::compassHeading(0)},
                           Row{"one point keeps the heading", {{1, 1}}, {}, 0.25f},
                           Row{"only short segments keep the heading", {{1, 1}, {1.005f, 1}}, {}, 0.25f}}) {
        SCOPED_TRACE(row.name);
        lot.rules->shapeAsks.clear();
        sim::Walking walking = lot.walkAlong(row.route);
        // Facing 0 is a real direction, so only hasFacing tells whether one was given. The rows
        // without a facing also store 0 here, and their results show that it is then ignored.
        walking.route.facing = row.facing.value_or(0);
        walking.route.hasFacing = row.facing.has_value();
        lot.execution().planWalkFor(lot.zora, walking);
        ASSERT_EQ(lot.rules->shapeAsks.size(), 1u);
        EXPECT_FLOAT_EQ(lot.rules->shapeAsks[0].endHeading, row.endHeading);
    }
}

// The scripted shape supplies the headings, so the test controls how far the set-off heading lies
// from the Zora's 0. The other headings must reach the Walking whether or not a turn is due.
TEST_F(WalkPlanning, ASetOffHeadingAwayFromTheZorasMakesATurnDue) {
    lot.zora.heading = 0.0f;
    struct Row {
        const char* name;
        float turnTo;
        bool due;
    };
    // The difference is taken round the circle: a set-off heading of two pi is the same direction
    // as 0 and needs no turn. The 0.00005 row shows that a tiny difference is ignored as well.
    for (const Row& row : {Row{"half a radian", 0.5f, true}, Row{"within a ten-thousandth", 0.00005f, false},
                           Row{"a whole turn round", sim::kTwoPi, false}}) {
        SCOPED_TRACE(row.name);
        // After the flag come the set-off heading, the start heading 0.1, the end heading 0.2 and
        // the final heading 1.0, as the checks below read them back.
        lot.rules->shape = sim::RouteShape{false, row.turnTo, 0.1f, 0.2f, 1.0f};
        sim::Walking walking = lot.walkAlong({{1, 1}, {3, 1}});
        // Starts out true so that both results can be seen: a turn that is due resets it for the
        // new turn, and otherwise planning leaves it alone.
        walking.turnClipStarted = true;
        lot.execution().planWalkFor(lot.zora, walking);
        EXPECT_EQ(walking.turning, row.due);
        EXPECT_EQ(walking.turnClipStarted, !row.due);
        if (row.due) {
            EXPECT_FLOAT_EQ(walking.turnFrom, 0.0f);
            EXPECT_FLOAT_EQ(walking.turnTo, row.turnTo);
        }
        EXPECT_FLOAT_EQ(walking.startHeading, 0.1f);
        EXPECT_FLOAT_EQ(walking.endHeading, 0.2f);
        EXPECT_TRUE(walking.finalTurnPending);
        EXPECT_FLOAT_EQ(walking.finalHeading, 1.0f);
    }
}

// With a single point there is no segment to take a direction from. The walk is still planned,
// with distance 0, and starts in the Zora's own heading, so no turn comes due.
TEST_F(WalkPlanning, OnePointRoutePlansNoLengthWithTheZorasHeading) {
    lot.zora.heading = 0.7f;
    sim::Walking walking = lot.plannedAlong({{1, 1}});
    ASSERT_EQ(lot.rules->planAsks.size(), 1u);
    EXPECT_EQ(lot.rules->planAsks[0].distance, 0.0f);
    EXPECT_EQ(walking.plan.distance, 0.0f);
    EXPECT_FLOAT_EQ(walking.startHeading, 0.7f);
    EXPECT_FALSE(walking.turning);
}

// Derives the loop styles and their weights from person data cells 112 to 117. Cells 112 and 113
// are the shares of styles 0 and 1, 114 and 116 name further styles, and 115 and 117 are the
// shares of those, in percent.
TEST_F(WalkPlanning, StyleWeightsComeFromThePersonData) {
    // Maps the name of a style's short clip back to the style, because the planner passes on clips
    // and not style numbers.
    std::map<std::string, int> styleOf;
    for (int style = 0; style <= 10; ++style) {
        for (bool isShort : {true, false}) {
            const std::string name = sim::walkStyleClip(WalkingLot::kAdult, 0, style, isShort);
            // A style without a clip name for this age gets no clip.
            if (name.empty()) continue;
            // Both variants are added, but only the short name goes into the map: the short clip
            // leads each pair and the long one is its second.
            lot.clip(name, 0.002f);
            if (isShort) styleOf[name] = style;
        }
    }
    struct Row {
        const char* name;
        std::map<std::size_t, std::int16_t> data;
        std::vector<std::pair<int, float>> weights; // style, weight
    };
    // The share in 117 is taken off the others first. With 115 at 80 and 117 at 25, style 4 weighs
    // 0.8 * (1 - 0.25) = 0.6 and style 6 weighs 0.25. Style 0 is in each list even at weight 0.
    // Shares are held to 0 to 100 percent, so 150 counts as 1 and -40 as 0.
    for (const Row& row : {
             Row{"no walk-style data walks in style 0 only", {}, {{0, 0.0f}}},
             Row{"112 alone", {{112, 50}}, {{0, 0.5f}}},
             Row{"112 and 113 under 117", {{112, 100}, {113, 100}, {117, 50}}, {{0, 0.5f}, {1, 0.5f}}},
             Row{"114 weighed by 115, 116 by 117",
                 {{114, 4}, {115, 80}, {116, 6}, {117, 25}},
                 {{0, 0.0f}, {4, 0.6f}, {6, 0.25f}}},
             Row{"styles below 2 are not taken from 114 and 116",
                 {{114, 1}, {115, 100}, {116, 0}, {117, 100}},
                 {{0, 0.0f}}},
             Row{"styles from 20 on are not taken", {{116, 20}, {117, 100}}, {{0, 0.0f}}},
             Row{"shares are clamped", {{112, 150}, {117, -40}}, {{0, 1.0f}}},
         }) {
        SCOPED_TRACE(row.name);
        sim::PersonData& data = lot.zora.ensurePersonData();
        // The rows share one Zora, so cells that a row does not name would keep the values of the
        // row before.
        for (std::size_t cell = 112; cell <= 117; ++cell)
            data[cell] = 0;
        for (auto [cell, value] : row.data)
            data[cell] = value;
        lot.rules->planAsks.clear();
        lot.plannedAlong({{1, 1}, {3, 1}});
        ASSERT_EQ(lot.rules->planAsks.size(), 1u);
        const std::vector<sim::LoopStyle>& styles = lot.rules->planAsks[0].styles;
        // Asserted before the loop, which indexes the row's weights by the number of styles
        // received.
        ASSERT_EQ(styles.size(), row.weights.size());
        for (std::size_t i = 0; i < styles.size(); ++i) {
            EXPECT_EQ(styleOf[styles[i].pair.clip.name], row.weights[i].first);
            EXPECT_NEAR(styles[i].weight, row.weights[i].second, kNear);
            ASSERT_TRUE(styles[i].pair.second); // the long variant
        }
    }
}

// Checks three speeds of the plan input: the top speed, the loop speed after style weighting, and
// the speed for starting and stopping.
TEST_F(WalkPlanning, SpeedsOfTheWalk) {
    // The clip for setting off straight ahead, with both headings 0, which is how this route
    // begins when the Zora faces along it.
    const std::string go = sim::walkStartClips(0.0f, 0.0f, WalkingLot::kAdult)->clip;
    const std::string happyLong = sim::walkStyleClip(WalkingLot::kAdult, 0, 4, false);
    struct Row {
        const char* name;
        float shortWalk;
        float walk;
        float happy; // style 4's long loop, weighed 1
        float start; // the straight start clip
        float loop;  // r
        float stop;
        float q;
    };
    // In the first row the faster of 0.001 and 0.003 is the top speed, and starting and stopping
    // use 0.65 of it, 0.00195. Without clips the top speed falls back to 0.00175. In the third row
    // style 4 alone has a weight, so the mean is its 0.004 while the top speed stays 0.003. A
    // start clip's own 0.0025 replaces the 0.65 share.
    for (const Row& row : {
             Row{"the faster walk clip, the walk clip's speed", 0.001f, 0.003f, 0, 0, 0.003f, 0.65f * 0.003f, 0.003f},
             Row{"no clips at all", 0, 0, 0, 0, 0.00175f, 0.65f * 0.00175f, 0.00175f},
             Row{"the styles' weighted mean", 0.001f, 0.003f, 0.004f, 0, 0.003f, 0.65f * 0.003f, 0.004f},
             Row{"a known start clip sets the stop speed", 0.001f, 0.003f, 0, 0.0025f, 0.003f, 0.0025f, 0.003f},
         }) {
        SCOPED_TRACE(row.name);
        // Clips from the row before would otherwise still count towards the speeds, above all in
        // the row without clips.
        lot.locoClips.clear();
        if (row.shortWalk > 0) lot.clip(lot.shortWalkName(), row.shortWalk);
        if (row.walk > 0) lot.clip(lot.walkName(), row.walk);
        if (row.happy > 0) lot.clip(happyLong, row.happy);
        if (row.start > 0) lot.clip(go, row.start);
        sim::PersonData& data = lot.zora.ensurePersonData();
        // Person data outlives a row too, so the style and its share are written back to 0 when
        // the row has no style clip.
        data[114] = row.happy > 0 ? 4 : 0;
        data[115] = row.happy > 0 ? 100 : 0;
        lot.rules->planAsks.clear();
        lot.rules->speedAsks.clear();
        lot.plannedAlong({{1, 1}, {3, 1}});
        ASSERT_EQ(lot.rules->planAsks.size(), 1u);
        const sim::WalkPlanInput& input = lot.rules->planAsks[0];
        EXPECT_FLOAT_EQ(input.topSpeed, row.loop);
        EXPECT_FLOAT_EQ(input.startStopSpeed, row.stop);
        EXPECT_FLOAT_EQ(input.loopSpeed, row.q); // the scripted walkSpeed answers its speed
        ASSERT_EQ(lot.rules->speedAsks.size(), 1u);
        // The rules are asked with the weighted speed and not the top speed; the two differ only
        // in the third row.
        EXPECT_FLOAT_EQ(lot.rules->speedAsks[0].first, row.q);
        EXPECT_FLOAT_EQ(lot.rules->speedAsks[0].second, 2.0f);
        EXPECT_EQ(input.strideScale, 1.0f);
    }
}

// Only a step clip and the walk clip are added, so the step clip is what the lookup receives as
// the start. The factor it returns becomes the stride scale of the plan.
TEST_F(WalkPlanning, WalkSpeedLookupGetsTheStartClipsAndTheSpeed) {
    const std::string step = sim::stepClips(0.0f, WalkingLot::kAdult)->clip;
    lot.clip(step, 0.001f);
    lot.clip(lot.walkName(), 0.003f);
    std::vector<std::pair<std::string, float>> asked;
    // Records an empty name when there is no start pair, so a missing start would fail the name
    // check without dereferencing an empty optional.
    lot.world.walkSpeedFactor = [&](const sim::SimObject&, const std::optional<sim::LocoPair>& start, float speed) {
        asked.emplace_back(start ? start->clip.name : "", speed);
        return 1.25f;
    };
    lot.plannedAlong({{1, 1}, {3, 1}});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, step);
    EXPECT_FLOAT_EQ(asked[0].second, 0.003f);
    EXPECT_EQ(lot.rules->planAsks[0].strideScale, 1.25f);
    EXPECT_TRUE(lot.rules->shapeAsks[0].hasStep);
}

TEST_F(WalkPlanning, StartAndStopClipsAreChosenForTheLoopPhase) {
    for (bool chains : {false, true}) {
        SCOPED_TRACE(chains);
        lot.zora.walkContinuation = {100.0, 200.0, 0.3f, true, true};
        // An empty answer means that the walk does not chain, even though a phase was kept.
        lot.rules->chainedStart = chains ? std::optional<double>(150.0) : std::nullopt;
        lot.rules->footAsks.clear();
        lot.plannedAlong({{1, 1}, {3, 1}});
        ASSERT_EQ(lot.rules->footAsks.size(), 3u);
        const float phase = chains ? 0.3f : 0.5f;
        EXPECT_FLOAT_EQ(lot.rules->footAsks[0].foot, phase);
        EXPECT_FLOAT_EQ(lot.rules->footAsks[1].foot, phase);
        // The third ask is the distance from half a cycle: 0.2 for the kept phase 0.3 and 0 for
        // the default 0.5.
        EXPECT_FLOAT_EQ(lot.rules->footAsks[2].foot, std::abs(phase - 0.5f));
    }
    // Without a phase kept the chaining is not asked.
    lot.rules->walkStartAsks = 0;
    lot.zora.walkContinuation.phaseGiven = false;
    lot.plannedAlong({{1, 1}, {3, 1}});
    EXPECT_EQ(lot.rules->walkStartAsks, 0);
}

// When the rules supply a step plan, it is used as it stands and no walk plan is asked for. The
// second planning takes the step plan away and must replace the earlier result.
TEST_F(WalkPlanning, AStepInPlaceReplacesThePlanWithDoorMarksAtSpeedZero) {
    const std::string inPlace = sim::stepInPlaceClip(WalkingLot::kAdult);
    lot.clip(inPlace, 0.0f);
    lot.clip(lot.walkName(), 0.003f);
    lot.rules->stepTaken = true;
    sim::WalkPlan step;
    step.distance = 0.3f;
    step.step = true;
    lot.rules->stepPlan = step;
    // The route is 0.3 long, which is the distance that the step ask must carry.
    sim::Walking walking = lot.walkAlong({{1, 1}, {1.3f, 1}});
    // The passage belongs to the second route point, 0.3 along the route.
    walking.route.doorPassages = {door(1)};
    lot.execution().planWalkFor(lot.zora, walking);
    EXPECT_TRUE(walking.plan.step);
    EXPECT_TRUE(lot.rules->planAsks.empty());
    ASSERT_EQ(lot.rules->stepAsks.size(), 1u);
    EXPECT_FLOAT_EQ(lot.rules->stepAsks[0].distance, 0.3f);
    EXPECT_EQ(lot.rules->stepAsks[0].scale, 1.0f);
    ASSERT_TRUE(lot.rules->stepAsks[0].stepInPlace);
    EXPECT_EQ(lot.rules->stepAsks[0].stepInPlace->name, inPlace);
    // The step plan has no speed, so the lead before the door is 0 and the mark stays at the
    // door's own distance, 0.3.
    ASSERT_EQ(walking.doorMarks.size(), 1u);
    EXPECT_NEAR(walking.doorMarks[0], 0.3f, kNear); // no lead before the door

    lot.rules->stepPlan.reset(); // no step: the walk is planned as usual
    lot.execution().planWalkFor(lot.zora, walking);
    EXPECT_FALSE(walking.plan.step);
    EXPECT_EQ(lot.rules->planAsks.size(), 1u);
}

// A walk set on the Zora decides which step-in-place clip is offered. The clip of the age is
// registered all the same, so the second row shows that it is not used as a fallback.
TEST_F(WalkPlanning, AWalkSetStepsInPlaceWithItsOwnClip) {
    lot.clip(sim::stepInPlaceClip(WalkingLot::kAdult), 0.0f); // the age's clip, which a walk set replaces
    // The names in a set's line lack the prefix that the clips carry here, and the kind is set on
    // the clip itself.
    lot.clip("a-stepInPlaceSlow", 0.0f).kind = sim::kLocoStepInPlace;
    lot.clip("a-male-walk", 0.002f).kind = sim::kLocoLoop;
    lot.rules->stepTaken = true;
    struct Row {
        const char* name;
        std::string line;
        std::optional<std::string> stepInPlace;
    };
    for (const Row& row : {Row{"the set's step in place", "stepInPlaceSlow, walk", "a-stepInPlaceSlow"},
                           Row{"a set without one has none", "walk", std::nullopt}}) {
        SCOPED_TRACE(row.name);
        // Only the first line of the sets is filled; the empty ones add nothing.
        lot.zora.walkSets = {{{row.line, "", ""}, {"", "", ""}}};
        lot.rules->stepAsks.clear();
        lot.plannedAlong({{1, 1}, {1.3f, 1}});
        ASSERT_EQ(lot.rules->stepAsks.size(), 1u);
        const std::optional<sim::LocoClip>& asked = lot.rules->stepAsks[0].stepInPlace;
        // Asserted first, so that the name is compared only when both sides have a clip.
        ASSERT_EQ(asked.has_value(), row.stepInPlace.has_value());
        if (asked) {
            EXPECT_EQ(asked->name, *row.stepInPlace);
        }
    }
}

// A door's mark is its distance along the route less the way walked in 420 ms. The points lie at
// 0, 2 and 4, and the passages are deliberately out of order.
TEST_F(WalkPlanning, DoorMarksLeadEachDoorAndKeepTheirOrder) {
    lot.clip(lot.walkName(), 0.002f); // 420 ms of walking is 0.84 tiles
    sim::Walking walking = lot.walkAlong({{1, 1}, {3, 1}, {5, 1}});
    walking.route.doorPassages = {door(0), door(2), door(1), door(9)};
    // Left over from an earlier plan: new marks must be walked through from the first again.
    walking.nextDoor = 3;
    lot.execution().planWalkFor(lot.zora, walking);
    ASSERT_EQ(walking.doorMarks.size(), 4u);
    EXPECT_EQ(walking.doorMarks[0], 0.0f); // not below 0
    EXPECT_NEAR(walking.doorMarks[1], 4.0f - 0.84f, kNear);
    EXPECT_NEAR(walking.doorMarks[2], 4.0f - 0.84f, kNear); // searched on from the door before
    EXPECT_EQ(walking.doorMarks[3], FLT_MAX);               // past the route's points: never reached
    EXPECT_EQ(walking.nextDoor, 0u);
    // Each search starts from the distance of the door before it, without the lead: the third from
    // 4.0 and not from 3.16. That is why the passage at point 1 lands at 4 and not at 2. The
    // passage past the end asks for no search.
    EXPECT_EQ(lot.rules->nearestFrom, (std::vector<float>{0.0f, 0.0f, 4.0f}));
}

// Planning stops as unsupported both without a world and without walk rules, with a message for
// each.
TEST_F(WalkPlanning, PlanningNeedsAWorldAndWalkRules) {
    sim::Walking walking = lot.walkAlong({{1, 1}, {3, 1}});
    // Built directly and not through attempt, so that the world can be taken away and the Stop
    // caught here.
    sim::vm_detail::Execution run(lot.vm, lot.thread, &lot.zora);
    run.worldOrNull = nullptr;
    try {
        run.planWalkFor(lot.zora, walking);
        // Reached only if nothing was thrown; without it the test would pass in that case.
        ADD_FAILURE() << "planned without a world";
    } catch (const sim::vm_detail::Stop& stop) {
        EXPECT_EQ(stop.outcome, Outcome::unsupported);
        EXPECT_EQ(stop.message, "run has no world");
    }
    lot.world.walkRules = nullptr;
    StepAnswer answer = plan(walking);
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, Outcome::unsupported);
    EXPECT_EQ(answer.message, "walk planning not implemented");
}

} // namespace
} // namespace wrn::test
