/*
 * Checks what makeLotLightBase gathers from a lot, its scene and its files, and what
 * lotLightChanged carries over into a rebuilt base. The fixture loads one sample lot with its
 * scene and assets once, and sampleBase makes bases from them. A test that has to damage something
 * works on a copy, or puts the shared state back even when an assertion ends it early. Two tests
 * at the end use small built lots, where the size or the image numbers have to be exact.
 */
#include "app/lot_light/lot_light_base.h"

#include "app/lot_light/lot_light_passes.h"
#include "content/catalog/covering_colors.h"
#include "content/lot/lot_reader.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/picture/jpeg_alpha.h"
#include "scene/bounce/lit_ground.h"
#include "support/lot_builder.h"
#include "support/raw_package.h"
#include "support/sample_lot_scene.h"
#include "support/sample_scene.h"
#include "support/scene_install.h"
#include "support/scene_resources.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
namespace test = wrn::test;
using testing::HasSubstr;

// The sample lot and its built scene, shared by the tests that read it and never change it.
class SampleLightBase : public testing::Test {
protected:
    // The assets, the lot and the scene are all made from the sample, so the sample comes first.
    // gtest runs this once for the suite, so a change that one test leaves behind reaches the
    // tests after it.
    static void SetUpTestSuite() {
        shared = std::make_unique<test::DrawnSample>();
        assets = std::make_unique<wrn::scene::Assets>(shared->sample.install());
        lot = std::make_unique<wrn::content::Lot>(wrn::content::loadLot(shared->sample.lotPackage()));
        scene = std::make_unique<wrn::scene::Scene>(test::sampleLotScene(shared->sample));
    }
    // Released in the reverse of the order they were made in, so the sample is still there while
    // the objects built from it are destroyed.
    static void TearDownTestSuite() {
        scene.reset();
        lot.reset();
        assets.reset();
        shared.reset();
    }

    // Makes a new base at each call, so a test may alter the one it gets without touching another
    // test's.
    static std::shared_ptr<LotLightBase> sampleBase() {
        return makeLotLightBase(*assets, *scene, *lot, shared->sample.lotPackage(), nullptr);
    }

    static std::unique_ptr<test::DrawnSample> shared;
    static std::unique_ptr<wrn::scene::Assets> assets;
    static std::unique_ptr<wrn::content::Lot> lot;
    static std::unique_ptr<wrn::scene::Scene> scene;
};

std::unique_ptr<test::DrawnSample> SampleLightBase::shared;
std::unique_ptr<wrn::scene::Assets> SampleLightBase::assets;
std::unique_ptr<wrn::content::Lot> SampleLightBase::lot;
std::unique_ptr<wrn::scene::Scene> SampleLightBase::scene;

TEST_F(SampleLightBase, refusesWithoutAWordALotLackingAWallGraphOrASceneWithoutLightMaps) {
    struct Row {
        const char* name;
        void (*damage)(wrn::content::Lot&, wrn::scene::Scene&);
    };
    const Row rows[] = {
        {"no wall graph 7", [](wrn::content::Lot& l, wrn::scene::Scene&) { l.wallGraphs.erase(7); }},
        {"no wall graph 5", [](wrn::content::Lot& l, wrn::scene::Scene&) { l.wallGraph.reset(); }},
        {"no light maps", [](wrn::content::Lot&, wrn::scene::Scene& s) { s.lightMaps.reset(); }},
    };
    // The undamaged lot has to give a base first, or the null results below would prove nothing
    // about the damage.
    ASSERT_NE(sampleBase(), nullptr);
    for (const Row& row : rows) {
        wrn::content::Lot damaged = *lot;
        wrn::scene::Scene bare;
        bare.lightMaps = scene->lightMaps;
        row.damage(damaged, bare);
        testing::internal::CaptureStderr();
        EXPECT_EQ(makeLotLightBase(*assets, bare, damaged, shared->sample.lotPackage(), nullptr), nullptr) << row.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << row.name;
    }
}

// The lot number comes from the package's file name. Adding 9 before dividing by 10 rounds the
// side up to whole cells: 20 tiles give 29 / 10 = 2, and 21 give 30 / 10 = 3.
TEST_F(SampleLightBase, readsTheLotsDescriptionFromItsNeighborhoodByLotNumber) {
    const std::shared_ptr<LotLightBase> base = sampleBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->description.lotNumber, test::sample::kLotNumber);
    // The description measures the lot in neighborhood cells of ten tiles.
    EXPECT_EQ(base->description.width, static_cast<std::uint32_t>(test::sample::kLotSide + 9) / 10);
    EXPECT_EQ(base->lotPath, shared->sample.lotPackage());
}

