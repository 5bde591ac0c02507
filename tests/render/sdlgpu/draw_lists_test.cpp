/*
 * Records draw lists, particle batches and sprite runs into a small render pass and checks the
 * traced commands, not the pixels. A test shows a made scene, builds `Draw` values that point into
 * the renderer, and gives `traced` a lambda; `traced` opens the pass, runs the lambda with tracing
 * on and returns the entries. `only` and `sceneModes` then reduce the trace to one kind of command
 * or to pipeline indexes. A scene has to be shown before its draws are made, and joints, particle
 * vertices and sprite vertices go up on a submitted command buffer before the pass that reads
 * them.
 */
#include "render/plan/frame_plan.h"
#include "render/sdlgpu/scene_gpu.h"

#include "render/sdlgpu/upload_fixtures.h"
#include "support/scene_fixture.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>

namespace wrn::render {
namespace {

using test::SceneFixture;
using test::hooks::Handle;
using test::hooks::TraceEntry;
using Kind = TraceEntry::Kind;

// Draws hold plain pointers into the renderer's scene or to a test's own instances, so both must
// stay where they are until the list has been recorded.
class DrawLists : public test::MadeRenderer {
protected:
    // A scene of a plain quad (mesh 0) and a skinned strip (mesh 1), shown.
    void showScene(std::vector<scene::Material> materials) {
        scene::Scene scene;
        // Two images make 0 and 1 valid image numbers; the tests use 2 and 7 as numbers with no
        // image behind them.
        scene.images = {test::rgbaPicture(4, 4, 1), test::rgbaPicture(4, 4, 2)};
        scene.materials = std::move(materials);
        scene.meshes = {SceneFixture::mesh({SceneFixture::quad()}), SceneFixture::mesh({SceneFixture::skinnedStrip()})};
        // One instance is enough: a draw names its primitive and its instance separately, so both
        // meshes can be drawn with instance 0.
        scene.instances.resize(1);
        renderer->upload(renderer->prepare(scene));
    }

    const GpuPrimitive& primitive(std::size_t mesh) { return renderer->meshes()[mesh].primitives[0]; }

    // A negative `material` gives a draw with no material, and without an `instance` the scene's
    // first one is used. A passed instance is kept by address, so a test can change a copy of it
    // and leave the uploaded scene alone.
    Draw drawOf(std::size_t mesh, int material, int layer = 0, const scene::Instance* instance = nullptr) {
        Draw draw;
        draw.primitive = &primitive(mesh);
        draw.instance = instance ? instance : &renderer->instances[0];
        draw.material = material < 0 ? nullptr : &renderer->materials[static_cast<std::size_t>(material)];
        draw.layer = layer;
        return draw;
    }

    // What `steps` record into a begun 32 x 32 pass, traced.
    std::vector<TraceEntry> traced(const std::function<void(const SdlGpuRenderer::Frame&)>& steps) {
        // Filled by position: the two 32s are width and height, then come one layer, one mip
        // level, one sample and no extra properties.
        const SDL_GPUTextureCreateInfo colourInfo{SDL_GPU_TEXTURETYPE_2D,
                                                  SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                                  SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                                  32,
                                                  32,
                                                  1,
                                                  1,
                                                  SDL_GPU_SAMPLECOUNT_1,
                                                  0};
        SDL_GPUTexture* colour = SDL_CreateGPUTexture(device, &colourInfo);
        SdlGpuRenderer::FrameTarget depth;
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        SDL_GPUColorTargetInfo target{};
        target.texture = colour;
        target.load_op = SDL_GPU_LOADOP_CLEAR;
        target.store_op = SDL_GPU_STOREOP_STORE;
        SDL_GPUDepthStencilTargetInfo depthTarget{};
        // `depthFor` leaves the texture it makes in `depth`, which is why the release at the end
        // goes through `depth.texture`.
        depthTarget.texture = renderer->depthFor(depth, 32, 32);
        depthTarget.load_op = SDL_GPU_LOADOP_CLEAR;
        depthTarget.store_op = SDL_GPU_STOREOP_DONT_CARE;
        SdlGpuRenderer::Frame frame;
        frame.view = FrameView::make(camera, 32, 32);
        frame.commands = commands;
        frame.width = frame.height = 32;
        // SDL allows no copy pass while a render pass is open, so every upload a test needs has to
        // be finished before it calls `traced`.
        frame.pass = SDL_BeginGPURenderPass(commands, &target, 1, &depthTarget);
        // Tracing is on just around `steps`, so opening and closing the pass and submitting it
        // leave no entries to be counted.
        test::hooks::traceCommands(true);
        steps(frame);
        test::hooks::traceCommands(false);
        SDL_EndGPURenderPass(frame.pass);
        test::submitAndWait(device, commands);
        SDL_ReleaseGPUTexture(device, depth.texture);
        SDL_ReleaseGPUTexture(device, colour);
        return test::hooks::takeTrace();
    }

