/*
 * Checks the passes for ambient occlusion and bounced light: when their pipelines and targets
 * exist, what they bind and in which order, and what they do to the picture. The fixture sets up a
 * floor, a box and a lit ground, then either records a frame's GPU commands or reads back pixels.
 * Strength and lit ground each call for the passes on their own, and ready has to succeed for a
 * frame size before a pass is drawn. Several tests make one chosen pipeline or texture call fail,
 * to see what is left behind and when it is tried again.
 */
#include "diag/log.h"
#include "render/sdlgpu/renderer_occlusion.h"
#include "render/sdlgpu/scene_gpu.h"

#include "render/sdlgpu/upload_fixtures.h"
#include "scene/bounce/bounce_values.h"
#include "support/scene_fixture.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace wrn::render {
namespace {

using test::SceneFixture;
using test::hooks::Call;
using test::hooks::Handle;
using test::hooks::TraceEntry;

// The live pipelines of a renderer with occlusion off. The tests compare exact counts, so a
// pipeline that leaks or is made too early shows as a difference.
constexpr int kMadePipelines = 155; // by construction
// The set comes and goes as a whole, so the counts expected below are 155 or 155 + 14 = 169 and
// nothing between.
constexpr int kOcclusionPipelines = 14;
// Size of the pictures that are checked by pixel. pixelOf projects with it, so it can't be used on
// the 64 x 64 pictures drawn for tracing.
constexpr unsigned kWidth = 256;
constexpr unsigned kHeight = 160;

// Builds on a renderer that is already made and gives it one fixed camera, so pictures taken under
// different settings can be compared pixel by pixel. The scene, the lit ground and the occlusion
// settings are set separately and stay until they are changed.
class Occlusion : public test::MadeRenderer {
protected:
    void SetUp() override {
        MadeRenderer::SetUp();
        // The x of 0.6 lies just beyond the box's side at 0.5, so its right side is in view along
        // with the front and the top.
        camera.eye = {0.6f, -3.4f, 3.2f};
        camera.target = {0, 0, 0.3f};
    }

    // Unlit surfaces keep one flat colour, so a change between two pictures comes from the passes
    // under test and not from shading.
    static scene::Material unlit(std::array<float, 4> colour) {
        scene::Material material = SceneFixture::material(0);
        material.color = colour;
        material.unlit = true;
        return material;
    }

