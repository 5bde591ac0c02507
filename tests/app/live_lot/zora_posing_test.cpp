/*
 * Poses one Zora of a sample lot at chosen moments and checks where it is drawn, which clips it
 * gets and which animation records are kept. A test writes the simulation object first, poses
 * next, and then reads the actor in the scene and the records kept under the actor's id. The lot
 * fixture is loaded once for the suite, while the live lot and the scene are made anew for each
 * test. The simulation's own time stands still between poses, so moments are reached by posing
 * some milliseconds ahead of it.
 */
#include "app/live_lot/lot_life.h"
#include "app/live_lot/zora_posing.h"

#include "scene/posing/scene_pose.h"
#include "sim/core/sim_object.h"
#include "sim/walking/headings.h"
#include "sim/walking/walk_queries.h"
#include "support/live_lot_fixture.h"
#include "support/walking_lot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::Actor;
using wrn::scene::Transform;
using wrn::sim::PlayingAnimation;
using wrn::sim::SimObject;

// Index into the person data; a value other than 0 there makes the Zora float instead of stand.
constexpr std::size_t kSwimming = 64;

// Both fades are 200 ms and the speed keeps its default, which the reissue test relies on when it
// expects 1.
PlayingAnimation timed(const std::string& name, double start, float length) {
    PlayingAnimation made{.name = name, .startMs = start, .lengthMs = length};
    made.fadesSet = true;
    made.fadeInMs = 200;
    made.fadeOutMs = 200;
    return made;
}

// Compares entries 3, 7 and 11 only, the translation of a row-major 3x4 matrix, so a difference in
// heading passes unnoticed.
void expectTranslation(const Transform& got, const Transform& want, float within) {
    for (const std::size_t i : {3u, 7u, 11u})
        EXPECT_NEAR(got.m[i], want.m[i], within) << i;
}

std::size_t countClips(const Actor& actor, bool (*is)(const Actor::Clip&)) {
    return std::size_t(std::count_if(actor.clips.begin(), actor.clips.end(), is));
}
// Walk clips are told apart by their fixed time, held ones by their flag; the tests count clips by
// these marks, not by name.
bool isWalkPose(const Actor::Clip& clip) { return clip.fixedTime.has_value(); }
bool isHeldPose(const Actor::Clip& clip) { return clip.holdsPose; }

// A fresh live lot on the sample lot's scene (a copy each test may change), traced into it; the first Zora actor
// and its Zora, standing on the lot.
class ZoraPosing : public testing::Test {
protected:
    static void SetUpTestSuite() { shared = std::make_unique<wrn::test::LiveLotFixture>(); }
    static void TearDownTestSuite() { shared.reset(); }

    void SetUp() override {
        life = std::make_unique<LotLife>(shared->load(), *shared->assets, nullptr);
        scene = shared->scene;
        shown.assign(scene.instances.size(), 1);
        life->traceIn(scene, pose, shown);
        ASSERT_FALSE(scene.actors.empty());
        // Points into the scene's actor list, so it holds only while that list keeps its elements
        // in place.
        actor = &scene.actors.front();
        zora = world().find(static_cast<std::int16_t>(actor->id));
        ASSERT_NE(zora, nullptr);
        // Drops what the sample Zora was doing, so that the poses show only what a test sets up.
        zora->animation.reset();
        zora->walking.reset();
        zora->walkTail.reset();
        zora->lastWalkEnded = 0;
        zora->objectData[wrn::sim::object_data::kContainer] = 0;
    }

    wrn::sim::World& world() { return life->simulation->world(); }
    // The moment being drawn, which depends on the last poseAt: read it after posing to get that
    // pose's time.
    double now() const { return life->simulation->world().simulationTime + life->aheadMs; }
    void poseAt(double aheadMs) {
        life->aheadMs = aheadMs;
        life->poseZora(*actor, *zora, scene);
    }
    // Throws when the actor has no record yet, so a pose must come first.
    const OwnAnimations& rec() { return life->ownAnimations.at(static_cast<std::uint32_t>(actor->id)); }

    // A walk planned by the lot's own rules from the Zora's place three tiles along x.
    wrn::sim::Walking plannedWalk() {
        // The walk is planned on a separate small lot; copying the simulation time below puts its
        // start on the same clock as the posed Zora.
        wrn::test::WalkingLot lot;
        lot.useLotRules();
        // Object places are fixed point with 65536 to a tile: 163840 is 2.5.
        const float x = float(zora->x) / 65536.0f;
        const float y = float(zora->y) / 65536.0f;
        lot.place(x, y);
        lot.world.simulationTime = world().simulationTime;
        wrn::sim::Walking walk = lot.plannedAlong({{x, y}, {x + 1.5f, y}, {x + 3, y}});
        walk.startHeading = 0.5f;
        return walk;
    }

