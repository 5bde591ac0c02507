/*
 * Checks what a live lot answers when the simulation's world asks about clips, outfits, placement,
 * the camera and rays. The suite draws one sample install, with its assets and scene, and shares
 * them between tests; SetUp then loads a simulation from that install and moves it into a LotLife
 * of the test's own. Clip and outfit questions work at once, while walking speed, rays and the
 * camera point are there after traceIn has been given a scene, a pose and a shown list. Tests that
 * need a different scene make a local one, so the shared one keeps its actors and rigs.
 */
#include "app/live_lot/lot_life.h"
#include "app/live_lot/route_sources.h"

#include "content/lot/lot_reader.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"
#include "scene/posing/scene_pose.h"
#include "sim/core/sim_object.h"
#include "support/anim_builder.h"
#include "support/lot_walk_clips.h"
#include "support/sample_lot_scene.h"
#include "support/scene_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::Transform;
using wrn::sim::AnimationEvent;
namespace sample = wrn::test::sample;

constexpr const char* kEventClip = "a2o-test-events";
constexpr std::uint16_t kBehaviourEvent = 1005;
constexpr std::uint16_t kSoundEvent = 1014;

// Behaviour events and sounds out of time order, two of each at 100 ms.
wrn::test::SceneResource eventClip() {
    wrn::test::AnimSpec spec{.name = kEventClip, .headerName = kEventClip};
    // At 100 ms the sound stands between the two behaviour events, so an answer of 7, 3, early
    // shows that behaviour events go first and otherwise keep their listed order: 3 isn't moved
    // ahead of 7 for being smaller.
    spec.events = {{300, kSoundEvent, "sound_name=late"},
                   {100, kBehaviourEvent, "event=7"},
                   {100, kSoundEvent, "sound_name=early"},
                   {100, kBehaviourEvent, "event=3"},
                   {50, kSoundEvent, "sound_name=first"}};
    // The key is made from the clip's name with _anim added, though the tests ask for the clip by
    // its bare name.
    return {wrn::test::sceneKey(wrn::anim::kResourceType, std::string(kEventClip) + "_anim"),
            wrn::test::buildAnimation(spec)};
}

// The drawn sample, with a clip of events beside its own, its lot scene as the viewer builds it, and a live lot
// made with the route models its package names, traced into that scene.
class SceneFacts : public testing::Test {
protected:
    static void SetUpTestSuite() {
        drawn = std::make_unique<wrn::test::DrawnSample>();
        // Written before Assets and the simulations are given the install folder, so that the
        // events clip is already there when they read it.
        wrn::test::writeFile(drawn->sample.install() / "Base/TZData/Res/3D/test_clips.package",
                             wrn::test::packageBytes({eventClip()}));
        assets = std::make_unique<wrn::scene::Assets>(drawn->sample.install());
        wrn::scene::SceneBuilder builder{.assets = *assets};
        wrn::scene::addLot(builder, wrn::content::loadLot(lotPackage()), lotPackage(), false);
        // The builder ends with this function, so its finished scene is moved out to last for the
        // whole suite.
        scene = std::make_unique<wrn::scene::Scene>(std::move(builder.scene));
    }
    // Released in the reverse order of making: the assets were made over the install folder that
    // drawn holds, so drawn goes last.
    static void TearDownTestSuite() {
        scene.reset();
        assets.reset();
        drawn.reset();
    }
    static std::filesystem::path lotPackage() { return drawn->sample.lotPackage(); }

    // A new LotLife for the test means that a changed lotTransform, an added neighbor or a
    // replaced character file doesn't reach the next test.
    void SetUp() override {
        LoadedSimulation loaded = loadSimulation(drawn->sample.install(), lotPackage(), 1234u, std::nullopt);
        // A fatal failure here ends SetUp before the move, and GoogleTest then skips the test
        // body, which would otherwise use a null life.
        ASSERT_NE(loaded.simulation, nullptr);
        life = std::make_unique<LotLife>(std::move(loaded), *assets, readRouteModels(*assets, lotPackage()));
    }