    // A grey floor of 8 x 8 units with a red unit box standing in its middle (unless `box` is off); `extra`
    // materials and meshes follow as they are given.
    void showFloor(bool box = true, std::vector<scene::Material> extraMaterials = {},
                   std::vector<scene::Mesh> extraMeshes = {}) {
        scene::Scene scene;
        scene.materials = {unlit({0.7f, 0.7f, 0.7f, 1}), unlit({0.9f, 0.2f, 0.2f, 1})};
        // The first extra material gets index 2, and the extra meshes have to name their materials
        // by that count.
        scene.materials.insert(scene.materials.end(), extraMaterials.begin(), extraMaterials.end());
        scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(-4, -4, 4, 4, 0, 0)}),
                        SceneFixture::mesh({SceneFixture::box({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}, 1)})};
        scene.meshes.insert(scene.meshes.end(), extraMeshes.begin(), extraMeshes.end());
        for (std::size_t mesh = 0; mesh < scene.meshes.size(); ++mesh) {
            // The box is still loaded as mesh 1 and only goes without an instance, so the meshes
            // after it keep their numbers.
            if (mesh == 1 && !box) continue;
            scene.instances.emplace_back();
            scene.instances.back().mesh = static_cast<std::int32_t>(mesh);
        }
        renderer->swap(renderer->prepare(scene));
    }

    // A lit ground with nothing in it is enough to call for the passes. Turning it off sets fresh
    // shadows without one, which also drops balls set earlier.
    void giveLitGround(bool on) {
        Shadows shadows;
        if (on) shadows.litGround = std::make_shared<scene::LitGround>();
        renderer->setShadows(std::move(shadows));
    }

    // A lit ground under the 8 x 8 floor whose floors throw `floor` back and whose filled light adds `filled`
    // in every direction, over `levels` levels of the filled grid (without values when `empty`).
    void giveRedGround(float floor, float filled, int levels = 1, bool empty = false,
                       std::vector<std::array<float, 4>> balls = {{0, 0, -20, 0.1f}, {0, 0, 0, 0}, {0, 0, 0, 0}}) {
        auto ground = std::make_shared<scene::LitGround>();
        ground->columns = ground->rows = 16;
        ground->levels = 1;
        // Each list has one entry for each of the 16 x 16 cells. Only red is ever non-zero, so
        // bounced light shows as red rising while green stays put.
        ground->direct.assign(256, {0.5f, 0, 0, 0});
        ground->indirect.assign(256, {0, 0, 0, 0});
        ground->average.assign(256, {floor, 0, 0, 0});
        ground->transform = scene::Transform::at(4, 4, 0, 0);
        auto grid = std::make_shared<scene::LitGround::Grid>();
        grid->origin = {0, 0, -0.5f};
        grid->sizeX = grid->sizeY = 16;
        grid->sizeZ = 6;
        grid->mipLevels = levels;
        // Six values for each of the 16 x 16 x 6 cells, 9216 in all. With `empty` the grid keeps
        // its level count but holds no values, which is one of the two ways for the filled light
        // to be unusable.
        if (!empty) grid->values.assign(16 * 16 * 6 * 6, scene::litground::packBounce({filled, 0, 0}, 1));
        ground->objects = grid;
        Shadows shadows;
        shadows.litGround = ground;
        // Three entries describe one ball. The default one lies at z -20, far below the floor,
        // with zeros for its light, so it adds nothing to see.
        shadows.zoraBalls = std::move(balls);
        renderer->setShadows(std::move(shadows));
    }

    scene::Image picture(unsigned width = kWidth, unsigned height = kHeight) {
        scene::Image out;
        EXPECT_TRUE(renderer->drawOffscreen(camera, width, height, out));
        return out;
    }

    std::vector<TraceEntry> traced(const std::function<void()>& steps) { return test::hooks::traceOf(steps); }

    // Keeps the order and any repeats, since tests compare whole lists and look at what was bound
    // just before or after.
    static std::vector<const void*> pipelines(const std::vector<TraceEntry>& trace) {
        std::vector<const void*> bound;
        for (const TraceEntry& entry : trace)
            if (entry.kind == TraceEntry::Kind::Pipeline) bound.push_back(entry.object);
        return bound;
    }

    bool anyOcclusionPipeline(const std::vector<TraceEntry>& trace) const {
        const SdlGpuRenderer::OcclusionPipelines& p = renderer->occlusionPipelines();
        return std::ranges::any_of(pipelines(trace), [&](const void* bound) {
            // The null check keeps an empty entry in the trace from matching a pipeline of the set
            // that isn't made at the time.
            return bound && (bound == p.occlusion || bound == p.blur || std::ranges::count(p.solid, bound) > 0);
        });
    }

    // The shared block's float at `offset` as each fragment push of slot 1 carried it.
    static std::vector<float> sharedValues(const std::vector<TraceEntry>& trace, std::size_t offset) {
        // Gives one value for each push in order, so a list such as {0, 1, 0} shows how a flag
        // changes during a frame. The offsets used are 1988, which turns 1 with occlusion, 1992
        // with a lit ground and 1996 with a bounce pass.
        std::vector<float> values;
        for (const TraceEntry& entry : trace)
            if (entry.kind == TraceEntry::Kind::Push && entry.stage == SDL_GPU_SHADERSTAGE_FRAGMENT &&
                entry.slot == 1) {
                float value = 0;
                // Copied byte by byte because the recorded bytes needn't be aligned for a float.
                // The offset must leave four bytes in the push.
                std::memcpy(&value, entry.bytes.data() + offset, sizeof(value));
                values.push_back(value);
            }
        return values;
    }

    // The textures the scene draws read in slot 14.
    static std::vector<const void*> slot14(const std::vector<TraceEntry>& trace) {
        std::vector<const void*> read;
        for (const TraceEntry& entry : trace)
            if (entry.kind == TraceEntry::Kind::Sampler && entry.stage == SDL_GPU_SHADERSTAGE_FRAGMENT &&
                entry.slot == 14)
                read.push_back(entry.object);
        return read;
    }

    static void keep(const scene::Image& image, const std::string& name) {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "render";
        std::filesystem::create_directories(folder);
        // The surface borrows the image's pixels, and saving only reads them, which is why the
        // const can be cast away. The image has to outlive the surface.
        SDL_Surface* surface =
            SDL_CreateSurfaceFrom(int(image.width), int(image.height), SDL_PIXELFORMAT_RGBA32,
                                  const_cast<std::uint8_t*>(image.pixels.data()), int(image.width * 4));
        ASSERT_NE(surface, nullptr);
        EXPECT_TRUE(SDL_SavePNG(surface, (folder / name).string().c_str()));
        SDL_DestroySurface(surface);
    }

    // The pixel that shows a world point.
    std::array<int, 2> pixelOf(std::array<float, 3> at) const {
        // Divides by the fourth clip value and turns y over, as picture rows run downwards. The
        // point must be in front of the camera, and the result isn't held to the picture's bounds.
        const FrameView view = FrameView::make(camera, kWidth, kHeight);
        const auto clip = view.viewProj.apply({at[0], at[1], at[2], 1});
        return {int((clip[0] / clip[3] * 0.5f + 0.5f) * kWidth), int((0.5f - clip[1] / clip[3] * 0.5f) * kHeight)};
    }

    static const std::uint8_t* texel(const scene::Image& image, int x, int y) {
        return &image.pixels[(std::size_t(y) * image.width + std::size_t(x)) * 4];
    }

    Camera camera{};
};

TEST_F(Occlusion, pipelinesFollowTheStrengthAndTheLitGround) {
    EXPECT_EQ(test::hooks::liveHandles(Handle::Pipeline), kMadePipelines);
    // With no strength and no lit ground nothing has been made, so the pass has to say it isn't
    // ready.
    EXPECT_FALSE(renderer->occlusionPass().ready(64, 64));
    // The strength alone makes the pipelines at once, before a frame is drawn.
    renderer->setAmbientOcclusion(1);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Pipeline), kMadePipelines + kOcclusionPipelines);
    EXPECT_TRUE(renderer->occlusionPass().ready(64, 64));
    // Going back to zero frees the targets as well as the pipelines.
    renderer->setAmbientOcclusion(0);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Pipeline), kMadePipelines);
    EXPECT_EQ(renderer->occlusionTargets().depth, nullptr);

    showFloor();
    // The strength is still zero, so here the lit ground by itself has to bring the set in. The
    // count is taken after a frame is drawn, both with the ground and without it.
    giveLitGround(true);
    picture(64, 64);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Pipeline), kMadePipelines + kOcclusionPipelines);
    giveLitGround(false);
    picture(64, 64);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Pipeline), kMadePipelines);
}

TEST_F(Occlusion, aRefusedPipelineLogsOnceLeavesNoneAndWaitsForTheSettingsToChange) {
    showFloor();
    // Takes the first, the last and two middle calls of the fourteen. What was made before the
    // refusal has to go again: with nth 9, eight pipelines exist by then, and the count must be
    // back at 155 and not 163.
    for (const int nth : {1, 8, 9, 14}) {
        SCOPED_TRACE(nth);
        // A warning is logged once for each site, so without this the later rounds would find an
        // empty log.
        diag::forgetWarnedSites();
        renderer->setAmbientOcclusion(0);
        test::hooks::failNth(Call::Pipeline, nth, "refused");
        testing::internal::CaptureStderr();
        renderer->setAmbientOcclusion(1);
        // Only one call is refused, so a second attempt during this frame would succeed and leave
        // 169 pipelines. The count below shows that none was made.
        picture(64, 64);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find("ambient occlusion: ambient occlusion pipeline: refused"), std::string::npos) << logged;
        // The first and the last match are at the same place only if the text occurs once.
        EXPECT_EQ(logged.find("ambient occlusion:"), logged.rfind("ambient occlusion:")) << "logged once";
        EXPECT_EQ(test::hooks::liveHandles(Handle::Pipeline), kMadePipelines);
        EXPECT_FALSE(renderer->occlusionPass().ready(64, 64));
    }
    // Switching off and on again is the change of settings that allows a new attempt.
    renderer->setAmbientOcclusion(0);
    renderer->setAmbientOcclusion(1);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Pipeline), kMadePipelines + kOcclusionPipelines);
}