    static std::unique_ptr<wrn::test::LiveLotFixture> shared;
    std::unique_ptr<LotLife> life;
    wrn::scene::Scene scene;
    wrn::scene::ScenePose pose;
    std::vector<std::uint8_t> shown;
    Actor* actor = nullptr;
    SimObject* zora = nullptr;
};

std::unique_ptr<wrn::test::LiveLotFixture> ZoraPosing::shared;

TEST_F(ZoraPosing, aZoraOffTheLotGetsAnAllZeroPlacement) {
    for (const auto& [x, y] : {std::pair{-65536, 65536}, std::pair{65536, -65536}}) {
        zora->x = x;
        zora->y = y;
        actor->world = Transform{};
        poseAt(0);
        EXPECT_TRUE(std::all_of(actor->world.m.begin(), actor->world.m.end(), [](float v) { return v == 0; }));
    }
}

TEST_F(ZoraPosing, aWalkingZoraStandsOnItsPathAtTheWalkedDistance) {
    const wrn::sim::Walking walk = plannedWalk();
    ASSERT_GT(walk.path.length(), 2.0f);
    zora->walking = walk;
    for (const double ahead : {0.0, 400.0, 1200.0}) {
        SCOPED_TRACE(ahead);
        poseAt(ahead);
        // Time since the start gives a distance through the plan, and the distance gives a point
        // on the path.
        const float walked = wrn::sim::walkedAt(walk.plan, float(now() - walk.startedAt));
        const wrn::sim::PathPose at = walk.path.at(walked);
        const std::array<float, 3> drawn{actor->world.m[3], actor->world.m[7], actor->world.m[11]};
        const auto [x, y] = life->routePoint(drawn);
        EXPECT_NEAR(x, at.point.first, 1e-3);
        EXPECT_NEAR(y, at.point.second, 1e-3);
        const float height = standHeight(*actor, world(), *zora, zora->level, at.point.first, at.point.second);
        const Transform want = actor->root * Transform::at(at.point.first, at.point.second, height, 0);
        expectTranslation(actor->world, want, 1e-3f);
        EXPECT_GT(countClips(*actor, isWalkPose), 0u);
    }
    // Guards against a walk that never leaves its start, which a Zora standing still would also
    // satisfy.
    EXPECT_GT(walk.path.at(wrn::sim::walkedAt(walk.plan, 1200)).point.first, float(zora->x) / 65536.0f + 0.1f);
}

TEST_F(ZoraPosing, aWalkEndingMidRunFadesItsTailAndSettlesForTheirTimesOnly) {
    const wrn::sim::Walking walk = plannedWalk();
    zora->walking = walk;
    poseAt(300);
    const float fadeOut = wrn::sim::walkFadeOutMs(walk.plan);
    const double end = walk.startedAt + 600;
    zora->walking.reset();
    zora->walkTail = SimObject::WalkTail{walk.plan, walk.startedAt, walk.path, zora->level};
    zora->lastWalkEnd = end;
    zora->lastWalkEnded = 1;
    const double base = world().simulationTime;
    // Turns an absolute time into the offset poseAt takes. With a walk started at base, the end is
    // 600 and end + 185 is posed 785 ms ahead.
    const auto aheadFor = [&](double at) { return at - base; };

    // The held settling pose is still there 185 ms after the walk's end and gone at 187.
    poseAt(aheadFor(end + 185));
    EXPECT_GT(countClips(*actor, isWalkPose), 0u);
    EXPECT_EQ(countClips(*actor, isHeldPose), 1u);
    poseAt(aheadFor(end + 187));
    EXPECT_EQ(countClips(*actor, isHeldPose), 0u);
    // The tail's limit counts from the walk's start plus the plan's fade-out, not from its end:
    // present 233 ms past that, gone at 234.
    poseAt(aheadFor(walk.startedAt + fadeOut + 233.0));
    EXPECT_GT(countClips(*actor, isWalkPose), 0u);
    EXPECT_TRUE(rec().walkTail.has_value());
    poseAt(aheadFor(walk.startedAt + fadeOut + 234.0));
    EXPECT_EQ(countClips(*actor, isWalkPose), 0u);
    EXPECT_FALSE(rec().walkTail.has_value());
    EXPECT_EQ(rec().settleStart, end);
}

