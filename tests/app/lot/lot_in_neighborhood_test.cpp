/*
 * Merges small hand-made neighborhood, lot and skirt scenes and checks what survives, in which
 * order and with which changes. The builders return a fresh scene on every call, and merged()
 * joins three of them with one fixed footprint and area and collects the positions the merge
 * reports. The result lists the kept neighborhood instances first, then the skirt, then the lot
 * moved to its footprint. The neighborhood is an input that must stay unchanged, so some tests
 * compare it with a newly built one afterwards.
 */
#include "app/lot/lot_in_neighborhood.h"

#include "app/lot/scene_merge_fixture.h"
#include "support/painted_terrain_grid.h"
#include "support/scene_check.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using ::app::test::expectSameScene;
using ::app::test::expectSameTransform;
using ::app::test::image;
using ::app::test::triangleMesh;
using wrn::scene::Instance;
using wrn::scene::PaintedTerrain;
using wrn::scene::Scene;
using wrn::scene::Transform;

// The lot being played. What the neighborhood shows for this id has to go, as the real lot takes
// its place.
constexpr std::uint32_t kLot = 7;
// What lies inside is kept, edges included: a prop at (10, 30) stays, while those at (31, 20) and
// (20, 9.5) are dropped.
const wrn::scene::SkirtArea kArea{1, 1, 3, 3}; // 10 to 30 in cells of 10

// Points at mesh 0, so a scene using it needs at least one mesh, and the merge has to shift that
// index for skirt and lot.
Instance placed(const std::string& name, float x, float y, float z = 0) {
    Instance instance;
    instance.mesh = 0;
    instance.name = name;
    instance.transform = Transform::at(x, y, z, 0);
    return instance;
}

// An object that belongs to a lot. The id decides whether it goes with the played lot or stays as
// a neighbor's.
Instance onLot(std::uint32_t lot, float x, float y, float z) {
    Instance instance = placed("imposter object", x, y, z);
    instance.lotId = int(lot);
    instance.hasLotId = true;
    return instance;
}

// With painted ground the terrain has a sea and a lift to be taken away; without it the merge has
// to manage with no terrain at all.
Scene neighborhoodScene(bool painted) {
    Scene scene;
    scene.images = {image(5)};
    wrn::scene::Material cliff;
    cliff.name = "cliff boulder";
    cliff.texture = 0;
    cliff.listedProp = true;
    scene.materials = {cliff};
    scene.meshes = {triangleMesh("prop", 0)};
    // Two of these seven survive: the first prop, on the area's edge, and the ponds, kept although
    // they lie far outside. The beacon, the sea and its depth are dropped although they lie
    // inside, and so is the played lot's own object.
    scene.instances = {placed("prop", 10, 30),
                       placed("prop", 31, 20),
                       placed("neighborhood beacon", 20, 20),
                       placed("neighborhood sea", 20, 20),
                       placed("neighborhood sea depth", 20, 20),
                       onLot(kLot, 20, 20, 4),
                       placed("neighborhood ponds", 500, 500)};
    scene.lighting = ::app::test::lightingWith({1, 1, 1});
    if (painted) {
        // 5 by 4 counts the grid's corners, which makes 4 by 3 cells.
        scene.paintedTerrain = wrn::test::flatTerrainGrid(5, 4);
        scene.paintedTerrain->hasSea = true;
        scene.paintedTerrain->imposterLift = 0.5f;
    }
    return scene;
}

wrn::scene::LotFootprint footprint() {
    wrn::scene::LotFootprint footprint;
    footprint.lotId = kLot;
    // Moved and turned a quarter, so that multiplying placement and instance transform in the
    // wrong order gives a visibly different place.
    footprint.placement = Transform::at(15, 12, 2, 1.5707964f);
    return footprint;
}

// A lot of one mesh and two instances, with its skybox and the ground light map its skirt is pointed at.
Scene lotScene() {
    Scene lot;
    // The numbers differ from the neighborhood's 5 and the skybox's 200, so the pixels tell where
    // a merged image came from.
    lot.images = {image(90), image(91)};
    lot.materials.resize(1);
    lot.meshes = {triangleMesh("floor", 0)};
    lot.instances = {placed("floor", 1, 1), placed("chair", 2, 3)};
    lot.skybox = {image(200)};
    // An index into the lot's own images, which must be shifted along with them when the scenes
    // are joined.
    lot.lightMaps = wrn::scene::LightMaps{.groundImage = 1, .groundMargin = 2};
    lot.groundLevel = 1;
    return lot;
}

