/*
 * Sends small painted terrains made in code through the renderer, then reads the textures, buffers
 * and shader values back and compares them with what went in. Most tests take the terrain from
 * paintedTerrain(), change one thing and call shownWith(), which prepares and uploads a scene and
 * returns the one now shown. Tests that need the list of textures waiting for mipmaps look at the
 * prepared object before it is uploaded. Later tests change a shown scene in place: its imposters,
 * sea light, light map and sky. Live handle counts taken before and after a step show what was
 * released or left behind.
 */
#include "render/sdlgpu/scene_gpu.h"

#include "render/sdlgpu/upload_fixtures.h"
#include "support/painted_terrain_grid.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace wrn::render {
namespace {

using test::gpu::Bytes;
using test::hooks::Call;
using test::hooks::Handle;
using SceneGpu = SdlGpuRenderer::SceneGpu;
using GpuPrepared = SdlGpuRenderer::GpuPrepared;

scene::Image sized(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    return test::rgbaPicture(width, height, seed);
}

// Every face gets its own seed, so a face copied into the wrong cube layer would be noticed when
// read back. `faces` lets a test ask for a list that isn't six long.
std::vector<scene::Image> sky(std::uint32_t side, std::size_t faces = 6) {
    std::vector<scene::Image> list;
    for (std::size_t face = 0; face < faces; ++face)
        list.push_back(test::rgbaPicture(side, side, 50 + static_cast<std::uint32_t>(face)));
    return list;
}

// Only the stored block level is left, without pixels, so an upload that can't use the blocks has
// to decode them first.
scene::Image oneDxt5Level(std::uint32_t width, std::uint32_t height) {
    scene::Image image = test::dxt5Picture(width, height, 7, 1);
    image.pixels.clear();
    return image;
}

// A 3 x 3 terrain with three paint pictures (the second smaller), two weight layers, a light map, a 1 x 100
// gradient, two wet cells, sky, two road quads and two imposter parts on three shared images.
scene::PaintedTerrain paintedTerrain() {
    scene::PaintedTerrain terrain = test::flatTerrainGrid(3, 3, 1);
    // One weight layer is 2 x 2 bytes, so the eight weights below make two layers: 1 to 4 and 5 to
    // 8.
    terrain.blendSize = 2;
    terrain.blendWeights = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const auto& [w, seed] : {std::pair{8u, 1u}, {4u, 2u}, {8u, 3u}})
        terrain.paintTextures.push_back(sized(w, w, seed));
    terrain.variantTile = 2;
    terrain.variantColumns = 1;
    terrain.variantRows = 2;
    // Two layers again, each of 1 x 2 cells: {0, 1} and {2, 0}.
    terrain.variantChoice = {0, 1, 2, 0};
    terrain.lightMap = sized(2, 2, 9);
    terrain.waterLevel = 3;
    // 3 x 3 points enclose 2 x 2 cells; the first two are wet, which gives the water 2 * 6 = 12
    // indices.
    terrain.waterCells = {1, 1, 0, 0};
    terrain.waterTexture = sized(4, 4, 11);
    terrain.underwaterGradient = sized(1, 100, 12);
    terrain.hasSea = true;
    terrain.seaLight = 0.75f;
    terrain.skyFaces = sky(4);
    for (const std::uint32_t layer : {0u, 1u}) {
        scene::PaintedTerrain::RoadQuad quad;
        quad.layer = layer;
        terrain.roadQuads.push_back(quad);
    }
    terrain.roadTextures.push_back(sized(4, 4, 20));
    terrain.roadTextures.push_back(sized(2, 2, 21));
    for (std::uint32_t seed : {30u, 31u, 32u})
        terrain.imposterImages.push_back(sized(4, 4, seed));
    scene::PaintedTerrain::ImposterPart part;
    part.kind = 2;
    part.lot = 5;
    part.image = 1;
    part.secondImage = 2;
    // 21 values are three vertices of seven each, matching the three indices. The second part's
    // draw therefore has to start at vertex 3 and index 3.
    part.vertices.assign(21, 1);
    part.indices = {0, 1, 2};
    terrain.imposterParts = {part, part};
    // The parts differ in their pictures so that mixed-up indices show: the first uses images 1
    // and 2, the second image 0 and, with -1, no second picture.
    terrain.imposterParts[1].image = 0;
    terrain.imposterParts[1].secondImage = -1;
    return terrain;
}