TEST_F(ZoraPosing, theSameAnimationIssuedAgainKeepsWhatFadesOut) {
    const double t = now();
    // Ends at t + 900, so the last pose, at t + 1000, is past it.
    zora->animation = timed("a2o-watch-tv", t - 100, 1000);
    poseAt(0);
    zora->animation = timed("a2o-sit", t - 50, 1000);
    poseAt(0);
    ASSERT_TRUE(rec().previous.has_value());
    EXPECT_EQ(rec().previous->name, "a2o-watch-tv");
    PlayingAnimation again = timed("a2o-sit", t - 50, 1000);
    again.speed = 2; // another record, the same start and name
    zora->animation = again;
    poseAt(0);
    ASSERT_TRUE(rec().previous.has_value());
    EXPECT_EQ(rec().previous->name, "a2o-watch-tv");
    ASSERT_TRUE(rec().current.has_value());
    // Speed 1 shows that the reissued record did not replace the current one; taken as a new
    // animation, it would have pushed a2o-sit into previous.
    EXPECT_EQ(rec().current->speed, 1.0f);

    // Once past its own end the previous one is no longer drawn.
    poseAt(1000);
    EXPECT_FALSE(rec().previous.has_value());
}

TEST_F(ZoraPosing, aClipStartedInASlotFollowsTheSlotWhenTheContainerMoves) {
    constexpr int kContainer = 900;
    Actor& chair = scene.objectActors.emplace_back();
    chair.id = kContainer;
    chair.slots = {2};
    actor = &scene.actors.front(); // the lists may have moved
    zora->objectData[wrn::sim::object_data::kContainer] = kContainer;
    zora->objectData[wrn::sim::object_data::kContainerSlot] = 0;
    actor->holder = kContainer;
    actor->holderSlot = 0;
    const Transform first = actor->root * Transform::at(2, 3, 0.5f, 0.25f);
    pose.holderPlaces[actor->id] = first;
    zora->animation = timed("a2o-sit", now(), 5000);
    poseAt(0);
    EXPECT_EQ(actor->holder, kContainer);
    ASSERT_EQ(rec().started.size(), 1u);
    expectTranslation(rec().started[0].place, first, 1e-5f);

    const Transform moved = actor->root * Transform::at(6, 1, 0.5f, 1.25f);
    pose.holderPlaces[actor->id] = moved;
    // The clip is the same one 16 ms later, so its start record is moved along with the slot and
    // no second one is added.
    poseAt(16);
    ASSERT_EQ(rec().started.size(), 1u);
    const OwnAnimations::StartRecord& record = rec().started[0];
    EXPECT_EQ(record.container, kContainer);
    EXPECT_EQ(record.slot, 0);
    // All twelve entries are compared because the slot also turns, from 0.25 to 1.25.
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(record.place.m[i], moved.m[i], 1e-5) << i;
}

TEST_F(ZoraPosing, aSwimmingZoraFloatsAtTheWaterSurfaceWhateverItsLevel) {
    struct Case {
        std::int16_t swims;
        std::int32_t level;
    };
    const float x = float(zora->x) / 65536.0f;
    const float y = float(zora->y) / 65536.0f;
    for (const Case c : {Case{1, 1}, Case{1, 2}, Case{0, 1}, Case{0, 2}}) {
        SCOPED_TRACE(testing::Message() << "swims " << c.swims << " level " << c.level);
        zora->ensurePersonData()[kSwimming] = c.swims;
        zora->level = c.level;
        poseAt(0);
        // A swimmer takes the height of level 0 plus 2.75 at either level. A stander at level 2
        // takes the height of level 2 plus the lift asked for with 1, one less than its level.
        const float height = c.swims != 0 ? actor->heightAt(0, x, y) + 2.75f
                                          : actor->heightAt(c.level, x, y) + world().standingLift(c.level - 1, x, y);
        EXPECT_FLOAT_EQ(standHeight(*actor, world(), *zora, c.level, x, y), height);
        expectTranslation(actor->world, actor->root * Transform::at(x, y, height, 0), 1e-4f);
    }
}

TEST_F(ZoraPosing, theFrameSkipsAZoraWhoseObjectIsGoneAndPosesTheOthers) {
    ASSERT_GE(scene.actors.size(), 2u);
    life->setPaused(true);
    world().removeOne(*zora);
    // A place far from the Zora's own, so that posing the actor by mistake would show.
    const Transform kept = Transform::at(100, 200, 300, 0);
    // Copied because the full update below removes the actor, after which the pointer can't be
    // read.
    actor->world = kept;
    const int gone = actor->id;
    // The frame up to its posing: the created-objects step after it drops the gone Zora's actor.
    for (const LotLife::FrameStep& step : LotLife::frameSteps()) {
        (life.get()->*step.run)(16, scene);
        // Checked after the step has run, so the posing itself is included.
        if (std::string(step.name) == "pose zora") break;
    }
    EXPECT_EQ(actor->world.m, kept.m);
    EXPECT_FALSE(life->ownAnimations.contains(static_cast<std::uint32_t>(gone)));
    EXPECT_TRUE(life->ownAnimations.contains(static_cast<std::uint32_t>(scene.actors[1].id)));
    life->update(16, scene);
    EXPECT_TRUE(std::none_of(scene.actors.begin(), scene.actors.end(),
                             [gone](const wrn::scene::Actor& each) { return each.id == gone; }));
}

} // namespace
} // namespace app
