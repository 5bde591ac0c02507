/*
 * Builds neighborhoods whose lots carry an imposter package and checks where each imposter's
 * pages, height and objects come from. A test writes the lot and its package first, then, if it
 * wants one, a cache keyed to that package file, then opens an install and builds. The cache key
 * is computed from the package on disk, so the cache can't be written before the package. Results
 * are read from two places: the returned stats for each lot, and the painted terrain or instances
 * in the builder's scene.
 */
#include "scene/imposter/imposter_cache.h"
#include "scene/imposter/imposters.h"
#include "scene/nhood/neighborhood_fixture.h"
#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

// The place is in tiles of 10 units, so this lot's origin is at (100, 200) in the scene. The
// elevation is already in scene units.
const LotSpec kLot{.number = 1, .x = 10, .y = 20, .width = 3, .depth = 2, .elevation = 7};

// A baked page: DXT5, one level of 16 bytes.
scene::Image bakedPage(std::uint8_t fill) {
    // One 4 x 4 DXT5 block takes 16 bytes, so the page is exactly one block. The bytes go into
    // `stored` and `pixels` stays empty, which is how the tests tell a baked page from a decoded
    // picture.
    return {.width = 4, .height = 4, .format = 8, .stored = {std::vector<std::uint8_t>(16, fill)}};
}

class NeighborhoodImposters : public NeighborhoodScene {
protected:
    void SetUp() override {
        folder.terrain(terrainRecord(8, 8, [](int, int) { return kFlat; }));
        // The shared build() passes this folder on. A test clears it to build without a cache.
        cacheFolder = temp / "cache";
    }

    // The lot's package, written before the build so its cache can be keyed to it.
    void writeLot(const LotSpec& lot, const ImposterPackage& package) {
        folder.lot(lot);
        folder.write();
        package.write(folder.lotPackage(lot.number));
    }

    // `shift` is added to the write time in the key: 0 gives a cache that matches the package, any
    // other value a stale one. The package must exist by now, because its key is dereferenced
    // unchecked. A failed ASSERT here only leaves this helper, and the test goes on.
    void writeCache(std::uint32_t lot, const std::map<std::string, scene::Image>& pages, std::int64_t shift = 0) {
        const std::filesystem::path package = folder.lotPackage(lot);
        scene::ImposterCacheKey key = *scene::imposterCacheKey(package);
        key.writeTime += shift;
        ASSERT_TRUE(scene::writeImposterCache(scene::imposterCacheFile(cacheFolder, package), key, pages));
    }
};

// The page name "walls_A" joins the wall group's name and its page. The package holds a picture
// for the same page, so the empty `pixels` at the end shows that the cached page was used in its
// stored form and the picture was not decoded in its place.
TEST_F(NeighborhoodImposters, aCacheOfTheLotsCurrentKeySuppliesThePages) {
    writeLot(kLot, wallImposter());
    writeCache(1, {{"walls_A", bakedPage(0x5A)}});
    openInstall();
    const scene::NeighborhoodSceneStats stats = build();
    ASSERT_EQ(stats.imposterLots.size(), 1u);
    EXPECT_TRUE(stats.imposterLots[0].cacheRead);
    ASSERT_EQ(terrain().imposterParts.size(), 1u);
    const scene::Image& used = terrain().imposterImages[terrain().imposterParts[0].image];
    EXPECT_EQ(used.format, 8);
    EXPECT_EQ(used.stored, bakedPage(0x5A).stored);
    EXPECT_TRUE(used.pixels.empty());
}

// A cache with a matching key is taken as complete. The package does hold a picture for the page,
// yet it isn't used as a fallback, so the part is dropped while the lot still counts as having an
// imposter.
TEST_F(NeighborhoodImposters, aCacheWithoutPicturesStillCountsAsRead) {
    writeLot(kLot, wallImposter());
    writeCache(1, {});
    openInstall();
    const scene::NeighborhoodSceneStats stats = build();
    ASSERT_EQ(stats.imposterLots.size(), 1u);
    EXPECT_TRUE(stats.imposterLots[0].cacheRead);
    EXPECT_TRUE(stats.lotFootprints[0].hasImposter);
    EXPECT_TRUE(terrain().imposterParts.empty()); // no page for the part
}

// The first pass has a cache whose write time is off by 1, the second has no cache folder at all.
// Both must end the same way, with `cacheRead` false and the part still there.
TEST_F(NeighborhoodImposters, aStaleCacheOrNoCacheFolderFallsBackToThePackagesPictures) {
    writeLot(kLot, wallImposter());
    writeCache(1, {{"walls_A", bakedPage(0x5A)}}, 1);
    openInstall();
    for (bool withFolder : {true, false}) {
        SCOPED_TRACE(withFolder);
        if (!withFolder) cacheFolder.clear();
        const scene::NeighborhoodSceneStats stats = build();
        ASSERT_EQ(stats.imposterLots.size(), 1u);
        EXPECT_FALSE(stats.imposterLots[0].cacheRead);
        ASSERT_EQ(terrain().imposterParts.size(), 1u);
        const scene::Image& used = terrain().imposterImages[terrain().imposterParts[0].image];
        // Width 4 times height 4 times 4 bytes a pixel, 64 bytes in all.
        EXPECT_EQ(used.pixels.size(), 4u * 4 * 4); // decoded from the package
        EXPECT_TRUE(used.stored.empty());
    }
}

