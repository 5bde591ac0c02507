#include "render/sdlgpu/scene_gpu.h"

#include "render/plan/water_planning.h"
#include "render/sdlgpu/upload_fixtures.h"
#include "support/scene_fixture.h"

#include <algorithm>
#include <cstring>

namespace wrn::render {
namespace {

using test::SceneFixture;
using test::hooks::TraceEntry;

constexpr unsigned kSide = 64;

// Black in its top half, white below.
scene::Image halfBright() {
    scene::Image image;
    image.width = image.height = 16;
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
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

    void show(bool withBox = false, bool seaInstead = false) {
        scene::Scene scene;
        scene.images = {halfBright()};
        scene::Material water = SceneFixture::material(2);
        water.poolSurface = !seaInstead;
        water.skirtSea = seaInstead;
        water.causticsTexture = 0;
        scene::Material caustic = SceneFixture::material();
        caustic.caustics = 1;
        caustic.color = {0.4f, 0.4f, 0.4f, 1};
        caustic.unlit = true;
        scene::Material plain = caustic;
        plain.caustics = 0;
        scene.materials = {water, caustic, plain, plain};
        scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(0, 0, 2, 2, 0, 0)}),
                        SceneFixture::mesh({SceneFixture::quadAt(0, 0, 1, 2, -1.5f, 1)}),
                        SceneFixture::mesh({SceneFixture::quadAt(1, 0, 2, 2, -1.5f, 2)}),
                        SceneFixture::mesh({SceneFixture::box({0.3f, 0.8f, -1.5f}, {0.7f, 1.2f, -0.5f}, 3)})};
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
        renderer->swap(renderer->prepare(scene));
        scene::ObjectLighting lighting;
        scene::ObjectLighting::Light sun;
        sun.direction = {0, 0, 2};
        lighting.lights = {sun};
        renderer->setObjectLighting(lighting);
        renderer->setClearColor(0, 0, 0);
    }

    // The pool draw as the frame would find it.
    Draw poolDraw() const {
        const auto& in = renderer->instances[0];
        return {&renderer->meshes()[0].primitives[0], &in, &renderer->materials[0], 0, 1, 1};
    }

    bool caustics(ShadowUniforms& shared, bool pictures) {
        SdlGpuRenderer::Frame frame;
        frame.view = FrameView::make(camera, kSide, kSide);
        frame.commands = SDL_AcquireGPUCommandBuffer(device);
        frame.width = frame.height = kSide;
        const bool filled = renderer->drawPoolCaustics(frame, poolDraw(), shared, pictures);
        test::submitAndWait(device, frame.commands);
        return filled;
    }

    static std::vector<std::uint8_t> bytesOf(const ShadowUniforms& u) {
        std::vector<std::uint8_t> bytes(sizeof(u));
        std::memcpy(bytes.data(), &u, sizeof(u));
        return bytes;
    }

    static ShadowUniforms marked() {
        ShadowUniforms u;
        u.lightTexture.fill(7);
        u.poolLocal.fill(7);
        u.sunDirection = {7, 7, 7};
        return u;
    }

    std::vector<float> shadowMap() {
        const auto bytes = test::readLevel(device, renderer->fixedTargets().poolShadowMap);
        std::vector<float> depths(bytes.size() / 4);
        std::memcpy(depths.data(), bytes.data(), bytes.size());
        return depths;
    }

    Camera camera{};
};

TEST_F(PoolCaustics, withoutASunOrACausticsPictureNothingIsFilled) {
    struct Case {
        const char* what;
        bool lighting, lamp;
        int image;
    };
    const Case cases[] = {{"no default lighting", false, true, 0},
                          {"no lamp", true, false, 0},
                          {"no caustics image", true, true, -1},
                          {"an image not uploaded", true, true, 5}};
    for (const Case& c : cases) {
        show();
        if (!c.lighting) renderer->setObjectLighting(std::nullopt);
        if (!c.lamp) renderer->setObjectLighting(scene::ObjectLighting{});
        renderer->materials[0].causticsTexture = c.image;
        ShadowUniforms shared = marked();
        EXPECT_FALSE(caustics(shared, true)) << c.what;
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
    auto at = [&](float x, float y) {
        const auto t = Mat4{shared.lightTexture}.apply({x, y, -1.5f, 1});
        const auto px = std::size_t(std::clamp(t[0], 0.0f, 0.999f) * 1024);
        const auto py = std::size_t(std::clamp(t[1], 0.0f, 0.999f) * 1024);
        return depths[py * 1024 + px];
    };
    EXPECT_LT(at(0.5f, 1), 1.0f) << "under the box";
    EXPECT_EQ(at(1.5f, 1), 1.0f) << "over the floor without caustics";
    EXPECT_LT(at(0.5f, 1), at(0.5f, 0.3f)) << "the box stands nearer the sun than the caustic floor";
    EXPECT_EQ(at(-1.5f, -1.5f), 1.0f);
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
    const FrameView view = FrameView::make(camera, kSide, kSide);
    auto pixel = [&](const scene::Image& image, float x) {
        const auto c = view.viewProj.apply({x, 1, -1.5f, 1});
        const auto px = std::size_t((c[0] / c[3] + 1) / 2 * kSide), py = std::size_t((1 - c[1] / c[3]) / 2 * kSide);
        const std::size_t i = (py * kSide + px) * 4;
        return std::array<std::uint8_t, 3>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    };
    EXPECT_NE(pixel(first, 0.5f), pixel(second, 0.5f)) << "the caustic floor";
    EXPECT_EQ(pixel(first, 1.5f), pixel(second, 1.5f)) << "the plain floor";
    EXPECT_EQ(pixel(first, 1.5f), (std::array<std::uint8_t, 3>{102, 102, 102}));
}

TEST_F(PoolCaustics, withoutAPoolACausticSkirtSeaDrivesThePass) {
    show(false, true);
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
    EXPECT_FALSE(renderer->causticsReady);
}

} // namespace
} // namespace wrn::render
