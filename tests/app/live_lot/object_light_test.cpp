/*
 * Checks how live objects and Zora are lit, shadowed and tinted in the scene. relight is the core:
 * it takes sun samples and part lightings from the scene's functions, shares equal lightings
 * through an index into the scene's list, and appends the instance to relitInstances when
 * something changed. relightAll and poseZora are tested on top of it, then shadeHeld, shadeCreated
 * and shapeColors. LitFixture supplies a tiny scene with countable light functions; the other
 * tests edit a private copy of the sample lot's scene.
 */
#include "app/live_lot/lot_life.h"

#include "scene/model/scene.h"
#include "sim/core/sim_object.h"
#include "support/live_lot_fixture.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace app {
namespace {

using wrn::scene::Instance;
using wrn::scene::ObjectLighting;
using wrn::scene::Scene;
using wrn::scene::Transform;
using wrn::test::SceneFixture;

// Only the ambient colour is set. The tests use its three numbers as labels, to read back which
// place, storey or part a lighting was made for.
ObjectLighting lightingOf(float a, float b, float c) {
    ObjectLighting lighting;
    lighting.ambient = {a, b, c};
    return lighting;
}

// A two-part mesh and one instance of it; its parts are lit by where they stand, the second differently while
// `secondDiffers`, and its sun samples are its x.
struct LitFixture {
    Scene scene;
    bool secondDiffers = false;
    int lightCalls = 0;
    int sunCalls = 0;

    // Both functions capture this, so a copied or moved fixture would still count calls in the old
    // one. Tests therefore keep it as a plain local.
    LitFixture() {
        scene.meshes.push_back(SceneFixture::mesh({SceneFixture::quad(), SceneFixture::quad(1)}));
        Instance& instance = scene.instances.emplace_back();
        instance.mesh = 0;
        instance.part = wrn::scene::Part::kObject;
        scene.thingLights = [this](const wrn::scene::Mesh& mesh, const Transform& place, int storey,
                                   wrn::scene::LightGroup) {
            ++lightCalls;
            std::vector<ObjectLighting> parts;
            for (std::size_t part = 0; part < mesh.primitives.size(); ++part)
                parts.push_back(lightingOf(place.m[3], float(storey), secondDiffers && part == 1 ? 1.0f : 0.0f));
            return parts;
        };
        scene.thingSun = [this](const Scene&, const Instance& instance) {
            ++sunCalls;
            // Reads x from the instance handed in and not from a separate place, so a matching
            // sample also shows that relight presents the instance at its new place.
            return std::vector<float>{instance.transform.m[3]};
        };
    }
    Instance& instance() { return scene.instances.front(); }
};

class ObjectLight : public testing::Test {
protected:
    static void SetUpTestSuite() { shared = std::make_unique<wrn::test::LiveLotFixture>(); }
    static void TearDownTestSuite() { shared.reset(); }

    void SetUp() override {
        life = std::make_unique<LotLife>(shared->load(), *shared->assets, nullptr);
        // A copy, so tests can move, collapse or add instances without disturbing the scene the
        // suite shares.
        scene = shared->scene;
    }

    wrn::sim::World& world() { return life->simulation->world(); }
    // The first placed object of the sample lot drawn with a mesh, with its live object.
    const wrn::scene::PlacedObject& placedWithMesh() {
        // Requires a drawn instance, a mesh and a live object, since callers use all three. The
        // result refers into scene.placedObjects and stays good only while that list is not
        // resized. Finding none throws, which fails the test with a clear message.
        for (const wrn::scene::PlacedObject& object : scene.placedObjects)
            if (object.instance >= 0 && scene.instances[std::size_t(object.instance)].mesh >= 0 &&
                world().find(std::int16_t(object.objectId)))
                return object;
        throw std::runtime_error("the sample has no drawn object");
    }