    wrn::sim::World& world() { return life->simulation->world(); }
    // The id must be one the world holds, since the found pointer is dereferenced as it is.
    const wrn::sim::SimObject& object(std::int16_t id) { return *world().find(id); }
    // Takes the first match in the sample's own order, and answers 0 when no sample object has the
    // guid.
    std::int16_t firstOf(std::uint32_t guid) const {
        for (const wrn::test::SampleObject& placed : drawn->sample.objects())
            if (placed.guid == guid) return placed.id;
        return 0;
    }

    static std::unique_ptr<wrn::test::DrawnSample> drawn;
    static std::unique_ptr<wrn::scene::Assets> assets;
    static std::unique_ptr<wrn::scene::Scene> scene;
    // Declared before life and so destroyed after it, as traceIn keeps the address of the pose it
    // is given. The shown list stays empty here, which still lets rays meet objects.
    wrn::scene::ScenePose pose{};
    std::vector<std::uint8_t> shown{};
    std::unique_ptr<LotLife> life;
};

std::unique_ptr<wrn::test::DrawnSample> SceneFacts::drawn;
std::unique_ptr<wrn::scene::Assets> SceneFacts::assets;
std::unique_ptr<wrn::scene::Scene> SceneFacts::scene;

// Flattens events into pairs that compare in one step. An id other than 0 is written as the name,
// and an id of 0 gives way to the text, so behaviour event 7 at 100 ms becomes {100, "7"} and the
// first sound {50, "first"}.
std::vector<std::pair<float, std::string>> timesAndNames(const std::vector<AnimationEvent>& events) {
    std::vector<std::pair<float, std::string>> out;
    for (const AnimationEvent& event : events)
        out.emplace_back(event.time, event.id != 0 ? std::to_string(event.id) : event.text);
    return out;
}

TEST_F(SceneFacts, eventsComeByTimeBehaviourFirstAndTheSameListEachTime) {
    const std::vector<AnimationEvent>& events = world().animationEvents(kEventClip);
    EXPECT_EQ(timesAndNames(events), (std::vector<std::pair<float, std::string>>{
                                         {50, "first"}, {100, "7"}, {100, "3"}, {100, "early"}, {300, "late"}}));
    // A behaviour event carries its number and no text, and a sound carries its text with id 0;
    // timesAndNames relies on this to tell them apart.
    EXPECT_EQ(events[1].text, "");
    EXPECT_EQ(events[0].id, 0);
    // Compares addresses, not contents: a second request has to give back the stored list, so
    // references from earlier calls stay usable.
    EXPECT_EQ(&world().animationEvents(kEventClip), &events);
    // This answer leaves the sounds out and holds the behaviour numbers alone, in the same order
    // as the full list.
    EXPECT_EQ(world().clips.events(kEventClip), (std::vector<std::int32_t>{7, 3}));

    const std::vector<AnimationEvent>& unknown = world().animationEvents("no-such-clip");
    EXPECT_TRUE(unknown.empty());
    EXPECT_EQ(&world().animationEvents("no-such-clip"), &unknown) << "an unknown name is cached too";
    // Asserted first because at throws for a missing key. The entry exists but is null, which is
    // how a clip that was looked for and not found differs from one not asked for yet.
    ASSERT_TRUE(life->animations.byName.contains("no-such-clip"));
    EXPECT_EQ(life->animations.byName.at("no-such-clip"), nullptr) << "and the library read it once";
}

