// A furnished lot made in code (a 64 x 64-tile floor, 200 wall quads, 300 objects of 3 primitives, about 70,000
// triangles, 60 materials with 256 x 256 mipmapped textures of which a quarter blend, 8 skinned Zora of 2,000
// triangles, 8 lamps) seen whole from above at 45 degrees, on a hidden window.
// (1) `benchmark(camera, 1280, 800, 30)`: target at least 5 frames a second; with ambient occlusion at strength 1
// and half size, at least 3 frames a second, beside the frames without it in the same run.
// (2) Draw submission: `drawList` of the frame's opaque and blended lists with their uniforms computed beforehand,
// into a 64 x 40 target, submitted and fenced, beside the same draws in raw GL on the device's GL thread (the
// pipelines' programs and vertex arrays, the buffers' GL names, the uniform bytes in one buffer written in one call
// and bound per draw, textures rebound only when they change, one glFinish). Target: at least a third of the raw
// draws per second. Needs an X display (DISPLAY) with OpenGL 4.5 core and our own SDL3-compatible layer.

#include "diag/timings.h"
#include "platform/lifecycle.h"
#include "platform/window.h"
#include "render/plan/frame_plan.h"
#include "render/sdlgpu/scene_gpu.h"

#include <GL/glcorearb.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <gpu_layer_test.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace wrn;
namespace hooks = wrn::sdl3::gpu_test;

// Also the number of pictures: material m uses texture m.
constexpr int kMaterials = 60;
constexpr std::uint32_t kSide = 256;

// Makes nine levels of four bytes a pixel, from 256 x 256 down to 1 x 1. The first goes to
// `pixels` and the other eight to `mips`, largest first. Each level is filled on its own, not
// scaled down from the one before.
scene::Image picture(std::uint32_t seed) {
    scene::Image image;
    image.width = image.height = kSide;
    // Halving 1 gives 0, which ends the loop.
    for (std::uint32_t side = kSide; side >= 1; side /= 2) {
        std::vector<std::uint8_t> level(std::size_t{side} * side * 4);
        // The multiplication comes before the shift, so each byte is bits 13 to 20 of the product.
        // The seed moves the starting point, which gives each material a different picture.
        for (std::size_t i = 0; i < level.size(); ++i)
            level[i] = static_cast<std::uint8_t>((i + seed * 7919u) * 2654435761u >> 13);
        if (side == kSide)
            image.pixels = std::move(level);
        else
            image.mips.push_back(std::move(level));
    }
    return image;
}

// A grid of `columns` x `rows` cells over [0, sx] x [0, sy] at height z, facing up.
scene::Primitive grid(int columns, int rows, float sx, float sy, float z, int material) {
    // Vertices go row by row, (columns + 1) x (rows + 1) of them, and each cell adds two
    // triangles: 6 x 6 cells make 49 vertices and 72 triangles. Both counts must be at least 1,
    // because positions and uvs are divided by them.
    scene::Primitive p;
    p.material = static_cast<std::uint32_t>(material);
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= columns; ++x) {
            p.positions.insert(p.positions.end(), {sx * float(x) / float(columns), sy * float(y) / float(rows), z});
            p.normals.insert(p.normals.end(), {0, 0, 1});
            p.uvs.insert(p.uvs.end(), {float(x) / float(columns), float(y) / float(rows)});
        }
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            // a is the cell's corner nearest the origin and b the vertex one row further along y.
            // With 6 columns, the cell x = 2, y = 1 has a = 9 and b = 16 and gives the triangles
            // 9, 10, 17 and 9, 17, 16, which run counterclockwise seen from above, in line with
            // the normals.
            const auto a = static_cast<std::uint32_t>(y * (columns + 1) + x);
            const auto b = a + static_cast<std::uint32_t>(columns + 1);
            p.indices.insert(p.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    return p;
}