class TerrainUpload : public test::MadeRenderer {
protected:
    // The reference points at the scene the renderer holds, so read what is needed from it before
    // another upload replaces that scene. Changes made in place, such as addImposters() or
    // setTerrainLightMap(), can be watched through it.
    const SceneGpu& shownWith(const scene::PaintedTerrain& terrain) {
        scene::Scene scene;
        scene.paintedTerrain = terrain;
        renderer->upload(renderer->prepare(scene));
        return renderer->shownScene();
    }
    SDL_GPUTextureCreateInfo info(SDL_GPUTexture* texture) { return test::hooks::describe(texture).info; }
    // Reads `count` floats of four bytes each from the start of the buffer. The bytes are copied
    // into real floats rather than looked at through a cast pointer.
    std::vector<float> floats(SDL_GPUBuffer* buffer, std::size_t count) {
        const Bytes bytes = test::readBuffer(device, buffer, static_cast<std::uint32_t>(count * 4));
        std::vector<float> out(count);
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    }
};

TEST_F(TerrainUpload, paintPicturesOfAnotherSizeBecomeWhiteLayers) {
    const scene::PaintedTerrain terrain = paintedTerrain();
    scene::Scene scene;
    scene.paintedTerrain = terrain;
    // Prepared but not uploaded, because pendingMipmaps is a member of the prepared object. Level
    // 0 can already be read back at this point.
    IRenderer::Prepared prepared = renderer->prepare(scene);
    const auto& made = dynamic_cast<GpuPrepared&>(*prepared);
    const SceneGpu& gpuScene = *made.scene;
    const SDL_GPUTextureCreateInfo paint = info(gpuScene.paint);
    EXPECT_EQ(paint.type, SDL_GPU_TEXTURETYPE_2D_ARRAY);
    EXPECT_EQ(paint.layer_count_or_depth, 3u);
    // The first picture sets the size of the array: 8 x 8 has the levels 8, 4, 2 and 1.
    EXPECT_EQ(paint.num_levels, 4u);
    EXPECT_EQ(test::readLevel(device, gpuScene.paint, 0, 0), terrain.paintTextures[0].pixels);
    // The second picture is 4 x 4 and can't fill an 8 x 8 layer. It keeps its place as a white
    // layer, so the third picture stays at index 2.
    EXPECT_EQ(test::readLevel(device, gpuScene.paint, 0, 1), Bytes(8 * 8 * 4, 255));
    EXPECT_EQ(test::readLevel(device, gpuScene.paint, 0, 2), terrain.paintTextures[2].pixels);
    // The terrain brings only level 0 of each paint picture, so the array must be listed for its
    // smaller levels to be generated.
    EXPECT_NE(std::ranges::find(made.pendingMipmaps, gpuScene.paint), made.pendingMipmaps.end());
    EXPECT_EQ(test::readLevel(device, gpuScene.terrainLightMap), terrain.lightMap.pixels);
    EXPECT_EQ(test::readLevel(device, gpuScene.gradient), terrain.underwaterGradient.pixels);
}

TEST_F(TerrainUpload, weightLayersAreWholeGridsAndShortSecondGridsReadZero) {
    scene::PaintedTerrain terrain = paintedTerrain();
    terrain.blendWeights.push_back(99); // 2.25 layers
    // Ten bytes are now two and a half layers of four. The unfinished layer is dropped, so the
    // array keeps two layers and layer 1 is still bytes 4 to 7.
    terrain.blendWeights.push_back(98);
    terrain.variantChoice = {4, 5, 6}; // one byte short of two layers of 1 x 2
    const SceneGpu& shown = shownWith(terrain);
    EXPECT_EQ(info(shown.weights).layer_count_or_depth, 2u);
    EXPECT_EQ(info(shown.weights).format, SDL_GPU_TEXTUREFORMAT_R8_UNORM);
    EXPECT_EQ(test::readLevel(device, shown.weights, 0, 1), (Bytes{5, 6, 7, 8}));
    EXPECT_EQ(info(shown.secondWeights).width, 1u);
    EXPECT_EQ(info(shown.secondWeights).height, 2u);
    EXPECT_EQ(info(shown.secondWeights).layer_count_or_depth, 2u);
    // Layer 1 starts at byte 1 * (1 * 2) = 2, so it takes the 6, and the missing fourth byte reads
    // as 0.
    EXPECT_EQ(test::readLevel(device, shown.secondWeights, 0, 1), (Bytes{6, 0}));

    // With no columns there is no second grid. A 1 x 1 texture holding zero takes its place, and
    // it still has a layer 1 to read.
    terrain.variantColumns = 0;
    terrain.variantChoice.clear();
    const SceneGpu& none = shownWith(terrain);
    EXPECT_EQ(info(none.secondWeights).width, 1u);
    EXPECT_EQ(info(none.secondWeights).height, 1u);
    EXPECT_EQ(test::readLevel(device, none.secondWeights, 0, 1), (Bytes{0}));
}

