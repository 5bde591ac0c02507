/*
 * Checks how stored textures become pictures: choosing a level, fetching levels kept in separate
 * LIFO resources, shrinking to an asked size, keeping block data as stored, making normals from
 * heights and giving the faces of a cube. Most asset tests describe a texture with a TextureSpec,
 * write the resources made from it, and compare the result with a picture decoded straight from
 * the spec's bytes. Leaving a LIFO out of the package, or swapping it, produces the damaged cases.
 * What goes wrong is collected as text in the problems of the assets, which the tests read after
 * the calls. The shrinking functions are also tested alone on small numbers.
 */
#include "formats/picture/texture.h"
#include "formats/picture/texture_float.h"
#include "scene/assets/open_assets.h"
#include "scene/assets/textures.h"
#include "scene/lighting/bump_normals.h"
#include "scene/nhood/sky_recolour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace wrn::test {
namespace {

constexpr std::string_view kBase = "The Zora 2";

using Sizes = std::vector<std::pair<unsigned, unsigned>>;

// Compares the whole text, so a note that merely contains the words does not count.
bool hasProblem(const scene::Assets& assets, const std::string& text) {
    return std::find(assets.problems.begin(), assets.problems.end(), text) != assets.problems.end();
}

// Takes the full set of resources at once, since the package is written before the assets are
// opened.
std::unique_ptr<scene::Assets> openWith(SceneInstall& install, const SceneResources& resources) {
    install.scenePackage(kBase, "textures.package", resources);
    return openAssets(install);
}

// Sides halve with each level and stop at 1: an 8 by 4 texture at level 3 gives 1 by 1, where the
// shift alone would make the height 0.
std::vector<std::uint8_t> decodedLevel(const TextureSpec& spec, std::uint32_t level, std::uint32_t face = 0) {
    return scenegraph::decodeRgba(textureLevelBytes(spec, level, face), std::max(spec.width >> level, 1u),
                                  std::max(spec.height >> level, 1u), spec.format);
}

// The TXTR alone, its LIFOs left out.
SceneResources withoutLifos(const TextureSpec& spec) { return {textureResources(spec).front()}; }

TEST(AssetsTexture, MissingAndDamagedTexturesAreNotedAndGiveNothing) {
    SceneInstall install;
    const std::vector<std::uint8_t> damaged{1, 2, 3};
    std::string message;
    try {
        // Takes the message from the parser itself, so the expected note follows its wording. The
        // check for an empty message below also proves that these bytes do make it throw.
        scenegraph::parseImage(damaged);
    } catch (const std::exception& error) {
        message = error.what();
    }
    ASSERT_FALSE(message.empty());
    // Stored as "bad_txtr" but asked for as "bad": the lookup supplies the ending, and the notes
    // use the name as asked.
    std::unique_ptr<scene::Assets> assets = openWith(install, {{sceneKey(scenetype::kTxtr, "bad_txtr"), damaged}});
    EXPECT_EQ(assets->texture("gone"), std::nullopt);
    EXPECT_EQ(assets->texture("bad"), std::nullopt);
    // Compares the whole list, so each failed call must add one note, in the order of the calls.
    EXPECT_EQ(assets->problems, (std::vector<std::string>{"texture gone not found", "texture bad: " + message}));
}

TEST(AssetsTexture, AMissingLargeLevelIsNotedAndTheNextLevelDecoded) {
    SceneInstall install;
    // Level 0 is kept in a LIFO that is never written, which leaves 4 by 2 as the largest level
    // available. The second texture keeps both of its levels that way, so nothing remains to
    // decode.
    const TextureSpec spec{.name = "wall_txtr", .format = 1, .width = 8, .height = 4, .levels = 3, .inLifos = {0}};
    const TextureSpec none{.name = "bare_txtr", .format = 1, .width = 4, .height = 4, .levels = 2, .inLifos = {0, 1}};
    SceneResources resources = withoutLifos(spec);
    resources.push_back(withoutLifos(none).front());
    std::unique_ptr<scene::Assets> assets = openWith(install, resources);

    EXPECT_EQ(assets->textureSize("wall"), (std::pair<unsigned, unsigned>{4, 2}));
    // Checked before the picture is asked for: finding the size alone already looks for the LIFO
    // and notes its absence.
    EXPECT_EQ(assets->problems, (std::vector<std::string>{"large mip " + lifoName("wall_txtr", 0) + " not found"}));
    const std::optional<scene::Image> picture = assets->texture("wall");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 4u);
    EXPECT_EQ(picture->height, 2u);
    EXPECT_EQ(picture->pixels, decodedLevel(spec, 1));
    EXPECT_EQ(assets->texture("bare"), std::nullopt);
    // The note for level 1 shows that the search went on past the missing level 0 before giving
    // up.
    EXPECT_TRUE(hasProblem(*assets, "large mip " + lifoName("bare_txtr", 1) + " not found"));
}