TEST_F(Occlusion, targetsTakeTheFrameSizeAndTheHalfSizeSwitch) {
    renderer->setAmbientOcclusion(1);
    // Odd sizes show how the division rounds. Half of 1281 x 801 becomes 641 x 401 and a quarter
    // 321 x 201, both rounded up, so the last column and row are still covered.
    ASSERT_TRUE(renderer->occlusionPass().ready(1281, 801));
    // A reference, so `t` shows the new targets after each remake. The copy taken further down is
    // what makes a comparison with the old ones possible.
    const SdlGpuRenderer::OcclusionTargets& t = renderer->occlusionTargets();
    struct Expected {
        SDL_GPUTexture* texture;
        SDL_GPUTextureFormat format;
        Uint32 width, height;
    };
    auto expectTargets = [](const std::vector<Expected>& all) {
        for (const Expected& e : all) {
            ASSERT_NE(e.texture, nullptr) << e.width << " x " << e.height;
            const SDL_GPUTextureCreateInfo info = test::hooks::describe(e.texture).info;
            EXPECT_EQ(info.format, e.format);
            EXPECT_EQ(info.width, e.width);
            EXPECT_EQ(info.height, e.height);
            EXPECT_NE(info.usage & SDL_GPU_TEXTUREUSAGE_SAMPLER, 0u);
        }
    };
    expectTargets({{t.depth, SDL_GPU_TEXTUREFORMAT_D32_FLOAT, 1281, 801},
                   {t.normals, SDL_GPU_TEXTUREFORMAT_R10G10B10A2_UNORM, 1281, 801},
                   {t.raw, SDL_GPU_TEXTUREFORMAT_R8_UNORM, 1281, 801},
                   {t.occlusion, SDL_GPU_TEXTUREFORMAT_R8_UNORM, 1281, 801},
                   {t.quarterBounce, SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT, 321, 201},
                   {t.bounce, SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT, 1281, 801}});
    // These two are used only at half size, which makes eight targets there against six at full
    // size.
    EXPECT_EQ(t.scratch, nullptr);
    EXPECT_EQ(t.halfDepth, nullptr);

    // The same size again makes nothing: a texture made now would fail.
    const SdlGpuRenderer::OcclusionTargets before = t;
    test::hooks::failNth(Call::Texture, 1, "no memory");
    EXPECT_TRUE(renderer->occlusionPass().ready(1281, 801));
    // The failure set above was never used up, and without this it would strike the next texture
    // that is made.
    test::hooks::clearFailures();
    EXPECT_EQ(t.depth, before.depth);
    EXPECT_EQ(t.raw, before.raw);
    EXPECT_EQ(t.bounce, before.bounce);

    // Half size remakes all eight; the eighth, the full-size bounce, failing doesn't fail occlusion.
    renderer->setAmbientOcclusionHalfSize(true);
    test::hooks::failNth(Call::Texture, 8, "no memory");
    EXPECT_TRUE(renderer->occlusionPass().ready(1281, 801));
    EXPECT_EQ(t.bounce, nullptr);
    expectTargets({{t.depth, SDL_GPU_TEXTUREFORMAT_D32_FLOAT, 1281, 801},
                   {t.raw, SDL_GPU_TEXTUREFORMAT_R8_UNORM, 641, 401},
                   {t.scratch, SDL_GPU_TEXTUREFORMAT_R8_UNORM, 641, 401},
                   {t.halfDepth, SDL_GPU_TEXTUREFORMAT_R32_FLOAT, 641, 401},
                   {t.occlusion, SDL_GPU_TEXTUREFORMAT_R8_UNORM, 1281, 801},
                   {t.quarterBounce, SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT, 321, 201}});
}

TEST_F(Occlusion, aTargetWithoutMemoryLeavesOcclusionOutAndIsTriedAgainNextFrame) {
    renderer->setAmbientOcclusion(1);
    renderer->setAmbientOcclusionHalfSize(true);
    // Taken before the first call of ready. Strength and half size are set by now, but no targets
    // have been made for a frame size.
    const int textures = test::hooks::liveHandles(Handle::Texture);
    for (const int nth : {1, 4, 5, 6}) { // depth, blur scratch, half depth, occlusion
        SCOPED_TRACE(nth);
        diag::forgetWarnedSites();
        test::hooks::failNth(Call::Texture, nth, "no memory");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(renderer->occlusionPass().ready(96, 64));
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find("ambient occlusion: no video memory for its targets, so it is left out"),
                  std::string::npos)
            << logged;
        // The same call with the same settings now succeeds. Missing memory is tried again each
        // time, unlike a refused pipeline, which waits for a change.
        EXPECT_TRUE(renderer->occlusionPass().ready(96, 64));
        // Exactly eight more than before shows that the failed attempt left nothing behind. Had
        // the five textures made before the sixth call leaked, there would be thirteen.
        EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures + 8);
        // Off and on frees the targets, so the next round starts from the same count.
        renderer->setAmbientOcclusion(0);
        renderer->setAmbientOcclusion(1);
    }
}

