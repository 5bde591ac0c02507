/*
 * Draws small made scenes offscreen and checks how pool, skirt sea, pond and water sheet surfaces
 * mix a mirror image into their own colour. Each fixture prepares a scene, swaps it into the
 * renderer and aims a camera; a test then flips a reflection switch, draws, and reads back pixels
 * found by projecting world points. Where pixels can't tell which texture or pipeline was used,
 * the tests record the command trace and follow the bound pipeline through it. The renderer keeps
 * its switches and its scene between draws, so the order of setters and draws within a test
 * matters.
 */
#include "render/sdlgpu/scene_gpu.h"

#include "render/sdlgpu/upload_fixtures.h"
#include "support/painted_terrain_grid.h"
#include "support/scene_fixture.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace wrn::render {
namespace {

using test::SceneFixture;
using test::hooks::Call;

// Unsigned, because these are compared with target widths and multiplied into byte offsets; code
// that steps through signed pixel coordinates casts them to int first.
constexpr unsigned kWidth = 96, kHeight = 96;
using Pixel = std::array<std::uint8_t, 4>;

// A pool over (0, 0) to (4, 4) at z = 0, half its own dark blue, with a flat bump picture and an unlit red box
// standing above it, seen from the south.
class PoolSurface : public test::MadeRenderer {
protected:
    // The base set-up comes first because it provides the renderer used below. The scene must be
    // swapped in before a test draws, and derived fixtures rely on that having happened when this
    // returns.
    void SetUp() override {
        MadeRenderer::SetUp();
        scene.images = {test::flatPicture(4, {128, 128, 255, 255})};
        scene::Material water = SceneFixture::material(2);
        water.poolSurface = true;
        // Index into scene.images, so the flat picture above. A flat bump leaves the mirror image
        // unbent, which lets the tests work out where a reflection lands by projection alone.
        water.normalMap = 0;
        water.color = {0, 0, 0.4f, 0.5f};
        scene::Material red = SceneFixture::material();
        red.color = {1, 0, 0, 1};
        red.unlit = true;
        // The order is a contract: the last argument of quadAt and box is an index into this list,
        // 0 for the water and 1 for the red box. SkirtSea also relies on the water being entry 0.
        scene.materials = {water, red};
        scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(0, 0, 4, 4, 0, 0)}),
                        SceneFixture::mesh({SceneFixture::box({1.5f, 1.5f, 0.5f}, {2.5f, 2.5f, 1.5f}, 1)})};
        // Instance 0 is the pool and instance 1 the box. The poolSees lists and SkirtSea address
        // them by these numbers.
        for (int m = 0; m < 2; ++m) {
            scene::Instance in;
            in.mesh = m;
            in.part = m == 0 ? scene::Part::kFloor : scene::Part::kObject;
            scene.instances.push_back(in);
        }
        scene.instances[0].water = true;
        // Lowest corner, then highest corner: the floor quad's 4 by 4 extent, reaching from z =
        // -1.5 up to the surface at z = 0.
        scene.instances[0].poolBox = {0, 0, -1.5f, 4, 4, 0};
        renderer->swap(renderer->prepare(scene));
        // A grey that neither the pool nor the box has, so a pixel where the pool was left out
        // reads 128 and can't be mistaken for dark water.
        renderer->setClearColor(0.5f, 0.5f, 0.5f);
        camera.eye = {2, -3, 4};
        camera.target = {2, 2, 0};
    }

    // A failed draw is recorded as a test failure here, so callers also assert that the frame
    // itself succeeds, even when they have made a texture fail.
    scene::Image picture() {
        scene::Image out;
        EXPECT_TRUE(renderer->drawOffscreen(camera, kWidth, kHeight, out));
        return out;
    }

    // Projects a world point and reads the pixel it lands on. Dividing by c[3] gives -1 to 1 on
    // both axes; y is flipped because picture rows run downwards. In a 96 wide picture a projected
    // x of 0 gives column 48. The size comes from the picture, not from kWidth, since prepared
    // shots are 128 wide. The point must lie inside the view: nothing clamps the index.
    Pixel at(const scene::Image& out, const std::array<float, 3>& p) const {
        const auto c = FrameView::make(camera, out.width, out.height).viewProj.apply({p[0], p[1], p[2], 1});
        const auto x = std::size_t((c[0] / c[3] + 1) / 2 * float(out.width));
        const auto y = std::size_t((1 - c[1] / c[3]) / 2 * float(out.height));
        const std::size_t i = (y * out.width + x) * 4;
        return {out.pixels[i], out.pixels[i + 1], out.pixels[i + 2], out.pixels[i + 3]};
    }

    // Where the box's centre is seen mirrored in the water, and open water.
    static constexpr std::array<float, 3> kMirroredCentre{2, 2, -1};
    // Near the pool's far left corner, well to the side of the box, which spans x 1.5 to 2.5, so
    // neither the box nor its reflection falls here.
    static constexpr std::array<float, 3> kOpenWater{0.4f, 3.6f, 0};

    // Kept as a member so that a test can prepare the same scene a second time. The name doesn't
    // hide the namespace, because a lookup before :: considers only namespaces, types and
    // templates.
    scene::Scene scene{};
    Camera camera{};
};

