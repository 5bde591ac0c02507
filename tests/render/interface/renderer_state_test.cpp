/*
 * Drives a StubRenderer through its setters and reads the resulting state back from its public
 * members. One helper builds a Shadows value that is away from its defaults and another checks
 * that a value is at them, so the tests of defaults and of moves share one notion of empty. The
 * other tests cover what the setters do at their edges: values that erase an entry, indices past
 * the instance count, lists that grow on demand, and lists that are exchanged with the caller.
 */
#include "render/interface/scene_fields.h"
#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace wrn::render {
namespace {

// Gives each member that expectEmpty checks a value other than its default, so a member that a
// move or swap forgets to reset shows up as a failure.
Shadows someShadows() {
    Shadows shadows;
    shadows.casters.push_back(ShadowCaster{{1, 2}, {1, 2, 3}, 1, true, {1, 0, 0}});
    shadows.sunDirection = {0, 1, 0};
    shadows.shade = {0.5f, 0.5f, 0.5f};
    shadows.lowestStorey = -1;
    shadows.layout = std::make_shared<scene::objectshadow::Layout>();
    shadows.litGround = std::make_shared<scene::LitGround>();
    shadows.zoraBalls.push_back({1, 2, 3, 0.5f});
    return shadows;
}

// Empty means the default state, which is not all zeros: the sun direction is {0, 0, 1} and the
// shade is {1, 1, 1}.
void expectEmpty(const Shadows& shadows) {
    EXPECT_TRUE(shadows.casters.empty());
    EXPECT_EQ(shadows.sunDirection, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(shadows.shade, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(shadows.lowestStorey, 0);
    EXPECT_EQ(shadows.layout, nullptr);
    EXPECT_EQ(shadows.litGround, nullptr);
    EXPECT_TRUE(shadows.zoraBalls.empty());
}

TEST(RendererState, startsWithItsDefaults) {
    const test::StubRenderer state;
    EXPECT_EQ(state.clearColor, (std::array<float, 3>{0.17f, 0.18f, 0.19f}));
    EXPECT_FALSE(state.softSkinLight);
    EXPECT_TRUE(state.bumpMapping);
    EXPECT_TRUE(state.floorAndWallNormalMapping);
    EXPECT_TRUE(state.reflections);
    EXPECT_TRUE(state.seaReflections);
    EXPECT_TRUE(state.specularHighlights);
    EXPECT_TRUE(state.impostersShown);
    EXPECT_TRUE(state.worldShown);
    EXPECT_TRUE(state.shadowOptions.zoraShadows);
    EXPECT_TRUE(state.shadowOptions.objectShadows);
    EXPECT_TRUE(state.shadowOptions.guob);
    EXPECT_EQ(state.imposterLight, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(state.spriteScale, 1.0f);
    EXPECT_EQ(state.terrainTiles, 0.0f);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.lotTime, 0.0);
    EXPECT_EQ(state.highlightId, 0u);
    EXPECT_EQ(state.highlightAmount, 0.0f);
    EXPECT_FALSE(state.pictureMode);
    EXPECT_FALSE(state.pictureLighting);
    EXPECT_FALSE(state.poolChanged);
    EXPECT_FALSE(state.lighting.has_value());
    EXPECT_FALSE(state.tileHighlight.has_value());
    EXPECT_TRUE(state.instances.empty());
    EXPECT_TRUE(state.pool.empty());
    expectEmpty(state.shadows);
}

TEST(RendererState, imposterAlphaOfOneOrMoreRemovesTheEntry) {
    test::StubRenderer state;
    state.setImposterAlpha(7, 0.5f);
    EXPECT_EQ(state.imposterAlpha, (std::map<unsigned, float>{{7, 0.5f}}));
    state.setImposterAlpha(7, 0.25f);
    EXPECT_EQ(state.imposterAlpha, (std::map<unsigned, float>{{7, 0.25f}}));
    // 1.5 is neither stored nor clamped to one; the key itself goes, so the map does not fill up
    // with opaque entries.
    state.setImposterAlpha(7, 1.5f);
    EXPECT_TRUE(state.imposterAlpha.empty());
}

TEST(RendererState, shadowsLoseWhatTheOptionsSwitchOff) {
    test::StubRenderer state;
    // The options are in place before the shadows arrive, and the checks read what was kept. With
    // the first flag off the casters go, while the layout, the lit ground and the zora ball stay.
    state.setShadowOptions({false, true, true});
    state.setShadows(someShadows());
    EXPECT_TRUE(state.shadows.casters.empty());
    EXPECT_NE(state.shadows.layout, nullptr);
    EXPECT_NE(state.shadows.litGround, nullptr);
    EXPECT_EQ(state.shadows.zoraBalls.size(), 1u);

    // The second flag governs the layout alone here: the caster is kept again and the lit ground
    // is still there.
    state.setShadowOptions({true, false, true});
    state.setShadows(someShadows());
    EXPECT_EQ(state.shadows.casters.size(), 1u);
    EXPECT_EQ(state.shadows.layout, nullptr);
    EXPECT_NE(state.shadows.litGround, nullptr);
}

// A plain memberwise move would copy the arrays and the storey number and leave the old values in
// the source, so the source must be reset explicitly for these checks to hold.
TEST(RendererState, movedFromShadowsAreEmpty) {
    Shadows from = someShadows();
    Shadows to = std::move(from);
    EXPECT_EQ(to.casters.size(), 1u);
    EXPECT_EQ(to.lowestStorey, -1);
    expectEmpty(from);

    Shadows assigned;
    assigned = std::move(to);
    EXPECT_EQ(assigned.sunDirection, (std::array<float, 3>{0, 1, 0}));
    expectEmpty(to);

    Shadows other;
    // std::swap runs one move construction and two move assignments through a temporary, so
    // assigned must end up with the defaults that other held.
    std::swap(assigned, other);
    EXPECT_EQ(other.zoraBalls.size(), 1u);
    expectEmpty(assigned);
}

TEST(RendererState, eyesGrowWithZerosUpToTheInstance) {
    test::StubRenderer state;
    test::fillInstances(state, 5);
    // The list grows just far enough for index 3, to four entries and not to the five instances.
    // Entries 0 to 2 are filled with zeros.
    state.setEyes(3, {1, 2, 3, 4});
    ASSERT_EQ(state.eyes.size(), 4u);
    EXPECT_EQ(state.eyes[0], (std::array<float, 4>{}));
    EXPECT_EQ(state.eyes[2], (std::array<float, 4>{}));
    EXPECT_EQ(state.eyesOf(3), (std::array<float, 4>{1, 2, 3, 4}));
    // Reading past the end of the list gives zeros instead of failing, so instances without eyes
    // need no entry.
    EXPECT_EQ(state.eyesOf(9), (std::array<float, 4>{}));
}

TEST(RendererState, perInstanceSettersPastTheCountChangeNothing) {
    test::StubRenderer state;
    test::fillInstances(state, 2);
    const scene::Transform moved = scene::Transform::at(1, 2, 3, 0);
    // With two instances, index 2 equals the count and is the first invalid one. The setters must
    // ignore it, and must not grow the override or eye lists for it either.
    state.setPlace(2, moved);
    state.setShapeColor(2, std::array<float, 4>{1, 0, 0, 1});
    state.setRefusedLook(2, true);
    state.setMaterials(2, {1, 2});
    state.setEyes(2, {1, 1, 1, 1});
    EXPECT_EQ(state.instances.size(), 2u);
    EXPECT_TRUE(state.materialOverrides.empty());
    EXPECT_TRUE(state.eyes.empty());

    state.setPlace(1, moved);
    state.setShapeColor(1, std::array<float, 4>{1, 0, 0, 1});
    state.setRefusedLook(1, true);
    state.setMaterials(1, {-2, 3});
    EXPECT_EQ(fields::place(state.instances[1]).m, moved.m);
    EXPECT_EQ(fields::instanceColour(state.instances[1]), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_TRUE(fields::refusedLook(state.instances[1]));
    // Setting instance 1 makes the list two long; instance 0 gets an empty entry, which means no
    // override.
    EXPECT_EQ(state.materialOverrides, (std::vector<std::vector<int>>{{}, {-2, 3}}));
    EXPECT_FALSE(fields::refusedLook(state.instances[0]));
}

TEST(RendererState, spritesAndParticlesHandThePreviousListsBack) {
    test::StubRenderer state;
    std::vector<Sprite> sprites(2);
    // The argument is exchanged with the stored list, which is still empty, so the caller's vector
    // comes back empty. The flag ends up in worldShown.
    state.showSprites(sprites, false);
    EXPECT_TRUE(sprites.empty());
    EXPECT_EQ(state.sprites.size(), 2u);
    EXPECT_FALSE(state.worldShown);
    std::vector<Sprite> next(3);
    state.showSprites(next, true);
    // Three sprites go in and the two from the call before come out, so the caller can clear and
    // refill storage that has already grown.
    EXPECT_EQ(next.size(), 2u);
    EXPECT_EQ(state.sprites.size(), 3u);
    EXPECT_TRUE(state.worldShown);

    std::vector<scene::ParticleVertex> vertices(6);
    std::vector<ParticleBatch> batches{{3, 1, 2, 0, 6}};
    state.showParticles(vertices, batches);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(batches.empty());
    std::vector<scene::ParticleVertex> moreVertices(12);
    std::vector<ParticleBatch> moreBatches(2);
    state.showParticles(moreVertices, moreBatches);
    EXPECT_EQ(moreVertices.size(), 6u);
    ASSERT_EQ(moreBatches.size(), 1u);
    // Texture 3 belongs to the batch of the first call, which shows that the contents come back as
    // well as the capacity.
    EXPECT_EQ(moreBatches[0].texture, 3);
    EXPECT_EQ(state.particleVertices.size(), 12u);
    EXPECT_EQ(state.particleBatches.size(), 2u);
}

TEST(RendererState, plainSettersStoreTheirValues) {
    test::StubRenderer state;
    state.setClearColor(0.1f, 0.2f, 0.3f);
    state.setSpriteScale(2);
    state.setTime(3);
    state.setLotTime(4.5);
    state.setTerrainTiles(6);
    state.setHighlight(9, 0.5f);
    state.setImpostersLeftOut({1, 2});
    state.setNeighborGrounds({{0, 0, 1, 1}});
    // Both flags are set against their defaults, false for the skin light and true for the
    // reflections, so a setter that did nothing would be noticed.
    state.setSoftSkinLight(true);
    state.setReflections(false);
    state.setTileHighlight(TileHighlight{});
    EXPECT_EQ(state.clearColor, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(state.spriteScale, 2.0f);
    EXPECT_EQ(state.time, 3.0f);
    EXPECT_EQ(state.lotTime, 4.5);
    EXPECT_EQ(state.terrainTiles, 6.0f);
    EXPECT_EQ(state.highlightId, 9u);
    EXPECT_EQ(state.highlightAmount, 0.5f);
    EXPECT_EQ(state.impostersLeftOut, (std::set<unsigned>{1, 2}));
    EXPECT_EQ(state.neighborGrounds.size(), 1u);
    EXPECT_TRUE(state.softSkinLight);
    EXPECT_FALSE(state.reflections);
    EXPECT_TRUE(state.tileHighlight.has_value());
}

} // namespace
} // namespace wrn::render