// The pool water is optional because its presence alone decides how the terrain treats its sea.
Scene skirtScene(bool poolWater) {
    Scene skirt;
    skirt.materials.resize(1);
    skirt.meshes = {triangleMesh("skirt", 0)};
    Instance ground = placed("lot skirt", 0, 0);
    ground.part = wrn::scene::Part::kLotSkirt;
    skirt.instances = {ground};
    if (poolWater) {
        Instance sea = placed("lot skirt sea", 0, 0);
        sea.part = wrn::scene::Part::kLotSkirt;
        sea.water = true;
        sea.noMerge = true;
        // Large enough to enclose the box of the lot's pool in the test below, so the box shared
        // by both has exactly these numbers.
        sea.poolBox = {-5, -5, 0, 40, 40, 1};
        skirt.instances.push_back(sea);
    }
    return skirt;
}

// The merged scene with the numbers written through the three out pointers: how many neighborhood
// instances were kept, and where the lot's instances and images begin.
struct Merged {
    Scene scene;
    unsigned long neighborhoodInstances = 0;
    unsigned long firstLotInstance = 0;
    unsigned long firstLotImage = 0;
};

// Lot and skirt are taken by value because they are moved into the merge; a caller can use its own
// copies again.
Merged merged(const Scene& neighborhood, Scene lot, Scene skirt) {
    Merged out;
    out.scene = lotInNeighborhood(neighborhood, std::move(lot), std::move(skirt), footprint(), kArea,
                                  &out.neighborhoodInstances, &out.firstLotInstance, &out.firstLotImage);
    return out;
}

TEST(LotInNeighborhood, KeepsTheNeighborhoodNearTheLotThenTheSkirtThenThePlacedLot) {
    const Scene neighborhood = neighborhoodScene(true);
    const Scene lot = lotScene();
    const Merged m = merged(neighborhood, lot, skirtScene(false));
    EXPECT_EQ(wrn::test::checkScene(m.scene), std::vector<std::string>{});
    EXPECT_EQ(m.neighborhoodInstances, 2u);
    // Two kept instances and one of the skirt come before the lot, so it begins at 3, and its two
    // instances make five. The skirt has no images, so the lot's begin right after the
    // neighborhood's one.
    EXPECT_EQ(m.firstLotInstance, 3u);
    EXPECT_EQ(m.firstLotImage, 1u);
    ASSERT_EQ(m.scene.instances.size(), 5u);
    EXPECT_EQ(m.scene.instances[0].name, "prop");
    expectSameTransform(m.scene.instances[0].transform, Transform::at(10, 30, 0, 0), "kept prop");
    EXPECT_EQ(m.scene.instances[1].name, "neighborhood ponds");
    EXPECT_EQ(m.scene.instances[2].name, "lot skirt");
    for (std::size_t i = 0; i < 2; ++i) {
        const Instance& kept = m.scene.instances[i];
        EXPECT_EQ(kept.drawLayer, 3) << kept.name;
        EXPECT_TRUE(kept.drawFlags[1]) << kept.name;
        EXPECT_TRUE(kept.onGround) << kept.name;
    }
    // The neighborhood set this flag on its material, and the merge clears it.
    EXPECT_FALSE(m.scene.materials[0].listedProp);
    for (std::size_t i = 0; i < 2; ++i)
        expectSameTransform(m.scene.instances[3 + i].transform, footprint().placement * lot.instances[i].transform,
                            lot.instances[i].name);
    // One neighborhood image and two of the lot; the skybox is kept apart and not counted.
    EXPECT_EQ(m.scene.images.size(), 3u);
    EXPECT_EQ(m.scene.images[m.firstLotImage].pixels, image(90).pixels);
    expectSameScene(neighborhood, neighborhoodScene(true));
}

