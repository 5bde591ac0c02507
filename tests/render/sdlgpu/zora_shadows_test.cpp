/*
 * Checks Zora shadows from the caster pass to the finished picture. showScene builds a floor and a
 * row of two-joint boxes and registers the boxes as casters; drawnCasters then runs the shadow
 * pass alone, so a test can read the atlas back cell by cell. Other tests draw whole frames,
 * comparing floor pixels with and without shadows, or following the command trace to see which
 * kinds of frame draw casters and what shadow block they push.
 */
#include "render/plan/frame_plan.h"
#include "render/sdlgpu/scene_gpu.h"

#include "render/sdlgpu/upload_fixtures.h"
#include "support/scene_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace wrn::render {
namespace {

using test::SceneFixture;

constexpr int kWidth = 128;
constexpr int kHeight = 96;
// Side of the square atlas, split into 4 by 4 cells of 128 texels. That 128 is a quarter of this
// number and has nothing to do with kWidth.
constexpr std::uint32_t kAtlas = 512;
using Bytes = std::vector<std::uint8_t>;
using test::hooks::TraceEntry;

// A Zora-like caster: a box of two joints, the lower corners on joint 0 and the upper on joint 1.
scene::Primitive zoraBox() {
    scene::Primitive p = SceneFixture::box({-0.25f, -0.25f, 0.3f}, {0.25f, 0.25f, 1.3f});
    const std::size_t n = p.positions.size() / 3;
    p.normals.assign(n * 3, 0);
    for (std::size_t v = 0; v < n; ++v) {
        // Every normal points up, towards the sun that showScene sets, so the box's faces are lit
        // alike.
        p.normals[v * 3 + 2] = 1;
        // Bit 4 of the vertex number picks the upper corners: vertex 3 goes to joint 0, vertex 4
        // to joint 1. The full weight is on the first index, so the other three zeros have no
        // pull.
        p.boneIndices.insert(p.boneIndices.end(), {std::uint8_t(v & 4 ? 1 : 0), 0, 0, 0});
        p.boneWeights.insert(p.boneWeights.end(), {1, 0, 0, 0});
    }
    p.uvs.assign(n * 2, 0);
    return p;
}

class ZoraShadows : public test::MadeRenderer {
protected:
    // A lit floor (mesh 0, instance 0, when `floor`) and `zora` boxes one unit apart along x, each posed.
    void showScene(std::size_t zora, bool floor = true, bool pose = true) {
        scene::Scene scene;
        scene::Material material = SceneFixture::material(0);
        material.color = {0.8f, 0.8f, 0.8f, 1};
        scene.materials = {material};
        scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(-4, -4, 4, 4, 0, 0)}),
                        SceneFixture::mesh({zoraBox()})};
        scene::ObjectLighting lighting;
        lighting.ambient = {0.2f, 0.2f, 0.2f};
        scene::ObjectLighting::Light sun;
        sun.direction = {0, 0, 1};
        sun.colour = {0.8f, 0.8f, 0.8f};
        lighting.lights = {sun};
        scene.lightings = {lighting};
        if (floor) {
            scene.instances.emplace_back();
            scene.instances.back().mesh = 0;
            scene.instances.back().lighting = 0;
            scene.instances.back().part = scene::Part::kObject;
        }
        // Number of the first Zora instance: 1 behind a floor, 0 without one. Joints and casters
        // both count on from it.
        first = scene.instances.size();
        for (std::size_t z = 0; z < zora; ++z) {
            scene::Instance in;
            in.mesh = 1;
            in.transform = scene::Transform::at(float(z), 0, 0, 0);
            in.lighting = 0;
            in.part = scene::Part::kObject;
            scene.instances.push_back(in);
        }
        renderer->swap(renderer->prepare(scene));
        // Without a pose the casters are still registered but have no joints to draw with, which
        // is the case one test asks for.
        if (pose)
            for (std::size_t z = 0; z < zora; ++z)
                renderer->setJoints(first + z, std::vector<scene::Transform>(2));
        Shadows shadows;
        // Each caster names its own instance and stands where that instance was placed, one unit
        // further along x, at the height of the box's underside.
        for (std::size_t z = 0; z < zora; ++z)
            shadows.casters.push_back({{first + z}, {float(z), 0, 0.3f}, 0, false, {0, 1, 0}});
        shadows.sunDirection = {0, 0, 1};
        shadows.shade = {0.3f, 0.3f, 0.3f};
        renderer->setShadows(std::move(shadows));
    }

    // The Zora shadow pass alone on a command buffer of its own, after the joints' upload.
    std::size_t drawnCasters() {
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        // The upload is recorded on the same command buffer ahead of the pass, so the joints are
        // in place when the casters are drawn.
        renderer->uploadJoints(commands);
        SdlGpuRenderer::Frame frame;
        frame.commands = commands;
        // The pass draws for a full frame; the last test shows that a picture of instances gets no
        // casters.
        frame.fullFrame = true;
        const std::size_t drawn = renderer->zoraShadowPass().draw(frame);
        // Waits for the device to finish, so the atlas can be read back as soon as this returns.
        test::submitAndWait(device, commands);
        return drawn;
    }

    // Four bytes a texel, row by row: (64, 64) starts at byte (64 * 512 + 64) * 4 = 131328. The
    // pointer is good only as long as the caller keeps the atlas.
    static const std::uint8_t* texel(const Bytes& atlas, std::uint32_t x, std::uint32_t y) {
        return &atlas[(std::size_t(y) * kAtlas + x) * 4];
    }

    // Whether every texel of the atlas cell is the cleared (1, 1, 1, 0).
    static bool cellIsClear(const Bytes& atlas, std::size_t cell) {
        // Cells run left to right, then down: cell 5 is column 1, row 1 and starts at texel (128,
        // 128).
        const std::uint32_t x0 = std::uint32_t(cell % 4) * 128, y0 = std::uint32_t(cell / 4) * 128;
        for (std::uint32_t y = y0; y < y0 + 128; ++y)
            for (std::uint32_t x = x0; x < x0 + 128; ++x) {
                const std::uint8_t* t = texel(atlas, x, y);
                if (t[0] != 255 || t[1] != 255 || t[2] != 255 || t[3] != 0) return false;
            }
        return true;
    }

    // Each cell's centre is covered and its corner clear.
    static void expectCasterIn(const Bytes& atlas, std::size_t cell) {
        const std::uint32_t x0 = std::uint32_t(cell % 4) * 128, y0 = std::uint32_t(cell / 4) * 128;
        EXPECT_EQ(texel(atlas, x0 + 64, y0 + 64)[3], 255) << "cell " << cell;
        EXPECT_EQ(texel(atlas, x0 + 64, y0 + 64)[0], 0) << "cell " << cell;
        EXPECT_EQ(texel(atlas, x0 + 2, y0 + 2)[3], 0) << "cell " << cell;
    }

    // The floor pixel that shows the world point.
    static const std::uint8_t* pixelOf(const scene::Image& picture, const Camera& camera, std::array<float, 3> at) {
        const FrameView view = FrameView::make(camera, kWidth, kHeight);
        const auto clip = view.viewProj.apply({at[0], at[1], at[2], 1});
        const int x = int((clip[0] / clip[3] * 0.5f + 0.5f) * kWidth);
        const int y = int((0.5f - clip[1] / clip[3] * 0.5f) * kHeight);
        return &picture.pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
    }

    std::size_t first = 0;
};

