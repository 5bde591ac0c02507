/*
 * Drives frames of a live lot, 16 ms at a time, and checks what they leave behind: ticks and
 * pausing, the pacer's rate and backlog, overlays that fall due, the tool box's instance and the
 * change lists. The LotFrame tests each get a LotLife of their own from a new load, but their
 * frames run on the one shared scene, so what a frame writes there is still present in the next
 * test. The list and held-instance tests at the end need no lot and call sortAndUnique and
 * heldInstances on small hand-made input.
 */
#include "app/live_lot/lot_life.h"

#include "sim/core/lot_tick.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "support/live_lot_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

namespace global = wrn::sim::global;
constexpr double kFrameMs = 16;

class LotFrame : public testing::Test {
protected:
    // Built once for the suite. It must outlive each test's LotLife, which works over its assets;
    // GoogleTest destroys the test object, and life with it, before TearDownTestSuite runs.
    static void SetUpTestSuite() { shared = std::make_unique<wrn::test::LiveLotFixture>(); }
    static void TearDownTestSuite() { shared.reset(); }

    // A new load per test keeps pauses, globals and edited objects from reaching the next test.
    void SetUp() override { life = std::make_unique<LotLife>(shared->load(), *shared->assets, nullptr); }

    wrn::sim::World& world() { return life->simulation->world(); }
    void frames(int count) {
        for (int frame = 0; frame < count; ++frame)
            life->update(kFrameMs, shared->scene);
    }
    // The ids of the sample's lamps, in id order.
    static std::vector<std::int16_t> lamps() {
        std::vector<std::int16_t> ids;
        for (const wrn::test::SampleObject& object : shared->sample().objects())
            if (object.guid == wrn::test::sample::kLampGuid) ids.push_back(object.id);
        return ids;
    }

    static std::unique_ptr<wrn::test::LiveLotFixture> shared;
    std::unique_ptr<LotLife> life;
};

std::unique_ptr<wrn::test::LiveLotFixture> LotFrame::shared;

// Pins both the names and the order, so adding, renaming or moving a step fails here until the
// list is changed too. Placing objects appears twice on purpose of the list: once before created
// objects are added and once after.
TEST_F(LotFrame, runsItsStepsInOrder) {
    std::vector<std::string> names;
    for (const LotLife::FrameStep& step : LotLife::frameSteps())
        names.emplace_back(step.name);
    EXPECT_EQ(names, (std::vector<std::string>{"clear changes",
                                               "ticks",
                                               "tell ahead",
                                               "build new ages",
                                               "dress from source",
                                               "wear changed outfits",
                                               "place objects",
                                               "pose zora",
                                               "add created objects",
                                               "place objects again",
                                               "stretch posts",
                                               "hide models",
                                               "held instances",
                                               "follow clips",
                                               "animate objects",
                                               "hang in animated",
                                               "shade held",
                                               "shape colours",
                                               "hand marker",
                                               "tool markers",
                                               "tool box",
                                               "lit tiles",
                                               "sort changes",
                                               "object materials",
                                               "look heads"}));
}

TEST_F(LotFrame, aPausedLotStepsOnlyWhatRunsWhilePausedAndTicksNothing) {
    life->setPaused(true);
    const std::vector<std::int16_t> lampIds = lamps();
    ASSERT_EQ(lampIds.size(), 2u);
    // Only the first lamp may step during the pause; the second is the control. A hundred frames
    // pass the 90-step switch once and stay short of 180, so the first lamp's attribute ends at 1
    // and the other's stays 0.
    world().find(lampIds[0])->runsWhilePaused = true;
    const double time = world().simulationTime;
    // The lamp's timer switches it every 90 steps.
    frames(100);
    EXPECT_EQ(world().simulationTime, time);
    EXPECT_TRUE(life->wasPaused);
    EXPECT_EQ(world().find(lampIds[0])->attributes[0], 1);
    EXPECT_EQ(world().find(lampIds[1])->attributes[0], 0);
}