    static std::unique_ptr<wrn::test::LiveLotFixture> shared;
    std::unique_ptr<LotLife> life;
    Scene scene;
};

std::unique_ptr<wrn::test::LiveLotFixture> ObjectLight::shared;

TEST_F(ObjectLight, relightingAnUnmovedInstanceTwiceReportsItOnce) {
    LitFixture lit;
    const Transform place = Transform::at(3, 4, 0, 0);
    life->relight(lit.scene, 0, place, 0);
    life->relight(lit.scene, 0, place, 0);
    // Two entries from the first call and none from the second. relight itself appends without
    // removing repeats.
    EXPECT_EQ(life->relitInstances, (std::vector<std::uint64_t>{0, 0}))
        << "the first call reports both its new samples and its new lighting";
    life->relitInstances.clear();
    life->relight(lit.scene, 0, place, 0);
    EXPECT_TRUE(life->relitInstances.empty());
    EXPECT_EQ(lit.instance().primitiveSun, std::vector<float>{3});
    EXPECT_EQ(lit.scene.lightings.size(), 1u) << "an equal lighting is shared, not added again";
}

TEST_F(ObjectLight, partsLitAlikeShareOneIndexAndOneDifferingPartGivesEveryPartItsOwn) {
    LitFixture lit;
    life->relight(lit.scene, 0, Transform::at(1, 1, 0, 0), 0);
    EXPECT_EQ(lit.instance().lighting, 0);
    EXPECT_TRUE(lit.instance().primitiveLightings.empty());
    lit.secondDiffers = true;
    // Part 0 is still lit as before and reuses entry 0, while part 1 needs a new entry 1. As the
    // parts now disagree, the shared index becomes -1 and the list per part takes over.
    life->relight(lit.scene, 0, Transform::at(1, 1, 0, 0), 0);
    EXPECT_EQ(lit.instance().lighting, -1);
    EXPECT_EQ(lit.instance().primitiveLightings, (std::vector<int>{0, 1}));
    EXPECT_EQ(lit.scene.lightings[1], lightingOf(1, 0, 1));
}

TEST_F(ObjectLight, portalLitInstancesGetSunSamplesButNoObjectLights) {
    LitFixture lit;
    // A non-zero light group here marks the instance as portal-lit: the light function must not
    // even be called, but the sun samples are still taken.
    lit.instance().lightGroup = 2;
    life->relight(lit.scene, 0, Transform::at(2, 0, 0, 0), 0);
    EXPECT_EQ(lit.instance().primitiveSun, std::vector<float>{2});
    EXPECT_EQ(lit.lightCalls, 0);
    EXPECT_EQ(lit.instance().lighting, -1);
}

TEST_F(ObjectLight, missingFunctionsAndBadIndexesChangeNothing) {
    LitFixture lit;
    // The scene has one instance, so index 1 is out of range and the call must return without
    // touching anything.
    life->relight(lit.scene, 1, Transform{}, 0);
    // Only one mesh exists. Sun samples do not depend on the mesh index, so this call still takes
    // them and adds the one entry expected at the end.
    lit.instance().mesh = 5;
    life->relight(lit.scene, 0, Transform{}, 0);
    EXPECT_EQ(lit.lightCalls, 0) << "a mesh outside the scene is not lit";
    lit.instance().mesh = 0;
    lit.scene.thingLights = {};
    lit.scene.thingSun = {};
    life->relight(lit.scene, 0, Transform{}, 0);
    EXPECT_EQ(life->relitInstances, std::vector<std::uint64_t>{0}) << "only the samples taken beside the bad mesh";
    EXPECT_EQ(lit.instance().lighting, -1);
}

TEST_F(ObjectLight, aFullLightingListLeavesTheInstanceAsItWas) {
    LitFixture lit;
    // Without sun samples, an entry in relitInstances could come only from the lighting.
    lit.scene.thingSun = {};
    // Fills the list to its limit of 4096 with lightings that differ from the (7, 0, 0) wanted
    // below, so no entry can be shared and no new one fits.
    for (int i = 0; i < 4096; ++i)
        lit.scene.lightings.push_back(lightingOf(-1, float(i), 0));
    life->relight(lit.scene, 0, Transform::at(7, 0, 0, 0), 0);
    EXPECT_EQ(lit.scene.lightings.size(), 4096u);
    EXPECT_EQ(lit.instance().lighting, -1);
    EXPECT_TRUE(life->relitInstances.empty());
}

TEST_F(ObjectLight, theLightStoreyRisesWithTheFloorsAboveTheObject) {
    LitFixture lit;
    // Floors a unit apart: an object lifted onto the floor above is lit as standing on it.
    lit.scene.heightAt = [](int level, float, float) { return float(level - 1); };
    // The storey passed in is 0, but the object stands at height 1, where level 2 begins, so it
    // must be lit on storey 1.
    life->relight(lit.scene, 0, Transform::at(0, 0, 1, 0), 0);
    EXPECT_EQ(lit.scene.lightings.at(std::size_t(lit.instance().lighting)).ambient[1], 1.0f);
}

TEST_F(ObjectLight, relightAllRelightsPlacedObjectsAndZoraAtTheirStoreys) {
    // With no floor heights nothing can raise a storey, which leaves each instance's level less
    // the ground level to decide it.
    scene.heightAt = {};
    scene.thingSun = {};
    scene.thingLights = [](const wrn::scene::Mesh& mesh, const Transform& place, int storey, wrn::scene::LightGroup) {
        // Gives all parts the same lighting, so they share one index and the storey can be read
        // from a single entry. The place goes into the other two numbers.
        return std::vector<ObjectLighting>(std::max<std::size_t>(mesh.primitives.size(), 1),
                                           lightingOf(float(storey), place.m[3], place.m[7]));
    };
    const wrn::scene::PlacedObject& upstairs = placedWithMesh();
    scene.instances[std::size_t(upstairs.instance)].level = scene.groundLevel + 1;
    const wrn::scene::PlacedObject* gone = nullptr;
    for (const wrn::scene::PlacedObject& object : scene.placedObjects)
        if (&object != &upstairs && object.instance >= 0 && scene.instances[std::size_t(object.instance)].mesh >= 0)
            gone = &object;
    ASSERT_NE(gone, nullptr);
    // An all-zero transform is how a hidden object looks in the scene; relightAll must pass over
    // it.
    scene.instances[std::size_t(gone->instance)].transform.m.fill(0);
    ASSERT_FALSE(scene.actors.empty());
    wrn::scene::Actor& zora = scene.actors.front();
    ASSERT_FALSE(zora.skinned.empty());
    scene.instances[zora.skinned.front().instance].level = scene.groundLevel + 1;
    // Indexes are used from here on instead of references, because push_back may move the
    // instances.
    const std::uint64_t carried = scene.instances.size();
    scene.instances.push_back(scene.instances[std::size_t(upstairs.instance)]);
    // The carried instance's own level says ground, so a storey of 1 can only come from the Zora
    // holding it.
    scene.instances.back().level = scene.groundLevel;
    zora.held.push_back({.instance = carried, .joint = -1, .place = {}});
    // The world transform has the root in front. The light is expected at 5 and 6, so relightAll
    // must take the root out again before it asks for lights.
    zora.world = zora.root * Transform::at(5, 6, 0, 0);

    life->relightAll(scene);

    const auto storeyLit = [&](std::uint64_t instance) {
        const int index = scene.instances[instance].lighting;
        return index < 0 ? -1.0f : scene.lightings[std::size_t(index)].ambient[0];
    };
    EXPECT_EQ(storeyLit(std::uint64_t(upstairs.instance)), 1.0f);
    EXPECT_EQ(scene.instances[std::size_t(gone->instance)].lighting, -1) << "a collapsed object is left";
    EXPECT_EQ(storeyLit(zora.skinned.front().instance), 1.0f);
    for (std::size_t part = 1; part < zora.skinned.size(); ++part)
        EXPECT_EQ(storeyLit(zora.skinned[part].instance), 0.0f) << part;
    EXPECT_EQ(storeyLit(carried), 1.0f) << "held at the first skinned instance's storey";
    const ObjectLighting& carriedLight = scene.lightings[std::size_t(scene.instances[carried].lighting)];
    EXPECT_NEAR(carriedLight.ambient[1], 5, 1e-4) << "at the Zora's place in the lot";
    EXPECT_NEAR(carriedLight.ambient[2], 6, 1e-4);
    const std::vector<std::uint64_t>& relit = life->relitInstances;
    // Searches for a neighbour pair that is equal or falling; finding none proves the list
    // strictly ascending.
    EXPECT_TRUE(std::adjacent_find(relit.begin(), relit.end(), std::greater_equal<>()) == relit.end())
        << "sorted, each once";
    EXPECT_TRUE(std::binary_search(relit.begin(), relit.end(), carried));
    EXPECT_FALSE(std::binary_search(relit.begin(), relit.end(), std::uint64_t(gone->instance)));
}

TEST_F(ObjectLight, aStillZoraIsRelitOnceAndAgainWhenItsLevelChangesOrItIsAskedTo) {
    int calls = 0;
    scene.thingLights = [&calls](const wrn::scene::Mesh& mesh, const Transform&, int, wrn::scene::LightGroup) {
        ++calls;
        return std::vector<ObjectLighting>(mesh.primitives.size(), lightingOf(0, 0, 0));
    };
    scene.thingSun = {};
    wrn::scene::ScenePose pose;
    std::vector<std::uint8_t> shown(scene.instances.size(), 1);
    life->traceIn(scene, pose, shown);
    wrn::scene::Actor& actor = scene.actors.front();
    wrn::sim::SimObject& zora = *world().find(std::int16_t(actor.id));
    // Without an animation or a walk nothing moves the Zora between frames, so any further
    // relighting must come from its level or from a request.
    zora.animation.reset();
    zora.walking.reset();
    int drawnParts = 0;
    // Counts the parts that have a mesh, as each of these costs one call per relighting. With 3
    // such parts the totals checked below are 3, 6, 9 and 9.
    for (const wrn::scene::Actor::Skinned& part : actor.skinned)
        drawnParts += scene.instances[part.instance].mesh >= 0 ? 1 : 0;
    ASSERT_GT(drawnParts, 0);
    for (int frame = 0; frame < 10; ++frame)
        life->poseZora(actor, zora, scene);
    EXPECT_EQ(calls, drawnParts);
    zora.level = 2;
    life->poseZora(actor, zora, scene);
    EXPECT_EQ(calls, 2 * drawnParts);
    // No real level matches -1, so writing it asks for one more relighting, which then stores the
    // current level again.
    life->ownAnimations.at(std::uint32_t(actor.id)).lastRelitLevel = -1;
    life->poseZora(actor, zora, scene);
    EXPECT_EQ(calls, 3 * drawnParts);
    life->poseZora(actor, zora, scene);
    EXPECT_EQ(calls, 3 * drawnParts);
}

wrn::scene::objectshadow::Facts asksForAPicture() { return {.hasModel = true}; }
wrn::scene::objectshadow::Facts asksForItsOwnGeometry() { return {.hasModel = true, .shadowMode = 2}; }

TEST_F(ObjectLight, aHeldObjectLosesItsShadowPictureOnlyWhenItAskedForOneAndGetsItBackWhenLetGo) {
    const wrn::scene::PlacedObject& picture = scene.placedObjects.at(0);
    const wrn::scene::PlacedObject& own = scene.placedObjects.at(1);
    Instance& pictured = scene.instances[std::size_t(picture.instance)];
    Instance& geometry = scene.instances[std::size_t(own.instance)];
    pictured.shadowFacts = asksForAPicture();
    pictured.shadowKind = 2;
    geometry.shadowFacts = asksForItsOwnGeometry();
    geometry.shadowKind = 1;
    // The set is filled by hand here; shadeHeld only reads it.
    life->held = {std::uint64_t(picture.instance), std::uint64_t(own.instance)};
    life->shadeHeld(scene);
    // Kind 4 stands in for the picture while the object is held. The object with its own geometry
    // keeps kind 1 and is not saved.
    EXPECT_EQ(pictured.shadowKind, 4);
    EXPECT_EQ(geometry.shadowKind, 1);
    // A second pass must not save again: it would record 4 as the kind to give back, and the 2
    // would be lost.
    life->shadeHeld(scene);
    EXPECT_EQ(life->heldShadows.size(), 1u) << "saved once while held";
    life->held.clear();
    life->shadeHeld(scene);
    EXPECT_EQ(pictured.shadowKind, 2);
    EXPECT_TRUE(life->heldShadows.empty());
}

TEST_F(ObjectLight, aCreatedObjectAskingForAPictureGetsItsMeshAndTurnOutdoorsByTheRoomFunction) {
    LitFixture lit;
    Instance& drawn = lit.instance();
    drawn.shadowFacts = asksForAPicture();
    drawn.level = 1;
    lit.scene.groundLevel = 1;
    std::vector<int> asked;
    // Level 1 lies at height 0 and level 2 at height 3, so the third case, at height 3, counts as
    // one storey up although the instance's level is still 1.
    lit.scene.heightAt = [](int level, float, float) { return 3.0f * float(level - 1); };
    // Room 0 is outdoors. It is asked for storeys counted from 0, whereas heightAt is asked for
    // levels that start at 1 here.
    lit.scene.roomAt = [&asked](int level, float x, float) -> short {
        asked.push_back(level);
        return x < 5 ? 0 : 7;
    };
    // A kind saved for an earlier holder of this instance. Left in place, it would be written over
    // the new object's shadow by the next shadeHeld.
    life->heldShadows[0] = 2;
    struct Case {
        float x;
        float z;
        std::int16_t direction;
        int storey;
        std::uint8_t kind;
        std::uint8_t turn;
    };
    // Outdoors gives kind 2, the room at x 6 gives kind 1. The turns fit (2 - direction) modulo 8:
    // direction 0 gives 2, 3 gives 7 and 6 gives 4.
    for (const Case& c : {Case{1, 0, 0, 0, 2, 2}, Case{6, 0, 3, 0, 1, 7}, Case{1, 3, 6, 1, 2, 4}}) {
        asked.clear();
        life->shadeCreated(lit.scene, 0, Transform::at(c.x, 0, c.z, 0), c.direction);
        EXPECT_EQ(drawn.shadowKind, c.kind) << c.x;
        EXPECT_EQ(drawn.shadowMesh, 0);
        EXPECT_EQ(drawn.shadowTurn, c.turn);
        EXPECT_EQ(asked, std::vector<int>{c.storey});
    }
    EXPECT_TRUE(life->heldShadows.empty());
    lit.scene.roomAt = {};
    drawn.shadowFacts = asksForItsOwnGeometry();
    // Reset because the cases above left mesh 0 here.
    drawn.shadowMesh = -1;
    life->shadeCreated(lit.scene, 0, Transform{}, 0);
    EXPECT_EQ(drawn.shadowKind, 1) << "indoors without a room function";
    EXPECT_EQ(drawn.shadowMesh, -1) << "only a picture takes the mesh";
}

TEST_F(ObjectLight, tintsFollowTheShapeColourTheHoverAndTheRefusal) {
    const wrn::scene::PlacedObject& placed = placedWithMesh();
    const auto id = std::int16_t(placed.objectId);
    wrn::sim::SimObject& object = *world().find(id);
    Instance& drawn = scene.instances[std::size_t(placed.instance)];
    struct Case {
        const char* name;
        std::int16_t kind;
        bool hovered;
        bool refused;
        std::optional<std::array<float, 4>> colour;
        bool toolTint;
    };
    // Red, green and blue come from slots 73 to 75 and the opacity from slot 72, each divided by
    // 255: 255, 128, 0 and 51. The 200 put in slot 57 appears in no expected colour.
    const std::array<float, 4> orange{1, 128 / 255.0f, 0, 51 / 255.0f};
    const Case cases[] = {
        {"coloured", 4, false, false, orange, false},
        {"another kind", 3, false, false, std::nullopt, false},
        {"hovered", 4, true, false, std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.9f}, true},
        {"hovered and refused", 4, true, true, std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.9f}, true},
        {"refused without a colour", 0, false, true, std::array<float, 4>{1, 0.1f, 0.1f, 0.9f}, true},
        {"refused over a colour", 4, false, true, std::array<float, 4>{1, 0.1f, 0.1f, 0.9f}, true},
    };
    for (const Case& c : cases) {
        object.objectData[71] = c.kind;
        object.objectData[72] = 51;
        object.objectData[57] = 200;
        object.objectData[73] = 255;
        // 128 + 0x300 is 896, whose low byte is 128 again.
        object.objectData[74] = 128 + 0x300; // only the low byte counts
        object.objectData[75] = 0;
        life->hovered = c.hovered ? id : 0;
        life->handRefused.clear();
        if (c.refused) life->handRefused.insert(id);
        life->recolouredInstances.clear();
        life->shapeColors(scene);
        // Stops the test on a mismatch, because the loop below reads the colour without checking
        // it.
        ASSERT_EQ(drawn.shapeColor.has_value(), c.colour.has_value()) << c.name;
        for (std::size_t i = 0; c.colour && i < 4; ++i)
            EXPECT_NEAR((*drawn.shapeColor)[i], (*c.colour)[i], 1e-6) << c.name << i;
        EXPECT_EQ(drawn.refusedLook, c.toolTint) << c.name;
        life->recolouredInstances.clear();
        life->shapeColors(scene);
        EXPECT_TRUE(life->recolouredInstances.empty()) << c.name << ": the same state again appends nothing";
    }
    object.objectData[71] = 4;
    life->hovered = 0;
    life->handRefused.clear();
    // Gives the object its own colour again first, so that its removal has something to take away
    // and exactly one instance to report.
    life->shapeColors(scene);
    object.removed = true;
    life->recolouredInstances.clear();
    life->shapeColors(scene);
    EXPECT_FALSE(drawn.shapeColor) << "a removed object shows no shape colour";
    EXPECT_EQ(life->recolouredInstances, std::vector<std::uint64_t>{std::uint64_t(placed.instance)});
    object.removed = false;
}

TEST_F(ObjectLight, theSamplesOwnColourlessObjectsAreNeverRecoloured) {
    // Nothing is hovered or refused in a new lot, so the result equals what the scene already
    // shows, and unchanged instances must not be listed.
    life->shapeColors(scene);
    EXPECT_TRUE(life->recolouredInstances.empty());
}

} // namespace
} // namespace app