TEST_F(SceneFacts, theSampleWalkClipsAnswerTheirWalkingValuesAndTheTvClipItsLength) {
    const auto& clips = world().clips;
    EXPECT_EQ(clips.length(sample::kWatchClip), sample::kWatchClipMs);
    EXPECT_EQ(clips.length("no-such-clip"), std::nullopt);
    EXPECT_FALSE(clips.hasTargetType2(sample::kWatchClip));
    EXPECT_FALSE(world().clipKind(sample::kWatchClip));
    EXPECT_EQ(clips.loco("no-such-clip"), std::nullopt);
    // The values are compared exactly, without a tolerance, so they must come through the clip's
    // resource unchanged.
    for (const auto& [name, expected] : wrn::test::lotWalkClips(sample::kZoraAge)) {
        const std::optional<wrn::sim::LocoClip> loco = clips.loco(name);
        ASSERT_TRUE(loco.has_value()) << name;
        EXPECT_EQ(loco->name, name);
        EXPECT_EQ(loco->durationMs, expected.durationMs) << name;
        EXPECT_EQ(loco->distance, expected.distance) << name;
        EXPECT_EQ(loco->foot, expected.foot) << name;
        EXPECT_EQ(loco->reach, expected.reach) << name;
        EXPECT_EQ(loco->speed, expected.speed) << name;
        EXPECT_EQ(loco->turn, expected.turn) << name;
        EXPECT_EQ(loco->kind, expected.kind) << name;
    }
    // A clip that exists but doesn't turn answers 0 rather than nothing.
    EXPECT_EQ(clips.turn(sample::kWatchClip, 100), 0.0f);
    // The time is found by the behaviour number: 3 was written at 100 ms, and 9 is in no event of
    // the clip, so it has no time.
    EXPECT_EQ(clips.eventTime(kEventClip, 3), 100.0f);
    EXPECT_EQ(clips.eventTime(kEventClip, 9), std::nullopt);
}

TEST_F(SceneFacts, outfitAnswersComeFromTheCharacterFileElseTheGroupElseNone) {
    // Three neighbors cover the three sources: one with a character file, one whose type alone is
    // known, and one whose guid leads to neither.
    const std::int16_t withFile = sample::kFirstNeighbor;
    const std::optional<std::filesystem::path> file = life->simulation->characterFile(withFile);
    ASSERT_TRUE(file.has_value());
    wrn::sim::SavedNeighbor grouped;
    grouped.guid = sample::kTemplateGuid; // its type is in the objects package, but it has no character file
    const std::optional<std::int16_t> withGroup = world().addNeighbor(grouped);
    wrn::sim::SavedNeighbor stranger;
    stranger.guid = 0x0BADF00D;
    const std::optional<std::int16_t> withNeither = world().addNeighbor(stranger);
    ASSERT_TRUE(withGroup && withNeither);

    // The file has no outfit of category 0x4000, so it holds no answer about its hair: it answers all the same.
    EXPECT_TRUE(world().neighborOutfitProperty(withFile, 0x4000, 7).has_value());
    // Answers are kept under the path of the file they came from, so the number of entries tells
    // which sources have been asked. One entry now means the group wasn't consulted as well.
    EXPECT_TRUE(life->outfitProperties.answers.contains(file->string()));
    EXPECT_EQ(life->outfitProperties.answers.size(), 1u) << "never the group's";
    EXPECT_TRUE(world().neighborOutfitProperty(*withGroup, 0x4000, 7).has_value());
    // The second entry is the group's, added because this neighbor has no file to ask.
    EXPECT_EQ(life->outfitProperties.answers.size(), 2u);
    EXPECT_EQ(world().neighborOutfitProperty(*withNeither, 0x4000, 7), std::nullopt);
}

TEST_F(SceneFacts, aZoraOfANeighborWithAFileAsksTheFileWhetherItHasAnOutfitAnyOtherItsOwnGroup) {
    constexpr std::uint32_t kEveryday = 1; // the outfit the sample's Zora wear
    const wrn::sim::SimObject& zora = object(drawn->sample.zora().front());
    const wrn::sim::SimObject& fridge = object(firstOf(sample::kFridgeGuid));
    const std::int16_t neighbor = world().neighborIdOf(zora);
    // An id of 0 would mean the Zora is no neighbor, and the file branch wouldn't be tested at
    // all.
    ASSERT_NE(neighbor, 0);
    EXPECT_EQ(world().hasOutfit(zora, kEveryday), std::optional<bool>(true));
    // Compared as an optional holding false, so a missing answer can't pass for "doesn't have it".
    EXPECT_EQ(world().hasOutfit(zora, 2), std::optional<bool>(false));
    EXPECT_EQ(world().hasOutfit(fridge, kEveryday), life->outfitProperties.hasOutfit(fridge.group, kEveryday));

    // Its file now one without any outfit, while its own group still has the everyday one.
    wrn::test::TempFolder folder;
    const std::filesystem::path bare = folder.path() / "bare.package";
    wrn::test::writeFile(bare, wrn::test::packageBytes({}));
    life->simulation->addCharacterFile(neighbor, bare);
    // The group must still say yes here; otherwise the no that follows could have come from either
    // source.
    ASSERT_TRUE(life->outfitProperties.hasOutfit(zora.group, kEveryday));
    EXPECT_EQ(world().hasOutfit(zora, kEveryday), std::optional<bool>(false)) << "the file was asked";
}

