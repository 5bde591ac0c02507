/*
 * Moves scene data into a renderer by each of its routes: one instance at a time, lights alone, or
 * a whole prepared scene that is swapped in or lent. Small builders number their instances and
 * lightings, so a check can tell which entry was taken. For the whole-scene tests, one helper sets
 * up a used renderer and another a prepared scene with different counts, so an exchange is visible
 * in the sizes. Lending is undone by a second call with the same scratch object.
 */
#include "render/interface/scene_fields.h"
#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace wrn::render {
namespace {

// The ambient value serves as a mark by which a test recognises the lighting later.
scene::ObjectLighting lit(float ambient) {
    scene::ObjectLighting lighting;
    lighting.ambient = {ambient, ambient, ambient};
    return lighting;
}

scene::Instance named(const std::string& name) {
    scene::Instance instance;
    instance.name = name;
    return instance;
}

// Instance i is named "i" plus its number and lighting i has ambient i, so lightings[2] of any
// such scene reads 2.
scene::Scene sceneOf(std::size_t instances, std::size_t lightings) {
    scene::Scene scene;
    for (std::size_t i = 0; i < instances; ++i)
        scene.instances.push_back(named("i" + std::to_string(i)));
    for (std::size_t i = 0; i < lightings; ++i)
        scene.lightings.push_back(lit(static_cast<float>(i)));
    return scene;
}

TEST(SceneTransfer, setInstanceAppendsAtTheCountAndReplacesBelowIt) {
    test::StubRenderer state;
    scene::Scene scene = sceneOf(4, 0);
    state.setInstance(scene, 0);
    state.setInstance(scene, 2); // two past the count
    ASSERT_EQ(state.instances.size(), 1u);
    state.setInstance(scene, 1);
    ASSERT_EQ(state.instances.size(), 2u);
    EXPECT_EQ(state.instances[1].name, "i1");
    // A new instance has row -1 and capacity 0, meaning no place in the pool yet. These four lists
    // run parallel to the instances and grow with them.
    EXPECT_EQ(state.jointRows, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(state.jointCapacity, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(state.morphRows, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(state.morphCapacity, (std::vector<std::int32_t>{0, 0}));

    state.setMaterials(0, {3, -2});
    // The pool is still empty, so the two joints are placed at row 0, which is told apart from the
    // unset -1 below.
    state.setJoints(0, std::vector<scene::Transform>(2));
    scene.instances[0].name = "changed";
    state.setInstance(scene, 0);
    EXPECT_EQ(state.instances.size(), 2u);
    EXPECT_EQ(state.instances[0].name, "changed");
    // Replacing an instance drops its material override, because that belonged to the old
    // contents.
    EXPECT_TRUE(state.materialOverrides[0].empty());
    EXPECT_EQ(state.jointRows[0], 0); // rows stay with the instance

    // The index is valid for the renderer's two instances but not for this one-instance scene, so
    // there is nothing to copy and i1 stays.
    scene::Scene shorter = sceneOf(1, 0);
    state.setInstance(shorter, 1); // not below the scene's count
    EXPECT_EQ(state.instances[1].name, "i1");
}

TEST(SceneTransfer, lightingListGrowsByTheScenesNewEntriesOnly) {
    test::StubRenderer state;
    state.setInstance(sceneOf(1, 1), 0);
    ASSERT_EQ(state.lightings.size(), 1u);
    // The mark 9 shows whether the next call overwrites entries that are already stored. Of that
    // scene's three lightings only numbers 1 and 2 are appended.
    state.lightings[0] = lit(9);
    state.setInstance(sceneOf(2, 3), 1);
    ASSERT_EQ(state.lightings.size(), 3u);
    EXPECT_EQ(state.lightings[0].ambient[0], 9.0f);
    EXPECT_EQ(state.lightings[2].ambient[0], 2.0f);
    // Two lightings against three stored ones add nothing: the lengths are compared, and the
    // scene's list is not appended whole.
    state.addLightSets(sceneOf(0, 2));
    EXPECT_EQ(state.lightings.size(), 3u);
}

TEST(SceneTransfer, setLightsRefreshesOnlyWhatTheLotLightingChanges) {
    test::StubRenderer state;
    scene::Scene scene = sceneOf(2, 1);
    state.setInstance(scene, 0);
    state.setInstance(scene, 1);
    // This colour and the place below are set on the renderer only; the scene's own instance has
    // neither, so a refresh that copied the whole instance would lose them.
    state.setShapeColor(1, std::array<float, 4>{1, 0, 0, 1});
    const scene::Transform moved = scene::Transform::at(5, 0, 0, 0);
    state.setPlace(1, moved);

    scene::Instance& from = scene.instances[1];
    from.name = "renamed";
    from.mesh = 4;
    from.lighting = 3;
    from.primitiveLightings = {1, 2};
    from.primitiveFades = {0.5f};
    from.lightMapScale = 1.8f;
    from.lightMapHigh = 2;
    from.lightMapU[0] = 3;
    from.lightMapV[3] = 4;
    from.defaultLighting = true;
    scene.lightings.push_back(lit(1));
    state.setLights(scene, 1);

    const scene::Instance& to = state.instances[1];
    EXPECT_EQ(fields::lightingNumber(to), 3);
    EXPECT_EQ(fields::primitiveLightingNumbers(to), (std::vector<int>{1, 2}));
    EXPECT_EQ(fields::primitiveFades(to), (std::vector<float>{0.5f}));
    EXPECT_EQ(fields::lightMapValue(to), 1.8f);
    EXPECT_EQ(fields::skirtLightFactor(to), 2.0f);
    // The eight values are the four of U followed by the four of V: lightMapU[0] lands at index 0
    // and lightMapV[3] at 4 + 3 = 7.
    EXPECT_EQ(fields::skirtLightMapValues(to), (std::array<float, 8>{3, 0, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(fields::skirtLightMapAmount(to), 1.8f);
    EXPECT_TRUE(fields::defaultLighting(to));
    EXPECT_EQ(state.lightings.size(), 2u);
    // Untouched: the name, the mesh, the place and a colour the scene leaves unset.
    EXPECT_EQ(to.name, "i1");
    EXPECT_EQ(to.mesh, -1);
    EXPECT_EQ(fields::place(to).m, moved.m);
    EXPECT_EQ(fields::instanceColour(to), (std::array<float, 4>{1, 0, 0, 1}));

    // A colour that the scene does set replaces the renderer's own, unlike the unset one before.
    from.shapeColor = std::array<float, 4>{0, 1, 0, 1};
    state.setLights(scene, 1);
    EXPECT_EQ(fields::instanceColour(state.instances[1]), (std::array<float, 4>{0, 1, 0, 1}));
    state.setLights(scene, 2); // past both counts
    EXPECT_EQ(state.instances.size(), 2u);
}

// A renderer with every per-instance member and option set away from its default.
void dirty(test::StubRenderer& state) {
    scene::Scene scene = sceneOf(2, 1);
    state.setInstance(scene, 0);
    state.setInstance(scene, 1);
    state.addMaterials(scene);
    // Five materials, two instances and one lighting differ from the counts preparedOf uses, so
    // the sizes show which side holds what.
    state.materials.resize(5);
    state.setObjectLighting(lit(7));
    state.show({1, 0});
    state.setMaterials(1, {2});
    // The joints go in before the morph weights, and the expected rows depend on that order: three
    // joints take rows 0 to 2, so the weights of instance 1 start at row 3.
    state.setJoints(0, std::vector<scene::Transform>(3));
    state.setMorphWeights(1, {1, 2});
    state.setEyes(1, {1, 1, 1, 1});
    Shadows shadows;
    shadows.lowestStorey = 4;
    state.setShadows(std::move(shadows));
    state.setReflections(false);
    state.setClearColor(1, 0, 0);
    state.setTime(8);
    std::vector<Sprite> sprites(3);
    state.showSprites(sprites, true);
    std::vector<scene::ParticleVertex> vertices(6);
    std::vector<ParticleBatch> batches(1);
    state.showParticles(vertices, batches);
}

// Leaves the scene's single lighting unset, while dirty sets one, so an exchange also shows in the
// optional. copyScene needs no renderer, just the target.
std::unique_ptr<test::StubPrepared> preparedOf(std::size_t instances) {
    auto prepared = std::make_unique<test::StubPrepared>();
    scene::Scene scene = sceneOf(instances, 2);
    scene.materials.resize(1);
    RendererState::copyScene(*prepared, scene);
    return prepared;
}

TEST(SceneTransfer, copySceneTakesTheFourMembers) {
    scene::Scene scene = sceneOf(3, 2);
    scene.materials.resize(4);
    scene.lighting = lit(5);
    test::StubPrepared prepared;
    RendererState::copyScene(prepared, scene);
    EXPECT_EQ(prepared.instances.size(), 3u);
    EXPECT_EQ(prepared.materials.size(), 4u);
    EXPECT_EQ(prepared.lightings.size(), 2u);
    ASSERT_TRUE(prepared.lighting.has_value());
    EXPECT_EQ(prepared.lighting->ambient[0], 5.0f);
}

TEST(SceneTransfer, swapSceneTakesThePreparedStateAndStartsItsInstancesAfresh) {
    test::StubRenderer state;
    dirty(state);
    auto prepared = preparedOf(3);
    state.swapScene(*prepared);

    EXPECT_EQ(state.instances.size(), 3u);
    EXPECT_EQ(state.materials.size(), 1u);
    EXPECT_EQ(state.lightings.size(), 2u);
    EXPECT_FALSE(state.lighting.has_value());
    // The renderer's old scene ends up in the prepared object: this is an exchange, not a copy,
    // and the caller decides how long the old data lives.
    EXPECT_EQ(prepared->instances.size(), 2u);
    EXPECT_EQ(prepared->materials.size(), 5u);
    EXPECT_EQ(prepared->lightings.size(), 1u);
    EXPECT_TRUE(prepared->lighting.has_value());

    // Everything indexed by instance starts over, since index 1 now means another instance. The
    // row lists get the new length of three, and keeping old rows would point into a pool that has
    // been emptied.
    EXPECT_TRUE(state.shown.empty());
    EXPECT_TRUE(state.materialOverrides.empty());
    EXPECT_TRUE(state.pool.empty());
    EXPECT_TRUE(state.eyes.empty());
    EXPECT_EQ(state.jointRows, (std::vector<std::int32_t>{-1, -1, -1}));
    EXPECT_EQ(state.jointCapacity, (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(state.morphRows, (std::vector<std::int32_t>{-1, -1, -1}));
    EXPECT_EQ(state.morphCapacity, (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(state.shadows.lowestStorey, 0);

    // Settings and the sprite and particle lists do not belong to a scene, so they outlast the
    // exchange.
    EXPECT_FALSE(state.reflections);
    EXPECT_EQ(state.clearColor, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(state.time, 8.0f);
    EXPECT_EQ(state.sprites.size(), 3u);
    EXPECT_EQ(state.particleVertices.size(), 6u);
    EXPECT_EQ(state.particleBatches.size(), 1u);
}

TEST(SceneTransfer, lendingTwiceWithOneScratchPutsEverythingBack) {
    test::StubRenderer state;
    dirty(state);
    // A copy taken before lending, so that the pool can be compared value by value once it is
    // back.
    const std::vector<float> pool = state.pool;
    auto prepared = preparedOf(3);
    // Holds the renderer's per-instance state while the scene is lent. The same object must go
    // into both calls, or the second could not put that state back.
    RendererState::InstanceState scratch;

    state.lendScene(*prepared, scratch);
    EXPECT_EQ(state.instances.size(), 3u);
    EXPECT_TRUE(state.shown.empty());
    EXPECT_TRUE(state.pool.empty());
    EXPECT_EQ(state.jointRows, (std::vector<std::int32_t>{-1, -1, -1})); // reset for three instances
    EXPECT_EQ(state.morphCapacity, (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(state.shadows.lowestStorey, 0);
    EXPECT_TRUE(state.poolChanged);
    // Cleared by hand so that the second call has to raise the flag itself; the pool's contents
    // change in both directions.
    state.poolChanged = false;

    // The same call is its own inverse: it exchanges the scenes and the per-instance state once
    // more, with no separate function for returning.
    state.lendScene(*prepared, scratch);
    EXPECT_TRUE(state.poolChanged);
    EXPECT_EQ(state.instances.size(), 2u);
    EXPECT_EQ(state.materials.size(), 5u);
    EXPECT_EQ(state.lightings.size(), 1u);
    EXPECT_TRUE(state.lighting.has_value());
    EXPECT_EQ(state.shown, (std::vector<unsigned char>{1, 0}));
    EXPECT_EQ(state.materialOverrides, (std::vector<std::vector<int>>{{}, {2}}));
    EXPECT_EQ(state.jointRows, (std::vector<std::int32_t>{0, -1}));
    EXPECT_EQ(state.jointCapacity, (std::vector<std::int32_t>{3, 0}));
    // Row 3 follows the three joint rows from dirty, and both it and the capacity of 12 come back
    // unchanged, without being allotted anew.
    EXPECT_EQ(state.morphRows, (std::vector<std::int32_t>{-1, 3}));
    EXPECT_EQ(state.morphCapacity, (std::vector<std::int32_t>{0, 12}));
    EXPECT_EQ(state.pool, pool);
    EXPECT_EQ(state.eyesOf(1), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(state.shadows.lowestStorey, 4);
    // The prepared scene has its own three instances and one material again, so it can be lent
    // another time.
    EXPECT_EQ(prepared->instances.size(), 3u);
    EXPECT_EQ(prepared->materials.size(), 1u);
    EXPECT_FALSE(prepared->lighting.has_value());
}

} // namespace
} // namespace wrn::render
