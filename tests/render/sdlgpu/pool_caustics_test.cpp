/*
 * Runs the caustics pass of the SDL GPU renderer on a small hand-built pool scene and checks its
 * return value, the shared shader block it fills, its two targets and the floor pixels of finished
 * pictures. show() prepares a scene and swaps it in. The tests then either call the pass alone
 * through caustics(), or draw whole pictures and look at pixels or at the trace of GPU commands.
 * Time, lights and materials live in the renderer and last from one call to the next, so the order
 * of calls within a test matters.
 */
#include "render/sdlgpu/scene_gpu.h"

#include "render/plan/water_planning.h"
#include "render/sdlgpu/upload_fixtures.h"
#include "support/scene_fixture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace wrn::render {
namespace {

using test::SceneFixture;
using test::hooks::TraceEntry;

// Side of the pictures in pixels. floorPixel() works out offsets from it, so it must match the
// size the pictures were drawn at.
constexpr unsigned kSide = 64;

// Black in its top half, white below.
scene::Image halfBright() {
    scene::Image image;
    image.width = image.height = 16;
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            // Rows 0 to 7 get 0 and rows 8 to 15 get 255, so which half is sampled decides between
            // no light and full light.
            const std::uint8_t v = y < 8 ? 0 : 255;
            image.pixels.insert(image.pixels.end(), {v, v, v, 255});
        }
    return image;
}

// A pool over (0, 0) to (2, 2), 1.5 deep, under a sun straight above: 0 pool water (caustics image 0), 1 a floor
// with a caustics number, 2 a floor without, 3 an object's grey.
class PoolCaustics : public test::MadeRenderer {
protected:
    void SetUp() override {
        MadeRenderer::SetUp();
        camera.eye = {1, -2, 4};
        camera.target = {1, 1, -1.5f};
    }

    void show(bool withBox = false, bool seaInstead = false) { show(built(withBox, seaInstead)); }

    void show(const scene::Scene& scene) {
        // The scene has to be prepared before it can be swapped in. Afterwards renderer->instances
        // and renderer->materials are what the tests change.
        renderer->swap(renderer->prepare(scene));
        renderer->setClearColor(0, 0, 0);
    }