// Where addLot drew an object, and where its simulation state places it at the same height.
void expectSamePlace(const Transform& computed, const Transform& drawnPlace, const std::string& what) {
    // The matrix has rows of four, with the position in the last column: row 1 keeps its turn in
    // m[4] to m[6] and its y in m[7]. Positions get a looser tolerance than the turn.
    for (int row = 0; row < 3; ++row) {
        EXPECT_NEAR(computed.m[row * 4 + 3], drawnPlace.m[row * 4 + 3], 1e-4) << what << " row " << row;
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(computed.m[row * 4 + col], drawnPlace.m[row * 4 + col], 1e-6) << what;
    }
}

TEST_F(SceneFacts, everyObjectIsPlacedWhereItsSimulationStateSaysAndRoutePointTakesItBack) {
    life->traceIn(*scene, pose, shown);
    std::set<std::int16_t> compared;
    for (const wrn::scene::PlacedObject& placed : scene->placedObjects) {
        const wrn::sim::SimObject* simulated = world().find(static_cast<std::int16_t>(placed.objectId));
        // The simulation's ids have 16 bits with a sign, so a drawn id of 40000 would be looked up
        // as -25536. Ids past 32767 are skipped even if the lookup happens to find something.
        if (!simulated || placed.objectId > 32767) continue;
        const Transform& instance = scene->instances[static_cast<std::size_t>(placed.instance)].transform;
        expectSamePlace(life->scenePlacement(*simulated, instance.m[11]), instance,
                        "object " + std::to_string(placed.objectId));
        compared.insert(simulated->id);
    }
    for (const wrn::scene::Actor& actor : scene->actors) {
        expectSamePlace(life->scenePlacement(object(static_cast<std::int16_t>(actor.id)), actor.world.m[11]),
                        actor.world, "Zora " + std::to_string(actor.id));
        compared.insert(static_cast<std::int16_t>(actor.id));
    }
    // Guards against the skips above emptying the test: a sample object whose lead is 0 must have
    // been compared, either as a placed object or as an actor.
    for (const wrn::test::SampleObject& placed : drawn->sample.objects())
        EXPECT_TRUE(placed.lead != 0 || compared.contains(placed.id)) << "object " << placed.id << " was compared";

    // A shift and a quarter turn replace the traced transform, so that swapped axes or a forgotten
    // offset would show. Lot point (3, 3) now lies at scene point (10 - 3, 20 + 3), which is (7,
    // 23).
    life->lotTransform = Transform::at(10, 20, 0, static_cast<float>(std::numbers::pi / 2));
    for (const wrn::test::SampleObject& placed : drawn->sample.objects()) {
        const wrn::sim::SimObject& simulated = object(placed.id);
        const Transform at = life->scenePlacement(simulated, 1.5f);
        const auto [x, y] = life->routePoint({at.m[3], at.m[7], at.m[11]});
        // Simulation positions are fixed point with 16 fraction bits, so 98304 stands for 1.5 on
        // the lot.
        EXPECT_NEAR(x, float(simulated.x) / 65536, 1e-4) << placed.id;
        EXPECT_NEAR(y, float(simulated.y) / 65536, 1e-4) << placed.id;
        std::array<float, 3> direction{x, y, 0};
        life->lotTransform.apply(direction.data(), false);
        // This local scene is a direction of three numbers and hides the fixture's scene until the
        // end of the loop body.
        const std::array<float, 3> scene = life->sceneDirection(x, y);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(scene[axis], direction[axis], 1e-4) << placed.id;
    }
}