    Camera camera{};

    // Keeps the recorded order, which the tests rely on when they index into the result.
    static std::vector<TraceEntry> only(const std::vector<TraceEntry>& trace, Kind kind) {
        std::vector<TraceEntry> kept;
        for (const TraceEntry& entry : trace)
            if (entry.kind == kind) kept.push_back(entry);
        return kept;
    }

    // The pipelines bound, as indexes into the window set's scene pipelines (-1 for any other).
    std::vector<int> sceneModes(const std::vector<TraceEntry>& trace) {
        std::vector<int> modes;
        // The place is found by comparing handles. One number comes out per pipeline bind, not per
        // draw: neighbouring draws that share a pipeline give a single number.
        const auto& scene = renderer->windowSet().scene;
        for (const TraceEntry& entry : only(trace, Kind::Pipeline)) {
            const auto at = std::find(scene.begin(), scene.end(), entry.object);
            modes.push_back(at == scene.end() ? -1 : static_cast<int>(at - scene.begin()));
        }
        return modes;
    }
};

scene::Material withFlags(int mode, const std::function<void(scene::Material&)>& change = {}) {
    scene::Material material = SceneFixture::material(mode);
    // An empty function tests false here; calling it would throw.
    if (change) change(material);
    return material;
}

// The expected numbers are places in the scene pipeline array: a mode from 0 to 10, plus 11 for a
// two-sided material, plus 22 for a skinned primitive. No two neighbouring draws expect the same
// pipeline, since an unchanged one isn't bound again and would drop out of the list.
TEST_F(DrawLists, theModeFollowsTheListTheLaidDepthAndTheMaterial) {
    showScene({
        withFlags(0),
        withFlags(0, [](scene::Material& m) { m.depthBias = true; }),
        withFlags(0, [](scene::Material& m) { m.depthBias = m.depthBiasReversed = true; }),
        withFlags(2, [](scene::Material& m) { m.blendedDepthBias = true; }),
        withFlags(5, [](scene::Material& m) { m.twoSided = true; }),
        withFlags(4),
        withFlags(2, [](scene::Material& m) { m.hairBlend = true; }),
    });
    // List 0 with its depth already laid, which is the final `true`: the plain material takes mode
    // 5, the one with depth bias 8, and the one with the bias reversed 10.
    const std::vector<Draw> laid{drawOf(0, 0), drawOf(0, 1), drawOf(0, 2)};
    EXPECT_EQ(sceneModes(traced([&](const auto& frame) { renderer->drawList(frame, laid, 0, {}, true); })),
              (std::vector<int>{5, 8, 10}));

    // A marked copy, so that the draws further down that use the renderer's own instance stay
    // without depth first.
    scene::Instance depthFirst = renderer->instances[0];
    depthFirst.depthFirst = true;
    // Under the depth-first instance material 0 takes mode 2, depth bias 8 and blended depth bias
    // 9. The two-sided material of mode 5 takes mode 3, so 11 + 3 = 14 for the quad and 22 + 14 =
    // 36 for the skinned strip. Material mode 4 gives 2, hair blend 4, and a draw without a
    // material 1.
    const std::vector<Draw> blended{drawOf(0, 0, 0, &depthFirst),
                                    drawOf(0, 1, 0, &depthFirst),
                                    drawOf(0, 3, 0, &depthFirst),
                                    drawOf(0, 4),
                                    drawOf(1, 4),
                                    drawOf(0, 5),
                                    drawOf(0, 6),
                                    drawOf(0, -1)};
    EXPECT_EQ(sceneModes(traced([&](const auto& frame) { renderer->drawList(frame, blended, 1, {}, false); })),
              (std::vector<int>{2, 8, 9, 11 + 3, 22 + 11 + 3, 2, 4, 1}));
}

TEST_F(DrawLists, pushesTheUniformBlocksPerDrawAndBindsSamplersOnlyWhenAPairChanges) {
    showScene({withFlags(0), withFlags(0)});
    // The two materials start out equal, so this texture alone makes the sampler pairs differ
    // among the first four draws.
    renderer->materials[1].texture = 1; // another base texture
    // The first draw binds samplers, the second repeats it, the third changes the material, the
    // fourth repeats that, and the fifth goes to the skinned strip and so to another pipeline.
    const std::vector<Draw> draws{drawOf(0, 0), drawOf(0, 0), drawOf(0, 1), drawOf(0, 1), drawOf(1, 0)};
    const std::vector<TraceEntry> trace =
        traced([&](const auto& frame) { renderer->drawList(frame, draws, 0, {}, false); });
    std::vector<std::pair<SDL_GPUShaderStage, Uint32>> pushes;
    for (const TraceEntry& entry : only(trace, Kind::Push))
        pushes.emplace_back(entry.stage, entry.size);
    // Block sizes in bytes; the skinned vertex block is 32 bytes longer than the rigid one. A
    // repeated draw still pushes both of its blocks, so five draws give ten pushes.
    const std::pair<SDL_GPUShaderStage, Uint32> rigid{SDL_GPU_SHADERSTAGE_VERTEX, 720};
    const std::pair<SDL_GPUShaderStage, Uint32> skinned{SDL_GPU_SHADERSTAGE_VERTEX, 752};
    const std::pair<SDL_GPUShaderStage, Uint32> fragment{SDL_GPU_SHADERSTAGE_FRAGMENT, 432};
    EXPECT_EQ(pushes, (std::vector<std::pair<SDL_GPUShaderStage, Uint32>>{
                          rigid, fragment, rigid, fragment, rigid, fragment, rigid, fragment, skinned, fragment}));
    // Sixteen for the first draw, again when the base texture changes, again after the pipeline changes.
    const std::vector<TraceEntry> samplers = only(trace, Kind::Sampler);
    ASSERT_EQ(samplers.size(), 3u * 16u);
    // The first bind fills entries 0 to 15, so entry 16 is slot 0 of the second bind, where the
    // base texture sits.
    EXPECT_EQ(samplers[16].object, renderer->shownScene().imageTextures[1]);
    EXPECT_EQ(sceneModes(trace), (std::vector<int>{0, 22}));
    EXPECT_EQ(only(trace, Kind::Draw).size(), 5u);
}

TEST_F(DrawLists, bindsTheJointBufferOnceAfterEachPipelineChangeAndTheSkinStorageWithEverySkinnedDraw) {
    showScene({withFlags(0)});
    // Twelve numbers are one joint's worth, as a `scene::Transform` holds twelve. The pool is
    // written directly, so the flag that marks it as changed is set by hand before `uploadJoints`.
    renderer->pool.assign(12, 0);
    renderer->poolChanged = true;
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    renderer->uploadJoints(commands);
    test::submitAndWait(device, commands);
    const SDL_GPUBuffer* joints = renderer->jointStream().buffer;
    ASSERT_NE(joints, nullptr);
    const SDL_GPUBuffer* skinStore = renderer->shownScene().slots[primitive(1).mesh].morphs;
    // A mesh with no morph buffer of its own is drawn with the placeholder, because the shader's
    // storage slot has to be filled either way.
    if (!skinStore) skinStore = renderer->placeholderStorage();

    // Skinned, skinned, rigid, skinned: the skinned pipeline is bound twice.
    const std::vector<Draw> draws{drawOf(1, 0), drawOf(1, 0), drawOf(0, 0), drawOf(1, 0)};
    const std::vector<TraceEntry> trace =
        traced([&](const auto& frame) { renderer->drawList(frame, draws, 0, {}, false); });
    ASSERT_EQ(sceneModes(trace), (std::vector<int>{22, 0, 22}));
    // Each vertex storage bind as "joints" (the joint buffer alone), "skin" (joints and the skin storage together),
    // with the pipelines and draws between them.
    std::vector<std::string> steps;
    // The trace has one entry per buffer, so a bind of two buffers gives two entries. The entry
    // whose slot equals `first` stands for the whole bind, and the other is skipped.
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const TraceEntry& entry = trace[i];
        if (entry.kind == Kind::Pipeline) steps.push_back("pipeline");
        if (entry.kind == Kind::Draw) steps.push_back("draw");
        if (entry.kind != Kind::Storage || entry.stage != SDL_GPU_SHADERSTAGE_VERTEX || entry.slot != entry.first)
            continue;
        EXPECT_EQ(entry.object, joints) << "entry " << i;
        if (entry.count == 1) {
            steps.push_back("joints");
        } else {
            ASSERT_EQ(entry.count, 2u);
            // In a bind of two the joint buffer comes first and the next entry is the skin
            // storage, so the length is checked before looking ahead.
            ASSERT_LT(i + 1, trace.size());
            EXPECT_EQ(trace[i + 1].object, skinStore);
            steps.push_back("skin");
        }
    }
    // The second draw shows the split: its pipeline is unchanged, so there is no bind of the
    // joints alone, yet the skin storage is bound again. The rigid draw binds no vertex storage,
    // and going back to the skinned pipeline brings the joint bind back.
    EXPECT_EQ(steps, (std::vector<std::string>{"pipeline", "joints", "skin", "draw", "skin", "draw", "pipeline", "draw",
                                               "pipeline", "joints", "skin", "draw"}));
}

TEST_F(DrawLists, aDrawThatWritesDepthFirstGetsAModeSevenDrawBeforeItsColour) {
    showScene({withFlags(2)});
    // A changed copy: the half-transparent shape colour and `refusedLook` together make a draw
    // that `writesDepthFirst` accepts, which is asserted before the trace is judged.
    scene::Instance coloured = renderer->instances[0];
    coloured.shapeColor = std::array<float, 4>{1, 0, 0, 0.5f};
    coloured.refusedLook = true;
    const std::vector<Draw> draws{drawOf(0, 0, 0, &coloured)};
    ASSERT_TRUE(FramePlan::writesDepthFirst(draws[0]));
    const std::vector<TraceEntry> trace =
        traced([&](const auto& frame) { renderer->drawList(frame, draws, 1, {}, false); });
    // The draw's own pipeline 1 is bound, then 7 for the depth draw, then 1 again for the colour.
    // Nothing is drawn after the first bind, so three binds go with two draws.
    EXPECT_EQ(sceneModes(trace), (std::vector<int>{1, 7, 1}));
    ASSERT_EQ(only(trace, Kind::Draw).size(), 2u);
    std::vector<Kind> order;
    for (const TraceEntry& entry : trace)
        if (entry.kind == Kind::Pipeline || entry.kind == Kind::Draw) order.push_back(entry.kind);
    EXPECT_EQ(order, (std::vector<Kind>{Kind::Pipeline, Kind::Pipeline, Kind::Draw, Kind::Pipeline, Kind::Draw}));
}

TEST_F(DrawLists, particleBatchesDrawAfterTheLastBlendedDrawOfTheirLayerAndOnlyWhenSound) {
    showScene({withFlags(2)});
    std::vector<scene::ParticleVertex> vertices(12);
    // Fields in order: image, mode, layer, first vertex, vertex count. The batches halve the
    // twelve vertices, one on layer 2 and one on layer 5, where no blended draw lies.
    std::vector<ParticleBatch> batches{{0, 0, 2, 0, 6}, {1, 1, 5, 6, 6}};
    renderer->showParticles(vertices, batches);
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    renderer->uploadParticleVertices(commands);
    test::submitAndWait(device, commands);

    const std::vector<Draw> blended{drawOf(0, 0, 1), drawOf(0, 0, 2), drawOf(0, 0, 3), drawOf(0, 0, 6)};
    std::vector<std::string> drawn;
    // Scene draws are indexed and particle batches aren't, which tells them apart here. A batch is
    // named by its first vertex.
    for (const TraceEntry& entry :
         only(traced([&](const auto& frame) { renderer->drawBlended(frame, blended); }), Kind::Draw))
        drawn.push_back(entry.indexed ? "draw" : "batch " + std::to_string(entry.first));
    // Batch 0 follows the draw of layer 2. With no draw on layer 5, batch 6 comes after the draw
    // of layer 3 and before that of layer 6.
    EXPECT_EQ(drawn, (std::vector<std::string>{"draw", "draw", "batch 0", "draw", "batch 6", "draw"}));

    struct Case {
        const char* name;
        ParticleBatch batch;
    };
    // Each row spoils one field of a batch. The first asks for vertices up to 8 + 6 = 14 where 12
    // were uploaded, and the last for image 7 where the scene has two.
    const Case refused[] = {
        {"past the vertices", {0, 0, 0, 8, 6}}, {"negative first", {0, 0, 0, -1, 3}},
        {"negative count", {0, 0, 0, 0, -3}},   {"mode 8", {0, 8, 0, 0, 6}},
        {"no image", {7, 0, 0, 0, 6}},
    };
    for (const Case& entry : refused) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(
            only(traced([&](const auto& frame) { renderer->drawParticles(frame, entry.batch); }), Kind::Draw).empty());
    }
}