TEST_F(TerrainUpload, theBlockAndSeaValuesFollowTheTerrain) {
    scene::PaintedTerrain terrain = paintedTerrain();
    const SceneGpu& shown = shownWith(terrain);
    // The first float carries the bits of the integer 2, not the value 2.0, so a plain conversion
    // would fail the comparison. The cases below change entries 6 (light scale), 12 (water style)
    // and 14 (sea light).
    const TerrainBlock expected{std::bit_cast<float>(2u), 13, 2, 2, 1, 2, 128, 312.45f, 40, 0, 0, 0, 1, 3, 0.75f, 0};
    EXPECT_EQ(shown.terrainBlock, expected);
    EXPECT_EQ(shown.sea.gradientCount, 64);
    // The gradient has 100 rows but only 64 entries are kept. Entry 63 equals row 63, so the first
    // 64 rows are taken as they are and not squeezed from 100. The picture is one texel wide, so
    // row 63 starts at byte 63 * 4 = 252.
    for (std::size_t row : {std::size_t{0}, std::size_t{63}})
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(shown.sea.gradient[row][c], terrain.underwaterGradient.pixels[row * 4 + c] / 255.0f);
    EXPECT_EQ(shown.sea.waterStyle, 1);
    EXPECT_EQ(shown.sea.waterLevel, 3);
    EXPECT_EQ(shown.sea.seaLight, 0.75f);
    EXPECT_EQ(shown.seaDepth, nullptr);

    // One change to a fresh terrain and the four values expected after it. Values that the change
    // doesn't concern are listed too, so a side effect on them fails as well.
    struct Case {
        void (*change)(scene::PaintedTerrain&);
        float lightScale, style, seaLight, gradientCount;
    };
    // Without a light map the light scale is 1 instead of 128. The style is 1 with a sea, 2
    // without a sea but with the second mode, and 0 with neither. An infinite sea light becomes 1.
    // A gradient depth of 0 or a level that isn't a number switches the gradient off, leaving a
    // count of 0.
    const std::vector<Case> cases{
        {[](scene::PaintedTerrain& t) { t.lightMap = {}; }, 1, 1, 0.75f, 64},
        {[](scene::PaintedTerrain& t) { t.hasSea = false, t.secondMode = true; }, 128, 2, 0.75f, 64},
        {[](scene::PaintedTerrain& t) { t.hasSea = false; }, 128, 0, 0.75f, 64},
        {[](scene::PaintedTerrain& t) { t.seaLight = std::numeric_limits<float>::infinity(); }, 128, 1, 1, 64},
        {[](scene::PaintedTerrain& t) { t.gradientDepth = 0; }, 128, 1, 0.75f, 0},
        {[](scene::PaintedTerrain& t) { t.gradientLevel = std::nanf(""); }, 128, 1, 0.75f, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        scene::PaintedTerrain changed = paintedTerrain();
        cases[i].change(changed);
        const SceneGpu& got = shownWith(changed);
        EXPECT_EQ(got.terrainBlock[6], cases[i].lightScale) << "case " << i;
        EXPECT_EQ(got.terrainBlock[12], cases[i].style) << "case " << i;
        EXPECT_EQ(got.terrainBlock[14], cases[i].seaLight) << "case " << i;
        EXPECT_EQ(got.sea.gradientCount, cases[i].gradientCount) << "case " << i;
    }
    // A missing light map is replaced by a single white texel, which goes together with the light
    // scale of 1 in the first case above.
    terrain.lightMap = {};
    EXPECT_EQ(test::readLevel(device, shownWith(terrain).terrainLightMap), (Bytes{255, 255, 255, 255}));
}

TEST_F(TerrainUpload, theSeaDepthBufferNeedsExactlyTwoFloatsACell) {
    scene::PaintedTerrain terrain = paintedTerrain();
    terrain.seaDepthColumns = 2;
    terrain.seaDepthRows = 1;
    terrain.seaDepthArea = {1, 2, 3, 4};
    // 2 x 1 cells need 2 * 1 * 2 = 4 floats. Five are refused outright rather than cut to four, so
    // no buffer is made until the last one is removed.
    terrain.seaDepth = {1, 2, 3, 4, 5};
    EXPECT_EQ(shownWith(terrain).seaDepth, nullptr);
    terrain.seaDepth.pop_back();
    const SceneGpu& shown = shownWith(terrain);
    ASSERT_NE(shown.seaDepth, nullptr);
    EXPECT_EQ(floats(shown.seaDepth, 4), terrain.seaDepth);
    EXPECT_EQ(shown.sea.depthColumns, 2);
    EXPECT_EQ(shown.sea.depthRows, 1);
    EXPECT_EQ(shown.sea.depthPlacement, (std::array<float, 4>{1, 2, 3, 4}));
}

TEST_F(TerrainUpload, aTerrainWithoutPaintUploadsNoTerrain) {
    // No grid size, three weights where a single 2 x 2 layer needs four, and no paint pictures.
    // Each alone drops the whole terrain, with its water, roads and imposters, although their own
    // data is still complete.
    const std::vector<void (*)(scene::PaintedTerrain&)> unusable{
        [](scene::PaintedTerrain& t) { t.blendSize = 0; },
        [](scene::PaintedTerrain& t) { t.blendWeights.resize(3); },
        [](scene::PaintedTerrain& t) { t.paintTextures = {}; },
    };
    for (const auto& change : unusable) {
        scene::PaintedTerrain terrain = paintedTerrain();
        change(terrain);
        const SceneGpu& shown = shownWith(terrain);
        EXPECT_EQ(shown.terrainVertices, nullptr);
        EXPECT_EQ(shown.paint, nullptr);
        EXPECT_EQ(shown.waterSky, nullptr);
        EXPECT_EQ(shown.roadPictures, nullptr);
        EXPECT_TRUE(shown.imposterDraws.empty());
    }
    // The unchanged terrain does upload after the refused ones: 2 x 2 cells of two triangles make
    // 4 * 6 = 24 indices.
    EXPECT_EQ(shownWith(paintedTerrain()).terrainIndexCount, 24u);
}

TEST_F(TerrainUpload, aFailedTerrainUploadLeavesNothingBehind) {
    scene::Scene scene;
    scene.paintedTerrain = paintedTerrain();
    // One cell with its two floats, so that the sea depth buffer is also made and its creation can
    // be failed like the others.
    scene.paintedTerrain->seaDepthColumns = scene.paintedTerrain->seaDepthRows = 1;
    scene.paintedTerrain->seaDepth = {1, 2};
    // Counted before the first prepare, so every round has to come back to these numbers whether
    // it failed or not.
    const int textures = test::hooks::liveHandles(Handle::Texture);
    const int buffers = test::hooks::liveHandles(Handle::Buffer);
    for (const Call call : {Call::Texture, Call::Buffer}) {
        // Counts the rounds that threw. The lower bounds at the end catch a loop that stopped
        // early because a failed creation went unreported.
        int failures = 0;
        // Fails the first creation, then the second and so on, each round on a new prepare. It
        // ends when `nth` is past the last creation and prepare gets through, so every stage of
        // the upload is interrupted once.
        for (int nth = 1;; ++nth) {
            test::hooks::failNth(call, nth, "injected");
            bool failed = false;
            try {
                // The result is dropped at once, so a prepare that succeeds must also release
                // everything it made before the counts below.
                renderer->prepare(scene);
            } catch (const std::runtime_error&) {
                failed = true;
            }
            // In the last round the injected failure was never reached; left in place, it could
            // hit a later call.
            test::hooks::clearFailures();
            SDL_WaitForGPUIdle(device);
            EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures) << "call " << nth;
            EXPECT_EQ(test::hooks::liveHandles(Handle::Buffer), buffers) << "call " << nth;
            if (!failed) break;
            ++failures;
        }
        // Textures: images' white, paint, two weights, light map, gradient, water, sky, roads, three imposters.
        EXPECT_GE(failures, call == Call::Texture ? 12 : 9);
    }
}

