/*
 * Draws a small painted terrain with roads, imposters, water and sky and checks the result in two
 * ways. Some tests read pixels of a picture taken from straight above; the others trace the
 * recorded GPU calls and look at the order of pipelines, the uniform bytes pushed and the textures
 * bound. Each test changes a terrain description and uploads it through show(), and later changes
 * to that description have no effect until it is shown again. Light, alpha and visibility of the
 * imposters are set on the renderer itself.
 */
#include "render/sdlgpu/scene_gpu.h"

#include "render/sdlgpu/upload_fixtures.h"
#include "support/painted_terrain_grid.h"
#include "support/scene_fixture.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace wrn::render {
namespace {

using test::SceneFixture;
using test::hooks::TraceEntry;
using Rgba = std::array<std::uint8_t, 4>;

// Pictures are square like the view, so one scale serves both axes.
constexpr std::uint32_t kSide = 128;

scene::Image flat(std::uint32_t side, Rgba colour) { return test::flatPicture(side, colour); }

// A flat 5 x 5 terrain, 40 world units a side: paint 0 red on cells 0 and 1, paint 1 blue on cell column 3.
scene::PaintedTerrain flatTerrain() {
    // Five points a side give four cells of 10 units each, 40 in all.
    scene::PaintedTerrain terrain = test::flatTerrainGrid(5, 5);
    terrain.blendSize = 8;
    // Two paints with an 8 x 8 block of weights each, one after the other. The grid uses only the
    // first five columns and rows; the rest stays zero.
    terrain.blendWeights.assign(2 * 64, 0);
    for (std::size_t y = 0; y < 5; ++y)
        for (std::size_t x = 0; x < 5; ++x) {
            // Paint 0 is strong at columns 0 to 2 (x up to 20) and paint 1 from column 3 (x = 30),
            // so they blend in between. The tests sample at x = 5 and x = 35, well inside one
            // paint.
            terrain.blendWeights[y * 8 + x] = x <= 2 ? 250 : 0;
            // The second block starts at 64, so the weight of paint 1 at column 3, row 0 is entry
            // 67.
            terrain.blendWeights[64 + y * 8 + x] = x >= 3 ? 250 : 0;
        }
    terrain.paintTextures.push_back(flat(4, {255, 0, 0, 255}));
    terrain.paintTextures.push_back(flat(4, {0, 0, 255, 255}));
    terrain.variantTile = 1;
    terrain.variantColumns = terrain.variantRows = 4;
    // The resize keeps the first 16 entries at 0 and fills only the new 16 with 1, giving 4 x 4
    // choices twice over.
    terrain.variantChoice.assign(16, 0);
    terrain.variantChoice.resize(32, 1);
    terrain.waterLevel = -5;
    return terrain;
}

scene::PaintedTerrain::RoadQuad roadQuad(float x0, float y0, float x1, float y1) {
    scene::PaintedTerrain::RoadQuad quad;
    // Each corner is x, y, z and then u, v. The height of 0.05 lifts the road off the ground so
    // that it is not lost in the terrain's depth.
    quad.corners = {{{x0, y0, 0.05f, 0, 0}, {x1, y0, 0.05f, 1, 0}, {x1, y1, 0.05f, 1, 1}, {x0, y1, 0.05f, 0, 1}}};
    return quad;
}

// A quad at height z over x0..x1, y0..y1, u running along x.
scene::PaintedTerrain::ImposterPart imposterQuad(std::uint8_t kind, std::uint32_t lot, std::uint32_t image,
                                                 std::int32_t lightMap, float z = 1) {
    scene::PaintedTerrain::ImposterPart part;
    part.kind = kind;
    part.lot = lot;
    part.image = image;
    // -1 stands for a part without a light map; otherwise this is an index into the imposter
    // images.
    part.secondImage = lightMap;
    // Lies in the upper half of the terrain, clear of the road and of the paint samples at y = 5.
    const float x0 = 4, x1 = 36, y0 = 22, y1 = 38;
    // Seven floats a vertex: the position, the image coordinates and a second pair of coordinates.
    // In the first pair v falls as y grows, in the second it rises.
    part.vertices = {x0, y0, z, 0, 1, 0, 0, x1, y0, z, 1, 1, 1, 0, x1, y1, z, 1, 0, 1, 1, x0, y1, z, 0, 0, 0, 1};
    part.indices = {0, 1, 2, 0, 2, 3};
    return part;
}

// Fixture with a camera straight above the terrain, so that world positions and pixels are tied by
// a plain scale.
class NeighborhoodFrame : public test::MadeRenderer {
protected:
    void SetUp() override {
        test::MadeRenderer::SetUp();
        camera.eye = {20, 20, 100};
        camera.target = {20, 20, 0};
        // The view runs along z, so z cannot serve as the up direction; with y up, rows of the
        // picture follow y.
        camera.up = {0, 1, 0};
        // Twenty units to each side of (20, 20) is just the terrain's 0 to 40, which at() relies
        // on.
        camera.left = camera.bottom = -20;
        camera.right = camera.top = 20;
        camera.near = 1;
        camera.far = 200;
        std::vector<Sprite> none;
        renderer->showSprites(none, true);
        renderer->setClearColor(0, 0, 0);
    }