TEST_F(SceneFacts, theSceneAnswersWaitForTheFirstTraceAndEachTraceReplacesThem) {
    // These three are still empty before a trace, so callers have to test them before calling.
    EXPECT_FALSE(world().walkSpeedFactor);
    EXPECT_FALSE(world().rayTrace);
    EXPECT_FALSE(world().cameraPoint);

    // Set to something other than the identity, so that the identity expected after the trace
    // proves it was replaced.
    life->lotTransform = Transform::at(3, 4, 0, 1);
    life->traceIn(*scene, pose, shown);
    ASSERT_FALSE(scene->actors.empty());
    EXPECT_EQ(life->lotTransform.m, Transform{}.m) << "the first Zora's root, not its tile";
    EXPECT_NE(scene->actors.front().world.m, Transform{}.m);
    EXPECT_EQ(life->pose, &pose);
    const wrn::scene::SceneRays* firstRays = life->rays.get();
    ASSERT_NE(firstRays, nullptr);
    const wrn::sim::SimObject& zora = object(drawn->sample.zora().front());
    // The walking factor of a drawn Zora is its rig's stretch; an object that no actor draws gets
    // 1.
    const float stretch = scene->actors.front().rig->stretch;
    EXPECT_EQ(world().walkSpeedFactor(zora, std::nullopt, 1.0f), stretch);
    EXPECT_EQ(world().walkSpeedFactor(object(firstOf(sample::kFridgeGuid)), std::nullopt, 1.0f), 1.0f)
        << "no actor draws it";

    // A scene of placed objects alone takes the first one's place; its Zora stretched.
    wrn::scene::Scene objectsOnly;
    objectsOnly.placedObjects.push_back({.objectId = 1, .transform = Transform::at(5, 6, 0, 0.5f)});
    wrn::scene::Scene stretched;
    stretched.actors.push_back(scene->actors.front());
    stretched.actors.front().root = Transform::at(1, 2, 0, 0);
    // Actors share their rig through a pointer, so it is copied before the stretch changes;
    // otherwise the suite's scene would change for later tests.
    auto rig = std::make_shared<wrn::scene::Rig>(*stretched.actors.front().rig);
    rig->stretch = 1.25f;
    stretched.actors.front().rig = rig;
    wrn::scene::ScenePose otherPose;
    life->traceIn(objectsOnly, otherPose, shown);
    EXPECT_EQ(life->lotTransform.m, Transform::at(5, 6, 0, 0.5f).m);
    // The Zora has no actor in this scene, so its factor falls back to 1 instead of keeping the
    // stretch from the trace before.
    EXPECT_EQ(world().walkSpeedFactor(zora, std::nullopt, 1.0f), 1.0f);
    life->traceIn(stretched, otherPose, shown);
    EXPECT_EQ(life->lotTransform.m, Transform::at(1, 2, 0, 0).m);
    EXPECT_EQ(world().walkSpeedFactor(zora, std::nullopt, 1.0f), 1.25f);
    EXPECT_EQ(life->pose, &otherPose);
    wrn::scene::Scene empty;
    life->traceIn(empty, pose, shown);
    EXPECT_EQ(life->lotTransform.m, Transform::at(1, 2, 0, 0).m) << "nothing to take it from";
}

