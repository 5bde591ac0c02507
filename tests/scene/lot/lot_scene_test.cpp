/*
 * Checks how a lot's outdoor light, floor light maps, wall ties, wall materials, sky and log notes
 * end up in a scene. The two lighting functions are fed plain states, while the other tests run on
 * a fixture that sets up a small install, a lot and a scene builder. Those tests either call one
 * step of LotSceneBuilder directly or run the whole path through build or addLot, then read the
 * results from the builder's scene and the stats. Most pass in fake makers that record the
 * materials asked for; the last two use the standard makers, so real materials are compared.
 */
#include "scene/lot/lot_scene.h"

#include "content/lot/lot_reader.h"
#include "content/lot/storey_levels.h"

#include "scene/assets/open_assets.h"
#include "scene/builder/material_fixture.h"
#include "support/fake_lot_makers.h"
#include "support/lot_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace wrn::test {
namespace {

using scene::lotscene::LotSceneBuilder;

constexpr const char* kSky = "skymap-generic-day-highres-envcube";

// A builder over an install holding the given scene resources, and a lot.
class LotScene : public testing::Test {
protected:
    // Has to run before anything touches assets or builder, which are null until then. The order
    // inside matters too: the package goes into the install before the assets are opened on it,
    // and the builder dereferences those assets.
    void open(const SceneResources& resources = {}) {
        install.scenePackage("The Zora 2", "scene.package", resources);
        assets = openAssets(install);
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
    }

    // Writes the lot package as it stands at the time of the call, so changes made to the lot
    // afterwards are not in the file. Repeated calls in one test use the same path.
    std::filesystem::path writeLot() {
        const std::filesystem::path file = folder / "lot.package";
        lot.package().write(file);
        return file;
    }