// The box's centre (2, 2, 1) mirrored in z = 0 is (2, 2, -1). The eye's line to that point meets
// the water at (2, 1, 0), in front of the box's near side at y = 1.5, so red there can only come
// from the mirror.
TEST_F(PoolSurface, showsWhatStandsAboveItMirrored) {
    const scene::Image out = picture();
    const auto folder = std::filesystem::temp_directory_path() / "render";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(renderer->drawToFile(camera, kWidth, kHeight, folder / "pool_mirror.png"));
    EXPECT_TRUE(renderer->poolMirrorShown());
    const Pixel mirrored = at(out, kMirroredCentre), open = at(out, kOpenWater);
    EXPECT_GE(int(mirrored[0]), int(open[0]) + 40);
    // Blue is 0.4 at alpha 0.5, so 0.4 * 0.5 * 255 = 51. Red and green at 0 also show that the
    // grey clear colour of the picture isn't what the mirror holds.
    EXPECT_EQ(open, (Pixel{0, 0, 51, 255})) << "half the clear mirror, half the pool's colour";
}

// The switch empties the mirror but doesn't remove the surface: the pool still counts as shown,
// and its colour is the same 51 blue as open water in the test above.
TEST_F(PoolSurface, withReflectionsOffTheMirrorIsOnlyClearedAndStillRead) {
    renderer->setReflections(false);
    const scene::Image out = picture();
    EXPECT_TRUE(renderer->poolMirrorShown());
    const Pixel open = at(out, kOpenWater);
    EXPECT_EQ(open, (Pixel{0, 0, 51, 255}));
    EXPECT_EQ(at(out, kMirroredCentre), open);
    // Walks along the water from near the south edge up to just before the box's front at y = 1.5,
    // so a reflection that had merely moved would be caught too.
    for (float y = 0.2f; y < 1.4f; y += 0.1f)
        EXPECT_LT(int(at(out, {2, y, 0})[0]), int(open[0]) + 40) << y;
}

TEST_F(PoolSurface, isNotDrawnWithoutItsMirror) {
    // The picture's target, the frame's depth, then the pool mirror's colour.
    test::hooks::failNth(Call::Texture, 3, "no memory");
    // The failed mirror must not fail the frame: picture() still expects the draw to succeed, and
    // only the pool is left out.
    const scene::Image out = picture();
    EXPECT_FALSE(renderer->poolMirrorShown());
    EXPECT_EQ(at(out, kOpenWater), (Pixel{128, 128, 128, 255})) << "the clear colour";
    // A target that couldn't be made reports width 0 rather than keeping a size without a texture.
    EXPECT_EQ(renderer->poolMirrorTarget().width, 0u);
    // Only the third texture call was made to fail, so this draw can create the mirror. It shows
    // that one failure doesn't switch the pool off for good.
    picture();
    EXPECT_TRUE(renderer->poolMirrorShown()) << "tried again";
}

