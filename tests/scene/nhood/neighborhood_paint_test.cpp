/*
 * Checks how the terrain's paints become blend layers, paint textures and a choice of texture
 * variant for each tile. The fixture paints a small terrain in three bands, so the expected weight
 * of each vertex can be worked out from its x alone. Most tests open an install of paint textures,
 * build and read the painted terrain. The last group calls the layer, size and resize functions
 * directly, because their bounds are easier to reach without a whole neighborhood.
 */
#include "scene/nhood/neighborhood_paint.h"

#include "scene/nhood/neighborhood_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::test {
namespace {

// With 9 x 7 vertices the blend picture's side has to be rounded up to 16, which leaves a margin
// the tests expect to be zero.
constexpr std::uint32_t kWidth = 9;
constexpr std::uint32_t kHeight = 7;

// Heights 0, 1 and 2 in bands across x: paints 9, 3 and 5 (first met in that order, left to right).
float bandHeight(int x, int) { return x < 3 ? 0.0f : x < 6 ? 1.0f : 2.0f; }
// Must agree with the height bands and with the paint of each height in SetUp: x from 0 to 2 is
// paint 9, 3 to 5 paint 3, 6 to 8 paint 5.
std::uint8_t bandPaint(std::uint32_t x) { return x < 3 ? 9 : x < 6 ? 3 : 5; }

class NeighborhoodPaint : public NeighborhoodScene {
protected:
    void SetUp() override {
        rules = paintByHeight({{0, 9}, {1, 3}, {2, 5}});
        rules.textureVariantGridSize = 2; // 4 x 3 tiles over 9 x 7 vertices
        rules.paintInfos[3] = paintInfo("grass");
        // With three variants the names asked for are "rock-00", "rock-01" and "rock-02". A single
        // variant uses the bare name.
        rules.paintInfos[5] = paintInfo("rock", 3);
        rules.paintInfos[9] = paintInfo("sand"); // not in the install
        folder.terrain(terrainRecord(kWidth, kHeight, bandHeight));
    }

    // Only "rock-00" and "rock-01" can be left out; "rock-02" and the others are in the install
    // regardless.
    void openPaints(const std::vector<std::string>& leftOut = {}) {
        SceneResources textures = texture("grass");
        for (const char* name : {"rock-00", "rock-01"})
            if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end()) append(textures, texture(name));
        // A different size from the 4 x 4 of the first texture, so that it has to be resized.
        append(textures, texture("rock-02", 8, 2));
        append(textures, texture("rock")); // never asked for: three variants are numbered
        openInstall(std::move(textures));
    }
};

// The generator the variant choice follows, worked out here: bits 40 to 47 of each 64-bit step.
std::vector<std::uint8_t> rolls(std::uint32_t seed, std::size_t count) {
    std::vector<std::uint8_t> out;
    std::uint64_t x = seed;
    for (std::size_t i = 0; i < count; ++i) {
        // No overflow is possible: x stays below 2^32 and the factor below 2^31, so the product
        // fits 64 bits. With seed 7 the first step is 7724619060, below 2^40, so the first roll is
        // 0.
        const std::uint64_t p = x * 1103515245ull + 12345ull;
        out.push_back(std::uint8_t((p >> 40) & 0xFF));
        // Only the low 32 bits carry over, after the roll was taken from the full product. From
        // seed 7 the next x is 3429651764, and the second roll is 220.
        x = p % (1ull << 32);
    }
    return out;
}

// The bands meet the paints in the order 9, 3, 5, yet the layers come out as 3, 5, 9. Each layer
// is one byte a pixel in a 16 x 16 picture, and the pictures follow one another: the vertex at x =
// 4, y = 0 has its 250 at index 4, in the layer of paint 3.
TEST_F(NeighborhoodPaint, layersAreTheUsedPaintsAscendingWithTheirWeights) {
    openPaints();
    build();
    const scene::PaintedTerrain& t = terrain();
    ASSERT_EQ(t.blendSize, 16u);
    const std::vector<std::uint8_t> layers = {3, 5, 9};
    ASSERT_EQ(t.blendWeights.size(), layers.size() * 16 * 16);
    for (std::size_t layer = 0; layer < layers.size(); ++layer)
        for (std::uint32_t y = 0; y < 16; ++y)
            for (std::uint32_t x = 0; x < 16; ++x) {
                const bool painted = x < kWidth && y < kHeight && bandPaint(x) == layers[layer];
                ASSERT_EQ(t.blendWeights[layer * 256 + y * 16 + x], painted ? 250 : 0)
                    << "layer " << layer << " at " << x << ", " << y;
            }
}