scene::Mesh meshOf(std::vector<scene::Primitive> primitives) {
    scene::Mesh mesh;
    mesh.primitives = std::move(primitives);
    return mesh;
}

scene::Instance instanceOf(int mesh, float x, float y, float z, float turn = 0) {
    scene::Instance instance;
    instance.mesh = mesh;
    instance.part = scene::Part::kObject;
    // Index into scene.lightings, where furnishedLot() puts a single entry.
    instance.lighting = 0;
    instance.transform = scene::Transform::at(x, y, z, turn);
    return instance;
}

// The order in which meshes and instances are added is relied on elsewhere. Meshes: 0 floor, 1
// wall, 2 to 21 objects, 22 Zora. Instances: 0 floor, 1 to 200 walls, 201 to 500 objects, 501 to
// 508 Zora. Lot's constructor sets joints by these last numbers, so adding an instance before the
// Zora means changing them there too.
scene::Scene furnishedLot() {
    scene::Scene scene;
    for (int m = 0; m < kMaterials; ++m) {
        scene::Material material;
        material.texture = m;
        // Materials 3, 7, 11 and so on blend: 15 of the 60, with colour alpha 0.6.
        material.alphaMode = m % 4 == 3 ? scene::AlphaMode::kBlend : scene::AlphaMode::kOpaque;
        material.color = {1, 1, 1, m % 4 == 3 ? 0.6f : 1.0f};
        scene.materials.push_back(material);
        scene.images.push_back(picture(static_cast<std::uint32_t>(m)));
    }
    scene.meshes.push_back(meshOf({grid(64, 64, 64, 64, 0, 0)})); // the floor
    scene.meshes.push_back(meshOf({grid(1, 1, 4, 3, 0, 1)}));     // a wall
    // Each kind takes three materials in a row, from 0, 1, 2 for the first to 57, 58, 59 for the
    // last, so each of the 60 is used by one kind. The remainder matters only if there are more
    // kinds or fewer materials.
    for (int kind = 0; kind < 20; ++kind)                         // objects: 72 triangles each
        scene.meshes.push_back(meshOf({grid(6, 6, 1, 1, 0.2f, (kind * 3) % kMaterials),
                                       grid(6, 6, 1, 1, 0.6f, (kind * 3 + 1) % kMaterials),
                                       grid(6, 6, 1, 1, 1.0f, (kind * 3 + 2) % kMaterials)}));
    scene::Primitive zora = grid(25, 40, 0.5f, 1.8f, 0.1f, 5); // 2,000 triangles on two joints
    const std::size_t n = zora.positions.size() / 3;
    // Four joint slots a vertex, all zero at first; the weights below give the first slot
    // everything.
    zora.boneIndices.assign(n * 4, 0);
    for (std::size_t v = 0; v < n; ++v) {
        // Neighbouring vertices in a row get different joints, so each triangle hangs on both.
        zora.boneIndices[v * 4] = v % 2 ? 1 : 0;
        zora.boneWeights.insert(zora.boneWeights.end(), {1, 0, 0, 0});
    }
    scene.meshes.push_back(meshOf({zora}));

    scene.instances.push_back(instanceOf(0, 0, 0, 0));
    // Sixteen walls to a row, 4 apart, with rows 5 apart. The whole-number division picks the row:
    // wall 35 stands in row 2 at x = 12, y = 10. Odd walls are turned by about a quarter turn.
    for (int w = 0; w < 200; ++w)
        scene.instances.push_back(instanceOf(1, float(w % 16) * 4, float(w / 16) * 5, 0, w % 2 ? 1.57f : 0));
    // The same remainder picks the mesh and the column, so each of the 20 kinds fills one column
    // of 15.
    for (int o = 0; o < 300; ++o)
        scene.instances.push_back(instanceOf(2 + o % 20, float(o % 20) * 3 + 1, float(o / 20) * 4 + 1, 0));
    for (int z = 0; z < 8; ++z) {
        scene::Instance zoraInstance = instanceOf(22, 8 + float(z) * 6, 30, 0);
        zoraInstance.isZora = true;
        scene.instances.push_back(zoraInstance);
    }
    scene::ObjectLighting lighting;
    lighting.ambient = {0.3f, 0.3f, 0.3f};
    for (int l = 0; l < 8; ++l) {
        scene::ObjectLighting::Light lamp;
        // The first lamp is no point light; the other seven are, standing 8 apart along x at y =
        // 32.
        lamp.point = l > 0;
        lamp.position = {float(l) * 8, 32, 3};
        lamp.direction = {0, -0.6f, 0.8f};
        lamp.colour = {0.3f, 0.3f, 0.25f};
        lamp.range = 20;
        lamp.falloff = 0.05f;
        lighting.lights.push_back(lamp);
    }
    // The one lighting serves twice: as entry 0, which the instances name, and as the scene's own.
    scene.lightings = {lighting};
    scene.lighting = lighting;
    return scene;
}