TEST_F(Occlusion, theOcclusionRecordHoldsBothMatricesTheEyeTheSizesAndTheStrength) {
    camera.eye = {1, -2, 3};
    const FrameView view = FrameView::make(camera, 1281, 801);
    // A strength above zero is passed on as it is, while zero or less is replaced by 1.4. The pass
    // can run at strength zero when a lit ground calls for it, so this case does occur.
    for (const auto& [strength, expected] : {std::pair{1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 1.4f}, {-1.0f, 1.4f}}) {
        const OcclusionUniforms u = occlusionUniforms(view, 641, 401, 1281, 801, strength);
        float floats[44];
        // Read as plain floats to fix the position of each value and not just its field. 16 + 16 +
        // 12 make the 44 floats.
        std::memcpy(floats, &u, sizeof(floats));
        const Mat4 inverse = view.viewProj.inverse();
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(floats[i], inverse.m[std::size_t(i)]);
            EXPECT_EQ(floats[16 + i], view.viewProj.m[std::size_t(i)]);
        }
        // The eye padded to four, the size of the occlusion target, the size of the frame, and
        // then two numbers with padding. The strength ends up in float 41.
        const float rest[12] = {1, -2, 3, 0, 641, 401, 1281, 801, 0.6f, expected, 0, 0};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(floats[32 + i], rest[i]) << "float " << 32 + i << " at strength " << strength;
    }
}

TEST_F(Occlusion, theBounceRecordHoldsTheInverseTheEyeTheSizesTheLightValuesAndTheBallCount) {
    camera.eye = {1, -2, 3};
    const FrameView view = FrameView::make(camera, 1281, 801);
    // The ground values are positive halves and the filled ones run from -1 to -8, so no value of
    // one list can pass for one of the other.
    std::array<float, 20> ground{};
    std::array<float, 8> filled{};
    for (std::size_t i = 0; i < ground.size(); ++i)
        ground[i] = float(i) + 0.5f;
    for (std::size_t i = 0; i < filled.size(); ++i)
        filled[i] = -float(i) - 1;
    const BounceUniforms u = bounceUniforms(view, 1281, 801, ground, filled, 7);
    // 16 floats of matrix, 8 of eye and sizes, 20 of ground, 8 of filled light, and 4 for the ball
    // count and its padding make 56.
    float floats[56];
    std::memcpy(floats, &u, sizeof(floats));
    const Mat4 inverse = view.viewProj.inverse();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(floats[i], inverse.m[std::size_t(i)]);
    // The quarter size isn't passed in. It is worked out from the frame, 1281 x 801 giving 321 x
    // 201.
    const float place[8] = {1, -2, 3, 0, 321, 201, 1281, 801};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(floats[16 + i], place[i]) << "float " << 16 + i;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(floats[24 + i], ground[std::size_t(i)]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(floats[44 + i], filled[std::size_t(i)]);
    EXPECT_EQ(floats[52], 7);
    EXPECT_EQ(floats[53], 0);
    EXPECT_EQ(floats[54], 0);
    EXPECT_EQ(floats[55], 0);
}

TEST_F(Occlusion, thePassesDrawTexturedSolidSkinnedAndTwoSidedDepthThenTheScreenPasses) {
    scene::Scene scene;
    scene.images = {test::flatPicture(2, {255, 255, 255, 255}), test::flatPicture(2, {9, 9, 9, 9})};
    scene.materials = {SceneFixture::material(0), SceneFixture::material(0)};
    scene.materials[1].twoSided = true;
    scene.meshes = {SceneFixture::mesh({SceneFixture::quad(0, 2)}), SceneFixture::mesh({SceneFixture::skinnedStrip()})};
    scene.instances.resize(2);
    scene.instances[1].mesh = 1;
    renderer->swap(renderer->prepare(scene));
    renderer->setAmbientOcclusion(1);
    ASSERT_TRUE(renderer->occlusionPass().ready(64, 64));
    const auto& meshes = renderer->meshes();
    const GpuPrimitive* still = &meshes[0].primitives[0];
    const GpuPrimitive* skinned = &meshes[1].primitives[0];
    // A copy whose mesh number doesn't exist. It has no buffers to draw from and must be skipped
    // without upsetting the draws around it.
    GpuPrimitive unloaded = *still;
    unloaded.mesh = 99;
    // Draws 0, 4 and 5 are to need their textures, because of an alpha reference, a mask and a
    // lamp shading of 0.6. Draws 1, 3 and 6 are solid: two-sided, skinned, and both at once. A
    // lamp shading of 0.4, as on draw 6, isn't enough to need textures.
    const std::vector<Draw> draws{
        {still, &scene.instances[0], &scene.materials[0]},     {still, &scene.instances[0], &scene.materials[1]},
        {&unloaded, &scene.instances[0], &scene.materials[0]}, {skinned, &scene.instances[1], &scene.materials[0]},
        {still, &scene.instances[0], &scene.materials[0]},     {still, &scene.instances[0], &scene.materials[0]},
        {skinned, &scene.instances[1], &scene.materials[1]}};
    std::vector<DrawUniforms> uniforms(draws.size());
    uniforms[0].alphaReference = 0.5f;
    uniforms[0].textures[0] = {TextureBinding::kImage, 0, 1};
    uniforms[0].textures[6] = {TextureBinding::kImage, 1, 0};
    uniforms[4].hasMask = 1;
    uniforms[5].lampShading = 0.6f;
    uniforms[6].lampShading = 0.4f;
    const SdlGpuRenderer::OcclusionPipelines& p = renderer->occlusionPipelines();
    const SdlGpuRenderer::OcclusionTargets& t = renderer->occlusionTargets();
    // Without a joint stream the placeholder buffer has to be bound in its place, as the skinned
    // pipelines read one either way.
    const void* joints =
        renderer->jointStream().buffer ? renderer->jointStream().buffer : renderer->placeholderStorage();

    for (const bool half : {false, true}) {
        SCOPED_TRACE(half);
        renderer->setAmbientOcclusionHalfSize(half);
        // The switch to half size changes the targets, so ready has to be called again before
        // drawing. `p` and `t` are references and follow.
        ASSERT_TRUE(renderer->occlusionPass().ready(64, 64));
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        SdlGpuRenderer::Frame frame;
        frame.view = FrameView::make(camera, 64, 64);
        frame.commands = commands;
        frame.width = frame.height = 64;
        const std::vector<TraceEntry> trace =
            traced([&] { renderer->occlusionPass().drawOcclusion(frame, draws, uniforms); });
        // A command buffer that was acquired has to be submitted, even though only the recorded
        // calls are looked at here.
        test::submitAndWait(device, commands);

        // In `solid`, index 1 is two-sided, 2 skinned and 3 both. The second depth[0] stands for
        // draws 4 and 5 together, since a pipeline that is already bound isn't bound again.
        std::vector<const void*> expected{p.depth[0], p.solid[1], p.solid[2], p.depth[0], p.solid[3]};
        // At half size the depth is first brought down for the occlusion pass to use, and the
        // result is brought back up after the blur.
        if (half) expected.push_back(p.halfDepth);
        expected.insert(expected.end(), {p.occlusion, p.blur});
        if (half) expected.push_back(p.upsample);
        EXPECT_EQ(pipelines(trace), expected);

        int draws = 0, fragmentPushes = 0;
        std::vector<std::pair<Uint32, const void*>> samplers;
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const TraceEntry& e = trace[i];
            // Counts indexed draws only, which leaves out the screen passes.
            if (e.kind == TraceEntry::Kind::Draw && e.indexed) ++draws;
            if (e.kind == TraceEntry::Kind::Push && e.stage == SDL_GPU_SHADERSTAGE_FRAGMENT && e.size == 432)
                ++fragmentPushes;
            if (e.kind == TraceEntry::Kind::Sampler) samplers.emplace_back(e.slot, e.object);
            // The joints are expected straight after each bind of a skinned pipeline, so one bind
            // can't be relied on to last through the next.
            if (e.kind == TraceEntry::Kind::Pipeline && (e.object == p.solid[2] || e.object == p.solid[3])) {
                ASSERT_LT(i + 1, trace.size());
                EXPECT_EQ(trace[i + 1].kind, TraceEntry::Kind::Storage) << "the joints follow a skinned pipeline";
                EXPECT_EQ(trace[i + 1].object, joints);
            }
        }
        EXPECT_EQ(draws, 6) << "the draw without buffers is skipped";
        // One for each of the three textured draws. The solid ones need no fragment data.
        EXPECT_EQ(fragmentPushes, 3);
        ASSERT_GE(samplers.size(), 2u);
        EXPECT_EQ(samplers[0],
                  std::make_pair(Uint32{0}, static_cast<const void*>(renderer->shownScene().imageTextures[0])));
        EXPECT_EQ(samplers[1],
                  std::make_pair(Uint32{1}, static_cast<const void*>(renderer->shownScene().imageTextures[1])));
        // The screen passes read, in order: [depth], depth and normals, raw and depth, [scratch, half depth, depth].
        std::vector<const void*> screen;
        // At full size the occlusion pass reads two textures and the blur two, which makes four.
        // At half size there is one more for reducing the depth and three for the upsampling,
        // eight in all.
        ASSERT_EQ(samplers.size(), 6 + (half ? 8u : 4u)) << "two for each textured draw";
        for (std::size_t i = 6; i < samplers.size(); ++i)
            screen.push_back(samplers[i].second);
        const std::vector<const void*> reads =
            half ? std::vector<const void*>{t.depth,     t.depth,   t.normals,   t.raw,
                                            t.halfDepth, t.scratch, t.halfDepth, t.depth}
                 : std::vector<const void*>{t.depth, t.normals, t.raw, t.depth};
        EXPECT_EQ(screen, reads);
    }
}