    // Uploads a scene holding a copy of the terrain, with two extra quads if asked for. These give
    // the opaque list and the layers something to bind, so their place in the frame can be found
    // in a trace.
    void show(const scene::PaintedTerrain& terrain, bool withLayers = false) {
        scene::Scene scene;
        scene.paintedTerrain = terrain;
        if (withLayers) {
            // One opaque quad and one of a layer, in view under the terrain.
            scene.materials = {SceneFixture::material(0), SceneFixture::material(3)};
            scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(1, 1, 3, 3, -10, 0)}),
                            SceneFixture::mesh({SceneFixture::quadAt(1, 1, 3, 3, -10, 1)})};
            scene.instances.resize(2);
            scene.instances[0].mesh = 0;
            scene.instances[1].mesh = 1;
        }
        renderer->upload(renderer->prepare(scene));
    }

    scene::Image picture() {
        scene::Image out;
        EXPECT_TRUE(renderer->drawOffscreen(camera, kSide, kSide, out));
        return out;
    }

    std::vector<TraceEntry> traced(const std::function<void()>& steps) { return test::hooks::traceOf(steps); }

    // The pixel that shows world point (x, y) on the ground.
    static Rgba at(const scene::Image& picture, float x, float y) {
        // The 40 units span 128 pixels, and y is turned over because rows count downwards. Point
        // (5, 5) is pixel (16, 112). x has to stay below 40 and y above 0, or the index leaves its
        // row or the picture.
        const auto px = static_cast<std::size_t>(x / 40 * kSide);
        const auto py = static_cast<std::size_t>((1 - y / 40) * kSide);
        const std::size_t i = (py * kSide + px) * 4;
        return {picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2], picture.pixels[i + 3]};
    }

    // Compares red, green and blue with a tolerance of 3 for rounding and filtering; alpha is not
    // compared.
    static void expectNear(Rgba got, Rgba want, const char* what) {
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(int(got[c]) - int(want[c])), 3)
                << what << ": channel " << c << " is " << int(got[c]) << ", not " << int(want[c]);
    }

    // Gives the position of the first bind of a pipeline in the trace, or -1 if there is none. As
    // -1 is less than any position, an order check says something only once the smaller side is
    // known to be found.
    std::ptrdiff_t firstBind(const std::vector<TraceEntry>& trace, const void* pipeline) {
        const auto found = std::ranges::find_if(
            trace, [&](const TraceEntry& e) { return e.kind == TraceEntry::Kind::Pipeline && e.object == pipeline; });
        return found == trace.end() ? -1 : found - trace.begin();
    }

    Camera camera{};
};