TEST_F(ZoraShadows, fiveCastersFillTheirCellsAndLeaveTheRestClear) {
    showScene(5);
    EXPECT_EQ(drawnCasters(), 5u);
    const Bytes atlas = test::readLevel(device, renderer->fixedTargets().shadowPictures[0]);
    // Stops the test if the read came back short, since the texel lookups below would run past its
    // end.
    ASSERT_EQ(atlas.size(), std::size_t(kAtlas) * kAtlas * 4);
    for (std::size_t cell = 0; cell < 5; ++cell) {
        expectCasterIn(atlas, cell);
        EXPECT_FALSE(cellIsClear(atlas, cell));
    }
    for (std::size_t cell = 5; cell < 16; ++cell)
        EXPECT_TRUE(cellIsClear(atlas, cell)) << "cell " << cell;
    // The blur softens the edge of the shadow and keeps its middle.
    const Bytes blurred = test::readLevel(device, renderer->fixedTargets().shadowPictures[1]);
    // The blurred copy keeps the atlas layout, so the same two points of cell 0 serve again, now
    // with a little room for the softening.
    EXPECT_GT(texel(blurred, 64, 64)[3], 250);
    EXPECT_LT(texel(blurred, 2, 2)[3], 5);
}

// The atlas has 16 cells, so with 17 casters the pass still reports 16 and the extra one is left
// out, while the cells in use stay intact.
TEST_F(ZoraShadows, sixteenCastersUseEveryCellAndASeventeenthNone) {
    for (const std::size_t zora : {16u, 17u}) {
        SCOPED_TRACE(zora);
        showScene(zora, false);
        EXPECT_EQ(drawnCasters(), 16u);
        const Bytes atlas = test::readLevel(device, renderer->fixedTargets().shadowPictures[0]);
        for (std::size_t cell = 0; cell < 16; ++cell)
            expectCasterIn(atlas, cell);
    }
}