// One prepared scene serves all the cases, so starting a shot must leave it usable for the next.
// The renderer's reflection switch is changed between cases to show that a prepared shot takes its
// mirror from poolSees instead.
TEST_F(PoolSurface, inAPreparedShotReflectsWhatThePoolViewNamesOverTheWholeView) {
    IRenderer::Prepared prepared = renderer->prepare(scene);
    struct Case {
        const char* what;
        // One entry for each instance, in scene order: the pool, then the box. An empty list means
        // that the shot has no pool view at all, and then the surface isn't drawn.
        std::vector<unsigned char> poolSees;
        bool reflections;
        bool surface, red;
    };
    // The second case keeps its red with reflections off, unlike an offscreen frame. The third
    // draws the surface with an empty mirror, because the box isn't named.
    const Case cases[] = {{"the pool and the box named", {1, 1}, true, true, true},
                          {"reflections off", {1, 1}, false, true, true},
                          {"only the pool named", {1, 0}, true, true, false},
                          {"no pool view", {}, true, false, false}};
    for (const Case& c : cases) {
        renderer->setReflections(c.reflections);
        IRenderer::PreparedShot shot;
        shot.camera = camera;
        shot.width = shot.height = 128;
        shot.poolSees = c.poolSees;
        const auto pictures = renderer->startPreparedImages(prepared, {shot});
        ASSERT_NE(pictures, nullptr) << c.what;
        const std::vector<scene::Image> taken = test::takenPictures(*renderer, *pictures);
        ASSERT_EQ(taken.size(), 1u) << c.what;
        const scene::Image& out = taken[0];
        if (c.red) test::keepPicture(out, std::string("prepared_pool_mirror") + (c.reflections ? "" : "_off") + ".png");
        EXPECT_EQ(renderer->poolMirrorShown(), c.surface) << c.what;
        const Pixel open = at(out, kOpenWater), mirrored = at(out, kMirroredCentre);
        // Alpha is replaced by 255 before comparing, so only the colour is checked. A prepared
        // picture is cleared to transparent black, not to the grey set in SetUp, which is why the
        // case without a surface expects four zeros.
        if (c.surface)
            EXPECT_EQ(Pixel({open[0], open[1], open[2], 255}), (Pixel{0, 0, 51, 255})) << c.what;
        else
            EXPECT_EQ(open, (Pixel{0, 0, 0, 0})) << c.what << ": the clear picture";
        if (c.red)
            EXPECT_GE(int(mirrored[0]), int(open[0]) + 40) << c.what;
        else
            EXPECT_LT(int(mirrored[0]), int(open[0]) + 40) << c.what;
    }
}

// A skirt sea over (0, 0) to (4, 4) with a flat bump picture under an unlit red box the sea reflects.
class SkirtSea : public PoolSurface {
protected:
    // The base has already swapped the scene in, so the flags are changed in the renderer's own
    // lists; changing the fixture's scene would have no effect now. Material 0 turns from pool to
    // sea, and instance 1, the box, is marked for the sea's mirror.
    void SetUp() override {
        PoolSurface::SetUp();
        renderer->materials[0].poolSurface = false;
        renderer->materials[0].skirtSea = true;
        renderer->instances[1].seaReflection = true;
    }
};

TEST_F(SkirtSea, showsItsOwnMirrorWhileSeaReflectionsAreOn) {
    test::hooks::traceCommands(true);
    const scene::Image out = picture();
    test::hooks::traceCommands(false);
    const auto trace = test::hooks::takeTrace();
    EXPECT_TRUE(renderer->seaReflectionShown());
    bool seaBound = false, mirrorRead = false;
    for (const test::hooks::TraceEntry& e : trace) {
        // A trace is a flat list, so a sampler belongs to the pipeline bound last before it. The
        // flag drops again as soon as another pipeline is bound.
        if (e.kind == test::hooks::TraceEntry::Kind::Pipeline) seaBound = e.object == renderer->windowSet().sea;
        if (seaBound && e.kind == test::hooks::TraceEntry::Kind::Sampler && e.slot == 0)
            mirrorRead = mirrorRead || e.object == renderer->seaMirrorTarget().colour;
    }
    EXPECT_TRUE(mirrorRead);
    // A water instance takes the plain sea tint, whose alpha leaves the mirror as it is.
    const Pixel open = at(out, kOpenWater);
    EXPECT_EQ(open, (Pixel{0, 0, 0, 255}));
    EXPECT_GE(int(at(out, kMirroredCentre)[0]), int(open[0]) + 40);
}