TEST_F(Occlusion, picturesAndFramesWithoutTheWorldRunNoOcclusion) {
    showFloor();
    renderer->setAmbientOcclusion(1);
    // Shows that the helper does find the passes in an ordinary frame, without which the two
    // negative checks below would prove little.
    EXPECT_TRUE(anyOcclusionPipeline(traced([&] { picture(64, 64); })));
    EXPECT_FALSE(
        anyOcclusionPipeline(traced([&] { EXPECT_TRUE(renderer->drawInstancesToImage(camera, 64, 64, {})); })));
    std::vector<Sprite> none;
    renderer->showSprites(none, false);
    EXPECT_FALSE(anyOcclusionPipeline(traced([&] { picture(64, 64); })));
}

TEST_F(Occlusion, theMainPassReadsTheOcclusionAndDrawsOnTheLaidDepthWithThePrepassUniforms) {
    showFloor();
    const SdlGpuRenderer::PassPipelines& window = renderer->windowSet();
    const std::vector<TraceEntry> plain = traced([&] { picture(64, 64); });
    // Slot 14 is bound even with occlusion off, with a fixed texture in place of the real one.
    EXPECT_EQ(slot14(plain).front(), renderer->fixedTargets().noOcclusion);
    EXPECT_EQ(sharedValues(plain, 1988), std::vector<float>{0});

    renderer->setAmbientOcclusion(1);
    const std::vector<TraceEntry> trace = traced([&] { picture(64, 64); });
    const auto bound = pipelines(trace);
    // Pipeline 5 of the window set is the one that draws on depth laid beforehand, and pipeline 0
    // the one that writes its own. A frame must use the first and not the second.
    EXPECT_NE(std::ranges::find(bound, window.scene[5]), bound.end()) << "depth laid";
    EXPECT_EQ(std::ranges::find(bound, window.scene[0]), bound.end());
    for (const void* read : slot14(trace))
        EXPECT_EQ(read, renderer->occlusionTargets().occlusion);
    // The block once as planned, again with occlusion on, and again with it off before the blended draws.
    EXPECT_EQ(sharedValues(trace, 1988), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(sharedValues(trace, 1992), (std::vector<float>{0, 0, 0}));
    // Each opaque draw's vertex bytes are the same in the pre-pass and the main pass.
    std::vector<std::vector<std::uint8_t>> pushed;
    for (const TraceEntry& e : trace)
        if (e.kind == TraceEntry::Kind::Push && e.stage == SDL_GPU_SHADERSTAGE_VERTEX) pushed.push_back(e.bytes);
    // Two pushes from the pre-pass, floor and box, and the same two from the main pass in the same
    // order. Different bytes could put a surface at a slightly different depth in the two passes.
    ASSERT_EQ(pushed.size(), 4u);
    EXPECT_EQ(pushed[0], pushed[2]);
    EXPECT_EQ(pushed[1], pushed[3]);

    // With the strength at zero and a lit ground present, the flag at 1988 has to stay off while
    // the one at 1992 takes its place.
    renderer->setAmbientOcclusion(0);
    giveLitGround(true);
    const std::vector<TraceEntry> bounceOnly = traced([&] { picture(64, 64); });
    EXPECT_EQ(sharedValues(bounceOnly, 1988), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(sharedValues(bounceOnly, 1992), (std::vector<float>{0, 1, 0}));
}

TEST_F(Occlusion, eachOfSmoothEdgesNeighbourGroundsAndWaterMaterialsAloneKeepsDepthFromBeingLaid) {
    scene::Material pond = unlit({0.2f, 0.2f, 0.8f, 1}), pool = pond, sea = pond;
    pond.pondWater = true;
    pool.poolSurface = true;
    sea.skirtSea = true;
    // Draws a frame and tells whether the window's pipeline for laid depth was used in it.
    const auto laid = [&] {
        const auto bound = pipelines(traced([&] { picture(64, 64); }));
        return std::ranges::count(bound, renderer->windowSet().scene[5]) > 0;
    };
    renderer->setAmbientOcclusion(1);
    showFloor();
    EXPECT_TRUE(laid());
    renderer->setSmoothEdges(4);
    EXPECT_FALSE(laid());
    // Each setting is put back before the next is tried, so a false result can have only one
    // cause. The check after the grounds are emptied confirms that laying depth comes back.
    renderer->setSmoothEdges(1);
    renderer->setNeighborGrounds({{100, 100, 110, 110}});
    EXPECT_FALSE(laid());
    renderer->setNeighborGrounds({});
    EXPECT_TRUE(laid());
    for (const scene::Material& water : {pond, pool, sea}) {
        // A small quad just above the floor, so the water material is in use and not merely
        // loaded. The box stays in the scene as before.
        showFloor(true, {water}, {SceneFixture::mesh({SceneFixture::quadAt(2, 2, 3, 3, 0.01f, 2)})});
        EXPECT_FALSE(laid());
    }
}

TEST_F(Occlusion, anOpenFloorOccludesNothing) {
    showFloor(false);
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half);
        renderer->setAmbientOcclusion(1);
        renderer->setAmbientOcclusionHalfSize(half);
        picture();
        const SdlGpuRenderer::OcclusionTargets& t = renderer->occlusionTargets();
        // One byte for each pixel, while the normals take four. Both are read at the full frame
        // size, as the occlusion is brought back up even when it was worked out at half size.
        const test::gpu::Bytes occlusion = test::readLevel(device, t.occlusion);
        const test::gpu::Bytes normals = test::readLevel(device, t.normals);
        ASSERT_EQ(occlusion.size(), std::size_t{kWidth} * kHeight);
        int floor = 0;
        for (std::size_t i = 0; i < occlusion.size(); ++i) {
            std::uint32_t normal = 0;
            std::memcpy(&normal, &normals[i * 4], 4);
            if (normal == 0) continue; // nothing drawn there
            ++floor;
            // Two steps below 255 are allowed for rounding in the passes.
            ASSERT_GE(occlusion[i], 253) << "pixel " << i % kWidth << ", " << i / kWidth;
        }
        // Guards against a picture with hardly any floor, where the loop would pass without
        // checking much. The floor must fill more than 20480 of the 40960 pixels.
        EXPECT_GT(floor, int(kWidth * kHeight / 2));
    }
}