    // Indices tie the scene together: the last argument of a quad or box is its material, and
    // instance m shows mesh m. Tests rely on instance 0 and material 0 being the water.
    static scene::Scene built(bool withBox = false, bool seaInstead = false) {
        scene::Scene scene;
        scene.images = {halfBright()};
        scene::Material water = SceneFixture::material(2);
        // One of the two flags is set, so the same quad serves as pool water or as a skirt sea.
        water.poolSurface = !seaInstead;
        water.skirtSea = seaInstead;
        water.causticsTexture = 0;
        scene::Material caustic = SceneFixture::material();
        caustic.caustics = 1;
        // Unlit, so the sun leaves the colour alone: 0.4 * 255 = 102, the value the tests expect
        // of the plain floor.
        caustic.color = {0.4f, 0.4f, 0.4f, 1};
        caustic.unlit = true;
        scene::Material plain = caustic;
        plain.caustics = 0;
        scene.materials = {water, caustic, plain, plain};
        // The water covers the whole square at height 0. The caustic floor lies below it from x =
        // 0 to 1, the plain floor from x = 1 to 2, and the box stands on the caustic half with its
        // top at -0.5.
        scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(0, 0, 2, 2, 0, 0)}),
                        SceneFixture::mesh({SceneFixture::quadAt(0, 0, 1, 2, -1.5f, 1)}),
                        SceneFixture::mesh({SceneFixture::quadAt(1, 0, 2, 2, -1.5f, 2)}),
                        SceneFixture::mesh({SceneFixture::box({0.3f, 0.8f, -1.5f}, {0.7f, 1.2f, -0.5f}, 3)})};
        // Without the box only its instance is left out; mesh 3 is still in the scene.
        for (int m = 0; m < (withBox ? 4 : 3); ++m) {
            scene::Instance in;
            in.mesh = m;
            in.part = m == 0 || m == 3 ? scene::Part::kObject : scene::Part::kFloor;
            scene.instances.push_back(in);
        }
        scene.instances[0].part = scene::Part::kFloor;
        scene.instances[0].water = true;
        scene.instances[0].shade = 0.75f;
        scene.instances[0].poolBox = {0, 0, -1.5f, 2, 2, 0};
        scene::ObjectLighting::Light sun;
        // Length 2, so that a normalised direction, {0, 0, 1}, can be told from a copied one.
        sun.direction = {0, 0, 2};
        scene.lighting.emplace().lights = {sun};
        return scene;
    }

    // The pool draw as the frame would find it.
    Draw poolDraw() const {
        // Holds pointers into the renderer's own arrays, so it is made anew for each call: it
        // picks up what a test has just changed, and would not outlive a swap of scenes.
        const auto& in = renderer->instances[0];
        return {&renderer->meshes()[0].primitives[0], &in, &renderer->materials[0], 0, 1, 1};
    }

    // Records the pass into a command buffer of its own. With pictures false the targets keep
    // their content and only the block is filled.
    bool caustics(ShadowUniforms& shared, bool pictures) {
        SdlGpuRenderer::Frame frame;
        frame.view = FrameView::make(camera, kSide, kSide);
        frame.commands = SDL_AcquireGPUCommandBuffer(device);
        frame.width = frame.height = kSide;
        const bool filled = renderer->poolCausticsPass().draw(frame, poolDraw(), shared, pictures);
        // Submitted even if the pass filled nothing, since an acquired SDL command buffer must not
        // just be dropped. The wait lets the targets be read back right after.
        test::submitAndWait(device, frame.commands);
        return filled;
    }

    static std::vector<std::uint8_t> bytesOf(const ShadowUniforms& u) {
        std::vector<std::uint8_t> bytes(sizeof(u));
        std::memcpy(bytes.data(), &u, sizeof(u));
        return bytes;
    }

    // A block filled with sevens, which no unit sun direction contains, so a write by the pass
    // shows up.
    static ShadowUniforms marked() {
        ShadowUniforms u;
        u.lightTexture.fill(7);
        u.poolLocal.fill(7);
        u.sunDirection = {7, 7, 7};
        return u;
    }

    std::vector<float> shadowMap() {
        const auto bytes = test::readLevel(device, renderer->fixedTargets().poolShadowMap);
        // Four bytes per texel, one float depth each, row after row.
        std::vector<float> depths(bytes.size() / 4);
        std::memcpy(depths.data(), bytes.data(), bytes.size());
        return depths;
    }

    // The shadow map's depth over a point of the pool's floor.
    static float depthAt(const std::vector<float>& depths, const ShadowUniforms& shared, float x, float y) {
        const auto t = Mat4{shared.lightTexture}.apply({x, y, -1.5f, 1});
        // The clamp keeps the index inside the map: 0.999 * 1024 gives 1022, where 1.0 would give
        // 1024, one past the row. A point outside the light's view therefore reads a texel at the
        // edge.
        const auto px = std::size_t(std::clamp(t[0], 0.0f, 0.999f) * 1024);
        const auto py = std::size_t(std::clamp(t[1], 0.0f, 0.999f) * 1024);
        return depths[py * 1024 + px];
    }

    // The pixel of the pool's floor at (x, 1).
    std::array<std::uint8_t, 3> floorPixel(const scene::Image& image, float x) const {
        const auto c = FrameView::make(camera, kSide, kSide).viewProj.apply({x, 1, -1.5f, 1});
        // Maps -1..1 to pixels, with y flipped because row 0 is the top: 0.5 gives column 48 but
        // row 16. Nothing is clamped, so the point must be in the camera's view.
        const auto px = std::size_t((c[0] / c[3] + 1) / 2 * kSide), py = std::size_t((1 - c[1] / c[3]) / 2 * kSide);
        const std::size_t i = (py * kSide + px) * 4;
        return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    }

    // The tests pass one flag per instance in the order of built(), so the first one stands for
    // the pool water.
    IRenderer::PreparedShot shot(std::vector<unsigned char> poolSees) const {
        IRenderer::PreparedShot s;
        s.camera = camera;
        s.width = s.height = kSide;
        s.poolSees = std::move(poolSees);
        return s;
    }

    Camera camera{};
};