    SceneInstall install;
    TempFolder folder;
    // Declared ahead of the builder because members are destroyed in reverse order: the builder
    // goes first, then the assets it was made from.
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
    // The -1 gives the lot one storey below the ground, so grid levels and storey numbers differ
    // by one. The light map and wall tie tests depend on that offset.
    LotBuilder lot{3, 2, 2, -1};
    FakeLotMakers fakes;
};

content::Lighting::Light light(content::Triple direction, content::Triple colour, float intensity) {
    return {.direction = direction, .color = colour, .intensity = intensity};
}

// Each colour is the light's own less the skylight, times its intensity: the sun's red is (0.6 -
// 0.1) * 2 = 1. Directions come out with length one, so (0, 3, 4) becomes (0, 0.6, 0.8). The sun
// is expected before the sky although it is neither inserted first nor first by name, so the order
// must come from the function and not from the map.
TEST(OutdoorLighting, TakesTheFiveLightsInOrderLessTheSkyTimesTheirStrength) {
    content::Lighting::State state;
    state.skylight = content::Triple{0.1f, 0.2f, 0.3f};
    state.lights["zoraFill2"] = light({0, 0, 2}, {0.5f, 0.5f, 0.5f}, 1);
    state.lights["sky"] = light({0, 3, 4}, {1, 1, 1}, 0.5f);
    state.lights["sun"] = light({2, 0, 0}, {0.6f, 0.7f, 0.8f}, 2);
    state.lights["fill1"] = light({0, 0, 0}, {1, 1, 1}, 1); // no direction: left out
    state.lights["lamp"] = light({1, 0, 0}, {1, 1, 1}, 1);  // not an outdoor light
    const scene::ObjectLighting lighting = scene::outdoorLighting(state);
    EXPECT_EQ(lighting.ambient, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    ASSERT_EQ(lighting.lights.size(), 2u);
    const scene::ObjectLighting::Light& sun = lighting.lights[0];
    EXPECT_EQ(sun.direction, (std::array<float, 3>{1, 0, 0}));
    EXPECT_FLOAT_EQ(sun.colour[0], (0.6f - 0.1f) * 2);
    EXPECT_FLOAT_EQ(sun.colour[2], (0.8f - 0.3f) * 2);
    EXPECT_TRUE(sun.sun);
    EXPECT_FALSE(sun.point);
    const scene::ObjectLighting::Light& sky = lighting.lights[1];
    EXPECT_FLOAT_EQ(sky.direction[1], 0.6f);
    EXPECT_FLOAT_EQ(sky.direction[2], 0.8f);
    EXPECT_FLOAT_EQ(sky.colour[1], 0.4f);
    EXPECT_FALSE(sky.sun);
    // Zora fills go into a list of their own and take the same subtraction and scaling: (0.5 -
    // 0.1) * 1 = 0.4.
    ASSERT_EQ(lighting.zoraLights.size(), 1u);
    EXPECT_EQ(lighting.zoraLights[0].direction, (std::array<float, 3>{0, 0, 1}));
    EXPECT_FLOAT_EQ(lighting.zoraLights[0].colour[0], 0.4f);
    EXPECT_FALSE(lighting.zoraLights[0].sun);
}

// With no skylight nothing is subtracted, so 0.1 and 0.2 come through unchanged and show which
// fill is which. The second fill is inserted first to prove that insertion order does not count.
TEST(OutdoorLighting, WithoutASkyLightTheSkyIsBlackAndZoraFillsComeInOrder) {
    content::Lighting::State state;
    state.lights["zoraFill2"] = light({0, 1, 0}, {0.2f, 0, 0}, 1);
    state.lights["zoraFill1"] = light({1, 0, 0}, {0.1f, 0, 0}, 1);
    state.lights["Sun"] = light({1, 0, 0}, {1, 1, 1}, 1); // names are exact
    const scene::ObjectLighting lighting = scene::outdoorLighting(state);
    EXPECT_EQ(lighting.ambient, (std::array<float, 3>{0, 0, 0}));
    EXPECT_TRUE(lighting.lights.empty());
    ASSERT_EQ(lighting.zoraLights.size(), 2u);
    EXPECT_FLOAT_EQ(lighting.zoraLights[0].colour[0], 0.1f);
    EXPECT_FLOAT_EQ(lighting.zoraLights[1].colour[0], 0.2f);
}

TEST(ObjectDaylight, IsTheStateNamedExactlyDay) {
    content::Lighting lighting;
    lighting.states["Day"].skylight = content::Triple{1, 1, 1};
    // A state whose name differs just in case gives no result, and it must not disturb the lookup
    // once the exact name is added beside it.
    EXPECT_FALSE(scene::objectDaylight(lighting));
    lighting.states["day"].skylight = content::Triple{0.5f, 0, 0};
    ASSERT_TRUE(scene::objectDaylight(lighting));
    EXPECT_EQ(scene::objectDaylight(lighting)->ambient, (std::array<float, 3>{0.5f, 0, 0}));
}

TEST_F(LotScene, IncidencePicturesAreFlatAtHalfTheSize) {
    open();
    LotSceneBuilder lotScene(*builder, lot.lot(), {}, false, fakes.makers());
    // Halves are rounded down but never below one pixel: 5 by 3 gives 2 by 1, and 8 by 1 gives 4
    // by 1. Without the lower bound, a side of one would shrink to an empty picture.
    for (auto [w, h, iw, ih] : {std::array<unsigned, 4>{5, 3, 2, 1}, {1, 1, 1, 1}, {8, 1, 4, 1}}) {
        const int index = lotScene.addIncidence(scene::Image{.width = w, .height = h});
        // The returned index must be that of the image just appended, since the light maps keep
        // such indices to find their pictures.
        ASSERT_EQ(std::size_t(index), builder->scene.images.size() - 1);
        const scene::Image& made = builder->scene.images.back();
        EXPECT_EQ(made.width, iw);
        EXPECT_EQ(made.height, ih);
        ASSERT_EQ(made.pixels.size(), std::size_t(iw) * ih * 4);
        for (std::size_t i = 0; i < made.pixels.size(); i += 4)
            EXPECT_EQ((std::array<std::uint8_t, 4>{made.pixels[i], made.pixels[i + 1], made.pixels[i + 2],
                                                   made.pixels[i + 3]}),
                      (std::array<std::uint8_t, 4>{128, 128, 255, 255}));
        EXPECT_TRUE(made.mips.empty());
        EXPECT_EQ(made.format, 0);
    }
}

TEST_F(LotScene, FloorLightMapsGiveEveryStoreyAPictureOnce) {
    open();
    // Four levels of 3 by 2 cells lead to four floor pictures of 24 by 16 pixels, eight to a cell
    // side, each with an incidence picture of 12 by 8.
    lot.lot().grids[LotBuilder::kFloorGrid] = emptyGrid(4, 3, 2, 8);
    LotSceneBuilder lotScene(*builder, lot.lot(), {}, false, fakes.makers());
    lotScene.makeFloorLightMaps();
    ASSERT_TRUE(builder->scene.lightMaps);
    const scene::LightMaps& maps = *builder->scene.lightMaps;
    // The lowest grid level is numbered by how far it lies below the ground level, so one storey
    // underground starts the maps at -1.
    EXPECT_EQ(maps.firstLevel, -content::groundGridLevel(lot.lot()));
    EXPECT_EQ(maps.firstLevel, -1);
    ASSERT_EQ(maps.floorImages.size(), 4u);
    ASSERT_EQ(maps.incidenceImages.size(), 4u);
    for (std::size_t level = 0; level < 4; ++level) {
        const scene::Image& floor = builder->scene.images.at(std::size_t(maps.floorImages[level]));
        EXPECT_EQ(floor.width, 24u);
        EXPECT_EQ(floor.height, 16u);
        ASSERT_EQ(floor.pixels.size(), 24u * 16 * 4);
        // Counts bytes, not pixels, so the alpha channel has to be 128 as well.
        EXPECT_EQ(std::count(floor.pixels.begin(), floor.pixels.end(), 128), std::ptrdiff_t(floor.pixels.size()));
        const scene::Image& incidence = builder->scene.images.at(std::size_t(maps.incidenceImages[level]));
        EXPECT_EQ(incidence.width, 12u);
        EXPECT_EQ(incidence.height, 8u);
    }
    const std::size_t images = builder->scene.images.size();
    // A second call must add no images and leave the list at four; otherwise repeated requests
    // would pile up duplicate pictures.
    lotScene.makeFloorLightMaps();
    EXPECT_EQ(builder->scene.images.size(), images);
    EXPECT_EQ(builder->scene.lightMaps->floorImages.size(), 4u);
}

// A refused grid still leaves a light map entry in the scene, with no floor images and a wall
// image of -1. Code that reads the maps therefore has to check the list and the index, not just
// whether the entry exists.
TEST_F(LotScene, FloorLightMapsAreLeftOutForTooLargeGridsOrALowestGridOtherThanTheFloors) {
    open();
    struct Row {
        std::uint32_t instance, levels, x, y;
    };
    // The first three rows each push one measure too far: 257 in x, 257 in y, 65 levels. The
    // fourth stays below those figures, and it is the combined size of 5 levels of 256 by 256 that
    // is refused. The last is tiny, so it can be turned down just for being stored under 3 instead
    // of 0.
    for (const Row& row :
         {Row{0, 1, 257, 1}, Row{0, 1, 1, 257}, Row{0, 65, 1, 1}, Row{0, 5, 256, 256}, Row{3, 1, 2, 2}}) {
        scene::SceneBuilder fresh{.assets = *assets};
        // A bare lot is used in place of the fixture's so that the row's grid is the only one, and
        // hence the lowest.
        content::Lot grids;
        grids.grids[row.instance] = emptyGrid(row.levels, row.x, row.y, 8);
        LotSceneBuilder lotScene(fresh, grids, {}, false, fakes.makers());
        lotScene.makeFloorLightMaps();
        EXPECT_TRUE(fresh.scene.images.empty()) << row.levels << " " << row.x << " " << row.y;
        ASSERT_TRUE(fresh.scene.lightMaps);
        EXPECT_TRUE(fresh.scene.lightMaps->floorImages.empty());
        EXPECT_EQ(fresh.scene.lightMaps->wallImage, -1);
    }
}

TEST_F(LotScene, LogLinesNameTheObjectItsPlaceAndTheReason) {
    open();
    objt::Entry lamp = sampleTypeEntry(1);
    lamp.name = "Lamp";
    lot.objectType(lamp);
    lot.object(17, 1);
    content::LotObject& object = lot.lot().objects.front();
    object.saved.floats[4] = 3.5f;
    object.saved.floats[5] = 2;
    object.saved.valueA = 1;
    object.saved.data[1] = 6;
    // The fourth argument turns logging on. The quiet builder further down gets false, and the
    // same call then leaves its notes empty.
    LotSceneBuilder logging(*builder, lot.lot(), {}, true, fakes.makers());
    logging.log(object, "placed", "lamp");
    // The name in the note comes from the type, so an object without one is written as a question
    // mark. An empty model name still keeps its brackets, and a negative direction is printed as
    // it is.
    object.type.reset();
    object.saved.floats[4] = 0.1f;
    object.saved.data[1] = -2;
    logging.log(object, "off the lot", "");
    EXPECT_EQ(logging.stats.notes, (std::vector<std::string>{"17 Lamp (lamp) at 3.5 2 level 1 dir 6: placed",
                                                             "17 ? () at 0.1 2 level 1 dir -2: off the lot"}));
    LotSceneBuilder quiet(*builder, lot.lot(), {}, false, fakes.makers());
    quiet.log(object, "placed", "lamp");
    EXPECT_TRUE(quiet.stats.notes.empty());
}

TEST_F(LotScene, AnObjectIsTiedToTheWallsAtItsHidingSpots) {
    open();
    lot.objectType(sampleTypeEntry(1)).object(5, 1);
    content::LotObject& object = lot.lot().objects.front();
    object.saved.valueA = 2; // grid level 2 with one storey below the ground
    object.saved.data[8] = 0x400;
    // Each set bit selects one spot in the object's own space, which is turned and moved by its
    // place before the lookup.
    object.saved.data[13] = 0x01 | 0x08 | 0x10; // (0, 0.5), (0.5, 0) and (0, 0)
    LotSceneBuilder lotScene(*builder, lot.lot(), {}, false, fakes.makers());
    // The object is shown as instance 2, so the scene needs at least three instances for the wall
    // records to have somewhere to go.
    builder->scene.instances.resize(3);
    // Spots hold numbers relative to this first record: 10 + 3 gives the 13 expected below, and 10
    // + 1 the 11.
    lotScene.firstWallRecord = 10;
    // Turned a quarter about (2, 1): (0, 0.5) lands at (1.5, 1), (0.5, 0) at (2, 1.5), (0, 0) at (2, 1).
    lotScene.wallSpots[{3, 2, 2}] = 3;
    lotScene.wallSpots[{4, 3, 1}] = 7; // on another storey
    scene::lotscene::Shown shown{.object = &object, .place = scene::Transform::at(2, 1, 0, 1.5707964f), .instance = 2};
    lotScene.tieToWalls(shown);
    EXPECT_EQ(builder->scene.instances[2].wallRecords, (std::vector<int>{13}));
    EXPECT_EQ(lotScene.stats.tiedToWalls, 1u);
    lotScene.wallSpots[{4, 2, 2}] = 1; // the centre
    // Tying again appends to what is there without clearing it or dropping duplicates: the first
    // call's 13 stays, then 13 and 11 are added, and the count rises from one to three. A caller
    // that wants each wall once has to tie each object once.
    lotScene.tieToWalls(shown);
    EXPECT_EQ(builder->scene.instances[2].wallRecords, (std::vector<int>{13, 13, 11}));
    EXPECT_EQ(lotScene.stats.tiedToWalls, 3u);
    EXPECT_TRUE(builder->scene.instances[0].wallRecords.empty());
}

TEST_F(LotScene, WallEdgesAreAColourAndWallTopsTheUnlitTopTexture) {
    open(texture("wall-top"));
    LotSceneBuilder lotScene(*builder, lot.lot(), writeLot(), false, fakes.makers());
    lotScene.build();
    ASSERT_EQ(fakes.asked->colors.size(), 2u); // then the untextured terrain's
    EXPECT_EQ(fakes.asked->colors[0].name, "wall edge");
    EXPECT_EQ(fakes.asked->colors[0].rgb, (std::array<float, 3>{0.36f, 0.25f, 0.18f}));
    EXPECT_FALSE(fakes.asked->colors[0].bothSides);
    ASSERT_EQ(fakes.asked->textures.size(), 1u);
    EXPECT_EQ(fakes.asked->textures[0].textureName, "wall-top");
    EXPECT_EQ(fakes.asked->textures[0].brightness, 1.0f);
    EXPECT_FALSE(fakes.asked->textures[0].bothSides);
    const std::vector<scene::Material>& materials = builder->scene.materials;
    // These checks stop the test before a -1 is cast to std::size_t, where it would turn into a
    // huge index.
    ASSERT_GE(lotScene.wallEdgeMaterial, 0);
    ASSERT_GE(lotScene.wallTopMaterial, 0);
    EXPECT_NE(lotScene.wallTopMaterial, lotScene.wallEdgeMaterial);
    EXPECT_EQ(materials.at(std::size_t(lotScene.wallEdgeMaterial)).name, "wall edge");
    EXPECT_FALSE(materials.at(std::size_t(lotScene.wallEdgeMaterial)).unlit);
    const scene::Material& top = materials.at(std::size_t(lotScene.wallTopMaterial));
    EXPECT_TRUE(top.unlit);
    EXPECT_GE(top.texture, 0);
}

// The fallback shares the edge's index instead of making a second material, and since the edge is
// lit, no material in the scene may be unlit.
TEST_F(LotScene, WithoutTheTopTextureWallTopsTakeTheEdgeMaterial) {
    open();
    LotSceneBuilder lotScene(*builder, lot.lot(), writeLot(), false, fakes.makers());
    lotScene.build();
    EXPECT_GE(lotScene.wallEdgeMaterial, 0);
    EXPECT_EQ(lotScene.wallTopMaterial, lotScene.wallEdgeMaterial);
    for (const scene::Material& material : builder->scene.materials)
        EXPECT_FALSE(material.unlit) << material.name;
}

TEST_F(LotScene, AnEmptyLotCountsNothingAndGetsTheDaySkyAndLighting) {
    open(texture(kSky, 4, 4, 6));
    assets->lighting.states["day"].skylight = content::Triple{0.25f, 0.5f, 0.75f};
    const std::filesystem::path file = writeLot();
    for (bool logObjects : {false, true}) {
        // Each pass needs a fresh builder, or the second would find the sky and lighting left by
        // the first.
        scene::SceneBuilder fresh{.assets = *assets};
        const scene::LotSceneStats stats = scene::addLot(fresh, file, logObjects, fakes.makers());
        const std::array<std::uint64_t, 15> counts{
            stats.objects,    stats.zora,       stats.objectsInSlots, stats.objectsLeftOut, stats.modelsNotFound,
            stats.walls,      stats.graphWalls, stats.wallCuts,       stats.tiedToWalls,    stats.fenceRails,
            stats.fencePosts, stats.arches,     stats.floorMaterials, stats.roofs,          stats.terrainPaints};
        EXPECT_EQ(counts, (std::array<std::uint64_t, 15>{}));
        EXPECT_TRUE(stats.notes.empty());
        ASSERT_TRUE(fresh.scene.lighting);
        EXPECT_EQ(fresh.scene.lighting->ambient, (std::array<float, 3>{0.25f, 0.5f, 0.75f}));
        const std::vector<scene::Image> faces = assets->textureFaces(kSky);
        ASSERT_EQ(faces.size(), 6u);
        ASSERT_EQ(fresh.scene.skybox.size(), 6u);
        for (std::size_t face = 0; face < 6; ++face)
            EXPECT_EQ(fresh.scene.skybox[face].pixels, faces[face].pixels) << face;
        // Guards the comparison above: if the faces were alike, a scene with them in the wrong
        // order would pass too.
        EXPECT_NE(fresh.scene.skybox[0].pixels, fresh.scene.skybox[1].pixels);
        EXPECT_TRUE(fresh.scene.heightAt); // the heights are in from the fourth stage on
    }
}

TEST_F(LotScene, LightingIsLeftEmptyWithoutADayState) {
    open();
    assets->lighting.states["Day"].skylight = content::Triple{1, 1, 1};
    // Filled beforehand so the test shows that addLot clears old lighting when there is no state
    // named day, and does not merely leave an empty value alone.
    builder->scene.lighting.emplace();
    scene::addLot(*builder, lot.lot(), writeLot(), false, fakes.makers());
    EXPECT_FALSE(builder->scene.lighting);
    EXPECT_TRUE(builder->scene.skybox.empty());
}

TEST_F(LotScene, TheFileFormPassesOnTheLotReadersError) {
    open();
    const std::filesystem::path file = folder / "broken.package";
    LotPackageBuilder().raw(lottype::kObjectTypes, 0, {1, 2, 3}).write(file);
    std::string expected;
    // The expected text is taken from the reader itself, so this test holds when the wording
    // changes. If the reader did not throw, the string would stay empty and the check after the
    // block would stop the test.
    try {
        content::loadLot(file);
    } catch (const std::exception& error) {
        expected = error.what();
    }
    ASSERT_FALSE(expected.empty());
    try {
        scene::addLot(*builder, file, false, fakes.makers());
        // FAIL records the failure and returns from the test, so by default the catch below does
        // not swallow it.
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), expected);
    }
}