TEST(AssetsTexture, ALevelInItsLifoIsRead) {
    SceneInstall install;
    const TextureSpec spec{.name = "wall_txtr", .format = 8, .width = 8, .height = 8, .levels = 2, .inLifos = {0}};
    std::unique_ptr<scene::Assets> assets = openWith(install, textureResources(spec));
    const std::optional<scene::Image> picture = assets->texture("wall");
    ASSERT_TRUE(picture);
    // Level 0 comes from the LIFO, which is present this time, so no smaller level takes its place
    // and nothing is noted.
    EXPECT_EQ(picture->pixels, decodedLevel(spec, 0));
    EXPECT_TRUE(assets->problems.empty());
}

TEST(CompositeLayerLevel, PicksTheNearestAreaThatHalvesToTheSize) {
    struct Case {
        Sizes sizes;
        unsigned width, height;
        std::optional<std::size_t> level;
    };
    // The answer is an index into the sizes. For 32 by 32 over 128 and 64, the areas are 16384 and
    // 4096 against 1024, so the second is nearer and index 1 is given; one halving then reaches
    // the size. For 96 by 96 the area is 9216, nearest to the 4096 of 64 by 64, which is too small
    // to halve to it, so there is no level.
    const Case cases[] = {
        {{}, 4, 4, std::nullopt},
        {{{128, 128}, {64, 64}, {32, 32}}, 64, 64, 1},
        {{{128, 128}, {64, 64}}, 32, 32, 1},
        {{{16, 16}, {16, 16}}, 8, 8, 0},  // a tie keeps the earlier
        {{{12, 12}}, 12, 12, 0},          // exact, whatever its sides
        {{{12, 12}}, 6, 6, std::nullopt}, // not a power of two
        {{{8, 0}}, 4, 1, std::nullopt},   // a zero height
        {{{8, 2}}, 2, 1, 0},              // halving rounds up
        {{{4, 4}}, 3, 3, std::nullopt},   // 1 by 1 comes first
        {{{128, 128}}, 100, 100, std::nullopt},
        {{{256, 256}, {128, 128}, {64, 64}}, 96, 96, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene::compositeLayerLevel(c.sizes, c.width, c.height), c.level)
            << c.width << "x" << c.height << " over " << c.sizes.size();
}

TEST(AssetsTexture, AnExactSizeIsShrunkFromTheLevelThatHalvesToIt) {
    SceneInstall install;
    const TextureSpec spec{.name = "wall_txtr", .format = 8, .width = 128, .height = 128, .levels = 2};
    std::unique_ptr<scene::Assets> assets = openWith(install, textureResources(spec));
    // Neither 128 nor 64 halves to 100, so the call gives nothing and not the closest size.
    EXPECT_EQ(assets->texture("wall", 100, 100), std::nullopt);

    const std::optional<scene::Image> stored = assets->texture("wall", 64, 64);
    ASSERT_TRUE(stored);
    // Level 1 is already 64 by 64 and must come back decoded, without passing through the
    // shrinking.
    EXPECT_EQ(stored->pixels, decodedLevel(spec, 1));

    // 32 by 32 starts from the 64 by 64 level, not from the largest. The expected picture is
    // shrunk as floats, written back in format 8 and then decoded, because packing into the format
    // can change values; decoding the floats directly might not match to the byte.
    const std::vector<std::uint8_t> level = textureLevelBytes(spec, 1, 0);
    const std::vector<float> shrunk = scene::triangleShrink(texfloat::readImage(level, 64, 64, 8), 64, 64, 32, 32);
    const std::vector<std::uint8_t> expected =
        scenegraph::decodeRgba(texfloat::writeImage(shrunk, 32, 32, 8), 32, 32, 8);
    const std::optional<scene::Image> composed = assets->texture("wall", 32, 32);
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->width, 32u);
    EXPECT_EQ(composed->height, 32u);
    EXPECT_EQ(composed->pixels, expected);
}