TEST_F(PoolCaustics, withoutASunOrACausticsPictureNothingIsFilled) {
    struct Case {
        const char* what;
        bool lighting, lamp;
        int image;
    };
    // Each row breaks one condition and leaves the others whole. Image 5 is out of range, as the
    // scene has a single image.
    const Case cases[] = {{"no default lighting", false, true, 0},
                          {"no lamp", true, false, 0},
                          {"no caustics image", true, true, -1},
                          {"an image not uploaded", true, true, 5}};
    for (const Case& c : cases) {
        // Shown afresh for each case, because the case before has changed material 0.
        show();
        // No lighting at all and lighting with an empty list of lamps are separate cases.
        if (!c.lighting) renderer->setObjectLighting(std::nullopt);
        if (!c.lamp) renderer->setObjectLighting(scene::ObjectLighting{});
        renderer->materials[0].causticsTexture = c.image;
        ShadowUniforms shared = marked();
        EXPECT_FALSE(caustics(shared, true)) << c.what;
        // Compares the whole block, so a pass that gives up must not have written part of it.
        EXPECT_EQ(bytesOf(shared), bytesOf(marked())) << c.what;
    }
}

TEST_F(PoolCaustics, theBlockGetsThePoolLightAndTheSunAlsoWithoutPictures) {
    show(true);
    ShadowUniforms shared = marked();
    renderer->setTime(0.5f);
    ASSERT_TRUE(caustics(shared, true));
    const auto causticsBefore = test::readLevel(device, renderer->fixedTargets().caustics);
    const auto mapBefore = test::readLevel(device, renderer->fixedTargets().poolShadowMap);
    renderer->setTime(0);
    // Time and pool position both change, so a redraw would alter the targets. That they stay
    // equal shows nothing was drawn, while the block below must already follow the moved pool.
    renderer->instances[0].transform = scene::Transform::at(0.5f, 0, 0, 0);
    shared = marked();
    ASSERT_TRUE(caustics(shared, false));
    EXPECT_EQ(test::readLevel(device, renderer->fixedTargets().caustics), causticsBefore);
    EXPECT_EQ(test::readLevel(device, renderer->fixedTargets().poolShadowMap), mapBefore);
    const PoolLight light = poolLight(renderer->instances[0].transform.m, renderer->instances[0].poolBox, {0, 0, 1});
    EXPECT_EQ(shared.lightTexture, light.lightTexture.m);
    EXPECT_EQ(shared.poolLocal, light.poolLocal.m);
    EXPECT_EQ(shared.sunDirection, (std::array<float, 3>{0, 0, 1})) << "normalised";
    // Redrawn at time 0 the picture takes the atlas's dark first cell.
    ASSERT_TRUE(caustics(shared, true));
    EXPECT_NE(test::readLevel(device, renderer->fixedTargets().caustics), causticsBefore);

    scene::ObjectLighting still;
    still.lights = {scene::ObjectLighting::Light{}};
    // Dividing by a length of 0 would give NaN, which equals nothing, so the check below would
    // fail.
    still.lights[0].direction = {0, 0, 0};
    renderer->setObjectLighting(still);
    ASSERT_TRUE(caustics(shared, false));
    EXPECT_EQ(shared.sunDirection, (std::array<float, 3>{0, 0, 0})) << "a zero sun is passed on as it is";
}

TEST_F(PoolCaustics, theShadowMapIsDeepWhereNothingStandsAndNearerUnderABox) {
    show(true);
    ShadowUniforms shared;
    ASSERT_TRUE(caustics(shared, true));
    const std::vector<float> depths = shadowMap();
    // Depth 1 is the far end, left where nothing is drawn; smaller values are nearer the sun.
    auto at = [&](float x, float y) { return depthAt(depths, shared, x, y); };
    EXPECT_LT(at(0.5f, 1), 1.0f) << "under the box";
    EXPECT_EQ(at(1.5f, 1), 1.0f) << "over the floor without caustics";
    // The box begins at y = 0.8, so (0.5, 0.3) is caustic floor with nothing above it.
    EXPECT_LT(at(0.5f, 1), at(0.5f, 0.3f)) << "the box stands nearer the sun than the caustic floor";
    EXPECT_EQ(at(-1.5f, -1.5f), 1.0f);
}