TEST_F(TerrainUpload, waterNeedsSixSkyPicturesAndAWaterPicture) {
    // Five sky pictures, or a water picture that has its pixels but a width of 0. Either one
    // removes the water as a whole, its indices and both textures, even though two cells are wet.
    for (const auto& change :
         std::vector<void (*)(scene::PaintedTerrain&)>{[](scene::PaintedTerrain& t) { t.skyFaces.pop_back(); },
                                                       [](scene::PaintedTerrain& t) { t.waterTexture.width = 0; }}) {
        scene::PaintedTerrain terrain = paintedTerrain();
        change(terrain);
        const SceneGpu& shown = shownWith(terrain);
        EXPECT_EQ(shown.waterIndexCount, 0u);
        EXPECT_EQ(shown.waterSky, nullptr);
        EXPECT_EQ(shown.waterPicture, nullptr);
    }
    scene::PaintedTerrain terrain = paintedTerrain();
    terrain.skyFaces[3] = sized(2, 2, 1); // another size: white
    const SceneGpu& shown = shownWith(terrain);
    EXPECT_EQ(shown.waterIndexCount, 12u);
    EXPECT_EQ(shown.waterLevel, 3);
    EXPECT_TRUE(shown.waterSea);
    EXPECT_EQ(shown.waterValues, (std::array<float, 12>{0.55f, 0.6f, 0.65f, 0.75f, 0, 0, 0.002f, 7, 0.5f, 0, 0, 0}));
    // A 4 x 4 picture has the levels 4, 2 and 1; the sky faces have the same size and so the same
    // count.
    EXPECT_EQ(info(shown.waterPicture).num_levels, 3u);
    EXPECT_EQ(test::readLevel(device, shown.waterPicture), terrain.waterTexture.pixels);
    EXPECT_EQ(info(shown.waterSky).type, SDL_GPU_TEXTURETYPE_CUBE);
    EXPECT_EQ(info(shown.waterSky).num_levels, 3u);
    EXPECT_EQ(test::readLevel(device, shown.waterSky, 0, 5), terrain.skyFaces[5].pixels);
    // The odd face alone turns white, at the 4 x 4 size of the first face, and face 5 keeps its
    // picture. setNeighborhoodSky() is stricter and refuses such a list.
    EXPECT_EQ(test::readLevel(device, shown.waterSky, 0, 3), Bytes(4 * 4 * 4, 255));
    EXPECT_EQ(floats(shown.waterVertices, 5), (std::vector<float>{0, 0, 3, 0, 0}));

    // Cube faces are square: a first picture that isn't makes a white cube of one texel, as one without pixels.
    for (const scene::Image& first : {sized(4, 2, 1), scene::Image{}}) {
        terrain.skyFaces[0] = first;
        // Leaves the 4 x 2 picture alone and makes sure the empty one has a width of at least 1,
        // so what the upload meets is missing pixels and not a zero width.
        terrain.skyFaces[0].width = std::max<std::uint32_t>(first.width, 1);
        const SceneGpu& white = shownWith(terrain);
        ASSERT_NE(white.waterSky, nullptr);
        EXPECT_EQ(info(white.waterSky).width, 1u);
        EXPECT_EQ(test::readLevel(device, white.waterSky, 0, 2), (Bytes{255, 255, 255, 255}));
    }
}