TEST_F(SceneFacts, theCameraPointIsTheEyesLotPositionOnceTheEyeIsKnown) {
    life->lotTransform = Transform::at(10, 20, 0, static_cast<float>(std::numbers::pi / 2));
    // Left without objects or actors on purpose of the set-up: such a trace makes cameraPoint
    // available but leaves the lotTransform set above as it is.
    wrn::scene::Scene objectsOnly;
    life->traceIn(objectsOnly, pose, shown);
    const wrn::sim::SimObject& zora = object(drawn->sample.zora().front());
    const wrn::bhav::Instruction instruction{};
    const wrn::sim::Frame frame{};
    EXPECT_EQ(world().cameraPoint(instruction, frame, zora, 0, 0), std::nullopt);
    life->cameraEye = std::array<float, 3>{7, 23, 5};
    // The last two arguments differ between this call and the next, and the answer is the same eye
    // position for both.
    EXPECT_EQ(world().cameraPoint(instruction, frame, zora, 2, 1), life->routePoint({7, 23, 5}));
    // The eye is 3 below the lot's origin in scene x (7 - 10) and 3 above it in scene y (23 - 20).
    // Undoing the quarter turn makes the second the lot's x and the first, negated, its y.
    const auto [x, y] = *world().cameraPoint(instruction, frame, zora, 0, 0);
    EXPECT_NEAR(x, 3, 1e-5) << "three along the lot's first axis, the scene's y";
    EXPECT_NEAR(y, 3, 1e-5);
}

TEST_F(SceneFacts, aRayAnswersTheTracesHitsAsTheSimulationNamesThem) {
    // The pose has to be filled before the rays are traced, as both the world's answer and the
    // direct trace below read it.
    wrn::scene::poseActors(*scene, 0, pose);
    life->traceIn(*scene, pose, shown);
    const std::int16_t zora = drawn->sample.zora().front();
    const std::int16_t fridge = firstOf(sample::kFridgeGuid);
    // The Zora's id goes through 16 unsigned bits first, so a negative id isn't widened with its
    // sign: -2 becomes 65534, not 4294967294.
    const std::vector<std::uint32_t> ends{std::uint32_t(std::uint16_t(zora)), std::uint32_t(fridge)};
    const std::optional<wrn::sim::RayAnswer> answer = world().rayTrace(ends);
    ASSERT_TRUE(answer.has_value());

    // A second, separate tracer over the same scene, pose and shown list gives the expected hits,
    // in order.
    wrn::scene::SceneRays rays(*scene);
    const wrn::scene::SceneRays::Traced traced = rays.trace({.objectId = zora}, {{.objectId = fridge}}, pose, shown);
    ASSERT_FALSE(traced.hits.empty()) << "the ray meets at least the fridge";
    ASSERT_EQ(answer->hits.size(), traced.hits.size());
    for (std::size_t i = 0; i < traced.hits.size(); ++i) {
        // Kinds 1 and 2 keep their number and other kinds are answered as 0, so a kind of 3 is
        // expected as 0.
        const auto kind = traced.hits[i].kind == 1 || traced.hits[i].kind == 2 ? traced.hits[i].kind : 0;
        EXPECT_EQ(static_cast<int>(answer->hits[i].kind), kind) << i;
        EXPECT_EQ(answer->hits[i].object, traced.hits[i].id) << i;
        EXPECT_EQ(answer->hits[i].at, traced.hits[i].t) << i;
    }
    EXPECT_FALSE(answer->notDrawn);
    EXPECT_FALSE(answer->slotOutOfRange);
    EXPECT_FALSE(answer->seeThroughHeld);
    EXPECT_FALSE(answer->targetAtEnd);

    // A single zero hides what the empty list let the ray meet. The scene is traced in again
    // because that call is what hands over the shown list.
    const std::vector<std::uint8_t> nothingShown{0};
    life->traceIn(*scene, pose, nothingShown);
    const std::optional<wrn::sim::RayAnswer> unmet = world().rayTrace(ends);
    ASSERT_TRUE(unmet.has_value()) << "engaged with nothing met";
    EXPECT_TRUE(unmet->hits.empty());

    // An end that the scene doesn't draw still gets an answer, with notDrawn set, rather than no
    // answer.
    const std::vector<std::uint32_t> missing{std::uint32_t(std::uint16_t(zora)), 999u};
    EXPECT_TRUE(world().rayTrace(missing)->notDrawn);
}

} // namespace
} // namespace app