TEST_F(NeighborhoodFrame, paintLightMapRoadAndImposterShowFromAbove) {
    scene::PaintedTerrain terrain = flatTerrain();
    terrain.roadQuads = {roadQuad(22, 2, 28, 8)};
    terrain.roadTextures.push_back(flat(4, {0, 255, 0, 255}));
    scene::Image house;
    house.width = house.height = 4;
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
            // The left half has alpha 100 and the right half is opaque. A part of kind 2 must drop
            // the left half, not blend it: blended over the red paint it would come out near (204,
            // 49, 49), far outside the tolerance.
            const Rgba texel = x < 2 ? Rgba{250, 250, 250, 100} : Rgba{200, 100, 50, 255};
            house.pixels.insert(house.pixels.end(), texel.begin(), texel.end());
        }
    terrain.imposterImages.push_back(house);
    terrain.imposterParts = {imposterQuad(2, 7, 0, -1)};
    show(terrain);
    // Halves the solid half of the image, from (200, 100, 50) to the (100, 50, 25) expected below.
    // Paint and road are expected at full strength, so this light reaches the imposters only.
    renderer->setImposterLight({0.5f, 0.5f, 0.5f});

    const scene::Image lit = picture();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "render";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(renderer->drawToFile(camera, kSide, kSide, folder / "neighborhood_from_above.png"));
    expectNear(at(lit, 5, 5), {255, 0, 0, 255}, "red paint");
    expectNear(at(lit, 35, 5), {0, 0, 255, 255}, "blue paint");
    expectNear(at(lit, 25, 5), {0, 255, 0, 255}, "road");
    // The quad runs from x = 4 to 36, so x = 10 falls in the first of the four texels and x = 30
    // in the last.
    expectNear(at(lit, 10, 30), {255, 0, 0, 255}, "the imposter's clear half");
    expectNear(at(lit, 30, 30), {100, 50, 25, 255}, "the imposter's solid half");

    // Set without showing the terrain again, so the map must take effect on a scene already
    // uploaded. Grey 128 turns a full channel of 255 into 128, on paint and road alike.
    renderer->setTerrainLightMap(flat(4, {128, 128, 128, 255}));
    const scene::Image grey = picture();
    expectNear(at(grey, 5, 5), {128, 0, 0, 255}, "red paint under a grey light map");
    expectNear(at(grey, 25, 5), {0, 128, 0, 255}, "road under a grey light map");
}