// Holds the window and the renderer that all the benchmarks here share. The renderer stays null
// when the platform can't start, which is why each benchmark tests it before doing anything else.
struct Lot {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<render::SdlGpuRenderer> renderer;
    render::Camera camera;

    Lot() {
        if (!platform::init()) return;
        platform::WindowOptions options;
        options.title = "frame";
        options.width = 64;
        options.height = 40;
        options.hidden = true;
        window = platform::Window::create(options);
        renderer = std::make_unique<render::SdlGpuRenderer>(platform::sdlWindow(*window), WRN_SHADER_FOLDER);
        renderer->upload(renderer->prepare(furnishedLot()));
        // The instance numbers of the eight Zora, each given two joints because the body's
        // vertices name joints 0 and 1.
        for (std::size_t z = 501; z < 509; ++z)
            renderer->setJoints(z, std::vector<scene::Transform>(2));
        camera.eye = {32, -20, 52};
        camera.target = {32, 32, 0};
        camera.fovY = 1.2f;
        // Keeps the screen's refresh rate from limiting the frames measured.
        renderer->setWaitForScreen(false);
    }
    // The renderer draws with the window's handle, and both need the platform. Left to themselves
    // the members would be destroyed after this body, and so after quit(); hence the explicit
    // resets.
    ~Lot() {
        renderer.reset();
        window.reset();
        platform::quit();
    }
    Lot(const Lot&) = delete;
    Lot& operator=(const Lot&) = delete;
};

// Made by the first benchmark that asks for it and kept until the program ends. Settings changed
// on its renderer carry over to the next benchmark unless they are put back.
Lot& lot() {
    static Lot made;
    return made;
}

// The frames a second of 30 frames at 1280 x 800, by the renderer's own timer.
void measureFrames(benchmark::State& state, Lot& l) {
    double framesPerSecond = 0;
    for (auto _ : state) {
        // The switch's earlier state, put back once the frames are timed.
        const bool timing = diag::timingsOn();
        diag::setTimings(true);
        // Throws away what was gathered before, so the text read below covers just these 30
        // frames.
        diag::takeTimings();
        l.renderer->benchmark(l.camera, 1280, 800, 30);
        const std::string timings = diag::takeTimings();
        diag::setTimings(timing);
        // Looks for the frame's entry and then for the first "calls, " after it; the 7 skips that
        // text and leaves the average in milliseconds. An average of 50 gives 1000 / 50 = 20
        // frames a second. If either text is absent, the counter stays 0.
        const std::size_t at = timings.find("gpu frame: ");
        const std::size_t average = timings.find("calls, ", at);
        if (at != std::string::npos && average != std::string::npos)
            framesPerSecond = 1000.0 / std::stod(timings.substr(average + 7));
    }
    state.counters["frames_per_second"] = framesPerSecond;
}