// Two separate reasons for drawing nothing: three casters without joints, and a scene with no
// caster at all.
TEST_F(ZoraShadows, withoutAJointBufferOrCastersNothingIsDrawn) {
    showScene(3, true, false);
    EXPECT_EQ(drawnCasters(), 0u);
    showScene(0);
    EXPECT_EQ(drawnCasters(), 0u);
}

TEST_F(ZoraShadows, theFloorUnderAZoraIsDarkerAndAwayFromItUnchanged) {
    Camera camera;
    camera.eye = {0, -6, 3};
    camera.target = {0, 0, 0};
    scene::Image shadowed, plain;
    showScene(1);
    ASSERT_TRUE(renderer->drawOffscreen(camera, kWidth, kHeight, shadowed));
    const std::optional<scene::Image> picture = renderer->drawInstancesToImage(camera, kWidth, kHeight, {});
    ASSERT_TRUE(picture);
    const std::filesystem::path png = std::filesystem::temp_directory_path() / "zora_shadow.png";
    EXPECT_TRUE(renderer->drawToFile(camera, kWidth, kHeight, png.string()));

    // With the first option off, the same scene and camera give the reference picture without Zora
    // shadows. The scene is set up again so that both pictures start alike.
    renderer->setShadowOptions({false, true, true});
    showScene(1);
    ASSERT_TRUE(renderer->drawOffscreen(camera, kWidth, kHeight, plain));
    const std::optional<scene::Image> plainPicture = renderer->drawInstancesToImage(camera, kWidth, kHeight, {});
    ASSERT_TRUE(plainPicture);

    // The box floats 0.3 above the floor. The eye's line to (0, 0, 0) passes under its front edge
    // at a height of 0.125, so these pixels show floor and not the box.
    for (const std::array<float, 3>& under : {std::array<float, 3>{0, 0, 0}, {0.1f, -0.1f, 0}}) {
        const std::uint8_t* dark = pixelOf(shadowed, camera, under);
        const std::uint8_t* lit = pixelOf(plain, camera, under);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_LE(dark[k], 0.8 * lit[k]) << k;
    }
    // Floor three units away, and the Zora's own front, which takes no Zora shadow.
    for (const std::array<float, 3>& away :
         {std::array<float, 3>{3, 0, 0}, {-3, 0, 0}, {0, -3, 0}, {0, -0.25f, 0.8f}}) {
        const std::uint8_t* a = pixelOf(shadowed, camera, away);
        const std::uint8_t* b = pixelOf(plain, camera, away);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(a[k], b[k], 1) << k;
    }
    // A picture never draws the shadows.
    EXPECT_EQ(picture->pixels, plainPicture->pixels);
}