TEST(LotInNeighborhood, TakesTheLotsSkyboxAndGroundAndNotTheNeighborhoodsLighting) {
    const Merged m = merged(neighborhoodScene(true), lotScene(), skirtScene(false));
    ASSERT_EQ(m.scene.skybox.size(), 1u);
    EXPECT_EQ(m.scene.skybox[0].pixels, image(200).pixels);
    // Both the neighborhood's lighting and its ground would be there to take, but just the ground
    // is.
    EXPECT_FALSE(m.scene.lighting);
    EXPECT_EQ(m.scene.groundLevel, 1);
    ASSERT_TRUE(m.scene.paintedTerrain);
    EXPECT_EQ(m.scene.paintedTerrain->width, 5u);
    // The skirt is lit by the lot's ground light map, which landed after the neighborhood's image.
    EXPECT_EQ(m.scene.instances[2].lightMap, int(m.firstLotImage) + 1);
}

TEST(LotInNeighborhood, LowersKeptImposterObjectsByTheTerrainsLift) {
    Scene neighborhood = neighborhoodScene(true);
    // A neighbor's object inside the area, alone in the scene so that it becomes instance 0. Its
    // height falls from 4 by the lift of 0.5 to 3.5, and unlike a kept prop it isn't marked as
    // lying on the ground.
    neighborhood.instances = {onLot(3, 20, 20, 4)};
    const Merged m = merged(neighborhood, lotScene(), skirtScene(false));
    ASSERT_EQ(m.neighborhoodInstances, 1u);
    const Instance& kept = m.scene.instances[0];
    EXPECT_FLOAT_EQ(kept.transform.m[11], 3.5f);
    EXPECT_FALSE(kept.onGround);
    EXPECT_EQ(kept.drawLayer, 3);
    EXPECT_TRUE(kept.drawFlags[1]);
}

TEST(LotInNeighborhood, SkirtPoolWaterSwitchesTheTerrainsSeaAndSharesOneBox) {
    Scene lot = lotScene();
    // Its box is smaller than the skirt's, so sharing shows as a change to this one.
    Instance pool = placed("pool water", 1, 1);
    pool.noMerge = true;
    pool.water = true;
    pool.poolBox = {1, 1, 0, 3, 3, 0.5f};
    lot.instances.push_back(pool);
    const Merged withWater = merged(neighborhoodScene(true), lot, skirtScene(true));
    const PaintedTerrain& terrain = *withWater.scene.paintedTerrain;
    // The terrain's sea goes off with or without pool water; the second mode is what depends on
    // the skirt's water.
    EXPECT_FALSE(terrain.hasSea);
    EXPECT_TRUE(terrain.secondMode);
    const std::array<float, 6> shared{-5, -5, 0, 40, 40, 1};
    int pools = 0;
    for (const Instance& instance : withWater.scene.instances)
        if (instance.noMerge) {
            EXPECT_EQ(instance.poolBox, shared) << instance.name;
            ++pools;
        }
    EXPECT_EQ(pools, 2);

    const Merged without = merged(neighborhoodScene(true), lot, skirtScene(false));
    EXPECT_FALSE(without.scene.paintedTerrain->hasSea);
    EXPECT_FALSE(without.scene.paintedTerrain->secondMode);
    // The lot's instances come last and the pool was added at their end, so back() is the pool.
    // With no skirt water its box stays as the lot gave it.
    EXPECT_EQ(without.scene.instances.back().poolBox, pool.poolBox);
}

PaintedTerrain::ImposterPart imposterPart(std::uint32_t lot, std::vector<float> vertices) {
    return {.lot = lot, .vertices = std::move(vertices)};
}