// Besides the order of the passes, checks that the terrain's settings arrive in the uniforms, and
// that a picture made from instances leaves terrain and imposters out.
TEST_F(NeighborhoodFrame, terrainRoadsAndImpostersFollowTheOpaqueListAndPrecedeTheLayers) {
    scene::PaintedTerrain terrain = flatTerrain();
    terrain.roadQuads = {roadQuad(22, 2, 28, 8)};
    terrain.roadTextures.push_back(flat(4, {0, 255, 0, 255}));
    terrain.roadTextures.push_back(flat(4, {0, 255, 0, 255}));
    terrain.imposterImages.push_back(flat(4, {1, 2, 3, 255}));
    terrain.imposterParts = {imposterQuad(3, 1, 0, -1)};
    // The bytes are fifths of 255, so blue 153 is the 0.6 found in the gradient further down.
    terrain.underwaterGradient = flat(2, {51, 102, 153, 255});
    terrain.gradientLevel = 7;
    terrain.gradientDepth = 2;
    terrain.seaLight = 0.5f;
    terrain.hasSea = true;
    show(terrain, true);
    renderer->setTerrainTiles(4);
    const SdlGpuRenderer::PassPipelines& set = renderer->windowSet();

    const std::vector<TraceEntry> trace = traced([&] { picture(); });
    const std::ptrdiff_t opaque = firstBind(trace, set.scene[0]);
    const std::ptrdiff_t ground = firstBind(trace, set.terrain);
    const std::ptrdiff_t roads = firstBind(trace, set.road);
    const std::ptrdiff_t imposters = firstBind(trace, set.imposter[3]);
    // The layer quad may be bound through either of two pipelines. One that is not used gives -1,
    // so the larger value is the one that was found.
    const std::ptrdiff_t layers = std::max(firstBind(trace, set.scene[1]), firstBind(trace, set.scene[4]));
    // With the first position known to exist, the chain of comparisons below also proves that each
    // later pipeline was bound.
    ASSERT_GE(opaque, 0);
    EXPECT_LT(opaque, ground);
    EXPECT_LT(ground, roads);
    EXPECT_LT(roads, imposters);
    EXPECT_LT(imposters, layers);

    // Returns the bytes of the first push of that stage and size from a position onwards. Blocks
    // are told apart by size alone, so the start position matters; with no match the result is
    // empty, which the size checks catch before anything is copied.
    const auto pushAfter = [&](std::ptrdiff_t from, SDL_GPUShaderStage stage, Uint32 size) {
        for (auto i = static_cast<std::size_t>(from); i < trace.size(); ++i)
            if (trace[i].kind == TraceEntry::Kind::Push && trace[i].stage == stage && trace[i].size == size)
                return trace[i].bytes;
        return std::vector<std::uint8_t>{};
    };
    std::array<float, 16> block{};
    const std::vector<std::uint8_t> blockBytes = pushAfter(ground, SDL_GPU_SHADERSTAGE_FRAGMENT, 64);
    ASSERT_EQ(blockBytes.size(), 64u);
    std::memcpy(block.data(), blockBytes.data(), 64);
    // The first entry is an integer stored among floats, so its bits are read back as one. It is
    // the blend size of 8; the entry after it is the tile count set above.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(block[0]), 8u);
    EXPECT_EQ(block[1], 4);
    EXPECT_EQ(block[9], 0);
    std::array<float, 4> scale{};
    const std::vector<std::uint8_t> scaleBytes = pushAfter(roads, SDL_GPU_SHADERSTAGE_FRAGMENT, 16);
    ASSERT_EQ(scaleBytes.size(), 16u);
    std::memcpy(scale.data(), scaleBytes.data(), 16);
    EXPECT_EQ(scale, (std::array<float, 4>{1280, 0, 0, 0}));

    ShadowUniforms shared{};
    // Searched from the start of the trace, as this block is shared and not tied to the terrain's
    // pipeline.
    const std::vector<std::uint8_t> sharedBytes = pushAfter(0, SDL_GPU_SHADERSTAGE_FRAGMENT, sizeof(ShadowUniforms));
    ASSERT_EQ(sharedBytes.size(), sizeof shared);
    std::memcpy(&shared, sharedBytes.data(), sizeof shared);
    EXPECT_EQ(shared.seaValue, 7);
    EXPECT_EQ(shared.lastWaterSetting, 2);
    EXPECT_EQ(shared.gradientCount, 2);
    EXPECT_EQ(shared.waterStyle, 1);
    EXPECT_EQ(shared.waterLevel, -5);
    EXPECT_EQ(shared.seaLight, 0.5f);
    EXPECT_FLOAT_EQ(shared.gradient[1][2], 0.6f);

    // Without roads there is no road draw; a picture draws no terrain.
    terrain.roadQuads.clear();
    // The renderer still holds the earlier upload, so the terrain without roads has to be shown
    // before it is traced.
    show(terrain, true);
    EXPECT_EQ(firstBind(traced([&] { picture(); }), set.road), -1);
    // The picture has a pipeline set of its own, so its terrain pipeline is checked along with the
    // window's.
    const std::vector<TraceEntry> shot = traced([&] { renderer->drawInstancesToImage(camera, kSide, kSide, {}); });
    for (const void* pipeline : {static_cast<const void*>(renderer->pictureSet().terrain),
                                 static_cast<const void*>(set.terrain), static_cast<const void*>(set.imposter[3])})
        EXPECT_EQ(firstBind(shot, pipeline), -1);
}