TEST_F(TerrainUpload, roadsMakeOneArrayOfTheirPictures) {
    scene::PaintedTerrain terrain = paintedTerrain();
    terrain.cellSize = 5;
    scene::Scene scene;
    scene.paintedTerrain = terrain;
    IRenderer::Prepared prepared = renderer->prepare(scene);
    const auto& made = dynamic_cast<GpuPrepared&>(*prepared);
    const SceneGpu& roads = *made.scene;
    // Two quads of two triangles each: 2 * 6 = 12 indices.
    EXPECT_EQ(roads.roadIndexCount, 12u);
    EXPECT_EQ(info(roads.roadPictures).layer_count_or_depth, 2u);
    EXPECT_EQ(info(roads.roadPictures).num_levels, 3u);
    EXPECT_EQ(test::readLevel(device, roads.roadPictures, 0, 0), terrain.roadTextures[0].pixels);
    // The second road picture is 2 x 2 where the first set the array to 4 x 4, so its layer is
    // white, by the same rule as for the paint pictures.
    EXPECT_EQ(test::readLevel(device, roads.roadPictures, 0, 1), Bytes(4 * 4 * 4, 255));
    EXPECT_NE(std::ranges::find(made.pendingMipmaps, roads.roadPictures), made.pendingMipmaps.end());
    EXPECT_EQ(roads.roadTextureScale, 640);
    // Without road pictures the array is left out, but the scale is still set, to 1280 instead of
    // 640.
    terrain.roadTextures = {};
    EXPECT_EQ(shownWith(terrain).roadTextureScale, 1280);
    EXPECT_EQ(shownWith(terrain).roadPictures, nullptr);
}

