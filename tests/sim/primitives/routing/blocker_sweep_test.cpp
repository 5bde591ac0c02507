/*
 * Checks how a walking Zora looks ahead for persons in its way. sweepPlace gives where a walker is
 * at a given time, and sweepBlocker moves the walker through a time window in 25 ms steps, asking
 * the lot's rules about contact with each candidate. The rules record those questions in
 * contactAsks, from which the tests work out the window, the number of steps and who was
 * considered. Tests that loop over rows share one lot, so they clear the recorded asks, the
 * walker's frames or earlier persons where these would leak into the next row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "support/blocked_walk_lot.h"

namespace wrn::test {
namespace {

// In tiles. At 0.002 tiles per ms this equals 0.05 ms, the tolerance used for window times below.
constexpr float kNear = 1e-4f;

// The walker goes from (1, 1) along x at 2 tiles a second (sweep steps of 25 ms) over 2 tiles, from time 1000.
class BlockerSweep : public ::testing::Test {
protected:
    BlockerSweep() {
        // With this on, contact depends on where the two stand. Tests that turn it off count the
        // asks or set a fixed contact instead.
        lot.rules->lotSweep = true;
        lot.place(1.0f, 1.0f);
    }
    sim::Walking& walk() { return lot.walkTo(lot.zora, {3.0f, 1.0f}); }
    // Answers the id of the person found in the way, or 0 for none.
    std::int16_t sweep(sim::Walking& walking, double now) {
        return lot.execution().sweepBlocker(lot.zora, walking, now);
    }
    // The walker's place along x at each swept step's ends, as the contact tests were asked.
    std::vector<std::pair<float, float>> steps() const {
        // Asks that share a start are one step put to several candidates, so they are merged. Real
        // steps start 25 x 0.002 = 0.05 tiles apart, far more than kNear, and stay separate.
        std::vector<std::pair<float, float>> seen;
        for (const auto& ask : lot.rules->contactAsks)
            if (seen.empty() || std::fabs(seen.back().first - ask[0].x) > kNear) seen.emplace_back(ask[0].x, ask[1].x);
        return seen;
    }
    // Turns a place back into the time the walk gets there: x = 1.5 gives 1000 + 0.5 / 0.002 =
    // 1250.
    static double timeAt(float x) { return 1000.0 + (x - 1.0f) / 0.002f; }

    BlockedWalkLot lot;
};

TEST_F(BlockerSweep, PlaceOfAWalkOnItsWayIsThePlansElseItsPosition) {
    struct Row {
        const char* name;
        std::function<void(sim::Walking&)> change;
        double time;
        float x;
        bool heading;
    };
    // At 1250 the walk is 250 ms old and has covered 0.5 tiles, hence 1.5. Times outside the walk
    // are held to its ends, 1000 and 2000. In the later rows a single changed field is enough to
    // fall back to the object's own position.
    const std::vector<Row> rows = {
        {"on its way", [](sim::Walking&) {}, 1250.0, 1.5f, true},
        {"before the start is at the start", [](sim::Walking&) {}, 900.0, 1.0f, true},
        {"past the end is at the end", [](sim::Walking&) {}, 5000.0, 3.0f, true},
        {"not set off", [](sim::Walking& w) { w.setOff = false; }, 1250.0, 1.0f, false},
        {"turning", [](sim::Walking& w) { w.turning = true; }, 1250.0, 1.0f, false},
        {"arrived", [](sim::Walking& w) { w.arrived = true; }, 1250.0, 1.0f, false},
        {"halted", [](sim::Walking& w) { w.halted = true; }, 1250.0, 1.0f, false},
        {"awaiting a stair tree", [](sim::Walking& w) { w.stairTreePending = true; }, 1250.0, 1.0f, false},
        {"awaiting a blocked tree", [](sim::Walking& w) { w.block.step = sim::RouteBlock::Step::waitAnimation; },
         1250.0, 1.0f, false},
        {"not driven by its routing frame", [](sim::Walking& w) { w.frameNode = 9; }, 1250.0, 1.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimObject& walker = lot.zoraAt(1.0f, 1.0f);
        // This walk runs along y, unlike the fixture's, so the row's x value is compared with
        // place.y.
        sim::Walking walking = BlockedWalkLot::straightWalk(walker, {1.0f, 3.0f}, 2.0f, 1000.0);
        walker.x = 65536 + 1; // a position the plan's place would not round to
        // The plan has been moved into the walker, so the change must be made on the reference
        // walkOn returns, not on the local walking.
        row.change(BlockedWalkLot::walkOn(walker, std::move(walking)));
        const sim::SweepPlace place = lot.execution().sweepPlace(walker, row.time);
        const float expected = row.x;
        if (row.heading) {
            EXPECT_NEAR(place.x, 1.0f, kNear);
            EXPECT_NEAR(place.y, expected, kNear);
            EXPECT_NEAR(place.facingX, 0.0f, kNear); // heading -pi/2 walks towards +y
            EXPECT_NEAR(place.facingY, 1.0f, kNear);
        } else {
            // The extra 1/65536 is about 0.000015 tiles: too much for this comparison to overlook,
            // yet within kNear above. So this passes only if the place came from the object's
            // position and not from the plan.
            EXPECT_FLOAT_EQ(place.x, static_cast<float>(walker.x) / 65536.0f);
            EXPECT_FLOAT_EQ(place.y, 1.0f);
            EXPECT_EQ(place.facingX, 0.0f);
            EXPECT_EQ(place.facingY, 0.0f);
        }
    }
}

TEST_F(BlockerSweep, SweepsNothingUnlessOnItsWayAndFree) {
    struct Row {
        const char* name;
        std::function<void(sim::SimObject&, sim::Walking&)> change;
        bool finds;
    };
    // Bits 0x4 and 0x10 of object data 8 each switch the sweep off. 0x2B is 0x20 + 0x8 + 0x2 +
    // 0x1, so it has neither and the sweep goes on.
    const std::vector<Row> rows = {
        {"on its way", [](sim::SimObject&, sim::Walking&) {}, true},
        {"not set off", [](sim::SimObject&, sim::Walking& w) { w.setOff = false; }, false},
        {"arrived", [](sim::SimObject&, sim::Walking& w) { w.arrived = true; }, false},
        {"turning", [](sim::SimObject&, sim::Walking& w) { w.turning = true; }, false},
        {"climbing a stair", [](sim::SimObject&, sim::Walking& w) { w.stairTreePending = true; }, false},
        {"held by a container", [](sim::SimObject& z, sim::Walking&) { z.objectData[2] = 7; }, false},
        {"object data 8 bit 0x4", [](sim::SimObject& z, sim::Walking&) { z.objectData[8] = 0x4; }, false},
        {"object data 8 bit 0x10", [](sim::SimObject& z, sim::Walking&) { z.objectData[8] = 0x10; }, false},
        {"other bits of object data 8", [](sim::SimObject& z, sim::Walking&) { z.objectData[8] = 0x2B; }, true},
    };
    const sim::SimObject& ahead = lot.zoraAt(1.5f, 1.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The walker is shared by all rows, so a container or flag set by one row would silence
        // the sweep in the next.
        lot.zora.objectData[2] = 0;
        lot.zora.objectData[8] = 0;
        lot.zora.thread.frames.clear();
        sim::Walking& walking = walk();
        row.change(lot.zora, walking);
        EXPECT_EQ(sweep(walking, 1000.0), row.finds ? ahead.id : 0);
    }
}

TEST_F(BlockerSweep, WindowRunsFromTheLastSweepToTenStepsAheadWithinTheWalk) {
    struct Row {
        const char* name;
        std::optional<double> lastSweep;
        double now;
        double from, to; // the swept window, to equal from for none
    };
    // A window starts at the last sweep, or at the walk's start if that is later or there was
    // none. It ends at floor(now + 250.5), but no later than the walk's end at 2000 or 32 x 25 =
    // 800 ms after its start. So now = 1203.7 gives 1454, and now = 1700 with a last sweep at 1000
    // gives 1800, not 1950.
    const std::vector<Row> rows = {
        {"first sweep from the start", std::nullopt, 1000.0, 1000.0, 1250.0}, // floor(now + 25 x 10.02)
        {"from the last sweep", 1100.0, 1203.7, 1100.0, 1454.0},
        {"never before the start", 900.0, 1000.0, 1000.0, 1250.0},
        {"never past the walk's end", 1900.0, 1900.0, 1900.0, 2000.0},
        {"at most 32 steps", 1000.0, 1700.0, 1000.0, 1800.0},
        {"empty at the walk's end", 2000.0, 2100.0, 0.0, 0.0},
    };
    // Aside, so a candidate of every window but never touched.
    lot.zoraAt(1.0f, 1.9f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lot.zora.thread.frames.clear();
        lot.rules->contactAsks.clear();
        sim::Walking& walking = walk();
        walking.startedAt = 1000.0;
        walking.lastSweep = row.lastSweep;
        EXPECT_EQ(sweep(walking, row.now), 0);
        // The time of the call is kept, not the end of the window, so the next sweep goes over the
        // part looked ahead again. This holds for an empty window too.
        EXPECT_EQ(walking.lastSweep, row.now);
        const auto seen = steps();
        if (row.to == row.from) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_FALSE(seen.empty());
        EXPECT_NEAR(timeAt(seen.front().first), row.from, 0.05);
        EXPECT_NEAR(timeAt(seen.back().second), row.to, 0.05);
        // The last step may be short: 1100 to 1454 is 354 ms, which makes 14 full steps and one of
        // 4 ms, 15 in all.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(std::ceil((row.to - row.from) / 25.0)));
    }
}

TEST_F(BlockerSweep, CandidatesAreNearbyPersonsFreeOnTheLotsLevel) {
    struct Row {
        const char* name;
        std::function<void(sim::SimObject&)> change;
        bool candidate;
    };
    // Standing 1.2 tiles aside: within (0 + 2) x 0.25 + 0.7665 tiles of a 250 ms sweep.
    const std::vector<Row> rows = {
        {"standing within reach", [](sim::SimObject&) {}, true},
        {"removed", [](sim::SimObject& o) { o.removed = true; }, false},
        {"not a person", [](sim::SimObject& o) { o.definition.words[sim::kKindWord] = 4; }, false},
        {"on another level", [](sim::SimObject& o) { o.level = 2; }, false},
        {"off the lot", [](sim::SimObject& o) { o.x = o.y = -65536; }, false},
        {"held", [](sim::SimObject& o) { o.objectData[2] = 9; }, false},
        {"object data 8 bit 0x4", [](sim::SimObject& o) { o.objectData[8] = 0x4; }, false},
        {"object data 8 bit 0x10", [](sim::SimObject& o) { o.objectData[8] = 0x10; }, false},
        {"standing beyond reach", [](sim::SimObject& o) { o.y = std::lround(2.3 * 65536); }, false},
        {"walking at 2 tiles a second reaches further",
         [](sim::SimObject& o) {
             // At 1.5 tiles away this one would be out of reach if it stood still. Its own speed
             // widens the reach to (2 + 2) x 0.25 + 0.7665 = 1.7665.
             o.y = std::lround(2.5 * 65536);
             BlockedWalkLot::walkOn(o, BlockedWalkLot::straightWalk(o, {1.0f, 5.0f}, 2.0f, 1000.0));
         },
         true},
    };
    lot.rules->lotSweep = false; // every candidate is asked about, none touched
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimObject& other = lot.zoraAt(1.0f, 2.2f);
        row.change(other);
        lot.zora.thread.frames.clear();
        lot.rules->contactAsks.clear();
        sim::Walking& walking = walk();
        EXPECT_EQ(sweep(walking, 1000.0), 0);
        // The 250 ms window has ten steps, and an untouched candidate is asked about in each; one
        // that was filtered out is not asked about at all.
        EXPECT_EQ(lot.rules->contactAsks.size(), row.candidate ? 10u : 0u);
        lot.world.removeOne(other);
    }
}

TEST_F(BlockerSweep, TakesAtMost32CandidatesAndTheFirstOnEqualContact) {
    std::vector<std::int16_t> ids;
    // The 33 stand from x = 1.00 to 1.64, half a tile aside, so all are within reach and only the
    // limit can leave one out.
    for (int i = 0; i < 33; ++i)
        ids.push_back(lot.zoraAt(1.0f + 0.02f * static_cast<float>(i), 1.5f).id);
    lot.rules->lotSweep = false;
    // The same contact for everyone makes a tie, which goes to the first one placed. It comes in
    // the first step and ends the sweep, so the number of asks equals the number of candidates.
    lot.rules->contact = 0.5f;
    sim::Walking& walking = walk();
    EXPECT_EQ(sweep(walking, 1000.0), ids.front());
    EXPECT_EQ(lot.rules->contactAsks.size(), 32u);
}

TEST_F(BlockerSweep, TheEarlierContactInAStepWins) {
    // Both are first touched in the step of 100 to 125 ms by the point ahead; the later candidate sooner.
    const sim::SimObject& later = lot.zoraAt(1.80f, 1.0f);
    // The two stand 0.01 tiles apart, 5 ms of walking, so both contacts fit in one 25 ms step.
    // Placed second, this one wins by its earlier contact and not by its order.
    const sim::SimObject& sooner = lot.zoraAt(1.79f, 1.0f);
    sim::Walking& walking = walk();
    EXPECT_EQ(sweep(walking, 1000.0), sooner.id);
    EXPECT_NE(later.id, sooner.id);
    // Steps of 25 ms up to 125 ms make five: the step is finished for both candidates, and no
    // later one is swept.
    EXPECT_EQ(steps().size(), 5u);
}

TEST_F(BlockerSweep, OneTouchingAlreadyCountsUnlessItDrawsAway) {
    struct Row {
        const char* name;
        float x;
        bool found;
    };
    // After the first step the walker is at 1.05, 0.25 tiles from either place. The one ahead came
    // closer, from 0.3, and the one behind fell back, from 0.2, so the direction of change decides
    // and not the distance.
    for (const Row& row :
         {Row{"standing ahead inside the first step's reach", 1.3f, true}, Row{"standing just behind", 0.8f, false}}) {
        SCOPED_TRACE(row.name);
        sim::SimObject& other = lot.zoraAt(row.x, 1.0f);
        lot.zora.thread.frames.clear();
        lot.rules->contactAsks.clear();
        sim::Walking& walking = walk();
        EXPECT_EQ(sweep(walking, 1000.0), row.found ? other.id : 0);
        // Left behind, it is asked about in the first step only.
        if (!row.found) {
            EXPECT_EQ(lot.rules->contactAsks.size(), 1u);
        }
        // Taken away so that the next row has a single candidate and its asks can be counted.
        lot.world.removeOne(other);
    }
}

} // namespace
} // namespace wrn::test