void BM_FramesPerSecond(benchmark::State& state) {
    Lot& l = lot();
    if (!l.renderer) return state.SkipWithError("no renderer");
    measureFrames(state, l);
}
// A single iteration is enough because it already draws 30 frames. Real time is used because
// processor time would leave out waiting for the GPU.
BENCHMARK(BM_FramesPerSecond)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_FramesWithHalfSizeOcclusion(benchmark::State& state) {
    Lot& l = lot();
    if (!l.renderer) return state.SkipWithError("no renderer");
    // Both settings are undone after measuring, since the renderer is shared and the other
    // benchmarks count on having no occlusion.
    l.renderer->setAmbientOcclusionHalfSize(true);
    l.renderer->setAmbientOcclusion(1);
    measureFrames(state, l);
    l.renderer->setAmbientOcclusion(0);
    l.renderer->setAmbientOcclusionHalfSize(false);
}
BENCHMARK(BM_FramesWithHalfSizeOcclusion)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The frame's lists and their uniforms, planned once.
struct Planned {
    // collectDraws fills all three lists, but neither submission benchmark draws `layers`, and
    // draws() leaves it out of the count.
    std::vector<render::Draw> opaque, layers, blended;
    // Run parallel to the lists: opaqueUniforms[i] belongs to opaque[i]. Sorting or filtering a
    // list afterwards would break the pairing.
    std::vector<render::DrawUniforms> opaqueUniforms, blendedUniforms;
    render::FrameView view;

    explicit Planned(Lot& l) {
        // The same size as Target's textures.
        view = render::FrameView::make(l.camera, 64, 40);
        // The joints are sent here, in a command buffer of their own, because the timed loops
        // don't send them and the skinned draws read them.
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(l.renderer->gpuDevice());
        l.renderer->uploadJoints(commands);
        SDL_SubmitGPUCommandBuffer(commands);
        render::FramePlan::collectDraws(*l.renderer, *l.renderer, view, opaque, layers, blended);
        // The last argument is 0 for opaque draws and 1 for blended ones, the same numbers that
        // drawList and the raw benchmark's pipeline choice use.
        for (const render::Draw& draw : opaque)
            opaqueUniforms.push_back(render::FramePlan::uniformsFor(*l.renderer, *l.renderer, view, draw, 0));
        for (const render::Draw& draw : blended)
            blendedUniforms.push_back(render::FramePlan::uniformsFor(*l.renderer, *l.renderer, view, draw, 1));
    }
    std::size_t draws() const { return opaque.size() + blended.size(); }
};

// Owns a colour and a depth texture and releases both. The device belongs to the renderer, so a
// Target must be gone before the renderer is.
struct Target {
    SDL_GPUDevice* device;
    SDL_GPUTexture* colour = nullptr;
    render::SdlGpuRenderer::FrameTarget depth{};

    explicit Target(Lot& l) : device(l.renderer->gpuDevice()) {
        // A pipeline draws only into the colour format it was made for, hence the format of the
        // window's swapchain. The values follow the order of the struct's fields.
        const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_2D,
                                            SDL_GetGPUSwapchainTextureFormat(device, platform::sdlWindow(*l.window)),
                                            SDL_GPU_TEXTUREUSAGE_COLOR_TARGET | SDL_GPU_TEXTUREUSAGE_SAMPLER,
                                            64,
                                            40,
                                            1,
                                            1,
                                            SDL_GPU_SAMPLECOUNT_1,
                                            0};
        colour = SDL_CreateGPUTexture(device, &info);
        l.renderer->depthFor(depth, 64, 40);
    }
    ~Target() {
        SDL_ReleaseGPUTexture(device, colour);
        SDL_ReleaseGPUTexture(device, depth.texture);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
};