TEST_F(SampleLightBase, keepsAnEmptyDescriptionQuietlyForAFileNameWithoutALotNumber) {
    testing::internal::CaptureStderr();
    const std::shared_ptr<LotLightBase> base =
        makeLotLightBase(*assets, *scene, *lot, shared->sample.lotPackage().parent_path() / "plain.package", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->description.lotNumber, 0u);
    EXPECT_EQ(base->description.width, 0u);
    EXPECT_TRUE(base->description.roomLights.empty());
}

TEST_F(SampleLightBase, warnsOfADamagedDescriptionAndLightsEveryRoomFully) {
    test::TempFolder folder;
    const fs::path hood = folder.path() / "Neighborhoods" / "N002";
    const std::vector<std::uint8_t> damaged{1, 2, 3};
    fs::create_directories(hood / "Lots");
    // The 4 in the key matches the number in N002_Lot4.package, so the lookup finds these three
    // bytes and fails on their content, not for want of an entry.
    test::writeFile(hood / "N002_Neighborhood.package",
                    test::packageBytes({{{wrn::nhood::kLotDescriptionType, 0, 4, 0}, damaged}}));
    // The parser's own message comes from a direct call, so the expected warning follows its
    // wording. An empty reason would let a warning without any reason match.
    std::string reason;
    try {
        wrn::nhood::parseLotDescription(damaged);
    } catch (const std::exception& error) {
        reason = error.what();
    }
    ASSERT_FALSE(reason.empty());
    testing::internal::CaptureStderr();
    const std::shared_ptr<LotLightBase> base =
        makeLotLightBase(*assets, *scene, *lot, hood / "Lots" / "N002_Lot4.package", nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(
        log, HasSubstr("warning: lot light: the lot's description can't be read, every room is lit fully: " + reason));
    ASSERT_NE(base, nullptr);
    for (const std::int16_t room : {0, 1, 2, 7})
        EXPECT_EQ(base->description.roomLightPercent(room), 100) << room;
}

TEST_F(SampleLightBase, letsLightThroughEveryWallStyleButTheBlockingOnesAndStyle29) {
    const std::map<std::uint32_t, wrn::content::WallStyle> kept = assets->buildScripts.wallStyles;
    wrn::content::WallStyle open;
    open.blocksLight = false;
    wrn::content::WallStyle blocking;
    // Style 2 keeps the flag a new WallStyle starts with, which blocks light. Style 29 is left out
    // although its flag lets light through, and 30 shows that its neighbour is not. 0x10000
    // doesn't fit in 16 bits, so a number cut short would come out as 0.
    assets->buildScripts.wallStyles = {{1, open}, {2, blocking}, {29, open}, {30, open}, {0x10000, open}};
    const std::shared_ptr<LotLightBase> base = sampleBase();
    // Put back before the assertion: ASSERT_NE returns from the test on failure, and the changed
    // styles would then stay in the shared assets.
    assets->buildScripts.wallStyles = kept;
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->lightPassingStyles, (std::set<std::uint32_t>{1, 30, 0x10000}));
}

TEST_F(SampleLightBase, findsTheCoveringCacheInTheSaveFolderAndSharesItUntilTheFileChanges) {
    const std::shared_ptr<LotLightBase> base = sampleBase();
    ASSERT_NE(base, nullptr);
    const fs::path cache = shared->sample.save() / "Thumbnails" / "BuildModeThumbnails.package";
    EXPECT_EQ(base->coveringColors->path, cache);
    const std::shared_ptr<LotLightBase> same = lotLightChanged(*assets, *base, *scene, *lot);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->coveringColors, base->coveringColors);

    // Writing the file, even as an empty package, makes the cache stale. base still holds the old
    // object, so its address can't be used again and a different pointer means a new cache.
    test::writeFile(cache, test::packageBytes({}));
    const std::shared_ptr<LotLightBase> fresh = lotLightChanged(*assets, *same, *scene, *lot);
    fs::remove(cache);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->coveringColors, base->coveringColors);
    EXPECT_EQ(fresh->coveringColors->path, cache);
}