TEST_F(NeighborhoodFrame, withoutALotSkyTheSkySamplesTheWaterCube) {
    scene::PaintedTerrain terrain = flatTerrain();
    // Raises the water from -5 to 1 and marks all 4 x 4 cells as water. The six faces below make
    // up the cube that the sky is expected to sample.
    terrain.waterLevel = 1;
    terrain.waterCells.assign(16, 1);
    terrain.waterTexture = flat(2, {0, 0, 255, 128});
    for (int face = 0; face < 6; ++face)
        terrain.skyFaces.push_back(flat(4, {10, 20, 30, 255}));
    show(terrain);
    // The fixture's camera looks straight down; this one looks across the terrain from outside its
    // edge.
    Camera looking;
    looking.eye = {20, -50, 30};
    looking.target = {20, 20, 0};
    std::vector<TraceEntry> trace = traced([&] {
        scene::Image out;
        EXPECT_TRUE(renderer->drawOffscreen(looking, kSide, kSide, out));
    });
    const std::ptrdiff_t sky = firstBind(trace, renderer->windowSet().sky);
    // Must hold before the position is used as an offset, since -1 would point before the start of
    // the trace.
    ASSERT_GE(sky, 0);
    // The first sampler bound after the sky's pipeline is the one the sky reads.
    const auto sampled = std::find_if(trace.begin() + sky, trace.end(),
                                      [](const TraceEntry& e) { return e.kind == TraceEntry::Kind::Sampler; });
    ASSERT_NE(sampled, trace.end());
    EXPECT_EQ(sampled->object, renderer->shownScene().waterSky);
}

class ImposterDraws : public NeighborhoodFrame {
protected:
    // Kinds 3 (lot 1), 0 with a light map (lot 2), 2 (lot 3), 1 (lot 4) and 4 (lot 5), on images 0 to 4.
    void SetUp() override {
        NeighborhoodFrame::SetUp();
        terrain = flatTerrain();
        // One image for each part, so the texture bound for a draw tells which part it was.
        for (std::uint8_t i = 0; i < 5; ++i)
            terrain.imposterImages.push_back(flat(4, {i, 0, 0, 255}));
        // The kinds are listed out of drawing order on purpose of the check: a renderer that kept
        // the list's order would bind the textures as 0, 1, 2, 3, 4.
        terrain.imposterParts = {imposterQuad(3, 1, 0, -1), imposterQuad(0, 2, 1, 4), imposterQuad(2, 3, 2, -1),
                                 imposterQuad(1, 4, 3, -1), imposterQuad(4, 5, 4, -1)};
        show(terrain);
        // Lot 1 alone is faded, and the three light values differ, so each can be recognised in
        // the pushed block.
        renderer->setImposterAlpha(1, 0.5f);
        renderer->setImposterLight({0.25f, 0.5f, 0.75f});
    }

    // The imposter part of a frame: binds, pushes, samplers and draws from the first imposter pipeline on.
    std::vector<TraceEntry> imposterTrace() {
        // Cuts the frame at the first imposter pipeline, so the result is empty when no imposter
        // is drawn. It runs to the end of the frame; this scene has no layers whose draws would be
        // counted too.
        const std::vector<TraceEntry> all = traced([&] { picture(); });
        const auto& set = renderer->windowSet().imposter;
        const auto first = std::ranges::find_if(all, [&](const TraceEntry& e) {
            return e.kind == TraceEntry::Kind::Pipeline && std::ranges::find(set, e.object) != set.end();
        });
        return {first, all.end()};
    }

    const void* texture(std::size_t image) { return renderer->shownScene().imposterTextures[image]; }

    scene::PaintedTerrain terrain;
};