// The mirror needs both switches. Each pass turns on exactly one of them, and in neither is the
// mirror shown or the box's red found in the water.
TEST_F(SkirtSea, drawsAsAnOrdinarySurfaceWithoutItsMirror) {
    for (bool seaOn : {false, true}) {
        renderer->setSeaReflections(seaOn);
        renderer->setReflections(!seaOn);
        const scene::Image out = picture();
        EXPECT_FALSE(renderer->seaReflectionShown()) << seaOn;
        EXPECT_LT(int(at(out, kMirroredCentre)[0]), 100) << seaOn;
    }
}

// A pond over (0, 0) to (4, 4) with a green environment cube and two flat wave pictures.
class PondWater : public test::MadeRenderer {
protected:
    // The second wave picture is a parameter because the pond needs both: index 1 exists, while 5
    // lies past the two images and leaves the pond undrawn.
    void show(int secondPicture) {
        scene::Scene scene;
        scene.images = {test::flatPicture(4, {128, 128, 255, 255}), test::flatPicture(4, {128, 128, 255, 255})};
        scene.envCubes = {std::vector<scene::Image>(6, test::flatPicture(2, {0, 255, 0, 255}))};
        scene::Material pond = SceneFixture::material(2);
        pond.pondWater = true;
        pond.envCube = 0;
        pond.waterNormalMaps = {0, secondPicture};
        scene.materials = {pond};
        scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(0, 0, 4, 4, 0, 0)})};
        scene.instances.resize(1);
        scene.instances[0].mesh = 0;
        renderer->swap(renderer->prepare(scene));
        // Black behind the pond, so the green read back is the cube's share alone.
        renderer->setClearColor(0, 0, 0);
        camera.eye = {2, -3, 4};
        camera.target = {2, 2, 0};
    }

    // Each push recorded while the pond pipeline was bound: stage and size.
    std::vector<std::pair<SDL_GPUShaderStage, Uint32>> pondPushes(scene::Image& out) {
        test::hooks::traceCommands(true);
        EXPECT_TRUE(renderer->drawOffscreen(camera, kWidth, kHeight, out));
        test::hooks::traceCommands(false);
        std::vector<std::pair<SDL_GPUShaderStage, Uint32>> pushes;
        bool pond = false;
        for (const test::hooks::TraceEntry& e : test::hooks::takeTrace()) {
            if (e.kind == test::hooks::TraceEntry::Kind::Pipeline) pond = e.object == renderer->windowSet().pond;
            if (pond && e.kind == test::hooks::TraceEntry::Kind::Push) pushes.emplace_back(e.stage, e.size);
        }
        return pushes;
    }

    Camera camera{};
};

TEST_F(PondWater, pushesItsVertexAndFragmentRecordsAndShowsItsEnvironment) {
    show(1);
    scene::Image out;
    const auto pushes = pondPushes(out);
    // Compares the whole list, so an extra push, a missing one or a changed order fails as well as
    // a changed record size.
    EXPECT_EQ(pushes, (std::vector<std::pair<SDL_GPUShaderStage, Uint32>>{{SDL_GPU_SHADERSTAGE_VERTEX, 192},
                                                                          {SDL_GPU_SHADERSTAGE_FRAGMENT, 16}}));
    // Byte offset of column 48 in row 72, (72 * 96 + 48) * 4 = 27840. The lower half of the
    // picture shows the nearer part of the pond.
    const std::size_t centre = (std::size_t{kHeight} * 3 / 4 * kWidth + kWidth / 2) * 4;
    EXPECT_EQ(out.pixels[centre], 0);
    // 179 of 255 is about 0.7 of full green; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(out.pixels[centre + 1], 179, 2) << "the green cube at the pond's alpha";
}

TEST_F(PondWater, isNotDrawnWithoutItsPictures) {
    show(5);
    scene::Image out;
    EXPECT_TRUE(pondPushes(out).empty());
}