TEST_F(DrawLists, aSpriteRunWithoutATextureTakesTheWhiteOne) {
    showScene({withFlags(0)});
    const scene::Image picture = test::rgbaPicture(2, 4, 9);
    renderer->setSprites({{0, &picture}});
    renderer->setSpriteScale(2);
    std::vector<Sprite> sprites(3);
    // The sprite with -1 is a run of its own; the two after it share texture 0 and merge, so three
    // sprites give two draws.
    sprites[0].texture = -1;
    sprites[1].texture = 0;
    sprites[2].texture = 0;
    renderer->showSprites(sprites, false);
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    renderer->uploadSpriteVertices(commands);
    test::submitAndWait(device, commands);

    const std::vector<TraceEntry> trace = traced([&](const auto& frame) { renderer->drawSprites(frame); });
    const std::vector<TraceEntry> samplers = only(trace, Kind::Sampler);
    ASSERT_EQ(samplers.size(), 2u);
    EXPECT_EQ(samplers[0].object, renderer->shownScene().white);
    EXPECT_EQ(samplers[1].object, renderer->spriteSlots().textures[0]);
    const std::vector<TraceEntry> draws = only(trace, Kind::Draw);
    ASSERT_EQ(draws.size(), 2u);
    // A sprite takes six vertices: the first run covers 0 to 5, the second starts at 6 and holds 2
    // x 6 = 12.
    EXPECT_EQ(draws[0].count, 6u);
    EXPECT_EQ(draws[1].first, 6u);
    EXPECT_EQ(draws[1].count, 12u);
    const std::vector<TraceEntry> pushes = only(trace, Kind::Push);
    ASSERT_EQ(pushes.size(), 3u) << "the target size, then one per run";
    // {width, height, 0, 0} of the target, then {texture width, height, sprite scale, 0} per run.
    const std::array<std::array<float, 4>, 3> pushed{{{32, 32, 0, 0}, {1, 1, 2, 0}, {2, 4, 2, 0}}};
    // The trace keeps raw bytes, so they are copied into floats to be compared. The size check
    // comes first because the copy reads a fixed 16 bytes. The white texture counts as 1 x 1.
    for (std::size_t i = 0; i < pushes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(pushes[i].bytes.size(), 16u);
        std::array<float, 4> values{};
        std::memcpy(values.data(), pushes[i].bytes.data(), 16);
        EXPECT_EQ(values, pushed[i]);
    }
}