TEST_F(TerrainUpload, imposterRecordsNameTheirTextures) {
    const SceneGpu& shown = shownWith(paintedTerrain());
    ASSERT_EQ(shown.imposterTextures.size(), 3u);
    ASSERT_EQ(shown.imposterDraws.size(), 2u);
    // A draw holds the textures themselves, looked up by the part's indices: image 1 and second
    // image 2 for the first part. The second part's -1 becomes a null light map.
    EXPECT_EQ(shown.imposterDraws[0].picture, shown.imposterTextures[1]);
    EXPECT_EQ(shown.imposterDraws[0].lightMap, shown.imposterTextures[2]);
    EXPECT_EQ(shown.imposterDraws[1].picture, shown.imposterTextures[0]);
    EXPECT_EQ(shown.imposterDraws[1].lightMap, nullptr);
    // The parts share one vertex and one index list, and the first part filled three places in
    // each.
    EXPECT_EQ(shown.imposterDraws[1].firstVertex, 3u);
    EXPECT_EQ(shown.imposterDraws[1].firstIndex, 3u);
    EXPECT_EQ(shown.imposterDraws[0].values, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(test::readLevel(device, shown.imposterTextures[2]), paintedTerrain().imposterImages[2].pixels);
}

TEST_F(TerrainUpload, aStoredDxt5LevelGoesUpAsItIs) {
    struct Case {
        scene::Image image;
        bool blocks;
        SDL_GPUTextureFormat format;
    };
    // The blocks are kept only if the device takes them and both sides are multiples of four. The
    // second case lacks the device support, and in the third a width of 6 isn't made of whole
    // blocks, so both are decoded to RGBA.
    const std::vector<Case> cases{{oneDxt5Level(16, 16), true, SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM},
                                  {oneDxt5Level(16, 16), false, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM},
                                  {oneDxt5Level(6, 8), true, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM}};
    for (const Case& c : cases) {
        test::hooks::Overrides overrides;
        overrides.blockCompression = c.blocks;
        test::hooks::setOverrides(overrides);
        scene::SharedImages images;
        images.push_back(c.image);
        const auto made = renderer->prepareImposterTextures(images);
        auto* textures = dynamic_cast<SdlGpuRenderer::GpuImposterTextures*>(made.get());
        ASSERT_NE(textures, nullptr);
        ASSERT_EQ(textures->textures.size(), 1u);
        SDL_WaitForGPUIdle(device);
        EXPECT_EQ(info(textures->textures[0]).format, c.format) << c.image.width << " " << c.blocks;
        // A 16 x 16 picture could have five levels, but a single stored level gives a single
        // texture level, also when it had to be decoded.
        EXPECT_EQ(info(textures->textures[0]).num_levels, 1u);
        if (c.format == SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM) {
            EXPECT_EQ(test::readLevel(device, textures->textures[0]), c.image.stored[0]);
        }
    }
    test::hooks::clearOverrides();
}

// addImposters() gets the scene with its complete lists and, optionally, textures prepared for the
// new images at the end. They are taken over only if the shown count plus the prepared count
// equals the image count; the three parts below go through a match, a mismatch and a shortened
// list.
TEST_F(TerrainUpload, preparedImposterTexturesAreMovedOnlyWhenTheyAddUp) {
    scene::Scene scene;
    scene.paintedTerrain = paintedTerrain();
    renderer->upload(renderer->prepare(scene));
    scene::PaintedTerrain& terrain = *scene.paintedTerrain;
    scene::SharedImages added;
    added.push_back(sized(4, 4, 40));
    terrain.imposterImages.push_back(added[0]);
    terrain.imposterParts.push_back(terrain.imposterParts[0]);
    terrain.imposterParts.back().image = 3;

    std::unique_ptr<IRenderer::ImposterTexturesBase> prepared;
    // Preparing is done on another thread. The join comes before `prepared` is read, so the two
    // threads never use it at the same time.
    std::thread worker([&] { prepared = renderer->prepareImposterTextures(added); });
    worker.join();
    ASSERT_NE(prepared, nullptr);
    // Noted now because the prepared object is handed over below; the pointer later proves that
    // the texture was moved and not uploaded again.
    SDL_GPUTexture* moved = dynamic_cast<SdlGpuRenderer::GpuImposterTextures&>(*prepared).textures[0];
    // A copy of the list, not a reference, since addImposters() changes the list in the shown
    // scene.
    const std::vector<SDL_GPUTexture*> before = renderer->shownScene().imposterTextures;
    renderer->addImposters(scene, std::move(prepared));
    const SceneGpu& shown = renderer->shownScene();
    ASSERT_EQ(shown.imposterTextures.size(), 4u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), shown.imposterTextures.begin()));
    EXPECT_EQ(shown.imposterTextures[3], moved);
    EXPECT_EQ(shown.imposterDraws.size(), 3u);
    EXPECT_EQ(shown.imposterDraws[2].picture, moved);

    // Two prepared for one new image: released, and the missing one uploaded here.
    terrain.imposterImages.push_back(sized(4, 4, 41));
    scene::SharedImages two = added;
    two.push_back(added[0]);
    // Four textures are shown for five images, and 4 + 2 isn't 5. Counting before the two are
    // prepared means the net result must be one more: both prepared ones gone, one new upload.
    const int textures = test::hooks::liveHandles(Handle::Texture);
    renderer->addImposters(scene, renderer->prepareImposterTextures(two));
    SDL_WaitForGPUIdle(device);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures + 1);
    ASSERT_EQ(shown.imposterTextures.size(), 5u);
    EXPECT_EQ(test::readLevel(device, shown.imposterTextures[4]), terrain.imposterImages[4].pixels);

    // A compacted list rebuilds every texture.
    scene::SharedImages compacted;
    compacted.push_back(terrain.imposterImages[1]);
    compacted.push_back(terrain.imposterImages[2]);
    terrain.imposterImages = compacted;
    terrain.imposterParts.resize(1);
    // The kept images have moved, so the part that used image 1 now has to name index 0.
    terrain.imposterParts[0].image = 0;
    renderer->addImposters(scene, nullptr);
    ASSERT_EQ(shown.imposterTextures.size(), 2u);
    EXPECT_EQ(test::readLevel(device, shown.imposterTextures[0]), compacted[0].pixels);
    EXPECT_EQ(shown.imposterDraws.size(), 1u);
}