TEST_F(PoolCaustics, aCasterWithoutAnIndexBufferIsSkippedAndTheNextStillCasts) {
    // A second box over the plain floor, and the first box in a slot of its own.
    scene::Scene scene = built(true);
    scene.meshes.push_back(SceneFixture::mesh({SceneFixture::box({1.3f, 0.8f, -1.5f}, {1.7f, 1.2f, -0.5f}, 3)}));
    scene.instances.push_back(scene.instances[3]);
    scene.instances.back().mesh = 4;
    show(scene);
    // Moves mesh 3 into a buffer slot of its own. If the boxes shared a slot, taking its index
    // buffer away would stop both from casting.
    renderer->replaceMeshes(scene, {3});
    const unsigned first = renderer->meshes()[3].primitives[0].mesh;
    ASSERT_NE(first, renderer->meshes()[4].primitives[0].mesh);
    auto& slot = const_cast<SdlGpuRenderer::MeshBuffers&>(renderer->shownScene().slots[first]);
    SDL_GPUBuffer* const indices = std::exchange(slot.indices, nullptr);
    ShadowUniforms shared;
    const bool filled = caustics(shared, true);
    // Put back before any assertion can leave the test, or the renderer would lose its handle to
    // the buffer. That is why the result is kept in a variable first.
    slot.indices = indices;
    ASSERT_TRUE(filled);
    const std::vector<float> depths = shadowMap();
    // Exactly 1 means that nothing at all was drawn there, the caustic floor under the box
    // included.
    EXPECT_EQ(depthAt(depths, shared, 0.5f, 1), 1.0f) << "the box without indices";
    EXPECT_LT(depthAt(depths, shared, 1.5f, 1), 1.0f) << "the box after it";
}

TEST_F(PoolCaustics, aCausticFloorMovesWithTimeAndAPlainOneDoesNot) {
    show();
    renderer->setTime(0);
    scene::Image first;
    ASSERT_TRUE(renderer->drawOffscreen(camera, kSide, kSide, first));
    EXPECT_TRUE(renderer->causticsReady);
    renderer->setTime(0.5f);
    scene::Image second;
    ASSERT_TRUE(renderer->drawOffscreen(camera, kSide, kSide, second));
    auto pixel = [&](const scene::Image& image, float x) { return floorPixel(image, x); };
    EXPECT_NE(pixel(first, 0.5f), pixel(second, 0.5f)) << "the caustic floor";
    EXPECT_EQ(pixel(first, 1.5f), pixel(second, 1.5f)) << "the plain floor";
    EXPECT_EQ(pixel(first, 1.5f), (std::array<std::uint8_t, 3>{102, 102, 102}));
}

TEST_F(PoolCaustics, withoutAPoolACausticSkirtSeaDrivesThePass) {
    show(false, true);
    // Switched on after show(), so the trace holds the commands of the picture and not those of
    // setting up the scene.
    test::hooks::traceCommands(true);
    scene::Image out;
    ASSERT_TRUE(renderer->drawOffscreen(camera, kSide, kSide, out));
    test::hooks::traceCommands(false);
    const auto trace = test::hooks::takeTrace();
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [&](const TraceEntry& e) {
        return e.kind == TraceEntry::Kind::Pipeline && e.object == renderer->devicePipelines().caustics;
    }));
    EXPECT_TRUE(renderer->causticsReady);
    renderer->materials[0].causticsTexture = -1;
    ASSERT_TRUE(renderer->drawOffscreen(camera, kSide, kSide, out));
    // The flag must fall back once the image is gone; it may not linger from the picture before.
    EXPECT_FALSE(renderer->causticsReady);
}

// Prepared pictures of the pool scene; the caustics pipeline's binds of each call and whether every shared block
// pushed carried the pool light.
class PreparedPoolCaustics : public PoolCaustics {
protected:
    struct Drawn {
        int causticsPasses = 0;
        // Starts true, and a single block with another light matrix turns it false for good.
        bool poolLightPushed = true;
        std::vector<scene::Image> pictures;
    };