TEST_F(ImposterDraws, groundComesFirstAndEachKindHasItsPipeline) {
    const std::vector<TraceEntry> trace = imposterTrace();
    const auto& set = renderer->windowSet().imposter;
    std::vector<const void*> pipelines, pictures;
    std::vector<std::array<float, 12>> values;
    int draws = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const TraceEntry& e = trace[i];
        if (e.kind == TraceEntry::Kind::Pipeline) {
            pipelines.push_back(e.object);
            // Each pipeline bind must be followed at once by a 64-byte vertex push, the size of
            // one 4 x 4 float matrix.
            ASSERT_LT(i + 1, trace.size());
            EXPECT_EQ(trace[i + 1].kind, TraceEntry::Kind::Push);
            EXPECT_EQ(trace[i + 1].stage, SDL_GPU_SHADERSTAGE_VERTEX);
            EXPECT_EQ(trace[i + 1].size, 64u);
        }
        if (e.kind == TraceEntry::Kind::Push && e.stage == SDL_GPU_SHADERSTAGE_FRAGMENT) {
            // Twelve floats a draw; the size is checked first so that the copy below cannot read
            // past the pushed bytes.
            ASSERT_EQ(e.size, 48u);
            values.emplace_back();
            std::memcpy(values.back().data(), e.bytes.data(), 48);
        }
        if (e.kind == TraceEntry::Kind::Sampler) pictures.push_back(e.object);
        if (e.kind == TraceEntry::Kind::Draw) {
            ++draws;
            EXPECT_EQ(e.count, 6u);
            EXPECT_TRUE(e.indexed);
        }
        // Stops at a pipeline of another pass. It has been recorded by then, so it still shows up
        // in the comparison below.
        if (e.kind == TraceEntry::Kind::Pipeline && std::ranges::find(set, e.object) == set.end()) break;
    }
    // Four binds serve five draws, so two draws in a row share a pipeline instead of binding it
    // again.
    EXPECT_EQ(pipelines, (std::vector<const void*>{set[0], set[1], set[5], set[2]}));
    EXPECT_EQ(draws, 5);
    // Read through the image numbers, the parts come in the order of kinds 4, 0, 3, 2, 1.
    EXPECT_EQ(pictures, (std::vector<const void*>{texture(4), texture(1), texture(0), texture(2), texture(3)}));
    ASSERT_EQ(values.size(), 5u);
    // Floats 5 to 7 carry the imposter light and float 8 the lot's alpha, 1 here and 0.5 for the
    // faded lot 1, which is drawn third.
    EXPECT_EQ(values[0], (std::array<float, 12>{1, 1, 1, 0, 0, 0.25f, 0.5f, 0.75f, 1, 0, 0, 0}));
    EXPECT_EQ(values[1][4], 1);
    EXPECT_EQ(values[2][3], -1);
    EXPECT_EQ(values[2][4], 2);
    EXPECT_EQ(values[2][8], 0.5f);
    EXPECT_FLOAT_EQ(values[3][3], 127.0f / 255);
    EXPECT_FLOAT_EQ(values[4][3], 64.0f / 255);
}

TEST_F(ImposterDraws, leftOutLotsBoxesOutOfViewAndHiddenImpostersDrawNothing) {
    const auto drawsOf = [](const std::vector<TraceEntry>& trace) {
        return std::ranges::count_if(trace, [](const TraceEntry& e) { return e.kind == TraceEntry::Kind::Draw; });
    };
    renderer->setImpostersLeftOut({3, 4});
    // Five parts less the two of lots 3 and 4. The list is emptied afterwards so that the next
    // count starts from five again.
    EXPECT_EQ(drawsOf(imposterTrace()), 3);
    renderer->setImpostersLeftOut({});
    terrain.imposterParts[0] = imposterQuad(3, 1, 0, -1, 150); // above the camera
    show(terrain);
    EXPECT_EQ(drawsOf(imposterTrace()), 4);
    renderer->setImpostersShown(false);
    // Hidden imposters must not even bind a pipeline, which asks for more than a draw count of
    // zero.
    EXPECT_TRUE(imposterTrace().empty());
}

} // namespace
} // namespace wrn::render