TEST_F(Occlusion, aBoxDarkensTheFloorAtItsBaseAndNowhereFarFromIt) {
    showFloor();
    const scene::Image off = picture();
    keep(off, "occlusion_off.png");
    // Taken near the lower left corner, where only floor is seen. All floor pixels share this one
    // value in the picture without occlusion.
    const std::uint8_t floorRed = texel(off, 5, kHeight - 5)[0];
    // The box's green of 0.2 in bytes, 0.2 * 255 = 51, which tells its pixels from the grey floor.
    const std::uint8_t boxGreen = 51;
    // The front and right sides' base, seen from the camera: floor pixels within 2 pixels of it.
    std::vector<std::array<int, 2>> near;
    for (float s = -0.45f; s <= 0.45f; s += 0.02f)
        for (const auto& at : {pixelOf({s, -0.5f, 0}), pixelOf({0.5f, s, 0})})
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int x = at[0] + dx, y = at[1] + dy;
                    const std::uint8_t* was = texel(off, x, y);
                    // Keeps only pixels that were plain floor before, so the box's own edge
                    // doesn't count. A pixel may be listed more than once, which only repeats its
                    // check.
                    if (was[0] == floorRed && was[1] == floorRed && was[1] != boxGreen) near.push_back({x, y});
                }
    ASSERT_GT(near.size(), 40u);
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half);
        renderer->setAmbientOcclusion(1);
        renderer->setAmbientOcclusionHalfSize(half);
        const scene::Image on = picture();
        keep(on, half ? "occlusion_half.png" : "occlusion_full.png");
        for (const auto& [x, y] : near)
            EXPECT_LE(texel(on, x, y)[0], floorRed * 0.9) << "pixel " << x << ", " << y;
        // Floor more than 2 units from the box keeps its colour.
        int far = 0;
        for (unsigned y = 0; y < kHeight; ++y)
            for (unsigned x = 0; x < kWidth; ++x) {
                const FrameView view = FrameView::make(camera, kWidth, kHeight);
                const std::uint8_t* was = texel(off, int(x), int(y));
                if (was[0] != floorRed || was[1] != floorRed) continue;
                // The floor point under the pixel.
                const Mat4 inverse = view.viewProj.inverse();
                // Goes through the middle of the pixel, with x and y scaled to -1..1 and y
                // pointing up.
                const float nx = (float(x) + 0.5f) / kWidth * 2 - 1, ny = 1 - (float(y) + 0.5f) / kHeight * 2;
                const auto a = inverse.apply({nx, ny, 1, 1}), b = inverse.apply({nx, ny, 0.001f, 1});
                std::array<float, 3> p{a[0] / a[3], a[1] / a[3], a[2] / a[3]}, q{b[0] / b[3], b[1] / b[3], b[2] / b[3]};
                // The two points lie on the line of sight through the pixel, and f is how far
                // along it the height reaches zero. With heights of 3 and -1 it is 3 / 4.
                const float f = p[2] / (p[2] - q[2]);
                const float fx = p[0] + (q[0] - p[0]) * f, fy = p[1] + (q[1] - p[1]) * f;
                // The larger of the two distances from the centre less the box's half width, so a
                // floor point at (3, 1) is 2.5 outside.
                const float outside = std::max(std::abs(fx), std::abs(fy)) - 0.5f;
                // Stops at 3.9 because the floor ends at 4, and pixels at its edge could be
                // affected by what lies beyond.
                if (outside <= 2 || std::max(std::abs(fx), std::abs(fy)) > 3.9f) continue;
                ++far;
                const std::uint8_t* got = texel(on, int(x), int(y));
                for (int k = 0; k < 3; ++k)
                    ASSERT_NEAR(got[k], was[k], 2) << "pixel " << x << ", " << y;
            }
        // Makes sure the loop really compared a good part of the floor.
        EXPECT_GT(far, 1000);
    }
}