// A water sheet at z = 0 over a 20 x 20 terrain sunk to -2 under a black sky, half a dark blue tint, with an
// unlit red box the sea reflects standing above it.
class WaterSheet : public test::MadeRenderer {
protected:
    void SetUp() override {
        MadeRenderer::SetUp();
        renderer->swap(renderer->prepare(sheetScene()));
        renderer->setClearColor(0.5f, 0.5f, 0.5f);
        camera.eye = {10, -15, 20};
        camera.target = {10, 10, 0};
    }

    // Static and returned by value, so that SeaAroundALot can take a fresh copy and add to it
    // before preparing.
    static scene::Scene sheetScene() {
        scene::Scene scene;
        scene::PaintedTerrain terrain = test::flatTerrainGrid(3, 3, -2);
        terrain.blendSize = 4;
        // One weight for each point of the 4 by 4 blend picture, so the count has to stay
        // blendSize squared.
        terrain.blendWeights.assign(16, 250);
        terrain.paintTextures.push_back(test::flatPicture(4, {0, 80, 0, 255}));
        // The 3 by 3 grid points enclose 2 by 2 cells, and all four hold water.
        terrain.waterCells.assign(4, 1);
        terrain.waterLevel = 0;
        terrain.waterTexture = test::flatPicture(4, {128, 128, 255, 255});
        terrain.skyFaces.assign(6, test::flatPicture(2, {0, 0, 0, 255}));
        terrain.waterTint = {0, 0, 0.4f, 0.5f};
        terrain.waterWave = {0, 0};
        scene.paintedTerrain = terrain;
        scene::Material red = SceneFixture::material();
        red.color = {1, 0, 0, 1};
        red.unlit = true;
        scene.materials = {red};
        scene.meshes = {SceneFixture::mesh({SceneFixture::box({8, 8, 2}, {12, 12, 6}, 0)})};
        scene.instances.resize(1);
        scene.instances[0].mesh = 0;
        scene.instances[0].seaReflection = true;
        return scene;
    }

    scene::Image picture() {
        scene::Image out;
        EXPECT_TRUE(renderer->drawOffscreen(camera, kWidth, kHeight, out));
        return out;
    }

    // Returns column and row instead of a colour, because the tests also need the row to know
    // where the box's picture ends.
    std::array<int, 2> pixelOf(const std::array<float, 3>& p) const {
        const auto c = FrameView::make(camera, kWidth, kHeight).viewProj.apply({p[0], p[1], p[2], 1});
        return {int((c[0] / c[3] + 1) / 2 * kWidth), int((1 - c[1] / c[3]) / 2 * kHeight)};
    }
    static int red(const scene::Image& out, std::array<int, 2> at) {
        return out.pixels[(std::size_t(at[1]) * kWidth + std::size_t(at[0])) * 4];
    }

    Camera camera{};
};

TEST_F(WaterSheet, showsTheMarkedWorldMirroredAndOnlyTheSkyWithReflectionsOff) {
    const scene::Image out = picture();
    const auto folder = std::filesystem::temp_directory_path() / "render";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(renderer->drawToFile(camera, kWidth, kHeight, folder / "water_sheet.png"));
    // The box's centre (10, 10, 4) mirrored in z = 0 is (10, 10, -4). The eye's line to it crosses
    // the water near y = 5.8, short of the box's front at y = 8.
    const auto centre = pixelOf({10, 10, -4}), open = pixelOf({2, 18, 0});
    EXPECT_GE(red(out, centre), red(out, open) + 40);
    EXPECT_EQ(renderer->reflectionTarget().width, kWidth);

    renderer->setReflections(false);
    const scene::Image plain = picture();
    // Below the box's own picture, on the water, nothing is redder than open water.
    const auto top = pixelOf({10, 8, 0})[1];
    for (int y = top + 1; y < int(kHeight); ++y)
        for (int x = 0; x < int(kWidth); ++x)
            ASSERT_LT(red(plain, {x, y}), red(plain, open) + 40) << x << ", " << y;
}