TEST_F(NeighborhoodImposters, aLotWhoseImposterStepThrowsIsNotedAndTheNextFollows) {
    folder.lot(kLot).lot({.number = 2, .x = 20, .y = 20});
    folder.write();
    const std::vector<std::uint8_t> notAPackage(40, 0x33);
    writeFile(folder.lotPackage(1), notAPackage);
    wallImposter().write(folder.lotPackage(2));
    // The expected text is taken from opening the same file directly, so the test holds whatever
    // wording the package reader uses. An empty message would make the later match too weak, hence
    // the check that follows.
    const std::string error = messageOf([&] { dbpf::Package opened(folder.lotPackage(1)); });
    ASSERT_FALSE(error.empty());
    openInstall();
    const scene::NeighborhoodSceneStats stats = build();
    EXPECT_EQ(problemsWith("N001_Lot1.package: " + error), 1u);
    EXPECT_FALSE(stats.lotFootprints[0].hasImposter);
    EXPECT_TRUE(stats.lotFootprints[1].hasImposter);
    EXPECT_EQ(stats.imposterLotCount, 1u);
    ASSERT_EQ(terrain().imposterParts.size(), 1u);
    // Parts carry the lot's number, not its index: the only part left belongs to lot 2, the second
    // in the list.
    EXPECT_EQ(terrain().imposterParts[0].lot, 2u);
}

// With an imposter the top is elevation + lift + imposter height, 7 + 0.5 + 4 = 11.5, and the
// effect point is 2 above it, 13.5. Without one the lift isn't added: the top is 7 and the effect
// point 9. These sums are exact in floats, so plain equality is enough.
TEST_F(NeighborhoodImposters, theImpostersHeightRaisesTheLotsTopAndEffectPoint) {
    writeLot(kLot, wallImposter(1, 2, 6, 3, 4));
    LotSpec flat = kLot;
    flat.number = 2;
    writeLot(flat, ImposterPackage{}); // no imposter: the top stays at the elevation
    lift = 0.5f;
    openInstall();
    const scene::NeighborhoodSceneStats stats = build();
    ASSERT_EQ(stats.lotFootprints.size(), 2u);
    EXPECT_EQ(stats.lotFootprints[0].topHeight, 7 + 0.5f + 4);
    EXPECT_EQ(stats.lotFootprints[0].effectPoint[2], 7 + 0.5f + 4 + 2);
    EXPECT_EQ(stats.lotFootprints[0].elevation, 7);
    EXPECT_EQ(stats.lotFootprints[1].topHeight, 7);
    EXPECT_EQ(stats.lotFootprints[1].effectPoint[2], 9);
    EXPECT_FALSE(stats.lotFootprints[1].hasImposter);
    EXPECT_EQ(stats.imposterLotCount, 1u);
}

// The graph lists two objects, "desk" and "gone". The install has no model for "gone", so it is
// counted as listed but not placed.
TEST_F(NeighborhoodImposters, imposterObjectsStandAsNeighborhoodObjectsOfTheirLot) {
    ImposterPackage package = wallImposter();
    package.sceneGraph("Lot7!imposter_cres",
                       {imposterRoot("Lot7!imposter_cres", {1, 4}),
                        transformBlock({.children = {2}, .position = {2, 3, 1}}), referenceNode("desk", {3}),
                        textList("DesignModes", {{"body", "blue"}}), referenceNode("gone")});
    writeLot(kLot, package);
    lift = 0.5f;
    const std::vector<ModelGroup> groups = {triangle("body"), triangle("wallshadow")};
    openInstall({definition("blue", "StandardMaterial")},
                {oneShapeModel("desk", groups, {{"body", "wood"}, {"wallshadow", "wood"}})});
    const scene::NeighborhoodSceneStats stats = build();
    EXPECT_EQ(stats.imposterObjectsListed, 2u);
    EXPECT_EQ(stats.imposterObjectsPlaced, 1u);
    const auto desks = instancesNamed("desk");
    ASSERT_EQ(desks.size(), 1u);
    const scene::Instance& desk = *desks[0];
    EXPECT_TRUE(desk.neighborhoodObject);
    // Only the prop flag is off here: an object of an imposter is a neighborhood object with a lot
    // id, while plants, decorations and bridges are props without a lot.
    EXPECT_FALSE(desk.neighborhoodProp);
    EXPECT_FALSE(desk.objectTint.has_value());
    EXPECT_TRUE(desk.hasLotId);
    EXPECT_EQ(desk.lotId, 1);
    EXPECT_EQ(desk.part, scene::Part::kScenery);
    // The lot's transform comes first and the object's own place is applied inside it: (100, 200,
    // 7 + 0.5) and then (2, 3, 1) put the desk at (102, 203, 8.5).
    const scene::Transform expected =
        scene::Transform::at(100, 200, 7.5f, 0) * scene::Transform::of({2, 3, 1}, {0, 0, 0, 1});
    EXPECT_EQ(desk.transform.m, expected.m);
    // Its design mode is its material override; its wall shadow was built before the switch turned on.
    EXPECT_EQ(desk.mesh, builder->model("desk", {{.material = "blue", .subset = "body"}}));
    const scene::Mesh& mesh = builder->scene.meshes.at(std::size_t(desk.mesh));
    EXPECT_NE(primitiveOf(mesh, "body"), nullptr);
    EXPECT_EQ(primitiveOf(mesh, "wallshadow"), nullptr);
    // The build leaves the switch on, so models built after the imposter objects keep their
    // wall-shadow groups.
    EXPECT_TRUE(builder->keepWallShadowGroups);
}

} // namespace
} // namespace wrn::test