TEST_F(Occlusion, strengthZeroDrawsWhatARendererThatNeverHadOcclusionDraws) {
    showFloor();
    const scene::Image never = picture();
    // The first renderer is let go before the next is made, and `device` has to be fetched again
    // because it belonged to the old one.
    renderer.reset();
    renderer = make();
    device = renderer->gpuDevice();
    showFloor();
    renderer->setAmbientOcclusion(1);
    // Draws a frame with occlusion on, so the targets and pipelines have been in use before they
    // are switched off. The last picture must then match byte for byte.
    picture();
    renderer->setAmbientOcclusion(0);
    EXPECT_EQ(picture().pixels, never.pixels);
}

TEST_F(Occlusion, aFrameOnLaidDepthMatchesOneThatWroteItsOwn) {
    showFloor();
    renderer->setAmbientOcclusion(1);
    // Occlusion stays on for both pictures, so the only thing that changes between them is which
    // pass writes the depth of the main picture.
    const scene::Image laid = picture();
    renderer->setNeighborGrounds({{100, 100, 110, 110}}); // far out of view, but depth is no longer laid
    const scene::Image own = picture();
    ASSERT_EQ(laid.pixels.size(), own.pixels.size());
    for (std::size_t i = 0; i < laid.pixels.size(); ++i)
        ASSERT_NEAR(laid.pixels[i], own.pixels[i], 1) << "byte " << i;
}

TEST_F(Occlusion, bounceLightNeedsTheFilledLightAndItsTargetAndThenDrawsTwoPassesIntoSlot14) {
    showFloor();
    const SdlGpuRenderer::OcclusionPipelines& p = renderer->occlusionPipelines();
    const SdlGpuRenderer::OcclusionTargets& t = renderer->occlusionTargets();
    // No level in the filled light, or none at all: no bounce pass, and slot 14 keeps the occlusion.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        // The first round has values but a level count of 0, the second a level count of 1 but no
        // values. Either alone must keep the bounce pass out.
        giveRedGround(0.3f, 0.2f, empty ? 1 : 0, empty);
        const std::vector<TraceEntry> trace = traced([&] { picture(64, 64); });
        EXPECT_EQ(std::ranges::count(pipelines(trace), p.bounce), 0);
        EXPECT_EQ(sharedValues(trace, 1996), (std::vector<float>{0, 0, 0}));
        for (const void* read : slot14(trace))
            EXPECT_EQ(read, t.occlusion);
    }

    giveRedGround(0.3f, 0.2f);
    const std::vector<TraceEntry> trace = traced([&] { picture(64, 64); });
    const auto bound = pipelines(trace);
    const auto bounce = std::ranges::find(bound, p.bounce);
    ASSERT_NE(bounce, bound.end());
    ASSERT_NE(bounce + 1, bound.end());
    // The bounce needs the finished occlusion, so it comes right after the blur, and its
    // enlargement follows at once.
    EXPECT_EQ(*(bounce - 1), p.blur);
    EXPECT_EQ(*(bounce + 1), p.bounceUp);
    EXPECT_EQ(sharedValues(trace, 1996), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(sharedValues(trace, 1992), (std::vector<float>{0, 1, 0}));
    for (const void* read : slot14(trace))
        EXPECT_EQ(read, t.bounce);
    std::vector<const void*> storage, read;
    // Collects what is bound from the moment one of the two bounce pipelines is set until another
    // pipeline takes over.
    bool inBounce = false;
    for (const TraceEntry& e : trace) {
        if (e.kind == TraceEntry::Kind::Pipeline) inBounce = e.object == p.bounce || e.object == p.bounceUp;
        if (!inBounce) continue;
        if (e.kind == TraceEntry::Kind::Storage) storage.push_back(e.object);
        if (e.kind == TraceEntry::Kind::Sampler) read.push_back(e.object);
    }
    EXPECT_EQ(std::ranges::count_if(trace,
                                    [](const TraceEntry& e) {
                                        return e.kind == TraceEntry::Kind::Push && e.slot == 0 &&
                                               e.size == sizeof(BounceUniforms);
                                    }),
              1);
    EXPECT_EQ(storage, (std::vector<const void*>{renderer->filledLightBuffer(), renderer->zoraBallBuffer(),
                                                 renderer->litGroundBuffer()}));
    // The small pass reads depth and normals. The enlarging pass then reads its result together
    // with the full-size depth, occlusion and normals, and since its output replaces the occlusion
    // in slot 14, it has to carry that along.
    EXPECT_EQ(read, (std::vector<const void*>{t.depth, t.normals, t.quarterBounce, t.depth, t.occlusion, t.normals}));

    // A bounce target that could not be made leaves the occlusion alone.
    renderer->setAmbientOcclusion(1);
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    SdlGpuRenderer::Frame frame;
    frame.view = FrameView::make(camera, 96, 64);
    frame.commands = commands;
    frame.width = 96;
    frame.height = 64;
    test::hooks::failNth(Call::Texture, 6, "no memory"); // the quarter-size bounce
    // The size differs from the 64 x 64 used so far, so the targets are made anew and the failure
    // set above takes effect. Occlusion has to stay ready while drawBounce refuses.
    EXPECT_TRUE(renderer->occlusionPass().ready(96, 64));
    EXPECT_FALSE(renderer->occlusionPass().drawBounce(frame));
    test::submitAndWait(device, commands);
}