// The textures follow the order of the layers: grass, then the three of rock. Sand has no texture,
// so it adds no entry, only a message.
TEST_F(NeighborhoodPaint, texturesAreNumberedOnlyForSeveralVariantsAndResizedToTheFirst) {
    openPaints();
    build();
    const scene::PaintedTerrain& t = terrain();
    ASSERT_EQ(t.paintTextures.size(), 4u);
    EXPECT_EQ(t.paintTextures[0].pixels, assets->texture("grass")->pixels);
    EXPECT_EQ(t.paintTextures[1].pixels, assets->texture("rock-00")->pixels);
    EXPECT_EQ(t.paintTextures[2].pixels, assets->texture("rock-01")->pixels);
    // 8 x 2 to 4 x 4, each pixel from (x * 8 / 4, y * 2 / 4).
    const scene::Image wide = *assets->texture("rock-02");
    const scene::Image& fitted = t.paintTextures[3];
    ASSERT_EQ(fitted.width, 4u);
    ASSERT_EQ(fitted.height, 4u);
    ASSERT_EQ(fitted.pixels.size(), 64u);
    // For example, the pixel at (3, 2) comes from (6, 1) in the wide picture: byte 44 of the
    // result equals byte 56 of the source. The nearest pixel is copied without blending.
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            for (std::uint32_t c = 0; c < 4; ++c)
                EXPECT_EQ(fitted.pixels[(y * 4 + x) * 4 + c], wide.pixels[((y / 2) * 8 + x * 2) * 4 + c]);
    // Levels made for the old size wouldn't fit the new one.
    EXPECT_TRUE(fitted.mips.empty());
    EXPECT_EQ(neighborhoodProblems(), (std::vector<std::string>{"neighborhood paint texture missing: sand"}));
}

// A missing variant leaves no gap in the list: "rock-02" moves up to index 2, so the indices the
// layer chooses from must be those of the list, not the variant numbers.
TEST_F(NeighborhoodPaint, aMissingTextureIsNotedAndTheOthersKeepTheirOrder) {
    openPaints({"rock-01"});
    build();
    EXPECT_EQ(problemsWith("neighborhood paint texture missing: rock-01"), 1u);
    const scene::PaintedTerrain& t = terrain();
    ASSERT_EQ(t.paintTextures.size(), 3u);
    EXPECT_EQ(t.paintTextures[2].width, 4u); // rock-02, resized
}

TEST_F(NeighborhoodPaint, variantsFollowTheSeedsGeneratorAndAPaintWithoutTexturesChoosesNothing) {
    openPaints();
    build();
    const scene::PaintedTerrain& t = terrain();
    EXPECT_EQ(t.variantTile, 2u);
    EXPECT_EQ(t.variantColumns, 4u); // (9 + 2 - 2) / 2
    EXPECT_EQ(t.variantRows, 3u);    // (7 + 2 - 2) / 2
    // One roll for each of the 4 x 3 tiles. All layers share it, so the sequence doesn't start
    // again or run on from layer to layer.
    const std::vector<std::uint8_t> r = rolls(7, 12);
    // Paints 3, 5 and 9; the last has no texture that loads.
    const std::vector<std::vector<std::uint8_t>> layerTextures = {{0}, {1, 2, 3}, {}};
    ASSERT_EQ(t.variantChoice.size(), 3u * 12);
    for (std::size_t layer = 0; layer < 3; ++layer)
        for (std::size_t i = 0; i < 12; ++i) {
            const std::vector<std::uint8_t>& choices = layerTextures[layer];
            // With seed 7 the rock layer gets choices[0 % 3] = 1 for the first tile and
            // choices[220 % 3] = 2 for the second. A layer without textures gets 0, which is also
            // the index of grass, so the value alone doesn't say that a texture was chosen.
            const std::uint8_t expected = choices.empty() ? 0 : choices[r[i] % choices.size()];
            EXPECT_EQ(t.variantChoice[layer * 12 + i], expected) << layer << " " << i;
        }
}