TEST_F(LotFrame, theFirstFrameAfterUnpausingRunsExactlyOneTick) {
    life->setPaused(false);
    frames(20);
    life->setPaused(true);
    // A frame has to run while paused for the lot to note the pause in wasPaused; setPaused alone
    // would not exercise the change back to running.
    frames(3);
    // Only the backlog decides: the recent frames' ticks are forgotten.
    life->pacer.history.fill(0);
    life->setPaused(false);
    const double time = world().simulationTime;
    frames(1);
    // However much frame time went by before and during the pause, simulation time may move by one
    // tick length and no more.
    EXPECT_DOUBLE_EQ(world().simulationTime - time, wrn::sim::LotTick::kTickMs);
    EXPECT_FALSE(life->wasPaused);
}

TEST_F(LotFrame, aSpeedBehaviourWroteReachesThePacerAtTheNextFrame) {
    life->setPaused(false);
    frames(1);
    EXPECT_EQ(life->pacer.rate, 1.0f);
    // Written straight into the global, as behaviour code would, and not through setSpeed. The
    // pacer therefore learns of it only when the next frame reads the global: 4 becomes rate 21
    // and 3 becomes rate 3.
    life->globals()[global::kSpeed] = 4;
    frames(1);
    EXPECT_EQ(life->pacer.rate, 21.0f);
    life->globals()[global::kSpeed] = 3;
    frames(1);
    EXPECT_EQ(life->pacer.rate, 3.0f);
}

TEST_F(LotFrame, theSceneRunsAheadByTheBacklogAndNeverBehind) {
    life->setPaused(false);
    bool ahead = false;
    bool level = false;
    for (int frame = 0; frame < 60; ++frame) {
        frames(1);
        // A backlog of 7 ms puts the scene 7 ms ahead, while a backlog of -5 gives 0, not -5.
        EXPECT_EQ(life->aheadMs, static_cast<double>(std::max<std::int64_t>(life->pacer.backlogMs, 0)));
        (life->pacer.backlogMs > 0 ? ahead : level) = true;
    }
    EXPECT_TRUE(ahead);
    EXPECT_TRUE(level);
}

TEST_F(LotFrame, tellsTheEventsThatFallDueWithinTheBacklog) {
    life->setPaused(false);
    // Runs until some backlog is owed. The cap of 200 frames ends the loop if that never happens,
    // and the assertion below then stops the test.
    for (int frame = 0; frame < 200 && life->pacer.backlogMs < 1; ++frame)
        frames(1);
    const std::int64_t backlog = life->pacer.backlogMs;
    ASSERT_GE(backlog, 1);
    // Paused, the frame ticks nothing and the backlog stands.
    life->setPaused(true);
    wrn::sim::SimObject& lamp = *world().find(lamps()[1]);
    const auto silent = [&](const char* name, double lengthMs) {
        wrn::sim::PlayingOverlay overlay;
        overlay.name = name;
        overlay.silent = true;
        // The overlay starts now, so its length is also the time left until it ends. Simulation
        // time stands still during the pause, which leaves the look into the backlog as the one
        // thing that can end it.
        overlay.startMs = world().simulationTime;
        overlay.lengthMs = static_cast<float>(lengthMs);
        return overlay;
    };
    // The two lengths straddle the backlog by half a millisecond. With a backlog of 3 they end
    // after 2.5 and 3.5 ms, so one frame must drop the first and keep the second.
    lamp.overlays.push_back(silent("within", static_cast<double>(backlog) - 0.5));
    lamp.overlays.push_back(silent("beyond", static_cast<double>(backlog) + 0.5));
    frames(1);
    EXPECT_EQ(life->pacer.backlogMs, backlog);
    ASSERT_EQ(lamp.overlays.size(), 1u);
    EXPECT_EQ(lamp.overlays[0].name, "beyond");
}

TEST_F(LotFrame, placesTheToolVisualsOverTheFramesObjectsAndListsWhatMoved) {
    life->toolBox = LotLife::ToolBox{.sizeX = 1, .sizeY = 1, .top = 1, .placeable = true};
    frames(1);
    const std::uint64_t box = life->toolBoxInstances[0];
    EXPECT_NE(shared->scene.instances.at(box).transform.m, (std::array<float, 12>{}));
    // The binary search relies on the frame leaving changedInstances sorted.
    EXPECT_TRUE(std::binary_search(life->changedInstances.begin(), life->changedInstances.end(), box));
    life->toolBox.reset();
    frames(1);
    // Taking the box away keeps its instance in the scene and collapses it to an all-zero
    // transform. That is a change too, so the instance must be listed again.
    EXPECT_EQ(shared->scene.instances.at(box).transform.m, (std::array<float, 12>{}));
    EXPECT_TRUE(std::binary_search(life->changedInstances.begin(), life->changedInstances.end(), box));
}