    Drawn drawn(IRenderer::Prepared& prepared, const std::vector<IRenderer::PreparedShot>& shots) {
        test::hooks::traceCommands(true);
        std::unique_ptr<IRenderer::PicturesBase> pictures = renderer->startPreparedImages(prepared, shots);
        test::hooks::traceCommands(false);
        Drawn out;
        if (!pictures) {
            // ASSERT_ macros return without a value and cannot be used in a function that returns
            // one, so the failure is added by hand.
            ADD_FAILURE() << "no pictures";
            return out;
        }
        const scene::Instance& pool = prepared->instances[0];
        const PoolLight light = poolLight(pool.transform.m, pool.poolBox, {0, 0, 1});
        for (const TraceEntry& e : test::hooks::takeTrace()) {
            if (e.kind == TraceEntry::Kind::Pipeline && e.object == renderer->devicePipelines().caustics)
                ++out.causticsPasses;
            // Shared blocks are told apart by stage and size alone. Another fragment block as
            // large as ShadowUniforms would be read as one.
            if (e.kind != TraceEntry::Kind::Push || e.stage != SDL_GPU_SHADERSTAGE_FRAGMENT ||
                e.size != sizeof(ShadowUniforms))
                continue;
            ShadowUniforms shared;
            std::memcpy(&shared, e.bytes.data(), sizeof(shared));
            out.poolLightPushed = out.poolLightPushed && shared.lightTexture == light.lightTexture.m;
        }
        out.pictures = test::takenPictures(*renderer, *pictures);
        return out;
    }
};

TEST_F(PreparedPoolCaustics, arePicturedOncePerPreparedSceneAndEveryShotTakesThePoolLight) {
    show();
    const scene::Scene scene = built();
    // Equal in content but prepared separately, so they must count as two scenes.
    IRenderer::Prepared first = renderer->prepare(scene), second = renderer->prepare(scene);
    const IRenderer::PreparedShot seeing = shot({1, 1, 1});
    struct Step {
        const char* what;
        IRenderer::Prepared* prepared;
        std::size_t shots;
        int passes;
    };
    // The targets hold the pictures of one prepared scene at a time. The first scene draws once
    // for its two shots and not at all when repeated; the second then displaces it, so the first
    // has to draw again.
    const Step steps[] = {{"two shots of a new scene", &first, 2, 1},
                          {"the same scene again", &first, 1, 0},
                          {"another prepared scene", &second, 1, 1},
                          {"the first scene once more", &first, 3, 1}};
    for (const Step& step : steps) {
        const Drawn d = drawn(*step.prepared, std::vector(step.shots, seeing));
        EXPECT_EQ(d.causticsPasses, step.passes) << step.what;
        EXPECT_TRUE(d.poolLightPushed) << step.what;
    }
    // Once the shown scene draws its own the targets hold no prepared scene's pictures.
    scene::Image out;
    ASSERT_TRUE(renderer->drawOffscreen(camera, kSide, kSide, out));
    EXPECT_EQ(drawn(first, {seeing}).causticsPasses, 1);
    EXPECT_EQ(drawn(first, {seeing}).causticsPasses, 0);
}

TEST_F(PreparedPoolCaustics, lightTheCausticFloorOnlyOfAShotWhosePoolViewNamesThePool) {
    show();
    // At time 0 the picture takes the dark cell of the atlas, and the lit floor would not stand
    // out.
    renderer->setTime(0.5f);
    IRenderer::Prepared prepared = renderer->prepare(built());
    // One shot names the pool, one leaves it out, and one has an empty list, which must look the
    // same as leaving it out.
    const Drawn d = drawn(prepared, {shot({1, 1, 1}), shot({0, 1, 1}), shot({})});
    ASSERT_EQ(d.pictures.size(), 3u);
    test::keepPicture(d.pictures[0], "prepared_caustics.png");
    const auto lit = floorPixel(d.pictures[0], 0.5f);
    EXPECT_GT(int(lit[0]), int(floorPixel(d.pictures[1], 0.5f)[0]) + 20) << "the caustic floor, pool not named";
    EXPECT_EQ(floorPixel(d.pictures[1], 0.5f), floorPixel(d.pictures[2], 0.5f));
    for (const scene::Image& picture : d.pictures)
        EXPECT_EQ(floorPixel(picture, 1.5f), (std::array<std::uint8_t, 3>{102, 102, 102})) << "the plain floor";
}

} // namespace
} // namespace wrn::render