// A box with a normal on each face, of `material`.
scene::Primitive litBox(std::array<float, 3> lo, std::array<float, 3> hi, int material) {
    scene::Primitive p = SceneFixture::box(lo, hi, material);
    // Splits the box into separate triangles, each with three vertices of its own. Shared corners
    // could hold only one normal, and the faces need different ones.
    scene::Primitive faced;
    faced.material = p.material;
    for (std::size_t t = 0; t < p.indices.size(); t += 3) {
        std::array<std::array<float, 3>, 3> corner{};
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t k = 0; k < 3; ++k)
                corner[c][k] = p.positions[p.indices[t + c] * 3 + k];
        const std::array<float, 3> a{corner[1][0] - corner[0][0], corner[1][1] - corner[0][1],
                                     corner[1][2] - corner[0][2]};
        const std::array<float, 3> b{corner[2][0] - corner[0][0], corner[2][1] - corner[0][1],
                                     corner[2][2] - corner[0][2]};
        // The cross product of two edges, so the order of the corners decides which way the normal
        // points: edges (1, 0, 0) and (0, 1, 0) give (0, 0, 1). A triangle without area would have
        // length zero and can't be used here.
        std::array<float, 3> n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& v : n)
            v /= length;
        for (std::size_t c = 0; c < 3; ++c) {
            // The index is the number of vertices so far, so it has to be taken before the
            // corner's position is added.
            faced.indices.push_back(std::uint32_t(faced.positions.size() / 3));
            faced.positions.insert(faced.positions.end(), corner[c].begin(), corner[c].end());
            faced.normals.insert(faced.normals.end(), n.begin(), n.end());
            faced.uvs.insert(faced.uvs.end(), {0, 0});
        }
    }
    return faced;
}

TEST_F(Occlusion, redFloorsThrowRedLightOnABoxsSidesAndNoneOnItsTop) {
    scene::Scene scene;
    scene::Material white = SceneFixture::material(0);
    white.color = {1, 1, 1, 1};
    scene.materials = {unlit({0.7f, 0.7f, 0.7f, 1}), white};
    scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(-4, -4, 4, 4, 0, 0)}),
                    SceneFixture::mesh({litBox({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}, 1)})};
    scene::ObjectLighting lighting;
    // An even light on a white box makes its sides grey, which leaves room for red to rise and
    // lets red and green be compared.
    lighting.ambient = {0.5f, 0.5f, 0.5f};
    scene.lightings = {lighting};
    scene.instances.resize(2);
    scene.instances[0].mesh = 0;
    scene.instances[1].mesh = 1;
    scene.instances[1].lighting = 0;
    scene.instances[1].part = scene::Part::kObject;
    renderer->swap(renderer->prepare(scene));
    // Drawn before any lit ground is given, so it holds no bounced light and serves as the measure
    // for the pictures after it.
    const scene::Image plain = picture();
    keep(plain, "bounce_off.png");
    giveRedGround(0.3f, 0.2f);
    const scene::Image bounced = picture();
    keep(bounced, "bounce_on.png");
    int sides = 0, tops = 0;
    for (float x = -0.4f; x <= 0.4f; x += 0.05f) {
        // A point low on the front side, 0.15 above the floor, where the light thrown back by the
        // floor is to be seen.
        const auto [sx, sy] = pixelOf({x, -0.5f, 0.15f});
        const std::uint8_t* was = texel(plain, sx, sy);
        const std::uint8_t* now = texel(bounced, sx, sy);
        ASSERT_EQ(was[0], was[1]) << "a side pixel of the white box at " << sx << ", " << sy;
        EXPECT_GE(int(now[0]) - int(was[0]), 10) << "pixel " << sx << ", " << sy;
        EXPECT_NEAR(now[1], was[1], 2);
        ++sides;
        // The top faces away from the floor, so none of its samples may change by more than two
        // steps in any colour.
        for (float y = -0.3f; y <= 0.3f; y += 0.1f) {
            const auto [tx, ty] = pixelOf({x, y, 1});
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(texel(bounced, tx, ty)[k], texel(plain, tx, ty)[k], 2) << "top " << tx << ", " << ty;
            ++tops;
        }
    }
    // The loops step by floats, so the counts are checked loosely. They show that the samples were
    // really taken.
    EXPECT_GT(sides, 10);
    EXPECT_GT(tops, 60);

    // A Zora's ball just in front of the side throws its own blue there instead of the floor's red.
    const float blue = std::bit_cast<float>(scene::litground::packBounce({-0.3f, 0, 0.5f}, 0));
    // The first entry holds the ball's place and its size: 0.3 around y -0.8 just reaches the side
    // at -0.5. Six packed values follow, and the last two floats stay zero.
    giveRedGround(0.3f, 0.2f, 1, false, {{0, -0.8f, 0.3f, 0.3f}, {blue, blue, blue, blue}, {blue, blue, 0, 0}});
    const scene::Image balled = picture();
    keep(balled, "bounce_ball.png");
    const auto [bx, by] = pixelOf({0, -0.5f, 0.3f});
    // Compared with the picture that already has the floor's bounce, so the gain in blue and the
    // loss of red come from the ball alone.
    EXPECT_GE(int(texel(balled, bx, by)[2]) - int(texel(bounced, bx, by)[2]), 10);
    EXPECT_LE(int(texel(balled, bx, by)[0]), int(texel(bounced, bx, by)[0]) - 50);
}

} // namespace
} // namespace wrn::render