TEST_F(TerrainUpload, preparingWithoutACommandBufferGivesNone) {
    scene::SharedImages images;
    images.push_back(sized(4, 4, 1));
    const int textures = test::hooks::liveHandles(Handle::Texture);
    // The first command buffer asked for is refused. The result is null here and not an exception,
    // and no texture may be left over.
    test::hooks::failNth(Call::CommandBuffer, 1, "no command buffer");
    EXPECT_EQ(renderer->prepareImposterTextures(images), nullptr);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures);
}

TEST_F(TerrainUpload, aHeldSceneReleasesImageTexturesThenImposterTextures) {
    scene::Scene scene;
    scene.images = {sized(4, 4, 1), sized(4, 4, 2)};
    scene.paintedTerrain = paintedTerrain();
    scene.paintedTerrain->imposterImages.push_back(sized(4, 4, 3));
    const int own = test::hooks::liveHandles(Handle::Texture);
    const int buffers = test::hooks::liveHandles(Handle::Buffer);
    renderer->upload(renderer->prepare(scene));
    // Swapping in nothing takes the shown scene out of the renderer, so its release can be done in
    // steps from here.
    IRenderer::Prepared old = renderer->swap(nullptr);
    auto& held = dynamic_cast<GpuPrepared&>(*old);
    ASSERT_EQ(held.scene->imposterTextures.size(), 4u);
    const std::vector<SDL_GPUTexture*> imposters = held.scene->imposterTextures;
    const int all = test::hooks::liveHandles(Handle::Texture);
    // Two image textures go first and use up two of the three, so one imposter texture is released
    // too.
    held.releaseSome(3);
    EXPECT_TRUE(held.scene->imageTextures.empty());
    // Imposter textures are released from the end of the list: of four, the first three remain in
    // order.
    EXPECT_EQ(held.scene->imposterTextures, (std::vector<SDL_GPUTexture*>(imposters.begin(), imposters.begin() + 3)));
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), all - 3);
    // The other three, and with both lists empty everything else at once.
    held.releaseSome(3);
    EXPECT_EQ(held.scene, nullptr);
    SDL_WaitForGPUIdle(device);
    EXPECT_TRUE(renderer->uploaded());
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), own);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Buffer), buffers);
}