TEST(AssetsTexture, AFormatWithoutFloatsIsShrunkAsAPicture) {
    SceneInstall install;
    const TextureSpec spec{.name = "heights_txtr", .format = 6, .width = 8, .height = 8, .levels = 1};
    std::unique_ptr<scene::Assets> assets = openWith(install, textureResources(spec));
    // The expected result decodes the level first and shrinks the bytes of the picture afterwards,
    // the reverse of the order used for a format that can be read as floats.
    const scene::Image level{.width = 8, .height = 8, .pixels = decodedLevel(spec, 0)};
    const std::optional<scene::Image> picture = assets->texture("heights", 4, 4);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, scene::triangleShrink(level, 4, 4).pixels);
}

TEST(TriangleTaps, InnerAndEndPositionsAndEveryDestinationSumsToOne) {
    // There is one list for each source position, holding pairs of a destination and the weight
    // the source adds to it.
    const auto taps = scene::triangleTaps(4, 4);
    ASSERT_EQ(taps.size(), 4u);
    ASSERT_EQ(taps[1].size(), 3u);
    // These are the areas under a triangle of height 1 reaching one pixel to either side: 0.75
    // over the middle pixel and 0.125 over each neighbour.
    const float inner[] = {0.125f, 0.75f, 0.125f};
    for (unsigned j = 0; j < 3; ++j) {
        EXPECT_EQ(taps[1][j].first, j);
        EXPECT_NEAR(taps[1][j].second, inner[j], 1e-6);
    }
    // At an end, the 0.125 that would fall outside is added to the end pixel, so 0.75 becomes
    // 0.875 and two entries remain. Destination 0 then receives 0.875 from source 0 and 0.125 from
    // source 1, which makes 1.
    ASSERT_EQ(taps[0].size(), 2u);
    EXPECT_NEAR(taps[0][0].second, 0.875f, 1e-6);
    EXPECT_NEAR(taps[0][1].second, 0.125f, 1e-6);
    ASSERT_EQ(taps[3].size(), 2u);
    EXPECT_EQ(taps[3][1].first, 3u);
    EXPECT_NEAR(taps[3][0].second, 0.125f, 1e-6);
    EXPECT_NEAR(taps[3][1].second, 0.875f, 1e-6);

    // Covers an even halving, a ratio that isn't whole and an unchanged size. The lists go by
    // source, so the weights must be gathered by destination before they can be compared with 1; a
    // sum off 1 would brighten or darken that pixel.
    for (const auto& [from, to] : Sizes{{1024, 512}, {7, 3}, {5, 5}}) {
        std::vector<double> sums(to, 0.0);
        for (const auto& list : scene::triangleTaps(from, to))
            for (const auto& [j, weight] : list) {
                // Stops the test before a wrong destination writes past the end of the sums.
                ASSERT_LT(j, to);
                sums[j] += weight;
            }
        for (unsigned j = 0; j < to; ++j)
            EXPECT_NEAR(sums[j], 1.0, 1e-5) << from << " to " << to << " at " << j;
    }
    // With no sources there are no lists at all; with no destinations each source still has its
    // list, and it is empty.
    EXPECT_TRUE(scene::triangleTaps(0, 4).empty());
    const auto none = scene::triangleTaps(3, 0);
    ASSERT_EQ(none.size(), 3u);
    for (const auto& list : none)
        EXPECT_TRUE(list.empty());
}

TEST(TriangleShrink, OnlyShrinksAndClamps) {
    // Two by two pixels with four channels make 16 floats. The refused calls ask for a width of 3
    // from 2, ask for a width of 0, or pass 15 floats, one too few; each gives an empty result.
    const std::vector<float> four(4 * 4, 0.5f);
    EXPECT_TRUE(scene::triangleShrink(four, 2, 2, 3, 2).empty());
    EXPECT_TRUE(scene::triangleShrink(four, 2, 2, 0, 1).empty());
    EXPECT_TRUE(scene::triangleShrink(std::span(four).first(15), 2, 2, 1, 1).empty());

    // Both pixels are equal, so averaging leaves the values as they are and what changes is the
    // clamping: 2 comes down to 1 and -1 up to 0, while 0.5 passes through.
    const std::vector<float> bright{2.0f, -1.0f, 0.5f, 1.0f, 2.0f, -1.0f, 0.5f, 1.0f};
    const std::vector<float> shrunk = scene::triangleShrink(bright, 2, 1, 1, 1);
    ASSERT_EQ(shrunk.size(), 4u);
    EXPECT_EQ(shrunk[0], 1.0f);
    EXPECT_EQ(shrunk[1], 0.0f);
    EXPECT_NEAR(shrunk[2], 0.5f, 1e-6);
}