TEST_F(LotFrame, startsEveryFrameWithEmptyChangeLists) {
    frames(1); // makes the tool visuals' instances, which it lists
    // Stale entries are planted before a paused and a running frame. The lists must end up empty,
    // not just rid of the planted ids, so the frame itself must change nothing; that is why the
    // tool visuals are made beforehand.
    for (const bool paused : {true, false}) {
        life->setPaused(paused);
        life->movedInstances = {{3, wrn::scene::Transform{}}};
        life->changedInstances = {4, 2};
        life->changedMeshes = {1};
        life->relitInstances = {9};
        life->recolouredInstances = {5};
        frames(1);
        EXPECT_TRUE(life->movedInstances.empty()) << paused;
        EXPECT_TRUE(life->changedInstances.empty()) << paused;
        EXPECT_TRUE(life->changedMeshes.empty()) << paused;
        EXPECT_TRUE(life->relitInstances.empty()) << paused;
        EXPECT_TRUE(life->recolouredInstances.empty()) << paused;
    }
}

TEST(LotFrameLists, comeOutSortedWithoutRepeats) {
    struct Row {
        std::vector<std::uint64_t> given;
        std::vector<std::uint64_t> sorted;
    };
    const Row rows[] = {{{}, {}}, {{7}, {7}}, {{5, 3, 5, 1, 3}, {1, 3, 5}}, {{2, 2, 2}, {2}}, {{9, 8, 7}, {7, 8, 9}}};
    // Taken by value because sortAndUnique works in place and the rows are const.
    for (Row row : rows) {
        sortAndUnique(row.given);
        EXPECT_EQ(row.given, row.sorted);
    }
}

// A scene whose Zora holds the first of a chain of animated objects, each holding the next by its skinned part:
// object k is drawn by instance k.
wrn::scene::Scene chainScene(int objects) {
    wrn::scene::Scene scene;
    wrn::scene::Actor zora;
    zora.id = 1;
    zora.held.push_back({.instance = 1});
    scene.actors.push_back(zora);
    for (int k = 1; k <= objects; ++k) {
        wrn::scene::Actor object;
        object.id = 100 + k;
        object.skinned.push_back({.instance = static_cast<std::uint64_t>(k)});
        // Object k holds instance k + 1, so the last object holds an instance that no object in
        // the chain draws. The scene's instance list stays empty, as the tests compare ids alone.
        object.held.push_back({.instance = static_cast<std::uint64_t>(k + 1)});
        scene.objectActors.push_back(object);
    }
    return scene;
}

// Zora's own hold gives instance 1, and eight passes add one link each, 2 to 9. Instances 10 and
// 11 are held further down the chain but lie past the limit.
TEST(HeldInstances, followsWhatHeldObjectsHoldEightPassesDeep) {
    const wrn::scene::Scene scene = chainScene(10);
    std::set<std::uint64_t> held;
    heldInstances(scene, held);
    EXPECT_EQ(held, (std::set<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(HeldInstances, takesWhatEveryZoraHoldsOnce) {
    wrn::scene::Scene scene = chainScene(2);
    wrn::scene::Actor other;
    other.held = {{.instance = 2}, {.instance = 40}, {.instance = 40}};
    scene.actors.push_back(other);
    // The 99 is left over from an earlier use and must vanish: the call replaces the set's
    // content. The chain gives 1, 2 and 3, and the other Zora adds only 40, since it shares 2 and
    // names 40 twice.
    std::set<std::uint64_t> held{99};
    heldInstances(scene, held);
    EXPECT_EQ(held, (std::set<std::uint64_t>{1, 2, 3, 40}));
}

TEST(HeldInstances, areNoneInASceneWithoutZora) {
    wrn::scene::Scene scene = chainScene(3);
    // The object actors still hold one another, but the search starts from what a Zora holds, so
    // with no Zora nothing counts as held.
    scene.actors.clear();
    std::set<std::uint64_t> held{5, 7};
    heldInstances(scene, held);
    EXPECT_TRUE(held.empty());
    heldInstances(scene, held);
    EXPECT_TRUE(held.empty());
}

} // namespace
} // namespace app