TEST_F(SampleLightBase, readsTheCoveringColoursWhenMadeSoThatARelightOnlyReadsThem) {
    // The save's cache holds a picture of the ground floor's covering, none of the wall's.
    const fs::path cache = shared->sample.save() / "Thumbnails" / "BuildModeThumbnails.package";
    const std::string floor = test::kGroundCovering;
    wrn::tga::Pixels picture{4, 4, {}};
    for (int texel = 0; texel < 16; ++texel)
        picture.rgba.insert(picture.rgba.end(), {200, 100, 50, 255});
    test::RawPackageBuilder package;
    package.indexMinorVersion = 2;
    package.add({wrn::content::kFloorPictureType,
                 wrn::content::kDrawnPictureGroup,
                 wrn::content::nameHash32(floor),
                 wrn::content::nameHash24(floor),
                 wrn::image::encodeJpegWithAlpha(picture),
                 {},
                 {}});
    test::writeFile(cache, package.build());
    struct Removed {
        fs::path path;
        ~Removed() { fs::remove(path); }
    } removed{cache};

    const std::shared_ptr<LotLightBase> base = sampleBase();
    ASSERT_NE(base, nullptr);
    // The key's flag is true for a floor and false for a wall. coveringColours is the base's own
    // map, while coveringColors is the cache that bases share.
    const auto colour = base->coveringColours.find({true, floor});
    ASSERT_NE(colour, base->coveringColours.end());
    // The picture is one flat colour, so its average is that colour, about 0.78, 0.39 and 0.20.
    // JPEG is lossy, hence the tolerance of 0.03.
    const Colour expected{200 / 255.0f, 100 / 255.0f, 50 / 255.0f};
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(colour->second[c], expected[c], 0.03f) << c;
    EXPECT_FALSE(base->coveringColours.contains({false, std::string(test::kWallCovering)}));

    // A relight asks only what the base holds: the shared cache is left as makeBase left it.
    const auto colours = base->coveringColors->colours;
    // Copied before the relight, like the colours, because a lookup that finds no picture might
    // alter the misses alone.
    const auto misses = base->coveringColors->misses;
    const std::shared_ptr<LotLight> light = gatherLotLight(*assets, base, "day", {}, {});
    ASSERT_NE(light, nullptr);
    workOutLotLight(*light);
    EXPECT_TRUE(light->done);
    EXPECT_EQ(base->coveringColors->colours, colours);
    EXPECT_EQ(base->coveringColors->misses, misses);
}

TEST_F(SampleLightBase, aRebuildKeepsTheOldDescriptionColoursAndTheLightMapImagesOfTheSameSize) {
    std::shared_ptr<LotLightBase> old = sampleBase();
    ASSERT_NE(old, nullptr);
    ASSERT_GE(old->lightMapScene.images.size(), 2u);
    // These values are planted, so finding them in the rebuilt base shows that they were carried
    // over and not read again from files.
    old->description.lotNumber = 77;
    old->floorColours["oak"] = {0.1f, 0.2f, 0.3f};
    old->wallColours["wall_brick"] = {0.4f, 0.5f, 0.6f};
    old->terrainColour = Colour{0.7f, 0.8f, 0.9f};
    old->terrainColours = {{0.5f, 0.5f, 0.5f}};
    old->terrainColoursWidth = 1;
    wrn::scene::Image& kept = old->lightMapScene.images[0];
    kept.pixels.assign(kept.pixels.size(), 7);
    wrn::scene::Image& resized = old->lightMapScene.images[1];
    // A change to the recorded width is enough for the image to count as another size, so the
    // rebuilt base takes the scene's pixels for it.
    resized.width += 1;

    const std::shared_ptr<LotLightBase> rebuilt = lotLightChanged(*assets, *old, *scene, *lot);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->description.lotNumber, 77u);
    EXPECT_EQ(rebuilt->floorColours, old->floorColours);
    EXPECT_EQ(rebuilt->wallColours, old->wallColours);
    EXPECT_EQ(rebuilt->terrainColour, old->terrainColour);
    EXPECT_EQ(rebuilt->terrainColours, old->terrainColours);
    EXPECT_EQ(rebuilt->terrainColoursWidth, 1);
    // These are places in the scene's image list, while the base numbers its own copies from 0.
    // Own image 1 comes from shown[1] as long as neither of the first two entries is negative.
    const std::vector<int> shown = lightMapImages(*scene->lightMaps);
    EXPECT_EQ(rebuilt->lightMapScene.images[0].pixels, kept.pixels);
    EXPECT_EQ(rebuilt->lightMapScene.images[1].pixels, scene->images[static_cast<std::size_t>(shown[1])].pixels);
    EXPECT_EQ(rebuilt->lightMapScene.images[1].width, scene->images[static_cast<std::size_t>(shown[1])].width);
}

