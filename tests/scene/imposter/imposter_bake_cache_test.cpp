/*
 * Follows baked imposter pictures from drawing to use: shots are put on pages, the finished pages
 * compressed to DXT5, written to a cache file, read back and given to addImposter. The compression
 * step is also tested alone, with pictures it must leave as they are. The round trip compares
 * compressed bytes at both ends, so a page that is lost, swapped or altered on the way is noticed.
 * The lot package has to be on disk before its cache key is taken, and the same key serves for
 * writing and reading.
 */
#include "scene/imposter/imposter_pages.h"

#include "formats/picture/dxt.h"
#include "imposter_lots.h"
#include "scene/imposter/imposter_cache.h"
#include "scene/imposter/imposters.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace wrn::scene::bake_cache_tests {
namespace {

Image solid(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> colour) {
    Image picture{.width = width, .height = height};
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
        picture.pixels.insert(picture.pixels.end(), colour.begin(), colour.end());
    return picture;
}

// Fills the texels with a pattern that wraps at 256, so byte 7 is 259 - 256 = 3. Unlike one flat
// colour it gives the blocks different contents, and a mixed-up block order would show.
Image ramp(std::uint32_t width, std::uint32_t height) {
    Image picture{
        .width = width, .height = height, .pixels = std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint8_t(i * 37 + i / 64);
    return picture;
}

TEST(CompressedImposterPictures, picturesBecomeOneDxt5LevelAndThoseTooShortStay) {
    Image withMips = ramp(8, 8);
    // A smaller level is added only to see it dropped: the result must hold a single stored level
    // and no mips.
    withMips.mips = {std::vector<std::uint8_t>(4 * 4 * 4, 1)};
    Image tooShort = ramp(4, 4);
    // One byte short of the 4 * 4 * 4 = 64 its size calls for, so it cannot be compressed.
    tooShort.pixels.pop_back();
    const Image empty{};
    const std::map<std::string, Image> compressed =
        compressedImposterPictures({{"walls_0", withMips}, {"short", tooShort}, {"empty", empty}});
    ASSERT_EQ(compressed.size(), 3u);
    const Image& page = compressed.at("walls_0");
    EXPECT_EQ(page.format, 8);
    EXPECT_EQ(page.width, 8u);
    EXPECT_EQ(page.height, 8u);
    ASSERT_EQ(page.stored.size(), 1u);
    EXPECT_EQ(page.stored[0], dxt::compressDxt5(withMips.pixels, 8, 8));
    // 8 x 8 texels are 2 x 2 blocks of 16 bytes, 64 in all.
    EXPECT_EQ(page.stored[0].size(), 4u * 16);
    EXPECT_TRUE(page.pixels.empty());
    EXPECT_TRUE(page.mips.empty());
    // Pictures that cannot be compressed stay in the map under their names, with format 0 and
    // their texels untouched.
    for (const auto& [name, before] : {std::pair{"short", tooShort}, std::pair{"empty", empty}}) {
        const Image& kept = compressed.at(name);
        EXPECT_EQ(kept.format, 0) << name;
        EXPECT_TRUE(kept.stored.empty()) << name;
        EXPECT_EQ(kept.pixels, before.pixels) << name;
    }
}

// A lot whose imposter has a lit terrain part and a wall part on page "A".
test::ImposterPackage bakedLot() {
    return test::imposterOf({{test::squareGroup("ground", 0, 0, 1, 1),
                              "ground",
                              "ImposterTerrainMaterial",
                              {{"includeLightMap", "1"}, {"lightMapTint", "(0.5, 0.25, 2)"}}},
                             {test::squareGroup("wall", 0, 0, 1, 1), "wall", "ImposterWallMaterial", {{"page", "A"}}}});
}

// The rebake as the baker runs it, each shot drawn in one colour of its own.
std::map<std::string, Image> bake(const LotImposter& imposter) {
    ImposterPages pages{.pageSize = 128};
    // Goes up by 50 for each shot (40, 90, 140 and so on, wrapping at 256), so that pages drawn
    // from different shots differ.
    std::uint8_t shade = 40;
    for (const ImposterShot& shot : imposterShots(imposter, imposterSliceHeights(imposter))) {
        const TexelRect r = texelRect(shot, pages.pageSize);
        // A shot is drawn kImposterShotScale times larger than its rectangle on the page, and put
        // is told the same scale. The rectangle must come from the same page size as the pages.
        const auto side = [](std::int32_t from, std::int32_t to) {
            return std::uint32_t(to - from) * kImposterShotScale;
        };
        pages.put(shot, solid(side(r.x0, r.x1), side(r.y0, r.y1), {shade, 90, 160, 255}), kImposterShotScale);
        shade = std::uint8_t(shade + 50);
    }
    pages.makeTerrainOpaque([](int, int) { return true; });
    const Image lightMap = solid(512, 512, {60, 70, 200, 255});
    return compressedImposterPictures(pages.finish(&lightMap, 30, 20));
}

TEST(ImposterBakeCache, aBakedSetWrittenAndReadBackTexturesTheLotsParts) {
    const test::ImposterPackage package = bakedLot();
    const test::ReadImposter read = test::readFrom(package);
    ASSERT_TRUE(read.imposter);
    const std::map<std::string, Image> baked = bake(*read.imposter);
    // The three are "terrain", "terrainLmap" and "walls_A", the last named after the wall
    // material's page.
    ASSERT_EQ(baked.size(), 3u);
    for (const auto& [name, picture] : baked) {
        EXPECT_EQ(picture.format, 8) << name;
        EXPECT_EQ(picture.stored.size(), 1u) << name;
    }

    test::TempFolder folder;
    const std::filesystem::path lotFile = folder / "lot.package";
    package.write(lotFile);
    // The key is made of the package's size and write time, so the file must be complete by now
    // and stay unchanged until the cache is read.
    const std::optional<ImposterCacheKey> key = imposterCacheKey(lotFile);
    ASSERT_TRUE(key);
    const std::filesystem::path cacheFile = imposterCacheFile(folder.path(), lotFile);
    ASSERT_TRUE(writeImposterCache(cacheFile, *key, baked));
    const std::optional<std::map<std::string, Image>> cached = readImposterCache(cacheFile, *key);
    ASSERT_TRUE(cached);

    PaintedTerrain terrain;
    std::vector<std::string> warnings;
    nhood::LotDescription lot;
    lot.lotNumber = 3;
    ASSERT_TRUE(addImposter(terrain, lotFile, lot, 0, warnings, nullptr, &*cached));
    ASSERT_EQ(terrain.imposterParts.size(), 2u);
    // Looks a picture up by the index a part carries and returns its compressed bytes, so the
    // checks do not depend on the order in which images were added. EXPECT is used because ASSERT
    // needs a function that returns void.
    const auto storedOf = [&](std::int64_t index) {
        EXPECT_GE(index, 0);
        EXPECT_LT(std::size_t(index), terrain.imposterImages.size());
        return terrain.imposterImages[std::size_t(index)].stored.at(0);
    };
    const PaintedTerrain::ImposterPart& ground = terrain.imposterParts[0];
    EXPECT_EQ(ground.kind, LotImposter::terrain);
    EXPECT_EQ(storedOf(ground.image), baked.at("terrain").stored[0]);
    EXPECT_EQ(storedOf(ground.secondImage), baked.at("terrainLmap").stored[0]);
    // The first two numbers of the material's lightMapTint, "(0.5, 0.25, 2)", become the scale of
    // the light map; the third has no part in it.
    EXPECT_EQ(ground.secondScale, (std::array<float, 2>{0.5f, 0.25f}));
    const PaintedTerrain::ImposterPart& wall = terrain.imposterParts[1];
    EXPECT_EQ(wall.kind, LotImposter::walls);
    EXPECT_EQ(storedOf(wall.image), baked.at("walls_A").stored[0]);
    // Without this, the equalities above would also hold if all pages had come out the same.
    EXPECT_NE(baked.at("walls_A").stored[0], baked.at("terrain").stored[0]) << "each page its own drawing";
}

} // namespace
} // namespace wrn::scene::bake_cache_tests