TEST_F(NeighborhoodPaint, theSameSeedBuildsTheSameTerrainAndAnotherChangesOnlyTheVariants) {
    openPaints();
    light.lookup = {.width = 2, .height = 2, .pixels = std::vector<std::uint8_t>(16, 90)};
    // The lambda returns a copy of the terrain, which is needed because the next build into the
    // same builder replaces the one it reads.
    const auto builtWith = [&](std::optional<std::uint32_t> with) {
        seed = with;
        build();
        return terrain();
    };
    const scene::PaintedTerrain first = builtWith(7);
    const scene::PaintedTerrain again = builtWith(7);
    const scene::PaintedTerrain other = builtWith(8);
    const scene::PaintedTerrain unseeded = builtWith(std::nullopt);
    const scene::PaintedTerrain unseededAgain = builtWith(std::nullopt);
    // Everything but the variant choices is compared, so a seed that leaked into heights, normals,
    // weights, light or water would show up here.
    const auto sameApartFromVariants = [](const scene::PaintedTerrain& a, const scene::PaintedTerrain& b) {
        EXPECT_EQ(a.heights, b.heights);
        EXPECT_EQ(a.normals, b.normals);
        EXPECT_EQ(a.blendWeights, b.blendWeights);
        EXPECT_EQ(a.lightMap.pixels, b.lightMap.pixels);
        EXPECT_EQ(a.waterCells, b.waterCells);
        ASSERT_EQ(a.paintTextures.size(), b.paintTextures.size());
        for (std::size_t i = 0; i < a.paintTextures.size(); ++i)
            EXPECT_EQ(a.paintTextures[i].pixels, b.paintTextures[i].pixels);
    };
    sameApartFromVariants(first, again);
    EXPECT_EQ(first.variantChoice, again.variantChoice);
    sameApartFromVariants(first, other);
    EXPECT_NE(first.variantChoice, other.variantChoice);
    // Twelve tiles of three variants: two random seeds choosing alike is a chance of about one in half a million.
    EXPECT_NE(unseeded.variantChoice, unseededAgain.variantChoice);
}

// A choice is stored in one byte, so 256 textures is the most it can number. "a" takes 0 to 99,
// "b" 100 to 199, and "c" has room for c-00 to c-55 at 200 to 255. The remaining 44, c-56 to c-99,
// are each reported.
TEST_F(NeighborhoodPaint, theTwoHundredAndFiftySeventhTextureAndLaterOnesAreSkipped) {
    rules.paintInfos[3] = paintInfo("a", 100);
    rules.paintInfos[5] = paintInfo("b", 100);
    rules.paintInfos[9] = paintInfo("c", 100);
    SceneResources textures;
    for (const char* stem : {"a", "b", "c"})
        for (int i = 0; i < 100; ++i) {
            const std::string number = (i < 10 ? "-0" : "-") + std::to_string(i);
            append(textures, texture(stem + number, 2, 2));
        }
    openInstall(std::move(textures));
    build();
    EXPECT_EQ(terrain().paintTextures.size(), 256u);
    EXPECT_EQ(problemsWith("too many neighborhood paint textures, skipped: c-55"), 0u);
    EXPECT_EQ(problemsWith("too many neighborhood paint textures, skipped: c-56"), 1u);
    EXPECT_EQ(problemsWith("too many neighborhood paint textures, skipped: c-99"), 1u);
    EXPECT_EQ(assets->problems.size(), 44u);
    // The last layer still chooses among the 56 of its textures that were kept.
    for (std::size_t i = 2 * 12; i < 3 * 12; ++i)
        EXPECT_GE(terrain().variantChoice[i], 200u);
}