TEST(TriangleShrink, APictureRoundsHalvesAwayFromZeroAndAShortOneIsKept) {
    // Red is 0 in one pixel and 255 in the other, so the mean is 127.5 and must become 128. The
    // other channels are equal in both pixels and keep their values.
    const scene::Image two{.width = 2, .height = 1, .pixels = {0, 255, 0, 255, 255, 255, 0, 255}};
    const scene::Image one = scene::triangleShrink(two, 1, 1);
    EXPECT_EQ(one.width, 1u);
    EXPECT_EQ(one.height, 1u);
    EXPECT_EQ(one.pixels, (std::vector<std::uint8_t>{128, 255, 0, 255}));

    scene::Image shortOne = two;
    // Seven bytes can't fill two pixels of four, so the picture comes back as it was, with its
    // width and mips, rather than empty as in the float form.
    shortOne.pixels.pop_back();
    shortOne.mips = {{1, 2, 3, 4}};
    const scene::Image kept = scene::triangleShrink(shortOne, 1, 1);
    EXPECT_EQ(kept.width, 2u);
    EXPECT_EQ(kept.pixels, shortOne.pixels);
    EXPECT_EQ(kept.mips, shortOne.mips);
}

TEST(AssetsTextureAsStored, KeepsAWholeBlockChainOrNone) {
    SceneInstall install;
    // Five levels run 16, 8, 4, 2, 1, which is a complete chain. The next texture ends at 4 by 4,
    // and the one after reaches 1 by 1 but in format 1, which is not kept in blocks.
    const TextureSpec whole{.name = "whole_txtr", .format = 4, .width = 16, .height = 16, .levels = 5};
    const TextureSpec stops{.name = "stops_txtr", .format = 4, .width = 16, .height = 16, .levels = 3};
    const TextureSpec plain{.name = "plain_txtr", .format = 1, .width = 4, .height = 4, .levels = 3};
    // The 8 by 8 level's LIFO holds only a 4 by 4 level's bytes.
    const TextureSpec cut{.name = "cut_txtr", .format = 4, .width = 16, .height = 16, .levels = 5, .inLifos = {1}};
    // Has the same name and LIFO level as the cut texture, so its LIFO answers to the same name.
    // Its level 1 is 4 by 4, which is too short for the 8 by 8 expected there.
    const TextureSpec smaller{.name = "cut_txtr", .format = 4, .width = 8, .height = 8, .levels = 2, .inLifos = {1}};
    SceneResources resources = textureResources(whole);
    for (const TextureSpec* spec : {&stops, &plain, &cut})
        resources.push_back(textureResources(*spec).front());
    // The LIFO alone is added; adding the smaller texture's own TXTR too would give two resources
    // of one name.
    resources.push_back(textureResources(smaller).back());
    std::unique_ptr<scene::Assets> assets = openWith(install, resources);

    const std::optional<scene::Image> picture = assets->textureAsStored("whole");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, decodedLevel(whole, 0));
    EXPECT_EQ(picture->format, 4);
    ASSERT_EQ(picture->stored.size(), 5u);
    for (std::uint32_t level = 0; level < 5; ++level) {
        std::vector<std::uint8_t> expected = textureLevelBytes(whole, level, 0);
        // Brings the expected bytes to the exact size of the level, cutting or filling with zeros,
        // since a stored level must have just that length.
        expected.resize(scenegraph::textureBytes(16 >> level, 16 >> level, 4));
        EXPECT_EQ(picture->stored[level], expected) << level;
    }
    // An unusable chain is no failure: the decoded picture is still given, with format 0 and
    // nothing stored. A partly filled chain must not come through.
    for (const char* name : {"stops", "plain", "cut"}) {
        const std::optional<scene::Image> rgbaOnly = assets->textureAsStored(name);
        ASSERT_TRUE(rgbaOnly) << name;
        EXPECT_FALSE(rgbaOnly->pixels.empty()) << name;
        EXPECT_EQ(rgbaOnly->format, 0) << name;
        EXPECT_TRUE(rgbaOnly->stored.empty()) << name;
    }
}

// What normalMap makes of a height texture, worked out through bumpNormals.
std::optional<scene::Image> expectedNormals(const TextureSpec& spec, float strength) {
    // The first level becomes the picture and the later ones its mips. A level without normals
    // ends the chain, so the result is nullopt when the first level already has none.
    std::optional<scene::Image> out;
    for (std::uint32_t level = 0; level < spec.levels; ++level) {
        const unsigned w = std::max(spec.width >> level, 1u), h = std::max(spec.height >> level, 1u);
        std::vector<std::uint8_t> normals = scene::bumpNormals(textureLevelBytes(spec, level, 0), w, h, strength);
        if (normals.empty()) break;
        if (!out)
            out = scene::Image{.width = w, .height = h, .pixels = std::move(normals)};
        else
            out->mips.push_back(std::move(normals));
    }
    return out;
}