TEST_F(SampleLightBase, marksOpenGroundTilesOutsideTheHouseOnly) {
    const std::shared_ptr<LotLightBase> base = sampleBase();
    ASSERT_NE(base, nullptr);
    const int side = test::sample::kLotSide;
    // Tiles are stored row by row, so 12 * side + 15 is column 15 of row 12, just outside the
    // walls.
    ASSERT_EQ(base->openGround.size(), static_cast<std::size_t>(side * side));
    // The walls run round tiles 1 to 14.
    EXPECT_EQ(base->openGround[8 * side + 0], 1);
    EXPECT_EQ(base->openGround[12 * side + 15], 1);
    EXPECT_EQ(base->openGround[7 * side + 12], 0);
    EXPECT_EQ(base->openGround[10 * side + 4], 0);
    EXPECT_EQ(base->groundNormals.width, side);
}

TEST(LotLightBase, aLotOfMoreThan256TilesASideHasNoOpenGround) {
    test::SceneInstall install;
    install.scenePackage("The Zora 2", "empty.package", {});
    wrn::scene::Assets assets(install.install());
    wrn::scene::Scene scene;
    scene.lightMaps.emplace();
    // The lot is one tile deep, so 256 tiles across give 256 x 1 = 256 marks. At 257 the list is
    // empty, yet the base is still made and its shadow inputs keep the full width.
    for (const auto& [width, expected] : {std::pair{256, std::size_t(256)}, {257, std::size_t(0)}}) {
        test::LotBuilder builder(width, 1);
        builder.floor(0, 0, 0, 0, 0);
        const std::shared_ptr<LotLightBase> base =
            makeLotLightBase(assets, scene, builder.lot(), install.save() / "lot.package", nullptr);
        ASSERT_NE(base, nullptr) << width;
        EXPECT_EQ(base->shadowInputs.width, width);
        EXPECT_EQ(base->openGround.size(), expected) << width;
    }
}

TEST(LotLightBase, renumbersTheLightMapImagesFromZeroInTheirListedOrder) {
    wrn::scene::Scene scene;
    // The image at place i has a side of i + 1, so its width tells later which image was copied.
    for (std::uint32_t side = 1; side <= 5; ++side)
        scene.images.push_back({.width = side, .height = side, .pixels = std::vector<std::uint8_t>(side * side * 4)});
    wrn::scene::LightMaps maps;
    maps.floorImages = {3, 9, 1};
    maps.incidenceImages = {-1, 0};
    maps.wallImage = 4;
    maps.wallIncidenceImage = -5;
    maps.groundImage = 2;
    scene.lightMaps = maps;
    scene.lotWalls = std::make_shared<const wrn::scene::LotWalls>();
    EXPECT_EQ(lightMapImages(maps), (std::vector<int>{3, 9, 1, -1, 0, 4, -5, 2}));

    test::SceneInstall install;
    install.scenePackage("The Zora 2", "empty.package", {});
    wrn::scene::Assets assets(install.install());
    test::LotBuilder builder(2, 2);
    builder.floor(0, 0, 0, 0, 0);
    const std::shared_ptr<LotLightBase> base =
        makeLotLightBase(assets, scene, builder.lot(), install.save() / "lot.package", nullptr);
    ASSERT_NE(base, nullptr);
    const wrn::scene::Scene& own = base->lightMapScene;
    ASSERT_TRUE(own.lightMaps.has_value());
    // Numbers are handed out as valid images turn up: 3 becomes 0, 1 stays 1, 0 becomes 2, 4
    // becomes 3 and 2 becomes 4. The 9 is past the five images and -1 and -5 are negative, so all
    // three become -1.
    EXPECT_EQ(lightMapImages(*own.lightMaps), (std::vector<int>{0, -1, 1, -1, 2, 3, -1, 4}));
    std::vector<std::uint32_t> sides;
    for (const wrn::scene::Image& image : own.images)
        sides.push_back(image.width);
    EXPECT_EQ(sides, (std::vector<std::uint32_t>{4, 2, 1, 5, 3}));
    EXPECT_EQ(own.lotWalls, scene.lotWalls);
}

} // namespace
} // namespace app