// --- the blend pictures' bound, on the layers alone ---

scene::TerrainPaints paintsOf(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& ids) {
    // The ids repeat along the rows: on 4 x 3 vertices {7, 2, 40, 9, 2} gives 7, 2, 40, 9 in the
    // first row and 2, 7, 2, 40 in the second.
    scene::TerrainPaints paints;
    paints.width = width;
    paints.height = height;
    paints.paints.resize(std::size_t(width) * height);
    for (std::size_t i = 0; i < paints.paints.size(); ++i)
        paints.paints[i].receive(ids[i % ids.size()], 100);
    return paints;
}

TEST(NeighborhoodPaintLayers, layersPastTheBlendBoundAreLeftOutByName) {
    scene::PaintedTerrain terrain;
    terrain.width = 4;
    terrain.height = 3; // blend pictures of 4 x 4 bytes
    std::vector<std::string> messages;
    const scene::TextureSource none = [](const std::string&) { return std::nullopt; };
    // The bound is 63 bytes, one short of a fourth layer of 16. Layers are kept in ascending order
    // of paint, so 40 is the one that falls out, although its vertex comes before that of paint 9.
    scene::paintLayers(terrain, paintsOf(4, 3, {7, 2, 40, 9, 2}), nhood::PaintRules{}, none, 1, messages, 3 * 16 + 15);
    EXPECT_EQ(messages, (std::vector<std::string>{"too many neighborhood paint layers, skipped: 40"}));
    ASSERT_EQ(terrain.blendWeights.size(), 3u * 16);
    // Paints 2, 7 and 9 kept; paint 40's vertex is in none of them.
    EXPECT_EQ(terrain.blendWeights[0 * 16 + 1], 100);
    // Layer 1 is paint 7, which covers vertex 0.
    EXPECT_EQ(terrain.blendWeights[1 * 16 + 0], 100);
    EXPECT_EQ(terrain.blendWeights[2 * 16 + 3], 100);
    EXPECT_EQ(terrain.blendWeights[0 * 16 + 2], 0);
    EXPECT_EQ(terrain.blendWeights[1 * 16 + 2], 0);
    EXPECT_EQ(terrain.blendWeights[2 * 16 + 2], 0);
    // No paint has an info, so no layer has textures to choose.
    EXPECT_EQ(terrain.variantChoice, std::vector<std::uint8_t>(3u * terrain.variantColumns * terrain.variantRows, 0));
    // Without this the comparison above would also pass for a terrain with no tiles.
    EXPECT_FALSE(terrain.variantChoice.empty());
    EXPECT_EQ(terrain.paintTextures.size(), 0u);
}

TEST(NeighborhoodPaintLayers, theBoundHoldsSixtyFourLayersOfTheLargestBlendPictures) {
    // The side is the smallest power of two that holds the larger dimension, so 1025 needs 2048
    // while 4 and 2 stay as they are.
    EXPECT_EQ(scene::blendSizeFor(1025, 2), 2048u);
    EXPECT_EQ(scene::blendSizeFor(3, 4), 4u);
    EXPECT_EQ(scene::blendSizeFor(2, 2), 2u);
    EXPECT_EQ(scene::kMaxPaintBlendBytes, std::size_t(256) << 20);
    // A 2048 x 2048 layer is 2^22 bytes and the bound 2^28, hence 64.
    EXPECT_EQ(scene::kMaxPaintBlendBytes / (std::size_t(2048) * 2048), 64u);
}

TEST(NeighborhoodPaintLayers, aWrongSizedSourceResizesToBlack) {
    // A 3 x 3 picture needs 36 bytes and this one has 3. Copying by position would read past the
    // end, so the result is expected to be 2 x 2 pixels of zeros, alpha included.
    const scene::Image broken{.width = 3, .height = 3, .pixels = {1, 2, 3}};
    const scene::Image out = scene::resized(broken, 2, 2);
    EXPECT_EQ(out.pixels, std::vector<std::uint8_t>(16, 0));
}

} // namespace
} // namespace wrn::test