TEST(LotInNeighborhood, FiltersImpostersHidesEveryCellAndDropsTheRoads) {
    Scene neighborhood = neighborhoodScene(true);
    PaintedTerrain& terrain = *neighborhood.paintedTerrain;
    // A vertex is seven floats with the height third. Part 3 has two vertices inside and part 6
    // lies on the edge, so both stay, their heights lowered by 0.5. The others go: one is the
    // played lot's, one is too short for a vertex, and one lies at x = 40, past the area.
    terrain.imposterParts = {
        imposterPart(3, {10, 10, 5, 0, 0, 0, 0, 12, 14, 6, 1, 1, 1, 1}),
        imposterPart(kLot, {20, 20, 5, 0, 0, 0, 0}),
        imposterPart(4, {20, 20}),
        imposterPart(5, {40, 20, 5, 0, 0, 0, 0}),
        imposterPart(6, {30, 30, 2, 0, 0, 0, 0}),
    };
    terrain.roadQuads.resize(2);
    terrain.roadTextures.push_back(image(3));
    const Merged m = merged(neighborhood, lotScene(), skirtScene(false));
    const PaintedTerrain& got = *m.scene.paintedTerrain;
    ASSERT_EQ(got.imposterParts.size(), 2u);
    EXPECT_EQ(got.imposterParts[0].lot, 3u);
    EXPECT_EQ(got.imposterParts[0].vertices, (std::vector<float>{10, 10, 4.5f, 0, 0, 0, 0, 12, 14, 5.5f, 1, 1, 1, 1}));
    EXPECT_EQ(got.imposterParts[1].lot, 6u);
    EXPECT_EQ(got.imposterParts[1].vertices[2], 1.5f);
    // The lift is now part of the heights, so leaving it set would apply it twice.
    EXPECT_EQ(got.imposterLift, 0.0f);
    EXPECT_EQ(got.hiddenCells, std::vector<std::uint8_t>(4 * 3, 1));
    EXPECT_TRUE(got.roadQuads.empty());
    EXPECT_FALSE(got.roadTextures.list);
    // The roads are dropped from the result's terrain and must remain in the neighborhood's own.
    EXPECT_EQ(neighborhood.paintedTerrain->roadTextures.size(), 1u);
}

TEST(LotInNeighborhood, TerrainWithoutCellsGetsAnEmptyMask) {
    // Cells are one fewer than corners in both directions, and with unsigned sizes 0 - 1 would
    // wrap to 4294967295. A zero in either direction has to give an empty mask instead.
    for (const std::array<std::uint32_t, 2> size : {std::array<std::uint32_t, 2>{0, 4}, {5, 0}, {0, 0}}) {
        Scene neighborhood = neighborhoodScene(true);
        neighborhood.paintedTerrain->width = size[0];
        neighborhood.paintedTerrain->height = size[1];
        const Merged m = merged(neighborhood, lotScene(), skirtScene(false));
        EXPECT_TRUE(m.scene.paintedTerrain->hiddenCells.empty()) << size[0] << " x " << size[1];
    }
}

TEST(LotInNeighborhood, WithoutPaintedTerrainUsesTilesOfTenAndTouchesNoTerrain) {
    Scene neighborhood = neighborhoodScene(false);
    neighborhood.instances.push_back(placed("prop", 30, 30));
    neighborhood.instances.push_back(placed("prop", 20, 9.5f));
    neighborhood.instances.push_back(onLot(3, 20, 20, 4));
    // The skirt brings pool water here, yet there is no terrain whose sea could be switched.
    const Merged m = merged(neighborhood, lotScene(), skirtScene(true));
    EXPECT_FALSE(m.scene.paintedTerrain);
    // The first prop, the ponds, the prop at (30, 30) and the neighbor's object; the one at y =
    // 9.5 lies just outside.
    EXPECT_EQ(m.neighborhoodInstances, 4u);
    expectSameTransform(m.scene.instances[2].transform, Transform::at(30, 30, 0, 0), "edge prop");
    // No terrain means no lift, so the height stays 4.
    EXPECT_FLOAT_EQ(m.scene.instances[3].transform.m[11], 4.0f);
}

TEST(LotInNeighborhood, NullOutPointersAreLeftAlone) {
    const Scene neighborhood = neighborhoodScene(true);
    const Scene scene =
        lotInNeighborhood(neighborhood, lotScene(), skirtScene(false), footprint(), kArea, nullptr, nullptr, nullptr);
    // Two kept, one skirt and two lot instances, the same as when the numbers are asked for.
    EXPECT_EQ(scene.instances.size(), 5u);
    expectSameScene(neighborhood, neighborhoodScene(true));
}

} // namespace
} // namespace app