TEST(AssetsNormalMap, HeightsBecomeNormalsLevelByLevelAndOtherFormatsStayAsTheyAre) {
    SceneInstall install;
    const TextureSpec heights{.name = "bump_txtr", .format = 6, .width = 8, .height = 8, .levels = 4, .strength = 3.5f};
    const TextureSpec colour{.name = "paint_txtr", .format = 1, .width = 4, .height = 4, .levels = 2};
    SceneResources resources = textureResources(heights);
    resources.push_back(textureResources(colour).front());
    std::unique_ptr<scene::Assets> assets = openWith(install, resources);

    // The strength is passed by hand here, while normalMap has to take it from the texture, so a
    // mismatch shows in the pixels.
    const std::optional<scene::Image> expected = expectedNormals(heights, 3.5f);
    const std::optional<scene::Image> normals = assets->normalMap("bump");
    // Must hold before either side is read: the branch below looks into both when there are
    // normals, and otherwise requires the note on missing heights.
    ASSERT_EQ(normals.has_value(), expected.has_value());
    if (expected) {
        EXPECT_EQ(normals->width, expected->width);
        EXPECT_EQ(normals->pixels, expected->pixels);
        EXPECT_EQ(normals->mips, expected->mips);
    } else {
        EXPECT_TRUE(hasProblem(*assets, "bump map bump: no heights"));
    }
    // A texture of another format is given as plain colour, with no note needed. It has two
    // levels, yet the result carries no mips.
    const std::optional<scene::Image> paint = assets->normalMap("paint");
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->pixels, decodedLevel(colour, 0));
    EXPECT_TRUE(paint->mips.empty());
}

TEST(AssetsTextureFaces, SixFacesAtFullSizeRecolouredOnlyForARealisticSky) {
    SceneInstall install;
    // The name matters, because the recolouring is given the texture's name along with its faces.
    const TextureSpec cube{
        .name = "skymap-generic-night-envcube_txtr", .format = 1, .width = 4, .height = 4, .levels = 3, .faces = 6};
    // Its LIFO is written too, so the level does exist; the faces are refused because the largest
    // level is not inline.
    const TextureSpec far{
        .name = "far_txtr", .format = 1, .width = 4, .height = 4, .levels = 2, .faces = 6, .inLifos = {0}};
    SceneResources resources = textureResources(cube);
    const SceneResources farResources = textureResources(far);
    resources.insert(resources.end(), farResources.begin(), farResources.end());
    std::unique_ptr<scene::Assets> assets = openWith(install, resources);

    std::vector<scene::Image> expected;
    for (std::uint32_t face = 0; face < 6; ++face)
        expected.push_back({.width = 4, .height = 4, .pixels = decodedLevel(cube, 0, face)});
    // Taken before the flag is set, to have the untouched faces for comparing.
    const std::vector<scene::Image> faces = assets->textureFaces("skymap-generic-night-envcube");
    ASSERT_EQ(faces.size(), 6u);
    for (std::size_t face = 0; face < 6; ++face) {
        EXPECT_EQ(faces[face].width, 4u);
        EXPECT_EQ(faces[face].pixels, expected[face].pixels) << face;
    }
    // The flag is changed on assets already in use, so the second call must not hand back the
    // faces made by the first.
    assets->realisticSky = true;
    // Recolours the expected faces in place, so the comparison below is with changed pixels. The
    // check that face 0 differs from before keeps the test from passing when nothing was
    // recoloured.
    ASSERT_TRUE(scene::recolourRealisticSky("skymap-generic-night-envcube", expected));
    const std::vector<scene::Image> recoloured = assets->textureFaces("skymap-generic-night-envcube");
    ASSERT_EQ(recoloured.size(), 6u);
    EXPECT_NE(recoloured[0].pixels, faces[0].pixels);
    for (std::size_t face = 0; face < 6; ++face)
        EXPECT_EQ(recoloured[face].pixels, expected[face].pixels) << face;

    // Gives no faces at all, not the smaller level in their place, and the note says why.
    EXPECT_TRUE(assets->textureFaces("far").empty());
    EXPECT_TRUE(hasProblem(*assets, "texture far: a face without its largest level inline"));
    EXPECT_TRUE(assets->textureFaces("gone").empty());
    EXPECT_TRUE(hasProblem(*assets, "texture gone not found"));
}

} // namespace
} // namespace wrn::test