TEST_F(LotScene, TheStandardMakersAreTheBuildersOwn) {
    open(texture("wall-top"));
    LotSceneBuilder lotScene(*builder, lot.lot(), writeLot(), false);
    lotScene.build();
    // Asking the builder again with the same arguments has to give the index already in use, which
    // shows that the default makers went through this builder.
    EXPECT_EQ(lotScene.wallEdgeMaterial, builder->colorMaterial("wall edge", {0.36f, 0.25f, 0.18f}, false));
    EXPECT_EQ(lotScene.wallTopMaterial, builder->textureMaterial("wall-top", 1.0f, false));
    EXPECT_NE(lotScene.wallTopMaterial, lotScene.wallEdgeMaterial);
    EXPECT_TRUE(builder->scene.materials.at(std::size_t(lotScene.wallTopMaterial)).unlit);

    std::string key = "unset";
    const scene::lotscene::Makers standard = scene::lotscene::standardMakers();
    // A missing model returns -1 but still sets the key, which is the plain name when no poses are
    // given. The preset "unset" proves that it was written.
    EXPECT_EQ(standard.savedPoseModel(*builder, "Missing", {}, {}, key), -1);
    EXPECT_EQ(key, "Missing");
    std::string builderKey = "unset";
    EXPECT_EQ(standard.savedPoseModel(*builder, "Missing", {}, {{.name = "a"}}, key),
              builder->savedPoseModel("Missing", {}, {{.name = "a"}}, builderKey));
    EXPECT_EQ(key, builderKey);
}

TEST_F(LotScene, WithTheStandardMakersAMissingTopTextureGivesTheEdgeMaterial) {
    open();
    LotSceneBuilder lotScene(*builder, lot.lot(), writeLot(), false);
    lotScene.build();
    ASSERT_GE(lotScene.wallEdgeMaterial, 0);
    EXPECT_EQ(lotScene.wallTopMaterial, lotScene.wallEdgeMaterial);
}

} // namespace
} // namespace wrn::test