TEST_F(WaterSheet, withReflectionsOffTheReflectionDrawsNoTerrain) {
    for (bool on : {true, false}) {
        renderer->setReflections(on);
        test::hooks::traceCommands(true);
        picture();
        test::hooks::traceCommands(false);
        int terrainBinds = 0, waterDraws = 0;
        for (const test::hooks::TraceEntry& e : test::hooks::takeTrace()) {
            if (e.kind != test::hooks::TraceEntry::Kind::Pipeline) continue;
            terrainBinds += e.object == renderer->windowSet().terrain;
            waterDraws += e.object == renderer->windowSet().water;
        }
        // With reflections on the terrain is bound once for the mirror and once for the view; with
        // them off only the view remains. The sheet itself is drawn once either way.
        EXPECT_EQ(terrainBinds, on ? 2 : 1) << on;
        EXPECT_EQ(waterDraws, 1) << on;
    }
}

// The water sheet's scene with a skirt sea in its corner, the terrain by the sea or not.
class SeaAroundALot : public WaterSheet {
protected:
    void show(bool bySea) {
        scene::Scene scene = sheetScene();
        scene.paintedTerrain->hasSea = bySea;
        scene.images = {test::flatPicture(4, {128, 128, 255, 255})};
        scene::Material sea = SceneFixture::material(2);
        sea.skirtSea = true;
        sea.normalMap = 0;
        scene.materials.push_back(sea);
        // Material 1 and mesh 1, following the red box's entries at 0. The sea lies at 0.05, just
        // above the sheet's level of 0.
        scene.meshes.push_back(SceneFixture::mesh({SceneFixture::quadAt(0, 0, 6, 6, 0.05f, 1)}));
        scene::Instance in;
        in.mesh = 1;
        in.water = true;
        scene.instances.push_back(in);
        renderer->swap(renderer->prepare(scene));
    }
};

// By the sea, the skirt sea samples the terrain's water reflection and the sheet is left out;
// inland it samples its own mirror and the sheet is drawn as well.
TEST_F(SeaAroundALot, bySeaTheSkirtSeaReadsTheWaterReflectionAndNoSheetIsDrawn) {
    struct Case {
        const char* what;
        bool bySea, reflections;
        bool sheet, overReflection;
    };
    const Case cases[] = {{"by the sea", true, true, false, true},
                          {"by the sea, reflections off", true, false, false, false},
                          {"inland", false, true, true, false}};
    using test::hooks::TraceEntry;
    for (const Case& c : cases) {
        show(c.bySea);
        renderer->setReflections(c.reflections);
        test::hooks::traceCommands(true);
        picture();
        test::hooks::traceCommands(false);
        int sheets = 0, seas = 0;
        bool seaBound = false;
        const void* read = nullptr;
        // Starts at a value that neither case expects, so a push that never came can't pass for 0.
        float overReflection = -1;
        for (const TraceEntry& e : test::hooks::takeTrace()) {
            if (e.kind == TraceEntry::Kind::Pipeline) {
                seaBound = e.object == renderer->windowSet().sea;
                sheets += e.object == renderer->windowSet().water;
                seas += seaBound;
            }
            if (!seaBound) continue;
            if (e.kind == TraceEntry::Kind::Sampler && e.slot == 0) read = e.object;
            // The size and stage pick out the sea's vertex record from other pushes. The float
            // sits at byte 148, and memcpy reads it without asking for alignment.
            if (e.kind == TraceEntry::Kind::Push && e.stage == SDL_GPU_SHADERSTAGE_VERTEX && e.size == 192)
                std::memcpy(&overReflection, e.bytes.data() + 148, 4);
        }
        EXPECT_EQ(sheets, c.sheet ? 1 : 0) << c.what;
        EXPECT_EQ(renderer->seaReflectionShown(), c.reflections) << c.what;
        EXPECT_EQ(seas, c.reflections ? 1 : 0) << c.what;
        // With reflections off the sea pipeline is never bound, so no texture or record was
        // collected to compare.
        if (!c.reflections) continue;
        EXPECT_EQ(read, c.overReflection ? renderer->reflectionTarget().colour : renderer->seaMirrorTarget().colour)
            << c.what;
        EXPECT_EQ(overReflection, c.overReflection ? 1.0f : 0.0f) << c.what;
    }
}

} // namespace
} // namespace wrn::render