// The sea light is stored twice, in the terrain block and in the sea values, and both must change
// together.
TEST_F(TerrainUpload, theSeaLightChangesBothBlocksWhenFinite) {
    shownWith(paintedTerrain());
    renderer->setSeaLight(0.25f);
    EXPECT_EQ(renderer->shownScene().terrainBlock[14], 0.25f);
    EXPECT_EQ(renderer->shownScene().sea.seaLight, 0.25f);
    // Later values that aren't finite are ignored and 0.25 stays, unlike at upload, where an
    // infinite sea light becomes 1.
    renderer->setSeaLight(std::numeric_limits<float>::infinity());
    renderer->setSeaLight(std::nanf(""));
    EXPECT_EQ(renderer->shownScene().terrainBlock[14], 0.25f);
    EXPECT_EQ(renderer->shownScene().sea.seaLight, 0.25f);
}

TEST_F(TerrainUpload, theLightMapIsReplacedOnlyWithTerrainAndPixels) {
    // With no terrain shown there is nothing to light, so the call makes no texture.
    renderer->setTerrainLightMap(sized(2, 2, 5));
    EXPECT_EQ(renderer->shownScene().terrainLightMap, nullptr);
    const SceneGpu& shown = shownWith(paintedTerrain());
    const TerrainBlock block = shown.terrainBlock;
    const int textures = test::hooks::liveHandles(Handle::Texture);
    SDL_GPUTexture* old = shown.terrainLightMap;
    scene::Image empty;
    // A size without pixels; the old light map must stay.
    empty.width = empty.height = 2;
    renderer->setTerrainLightMap(empty);
    EXPECT_EQ(shown.terrainLightMap, old);
    const scene::Image grey = test::flatPicture(4, {128, 128, 128, 255});
    // The new map is 4 x 4 where the old one was 2 x 2, so the texture is replaced and not
    // refilled. The unchanged handle count shows the old one was released, and the terrain block
    // stays the same because there was a light map before as well.
    renderer->setTerrainLightMap(grey);
    EXPECT_NE(shown.terrainLightMap, old);
    EXPECT_EQ(test::readLevel(device, shown.terrainLightMap), grey.pixels);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures);
    EXPECT_EQ(shown.terrainBlock, block);
}

TEST_F(TerrainUpload, theSkyIsReplacedOnlyBySixEqualSquarePictures) {
    renderer->setNeighborhoodSky(sky(64));
    EXPECT_EQ(renderer->shownScene().waterSky, nullptr);
    const SceneGpu& shown = shownWith(paintedTerrain());
    SDL_GPUTexture* old = shown.waterSky;
    std::vector<scene::Image> mixed = sky(64);
    mixed[2] = sized(32, 32, 1);
    // Five faces, then six with one of another size. Both are refused, and the sky already shown
    // stays.
    renderer->setNeighborhoodSky(sky(64, 5));
    renderer->setNeighborhoodSky(mixed);
    EXPECT_EQ(shown.waterSky, old);
    const std::vector<scene::Image> faces = sky(64);
    renderer->setNeighborhoodSky(faces);
    ASSERT_NE(shown.waterSky, old);
    // 64, 32, 16, 8, 4, 2 and 1 are seven levels, so level 6 below is a single texel of four
    // bytes.
    EXPECT_EQ(info(shown.waterSky).num_levels, 7u);
    EXPECT_EQ(test::readLevel(device, shown.waterSky, 0, 4), faces[4].pixels);
    EXPECT_EQ(test::readLevel(device, shown.waterSky, 6, 4).size(), 4u);
}

} // namespace
} // namespace wrn::render
