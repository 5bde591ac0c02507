/*
 * Writes packages to a temporary folder, runs addImposter on them and checks the parts, pictures
 * and warnings it leaves. A part refers to its picture by index into the terrain's imposterImages,
 * so the tests check the indices as well as the pixels. Added holds the results, and addTo can run
 * again on the same one to show how a second lot joins the first. Pictures come from the package
 * unless a map of baked pages is handed in.
 */
#include "scene/imposter/imposters.h"

#include "formats/picture/texture.h"
#include "imposter_lots.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace wrn::scene::pictures_tests {
namespace {

using test::ImposterPackage;
using test::messageOf;
using test::PartSpec;
using test::squareGroup;

// The resource types used in the keys of the junk resources below: kTxtr for a picture, kLifo for
// a picture level kept in a resource of its own.
constexpr std::uint32_t kTxtr = 0x1C4A276C;
constexpr std::uint32_t kLifo = 0xED534136;

// The page property picks the picture: page "A" is looked up as Lot7!walls_A_txtr. The material is
// named after the page, so two walls of one page use the same material name.
PartSpec wall(const std::string& group, const std::string& page) {
    return {squareGroup(group, 0, 0, 1, 1), "wall" + page, "ImposterWallMaterial", {{"page", page}}};
}

// The first two numbers of the tint come back as the part's secondScale and the third as its
// secondWeight.
PartSpec litTerrain() {
    return {squareGroup("ground", 0, 0, 1, 1),
            "ground",
            "ImposterTerrainMaterial",
            {{"includeLightMap", "yes"}, {"lightMapTint", "(0.5, 0.25, 2)"}}};
}

struct Added {
    bool added = false;
    PaintedTerrain terrain;
    std::vector<std::string> warnings;
};

// Parts, pictures and warnings gather in out over several calls, while added tells of the last
// call alone. The folder is local, so what the tests look at afterwards is what addImposter put
// into out.
void addTo(Added& out, const ImposterPackage& package, const std::map<std::string, Image>* pictures = nullptr) {
    test::TempFolder folder;
    package.write(folder / "lot.package");
    nhood::LotDescription lot;
    // Comes back as the lot of each part; a number other than 0 can't be mistaken for an unset
    // field.
    lot.lotNumber = 5;
    out.added = addImposter(out.terrain, folder / "lot.package", lot, 0, out.warnings, nullptr, pictures);
}

Added added(const ImposterPackage& package, const std::map<std::string, Image>* pictures = nullptr) {
    Added out;
    addTo(out, package, pictures);
    return out;
}

// The expected pixels of one level, decoded from the bytes the spec generates. Each level halves
// the sides but never below 1: 8 x 4 is 2 x 1 at level 2 and 1 x 1 at level 3.
std::vector<std::uint8_t> rgbaOf(const test::TextureSpec& spec, std::uint32_t level) {
    const std::uint32_t w = std::max<std::uint32_t>(spec.width >> level, 1);
    const std::uint32_t h = std::max<std::uint32_t>(spec.height >> level, 1);
    return scenegraph::decodeRgba(test::textureLevelBytes(spec, level, 0), w, h, spec.format);
}

// The wall asks for Lot7!walls_A_txtr and the package holds LOT7!Walls_a_TXTR, so the two meet
// only when case is ignored. Of the three levels the 8 x 4 one must be taken, not 4 x 2 or 2 x 1.
TEST(ImposterPictures, aPageIsFoundByItsLowerCasedNameAtItsLargestLevel) {
    const test::TextureSpec spec{.name = "LOT7!Walls_a_TXTR", .width = 8, .height = 4, .levels = 3};
    ImposterPackage package = test::imposterOf({wall("w", "A")});
    package.picture(spec);
    Added out = added(package);
    ASSERT_TRUE(out.added);
    EXPECT_TRUE(out.warnings.empty());
    ASSERT_EQ(out.terrain.imposterImages.size(), 1u);
    const Image& picture = out.terrain.imposterImages[0];
    EXPECT_EQ(picture.width, 8u);
    EXPECT_EQ(picture.height, 4u);
    EXPECT_EQ(picture.pixels, rgbaOf(spec, 0));
    ASSERT_EQ(out.terrain.imposterParts.size(), 1u);
    EXPECT_EQ(out.terrain.imposterParts[0].image, 0u);
    EXPECT_EQ(out.terrain.imposterParts[0].lot, 5u);
}

TEST(ImposterPictures, partsOfOnePageShareAPictureAndEachCallAddsItsOwn) {
    ImposterPackage package = test::imposterOf({wall("w1", "A"), wall("w2", "A"), wall("w3", "B")});
    package.picture({.name = "Lot7!walls_A_txtr"}).picture({.name = "Lot7!walls_B_txtr"});
    Added out;
    addTo(out, package);
    addTo(out, package);
    ASSERT_EQ(out.terrain.imposterParts.size(), 6u);
    std::vector<std::uint32_t> images;
    for (const PaintedTerrain::ImposterPart& part : out.terrain.imposterParts)
        images.push_back(part.image);
    // In the first call w1 and w2 share picture 0 and w3 takes 1. The second call starts at 2,
    // after the pictures already there, and doesn't reuse them though the package is the same.
    EXPECT_EQ(images, (std::vector<std::uint32_t>{0, 0, 1, 2, 2, 3}));
    EXPECT_EQ(out.terrain.imposterImages.size(), 4u);
}

TEST(ImposterPictures, aLargeLastLevelIsReadFromItsOwnResource) {
    // Level 0 is kept outside the picture's own resource, so its pixels come out right only if the
    // reader follows the name to the other resource.
    const test::TextureSpec spec{
        .name = "Lot7!walls_A_txtr", .format = 8, .width = 16, .height = 16, .levels = 3, .inLifos = {0}};
    ImposterPackage package = test::imposterOf({wall("w", "A")});
    package.picture(spec);
    Added out = added(package);
    EXPECT_TRUE(out.warnings.empty());
    ASSERT_EQ(out.terrain.imposterImages.size(), 1u);
    EXPECT_EQ(out.terrain.imposterImages[0].pixels, rgbaOf(spec, 0));
}

// Six walls with a page each: A to H fail in five different ways and K is good. One package holds
// them all, which shows that a failure doesn't stop the parts after it.
TEST(ImposterPictures, eachPictureProblemWarnsExactlyAndDropsOnlyItsPart) {
    const std::vector<std::uint8_t> junk{7, 7, 7, 7};
    // The parsers' own messages are taken as the expected text, so the test doesn't depend on
    // their wording.
    const std::string listing = messageOf([&] { scenegraph::parseImage(junk); });
    const std::string level = messageOf([&] { scenegraph::parseLevelInfo(junk); });
    ASSERT_FALSE(listing.empty());
    ASSERT_FALSE(level.empty());

    ImposterPackage package = test::imposterOf(
        {wall("w", "A"), wall("m", "M"), wall("g", "G"), wall("d", "D"), wall("h", "H"), wall("ok", "K")});
    // Of its resources just the first, the picture itself, goes into the package, so the level it
    // refers to can't be found.
    const test::TextureSpec missingLevel{
        .name = "Lot7!walls_M_txtr", .format = 8, .width = 8, .height = 8, .inLifos = {0}};
    // Here the level's resource is present under the right name but holds junk, so the lookup
    // works and the parsing fails.
    const test::TextureSpec badLevel{.name = "Lot7!walls_D_txtr", .format = 8, .width = 8, .height = 8, .inLifos = {0}};
    package.add(test::SceneResource{{kTxtr, 0x1C0532FA, 1, 0}, junk})
        .add(test::textureResources(missingLevel)[0])
        .add(test::textureResources(badLevel)[0])
        .add(test::SceneResource{test::sceneKey(kLifo, test::lifoName(badLevel.name, 0)), junk})
        .picture({.name = "Lot7!walls_H_txtr", .format = 4, .width = 4096, .height = 4})
        .picture({.name = "Lot7!walls_K_txtr"});
    Added out = added(package);
    ASSERT_TRUE(out.added);
    // The junk picture is reported without a name, ahead of the parts, and page A is then missing
    // as well. The others follow in part order. Page H is refused for its width of 4096 alone,
    // though it is only 4 high.
    EXPECT_EQ(out.warnings, (std::vector<std::string>{
                                "imposter texture: " + listing,
                                "imposter texture Lot7!walls_A_txtr not found",
                                "imposter large mip " + test::lifoName(missingLevel.name, 0) + " not found",
                                "imposter texture Lot7!walls_G_txtr not found",
                                "imposter texture Lot7!walls_D_txtr: " + level,
                                "imposter texture Lot7!walls_H_txtr: picture larger than 2048 x 2048",
                            }));
    ASSERT_EQ(out.terrain.imposterParts.size(), 1u);
    EXPECT_EQ(out.terrain.imposterImages.size(), 1u);
    // Page K's picture is 4 wide, which tells it from the refused one of 4096.
    EXPECT_EQ(out.terrain.imposterImages[0].width, 4u);
}

// The terrain picture is added first and the light map after it, so they are pictures 0 and 1; the
// light map's width of 2 tells them apart.
TEST(ImposterPictures, aLitTerrainPartTakesItsLightMapAndTint) {
    ImposterPackage package = test::imposterOf({litTerrain()});
    package.picture({.name = "Lot7!terrain_txtr"}).picture({.name = "Lot7!terrainLmap_txtr", .width = 2, .height = 2});
    Added out = added(package);
    ASSERT_EQ(out.terrain.imposterParts.size(), 1u);
    const PaintedTerrain::ImposterPart& part = out.terrain.imposterParts[0];
    EXPECT_EQ(part.kind, LotImposter::terrain);
    EXPECT_EQ(part.image, 0u);
    EXPECT_EQ(part.secondImage, 1);
    EXPECT_EQ(part.secondScale, (std::array<float, 2>{0.5f, 0.25f}));
    EXPECT_EQ(part.secondWeight, 2);
    EXPECT_EQ(out.terrain.imposterImages[1].width, 2u);
}

Image filled(std::uint32_t side, std::uint8_t value) {
    return Image{.width = side, .height = side, .pixels = std::vector<std::uint8_t>(side * side * 4, value)};
}

// Baked pages are keyed without the lot's prefix and the "_txtr" ending. Page X is in neither the
// map nor the package, and its part is dropped without a warning.
TEST(ImposterPictures, bakedPagesReplaceThePackagesPictures) {
    ImposterPackage package = test::imposterOf({wall("w", "A"), wall("x", "X"), litTerrain()});
    package.picture({.name = "Lot7!walls_A_txtr"});
    const std::map<std::string, Image> baked{{"walls_A", filled(2, 11)}, {"terrain", filled(1, 22)}};
    Added out = added(package, &baked);
    EXPECT_TRUE(out.warnings.empty());
    ASSERT_EQ(out.terrain.imposterParts.size(), 2u);
    ASSERT_EQ(out.terrain.imposterImages.size(), 2u);
    // Goes through the part's index, so the check doesn't rest on the order in which the pictures
    // were added.
    EXPECT_EQ(out.terrain.imposterImages[out.terrain.imposterParts[0].image].pixels, filled(2, 11).pixels);
    const PaintedTerrain::ImposterPart& ground = out.terrain.imposterParts[1];
    EXPECT_EQ(out.terrain.imposterImages[ground.image].pixels, filled(1, 22).pixels);
    // The map has no light map page, so the part has no second picture, marked by -1. Scale and
    // weight then stay at 1 in spite of the tint in the material.
    EXPECT_EQ(ground.secondImage, -1);
    EXPECT_EQ(ground.secondScale, (std::array<float, 2>{1, 1}));
    EXPECT_EQ(ground.secondWeight, 1);
}

} // namespace
} // namespace wrn::scene::pictures_tests