void BM_DrawListSubmission(benchmark::State& state) {
    Lot& l = lot();
    if (!l.renderer) return state.SkipWithError("no renderer");
    // Static because the library may call this function several times while it looks for an
    // iteration count; the planning is then done once and stays outside the timing.
    static Planned planned(l);
    Target target(l);
    for (auto _ : state) {
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(target.device);
        SDL_GPUColorTargetInfo colour{};
        colour.texture = target.colour;
        colour.load_op = SDL_GPU_LOADOP_CLEAR;
        colour.store_op = SDL_GPU_STOREOP_STORE;
        SDL_GPUDepthStencilTargetInfo depth{};
        depth.texture = target.depth.texture;
        depth.load_op = SDL_GPU_LOADOP_CLEAR;
        // The depth is needed only during the pass, so its contents needn't be kept.
        depth.store_op = SDL_GPU_STOREOP_DONT_CARE;
        // Filled in by hand with the view, the commands, the size and the open pass, so that
        // drawList can be timed without the rest of a frame.
        render::SdlGpuRenderer::Frame frame;
        frame.view = planned.view;
        frame.commands = commands;
        frame.width = 64;
        frame.height = 40;
        frame.pass = SDL_BeginGPURenderPass(commands, &colour, 1, &depth);
        // Opaque before blended, in one pass, so that blended surfaces mix with what is already
        // behind them.
        l.renderer->drawList(frame, planned.opaque, 0, planned.opaqueUniforms, false);
        l.renderer->drawList(frame, planned.blended, 1, planned.blendedUniforms, false);
        SDL_EndGPURenderPass(frame.pass);
        // Waiting on the fence puts the GPU's work inside the iteration; without it the loop would
        // time little more than queuing. The raw benchmark's glFinish plays the same part.
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        SDL_WaitForGPUFences(target.device, true, &fence, 1);
        SDL_ReleaseGPUFence(target.device, fence);
    }
    // A rate counter is divided by the elapsed time: 100 iterations of 500 draws in 2 seconds
    // would show 25,000.
    state.counters["draws_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(planned.draws()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawListSubmission)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The function type and the name must belong together, since the cast accepts any pair.
template <typename Function> Function load(const char* name) {
    return reinterpret_cast<Function>(hooks::glProcAddress(name));
}

// One draw as raw GL needs it.
struct RawDraw {
    GLuint program, vertexArray, vertices, indices, skin, morphs;
    // Skinned draws reach their first vertex through these byte offsets and keep baseVertex at 0;
    // rigid draws do the reverse. A base vertex would move the skin stream too, and that one has
    // an offset of its own.
    GLintptr vertexOffset, skinOffset;
    GLsizei count;
    // In bytes, as the draw call wants it: with four-byte indices, first index 300 becomes 1200.
    GLintptr firstIndexBytes;
    GLint baseVertex;
    bool skinned;
    GLuint textures[8];
    GLsizeiptr vertexBytes;
};

void BM_RawGlSubmission(benchmark::State& state) {
    Lot& l = lot();
    if (!l.renderer) return state.SkipWithError("no renderer");
    static Planned planned(l);
    Target target(l);
    render::SdlGpuRenderer& r = *l.renderer;
    const auto& scene = r.shownScene();
    const auto& set = r.windowSet().scene;

    // Every draw's pipeline, buffers and textures, and its uniform bytes in one block at the binding alignment.
    std::vector<RawDraw> draws;
    std::vector<std::uint8_t> block;
    // Each draw has 1280 bytes in the block: vertex uniforms from 0, fragment uniforms from 768 to
    // 1200. Both numbers are multiples of 256, the largest offset alignment OpenGL lets a driver
    // ask for. The vertex part must not grow past 768, or the fragment copy would overwrite its
    // end.
    constexpr std::size_t kFragmentAt = 768;
    constexpr std::size_t kStep = 1280;
    // Looks up everything a draw needs before the timing starts, so the timed loop only makes GL
    // calls. It appends one entry to `draws` and one step to `block`, which keeps draw i at byte i
    // * kStep.
    auto add = [&](const render::Draw& draw, const render::DrawUniforms& u, int mode) {
        const render::GpuPrimitive& p = *draw.primitive;
        const auto& slot = scene.slots[p.mesh];
        const int sided = draw.material && draw.material->twoSided ? 11 : 0;
        // The set is laid out in steps of 11 for two-sided and 22 for skinned, with the mode
        // added: a skinned, two-sided, blended draw takes entry 22 + 11 + 1 = 34. A draw without a
        // material counts as one-sided.
        const hooks::PipelineDescription pipeline = hooks::describe(set[(p.skinned ? 22 : 0) + sided + mode]);
        RawDraw raw{pipeline.glProgram,
                    pipeline.glVertexArray,
                    hooks::describe(slot.vertices).glName,
                    hooks::describe(slot.indices).glName,
                    slot.skin ? hooks::describe(slot.skin).glName : 0,
                    slot.morphs ? hooks::describe(slot.morphs).glName : 0,
                    p.skinned ? GLintptr(p.firstVertex) * 68 : 0,
                    GLintptr(p.skinOffset),
                    GLsizei(p.indexCount),
                    GLintptr(p.firstIndex) * 4,
                    p.skinned ? 0 : GLint(p.firstVertex),
                    p.skinned,
                    {},
                    p.skinned ? 752 : 720};
        for (std::size_t t = 0; t < 8; ++t)
            raw.textures[t] = hooks::describe(r.textureFor(u.textures[t])).glName;
        draws.push_back(raw);
        // Read before the block grows, so it is where this draw's bytes begin.
        const std::size_t at = block.size();
        block.resize(at + kStep);
        std::memcpy(&block[at], &u, render::DrawUniforms::kVertexBytes);
        // The fragment part begins at byte 752 of DrawUniforms and is 432 bytes long; a change to
        // that struct's layout has to be carried over here.
        std::memcpy(&block[at + kFragmentAt], reinterpret_cast<const std::uint8_t*>(&u) + 752, 432);
    };
    // Opaque first and then blended, the order in which the other benchmark draws them.
    for (std::size_t i = 0; i < planned.opaque.size(); ++i)
        add(planned.opaque[i], planned.opaqueUniforms[i], 0);
    for (std::size_t i = 0; i < planned.blended.size(); ++i)
        add(planned.blended[i], planned.blendedUniforms[i], 1);

    const auto createBuffers = load<PFNGLCREATEBUFFERSPROC>("glCreateBuffers");
    const auto deleteBuffers = load<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers");
    const auto bufferData = load<PFNGLNAMEDBUFFERDATAPROC>("glNamedBufferData");
    const auto bindRange = load<PFNGLBINDBUFFERRANGEPROC>("glBindBufferRange");
    const auto bindBase = load<PFNGLBINDBUFFERBASEPROC>("glBindBufferBase");
    const auto createFramebuffers = load<PFNGLCREATEFRAMEBUFFERSPROC>("glCreateFramebuffers");
    const auto deleteFramebuffers = load<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    const auto framebufferTexture = load<PFNGLNAMEDFRAMEBUFFERTEXTUREPROC>("glNamedFramebufferTexture");
    const auto bindFramebuffer = load<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    const auto clear = load<PFNGLCLEARNAMEDFRAMEBUFFERFVPROC>("glClearNamedFramebufferfv");
    const auto useProgram = load<PFNGLUSEPROGRAMPROC>("glUseProgram");
    const auto bindVertexArray = load<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray");
    const auto vertexBuffer = load<PFNGLVERTEXARRAYVERTEXBUFFERPROC>("glVertexArrayVertexBuffer");
    const auto elementBuffer = load<PFNGLVERTEXARRAYELEMENTBUFFERPROC>("glVertexArrayElementBuffer");
    const auto viewport = load<PFNGLVIEWPORTPROC>("glViewport");
    const auto bindTextureUnit = load<PFNGLBINDTEXTUREUNITPROC>("glBindTextureUnit");
    const auto drawElements = load<PFNGLDRAWELEMENTSBASEVERTEXPROC>("glDrawElementsBaseVertex");
    const auto finish = load<PFNGLFINISHPROC>("glFinish");
    const GLuint joints = hooks::describe(r.jointStream().buffer).glName;
    GLuint uniforms = 0;
    GLuint framebuffer = 0;
    // GL objects can be made and used only where the context is current, hence the GL thread. The
    // functions passed here capture locals by reference, so they rely on having run by the time
    // runOnGlThread returns.
    hooks::runOnGlThread(target.device, [&] {
        createBuffers(1, &uniforms);
        createFramebuffers(1, &framebuffer);
        framebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, hooks::describe(target.colour).glName, 0);
        framebufferTexture(framebuffer, GL_DEPTH_ATTACHMENT, hooks::describe(target.depth.texture).glName, 0);
    });
    for (auto _ : state) {
        hooks::runOnGlThread(target.device, [&] {
            // One write for the uniforms of all draws. Giving the buffer new storage each time
            // lets the driver go on without waiting for draws that still read the old one.
            bufferData(uniforms, static_cast<GLsizeiptr>(block.size()), block.data(), GL_STREAM_DRAW);
            bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
            const GLfloat black[4] = {0, 0, 0, 0};
            clear(framebuffer, GL_COLOR, 0, black);
            viewport(0, 0, 64, 40);
            // Forgotten at the start of each iteration, because other work on this thread may have
            // bound something else in between. No draw's program is 0, so the first draw sets its
            // own.
            GLuint program = 0;
            GLuint bound[8] = {};
            for (std::size_t i = 0; i < draws.size(); ++i) {
                const RawDraw& d = draws[i];
                if (d.program != program) {
                    useProgram(d.program);
                    bindVertexArray(d.vertexArray);
                    program = d.program;
                }
                for (GLuint t = 0; t < 8; ++t)
                    if (bound[t] != d.textures[t]) {
                        // The eight textures use units 16 to 23, so slot 3 goes to unit 19.
                        bindTextureUnit(16 + t, d.textures[t]);
                        bound[t] = d.textures[t];
                    }
                // Set for each draw, because draws that share a vertex array can still take their
                // vertices from different buffers.
                vertexBuffer(d.vertexArray, 0, d.vertices, d.vertexOffset, 68);
                // Rigid draws skip the skin stream and the joints. Morphs are bound only when the
                // mesh has them.
                if (d.skinned) {
                    vertexBuffer(d.vertexArray, 1, d.skin, d.skinOffset, 32);
                    bindBase(GL_SHADER_STORAGE_BUFFER, 0, joints);
                    if (d.morphs) bindBase(GL_SHADER_STORAGE_BUFFER, 1, d.morphs);
                }
                // The index buffer is part of the vertex array's state, so it too must be set
                // again for each draw.
                elementBuffer(d.vertexArray, d.indices);
                // For draw 2 the vertex uniforms start at 2560 and the fragment uniforms at 2560 +
                // 768 = 3328.
                bindRange(GL_UNIFORM_BUFFER, 0, uniforms, GLintptr(i * kStep), d.vertexBytes);
                bindRange(GL_UNIFORM_BUFFER, 4, uniforms, GLintptr(i * kStep + kFragmentAt), 432);
                drawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(d.firstIndexBytes),
                             d.baseVertex);
            }
            // Waits for the GPU inside the timed part, once an iteration.
            finish();
            bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        });
    }
    // Deleted on the GL thread as well, and before `target` goes out of scope and releases the
    // textures attached to the framebuffer.
    hooks::runOnGlThread(target.device, [&] {
        deleteBuffers(1, &uniforms);
        deleteFramebuffers(1, &framebuffer);
    });
    // draws.size() equals planned.draws(), so the two draws_per_second counters can be compared
    // directly.
    state.counters["draws_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(draws.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawGlSubmission)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