TEST_F(DrawLists, answersWhatIsUploadedAndKeepsItsTargetsWhileTheSizeStays) {
    // Asked before a scene is shown as well as after: a negative number is answered with no in
    // both states.
    EXPECT_FALSE(renderer->hasImage(-1));
    EXPECT_FALSE(renderer->hasEnvCube(-1));
    showScene({withFlags(0)});
    EXPECT_TRUE(renderer->hasImage(1));
    EXPECT_FALSE(renderer->hasImage(2));
    EXPECT_FALSE(renderer->hasEnvCube(-1));
    EXPECT_FALSE(renderer->skinReady(0)) << "no joint buffer yet";
    renderer->pool.assign(12, 0);
    renderer->poolChanged = true;
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    renderer->uploadJoints(commands);
    test::submitAndWait(device, commands);
    // With one joint's worth of numbers in the buffer, 0 is answered with yes and 1 with no.
    EXPECT_TRUE(renderer->skinReady(0));
    EXPECT_FALSE(renderer->skinReady(1));

    SdlGpuRenderer::FrameTarget depth;
    SDL_GPUTexture* first = renderer->depthFor(depth, 16, 8);
    // Counted once the first depth texture exists: asking for the same size must add none, and a
    // new size must release one for the one it makes.
    const int textures = test::hooks::liveHandles(Handle::Texture);
    EXPECT_EQ(renderer->depthFor(depth, 16, 8), first);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures);
    renderer->depthFor(depth, 8, 8);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures) << "the old one went first";
    EXPECT_EQ(test::hooks::describe(depth.texture).info.format, SDL_GPU_TEXTUREFORMAT_D32_FLOAT);
    SDL_ReleaseGPUTexture(device, depth.texture);

    struct Case {
        int smoothEdges;
        SDL_GPUSampleCount samples;
    };
    // The setting is turned into a sample count: 1 and 2 give two samples, 4 and 7 give four. A
    // fresh `FrameTarget` each round means its texture is made under the setting being checked.
    for (const Case& entry : {Case{1, SDL_GPU_SAMPLECOUNT_2}, Case{2, SDL_GPU_SAMPLECOUNT_2},
                              Case{4, SDL_GPU_SAMPLECOUNT_4}, Case{7, SDL_GPU_SAMPLECOUNT_4}}) {
        SCOPED_TRACE(entry.smoothEdges);
        renderer->setSmoothEdges(entry.smoothEdges);
        for (const bool isDepth : {false, true}) {
            SdlGpuRenderer::FrameTarget target;
            // Colour and depth are both asked for, since the attachments of one pass need the same
            // sample count.
            ASSERT_NE(renderer->smoothTarget(target, isDepth, 8, 8), nullptr);
            EXPECT_EQ(test::hooks::describe(target.texture).info.sample_count, entry.samples);
            SDL_ReleaseGPUTexture(device, target.texture);
        }
    }
}

} // namespace
} // namespace wrn::render
