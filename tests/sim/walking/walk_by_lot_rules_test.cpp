/*
 * Walks a Zora over a one-room lot with the lot's own rules and clips, from the laid path through
 * the plan to arrival. The fixture prepares the lot; each test then plans a path, moves the Zora
 * by calling walkFor with times counted from the start of the walk, and compares its place with
 * what the plan says for the same moment. The tests cover a full walk, one that is interrupted and
 * a move short enough to be one step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sim/walking/walk_clips.h"
#include "sim/walking/walk_queries.h"
#include "sim/walking/walk_rules.h"
#include "support/room_map_builder.h"
#include "support/walking_lot.h"

namespace wrn::test {
namespace {

// Rounds to the nearest 16.16 unit; the exact comparisons below hold only if the walk rounds a
// place the same way.
std::int32_t fixed(float tiles) { return static_cast<std::int32_t>(std::lround(static_cast<double>(tiles) * 65536.0)); }

std::vector<std::int32_t> kindsOf(const sim::WalkPlan& plan) {
    std::vector<std::int32_t> kinds;
    for (const sim::WalkSegment& segment : plan.segments)
        kinds.push_back(segment.kind);
    return kinds;
}

// An adult facing along +x who walks by the lot's own rules and clips.
class WalkByLotRules : public ::testing::Test {
protected:
    WalkByLotRules() {
        RoomMapBuilder rooms(16, 16);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                rooms.tile(0, x, y, 5);
        lot.world.roomMap = rooms.build();
        lot.world.simulationTime = 1000.0;
        lot.useLotRules();
        // Heading 0 is along +x, the way the paths below run, so no walk has to begin with a turn.
        lot.zora.heading = 0.0f;
    }
    // True once the walk has arrived. The blocker is a required output that these tests do not
    // look at.
    bool walkFor(sim::Walking& walking, double elapsed) {
        std::int16_t blocker = 0;
        return lot.execution().walkTo(lot.zora, walking, walking.startedAt + elapsed, blocker);
    }

    // GoogleTest builds a new fixture for each test, so no test starts from where another left the
    // Zora.
    WalkingLot lot;
};

TEST_F(WalkByLotRules, AZoraWalksTheLaidPathAtThePlannedPaceAndArrives) {
    sim::Walking walking = lot.plannedAlong({{1, 1}, {5, 1}});
    EXPECT_FALSE(walking.plan.step);
    EXPECT_EQ(kindsOf(walking.plan),
              (std::vector<std::int32_t>{sim::kSegmentStart, sim::kSegmentLoop, sim::kSegmentStop}));
    EXPECT_NEAR(walking.plan.distance, walking.path.length(), 1e-4f);
    const float fadeOut = sim::walkFadeOutMs(walking.plan);
    float walked = 0.0f;
    // Stops short of the fade-out, the moment from which walkTo reports arrival, so the walk must
    // still be going at each of these times.
    for (float t = 100.0f; t < fadeOut; t += 300.0f) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(walkFor(walking, t));
        const float d = sim::walkedAt(walking.plan, t);
        EXPECT_GT(d, walked);
        walked = d;
        const sim::PathPose pose = walking.path.at(d);
        EXPECT_EQ(lot.zora.x, fixed(pose.point.first));
        EXPECT_EQ(lot.zora.y, fixed(pose.point.second));
    }
    // On arrival the Zora is put exactly on the end of the path, with no tolerance for the
    // distance walked.
    EXPECT_TRUE(walkFor(walking, fadeOut));
    EXPECT_TRUE(walking.arrived);
    EXPECT_EQ(lot.zora.x, fixed(5.0f));
    EXPECT_EQ(lot.zora.y, fixed(1.0f));
}

TEST_F(WalkByLotRules, AnInterruptedWalkStopsAtTheNextFootfall) {
    sim::Walking walking = lot.plannedAlong({{1, 1}, {5, 1}});
    const float planned = walking.plan.distance;
    // Brings the Zora to the same moment at which it is interrupted below.
    EXPECT_FALSE(walkFor(walking, 1000.0));
    const float walked = sim::walkedAt(walking.plan, 1000.0f);
    lot.execution().interruptWalk(lot.zora, walking, walking.startedAt + 1000.0);
    EXPECT_TRUE(walking.cutShort);
    // The new end lies ahead of where the Zora already is but short of the old one, so it neither
    // jumps back nor walks on to the goal.
    EXPECT_LT(walking.plan.distance, planned);
    EXPECT_GT(walking.plan.distance, walked);
    ASSERT_FALSE(walking.plan.segments.empty());
    EXPECT_EQ(walking.plan.segments.back().kind, sim::kSegmentStop);
    EXPECT_TRUE(walkFor(walking, sim::walkMs(walking.plan)));
    // The path starts at x = 1 and runs along +x, so the distance of the shortened plan gives the
    // final x directly.
    EXPECT_NEAR(static_cast<float>(lot.zora.x) / 65536.0f, 1.0f + walking.plan.distance, 1e-3f);
}

TEST_F(WalkByLotRules, AShortStraightMoveIsASingleStep) {
    sim::Walking walking = lot.plannedAlong({{1, 1}, {1.4f, 1}});
    ASSERT_TRUE(walking.plan.step);
    // ASSERT, because the next line reads the first segment.
    ASSERT_EQ(walking.plan.segments.size(), 1u);
    EXPECT_EQ(walking.plan.segments[0].kind, sim::kSegmentStep);
    EXPECT_NEAR(walking.plan.distance, 0.4f, 1e-4f);
    EXPECT_TRUE(walkFor(walking, sim::walkMs(walking.plan)));
    EXPECT_EQ(lot.zora.x, fixed(1.4f));
}

} // namespace
} // namespace wrn::test