// What one offscreen frame binds and pushes as the shared block.
struct FrameTrace {
    std::vector<const void*> pipelines;
    Bytes shared;
};

// Compares three kinds of frame by their traces: a full frame with two casters, a picture of
// instances, and a frame after showSprites was given false. Only the first may bind the shadow
// pipelines.
TEST_F(ZoraShadows, aFullFrameSharesTheCastersItDrewAndOtherFramesDrawNone) {
    Camera camera;
    camera.eye = {0, -6, 3};
    showScene(2);
    renderer->setNeighborGrounds({{1, 2, 3, 4}});
    // Records one frame and keeps the pipelines it bound, in order. The shared block is known by
    // stage, slot and size together; if it is pushed more than once, the last push is kept.
    const auto traced = [&](const std::function<void()>& steps) {
        test::hooks::traceCommands(true);
        steps();
        test::hooks::traceCommands(false);
        FrameTrace out;
        for (const TraceEntry& entry : test::hooks::takeTrace()) {
            if (entry.kind == TraceEntry::Kind::Pipeline) out.pipelines.push_back(entry.object);
            if (entry.kind == TraceEntry::Kind::Push && entry.stage == SDL_GPU_SHADERSTAGE_FRAGMENT &&
                entry.slot == 1 && entry.size == sizeof(ShadowUniforms))
                out.shared = entry.bytes;
        }
        return out;
    };
    const auto bytesOf = [](const ShadowUniforms& u) {
        const auto* at = reinterpret_cast<const std::uint8_t*>(&u);
        return Bytes(at, at + sizeof u);
    };
    const auto drew = [&](const FrameTrace& t, const void* pipeline) {
        return std::find(t.pipelines.begin(), t.pipelines.end(), pipeline) != t.pipelines.end();
    };
    scene::Image picture;
    // ASSERT_TRUE leaves only the lambda, not the test, so the tracing is still switched off after
    // a failed draw.
    const FrameTrace full = traced([&] { ASSERT_TRUE(renderer->drawOffscreen(camera, kWidth, kHeight, picture)); });
    EXPECT_TRUE(drew(full, renderer->devicePipelines().shadowCaster));
    EXPECT_TRUE(drew(full, renderer->devicePipelines().shadowBlur));
    // The count of 2 is what the pass drew. The block must match byte for byte, so a frame that
    // announced casters it hadn't drawn would fail.
    EXPECT_EQ(full.shared, bytesOf(FramePlan::shadowUniforms(*renderer, 2)));

    const FrameTrace shot = traced([&] { ASSERT_TRUE(renderer->drawInstancesToImage(camera, kWidth, kHeight, {})); });
    EXPECT_FALSE(drew(shot, renderer->devicePipelines().shadowCaster));
    // The two casters are still set, yet this picture shares a count of 0, in step with the pass
    // it skipped.
    EXPECT_EQ(shot.shared, bytesOf(FramePlan::shadowUniforms(*renderer, 0)));

    std::vector<Sprite> none;
    // No scene or caster changes here; the call alone makes the next offscreen frame leave out
    // both the caster pass and its blur.
    renderer->showSprites(none, false);
    const FrameTrace hidden = traced([&] { ASSERT_TRUE(renderer->drawOffscreen(camera, kWidth, kHeight, picture)); });
    EXPECT_FALSE(drew(hidden, renderer->devicePipelines().shadowCaster));
    EXPECT_FALSE(drew(hidden, renderer->devicePipelines().shadowBlur));
}

} // namespace
} // namespace wrn::render
