// Frames of 20,000 three-vertex draws into a 64 x 64 RGBA8 target, one pipeline bound once, a 64-byte vertex and a
// 16-byte fragment push per draw, submitted and fenced; the second case also binds one of two textures each draw.
// Beside each, the same frame in raw GL on the device's GL thread: the same program and vertex array, the frame's
// uniform bytes written to one buffer in one call and bound per draw. Each frame ends by reading one texel back, so
// that both wait for the drawing itself. Each case draws one untimed frame of its own first, so that neither pays
// first-use costs (buffers first filled, the framebuffer first bound) inside its timing. Target: the layer at 0.8
// times the raw draws per second or better.

#include <SDL3/SDL.h>
#include <gpu_layer_test.h>

#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace hooks = wrn::sdl3::gpu_test;

constexpr int kDraws = 20000;
constexpr Uint32 kSide = 64;

// The index runs 0 to 2 in a three-vertex draw, so the fourth corner is never read; it only brings
// the std140 block to 4 x 16 = 64 bytes. No vertex buffer is needed, since the positions come from
// the pushed block.
constexpr const char* kVertex = R"(
layout(std140, binding = WRN_UNIFORM(0)) uniform Place { vec4 corners[4]; };
void main0() { gl_Position = vec4(corners[gl_VertexID].xy, 0.5, 1.0); }
)";

// The picture is sampled at one fixed point, so the texture bound for a draw reaches the result
// while the shading stays cheap. The std140 block is one vec4, the 16 bytes pushed for each draw.
constexpr const char* kFragment = R"(
layout(binding = WRN_SAMPLER(0)) uniform sampler2D picture;
layout(std140, binding = WRN_UNIFORM(0)) uniform Tint { vec4 tint; };
layout(location = 0) out vec4 result;
void main0() { result = tint * texture(picture, vec2(0.5)); }
)";

// Both sides of the comparison share these objects and push arrays, so they draw the same
// triangles with the same pipeline into the same target. A null pipeline marks a setup that
// failed, and the benchmarks test it before they draw.
struct Frame {
    SDL_GPUDevice* device = nullptr;
    SDL_GPUGraphicsPipeline* pipeline = nullptr;
    SDL_GPUTexture* target = nullptr;
    SDL_GPUTexture* pictures[2] = {};
    SDL_GPUSampler* sampler = nullptr;
    SDL_GPUTransferBuffer* readBack = nullptr;
    std::vector<float> vertexPushes;   // 16 floats per draw
    std::vector<float> fragmentPushes; // 4 floats per draw

    Frame() {
        if (!SDL_Init(SDL_INIT_VIDEO) ||
            (device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr)) == nullptr) {
            return;
        }
        // The last argument is the number of samplers the stage declares, and it has to agree with
        // the shader source: none for the vertex stage, one for the fragment stage.
        SDL_GPUShader* vertex = makeShader(kVertex, SDL_GPU_SHADERSTAGE_VERTEX, 0);
        SDL_GPUShader* fragment = makeShader(kFragment, SDL_GPU_SHADERSTAGE_FRAGMENT, 1);
        const SDL_GPUColorTargetDescription colour{SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, {}};
        SDL_GPUGraphicsPipelineCreateInfo info{};
        info.vertex_shader = vertex;
        info.fragment_shader = fragment;
        info.rasterizer_state.enable_depth_clip = true;
        info.target_info.color_target_descriptions = &colour;
        info.target_info.num_color_targets = 1;
        pipeline = SDL_CreateGPUGraphicsPipeline(device, &info);
        // The pipeline keeps what it needs of the shaders, so they can be released as soon as it
        // has been created.
        SDL_ReleaseGPUShader(device, vertex);
        SDL_ReleaseGPUShader(device, fragment);
        const SDL_GPUTextureCreateInfo targetInfo{SDL_GPU_TEXTURETYPE_2D,
                                                  SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                                  SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                                  kSide,
                                                  kSide,
                                                  1,
                                                  1,
                                                  SDL_GPU_SAMPLECOUNT_1,
                                                  0};
        target = SDL_CreateGPUTexture(device, &targetInfo);
        const SDL_GPUTextureCreateInfo pictureInfo{SDL_GPU_TEXTURETYPE_2D,
                                                   SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                                   SDL_GPU_TEXTUREUSAGE_SAMPLER,
                                                   4,
                                                   4,
                                                   1,
                                                   1,
                                                   SDL_GPU_SAMPLECOUNT_1,
                                                   0};
        pictures[0] = SDL_CreateGPUTexture(device, &pictureInfo);
        pictures[1] = SDL_CreateGPUTexture(device, &pictureInfo);
        const SDL_GPUSamplerCreateInfo samplerInfo{};
        sampler = SDL_CreateGPUSampler(device, &samplerInfo);
        // Four bytes hold exactly the one RGBA8 texel that ends a frame.
        const SDL_GPUTransferBufferCreateInfo readInfo{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, 4, 0};
        readBack = SDL_CreateGPUTransferBuffer(device, &readInfo);
        // Draws lie on a grid of 100 x 100 with steps of 0.02 in clip space, and the row wraps
        // after 10,000 draws, so the second half covers the first. Draw 12,345 has column 45 and
        // row 123 % 100 = 23, which gives x = -0.1 and y = -0.54.
        for (int i = 0; i < kDraws; ++i) {
            const float x = static_cast<float>(i % 100) / 50.0f - 1.0f;
            const float y = static_cast<float>(i / 100 % 100) / 50.0f - 1.0f;
            // A right triangle with legs of 0.1, about 3.2 pixels on the 64-pixel target, so that
            // filling costs little beside the draw calls. The last four floats are the unused
            // corner and keep the stride at 16.
            const float corners[16] = {x, y, 0, 1, x + 0.1f, y, 0, 1, x, y + 0.1f, 0, 1, 0, 0, 0, 0};
            vertexPushes.insert(vertexPushes.end(), std::begin(corners), std::end(corners));
            // Red cycles through seven values, so neighbouring draws push different bytes: draw 10
            // gets 3/7, draw 11 gets 4/7.
            const float tint[4] = {static_cast<float>(i % 7) / 7.0f, 0.5f, 0.25f, 1.0f};
            fragmentPushes.insert(fragmentPushes.end(), std::begin(tint), std::end(tint));
        }
    }
    // The objects go before the device that made them, and SDL shuts down last.
    ~Frame() {
        SDL_ReleaseGPUTransferBuffer(device, readBack);
        SDL_ReleaseGPUSampler(device, sampler);
        SDL_ReleaseGPUTexture(device, pictures[0]);
        SDL_ReleaseGPUTexture(device, pictures[1]);
        SDL_ReleaseGPUTexture(device, target);
        SDL_ReleaseGPUGraphicsPipeline(device, pipeline);
        SDL_DestroyGPUDevice(device);
        SDL_Quit();
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Describes a shader with one uniform block, no storage textures or buffers, and the given
    // number of samplers. The size leaves out the terminating zero, and the local string outlives
    // the create call that reads it. The entry point has to match the main0 in both sources.
    SDL_GPUShader* makeShader(const char* source, SDL_GPUShaderStage stage, Uint32 samplers) {
        const std::string text = source;
        const SDL_GPUShaderCreateInfo info{text.size(), reinterpret_cast<const Uint8*>(text.data()),
                                           "main0",     SDL_GPU_SHADERFORMAT_PRIVATE,
                                           stage,       samplers,
                                           0,           0,
                                           1,           0};
        return SDL_CreateGPUShader(device, &info);
    }
};

// Records, submits and waits for one whole frame. With rebind set, the texture and sampler are
// bound again before each draw, alternating between the two pictures; otherwise the single binding
// made before the loop serves every draw.
void layerFrame(Frame& f, bool rebind) {
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(f.device);
    // Zero initialisation leaves the clear colour at transparent black, the same colour the raw
    // frame clears to.
    SDL_GPUColorTargetInfo colour{};
    colour.texture = f.target;
    colour.load_op = SDL_GPU_LOADOP_CLEAR;
    // The result has to be stored, because the copy pass below reads the target after the render
    // pass has ended.
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commands, &colour, 1, nullptr);
    SDL_BindGPUGraphicsPipeline(pass, f.pipeline);
    const SDL_GPUTextureSamplerBinding first{f.pictures[0], f.sampler};
    SDL_BindGPUFragmentSamplers(pass, 0, &first, 1);
    for (int i = 0; i < kDraws; ++i) {
        if (rebind) {
            const SDL_GPUTextureSamplerBinding binding{f.pictures[i & 1], f.sampler};
            SDL_BindGPUFragmentSamplers(pass, 0, &binding, 1);
        }
        // Pushed uniform data applies to the draws recorded after it, so both pushes have to come
        // before the draw they belong to. The indices step by 16 and 4 floats: draw 3 reads from
        // floats 48 and 12.
        SDL_PushGPUVertexUniformData(commands, 0, &f.vertexPushes[std::size_t(i) * 16], 64);
        SDL_PushGPUFragmentUniformData(commands, 0, &f.fragmentPushes[std::size_t(i) * 4], 16);
        SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    }
    SDL_EndGPURenderPass(pass);
    // A copy pass cannot begin while the render pass is open, so the read-back is recorded after
    // that pass has ended.
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
    const SDL_GPUTextureRegion texel{f.target, 0, 0, 0, 0, 0, 1, 1, 1};
    const SDL_GPUTextureTransferInfo into{f.readBack, 0, 0, 0};
    SDL_DownloadFromGPUTexture(copy, &texel, &into);
    SDL_EndGPUCopyPass(copy);
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    // Waiting here keeps frames from overlapping, so an iteration covers its own GPU work. The
    // fence belongs to the caller and has to be released after the wait, or each frame would leave
    // one behind.
    SDL_WaitForGPUFences(f.device, true, &fence, 1);
    SDL_ReleaseGPUFence(f.device, fence);
}

// Builds the shared frame on the first call and hands out the same one afterwards. The order of
// the two statics matters: the warm-up draws with the instance, so that has to be constructed
// first. Both variants are drawn once, and neither when the pipeline is missing.
Frame& frame() {
    static Frame instance;
    static const bool warm = [] {
        // The driver compiles the program's code at its first draws; no measured frame pays for that.
        if (instance.pipeline != nullptr) {
            layerFrame(instance, false);
            layerFrame(instance, true);
        }
        return true;
    }();
    (void)warm;
    return instance;
}

// Google Benchmark passes one value per repetition, five here. The list must not be empty, as the
// result of min_element is dereferenced unchecked.
double fastest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Argument 0 keeps one texture for the whole frame, argument 1 binds one for each draw. The shared
// frame is fetched before the timed loop, so building and warming it is not measured.
void BM_LayerDraws(benchmark::State& state) {
    Frame& f = frame();
    if (f.pipeline == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const bool rebind = state.range(0) != 0;
    layerFrame(f, rebind);
    for (auto _ : state) {
        layerFrame(f, rebind);
    }
    // A rate counter is divided by the elapsed time, wall time here because of UseRealTime. 100
    // iterations make 2,000,000 draws; over half a second that reports 4,000,000 per second.
    state.counters["draws_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDraws, benchmark::Counter::kIsRate);
}
// The fastest of the repetitions: the machine is shared, and a slow one says more about its neighbours.
BENCHMARK(BM_LayerDraws)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

// The cast is unchecked, so the function type and the name given at each call have to be kept in
// step by hand.
template <typename Function> Function load(const char* name) {
    return reinterpret_cast<Function>(hooks::glProcAddress(name));
}

// Draws the layer's frame by hand, with the GL names behind the layer's own pipeline, textures and
// sampler. Only the uniform buffer and the framebuffer are its own. Whatever touches GL objects
// runs through runOnGlThread, since GL calls need the context current on their thread.
void BM_RawGlDraws(benchmark::State& state) {
    Frame& f = frame();
    if (f.pipeline == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const bool rebind = state.range(0) != 0;
    const auto createBuffers = load<PFNGLCREATEBUFFERSPROC>("glCreateBuffers");
    const auto deleteBuffers = load<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers");
    const auto bufferData = load<PFNGLNAMEDBUFFERDATAPROC>("glNamedBufferData");
    const auto bindRange = load<PFNGLBINDBUFFERRANGEPROC>("glBindBufferRange");
    const auto createFramebuffers = load<PFNGLCREATEFRAMEBUFFERSPROC>("glCreateFramebuffers");
    const auto deleteFramebuffers = load<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    const auto framebufferTexture = load<PFNGLNAMEDFRAMEBUFFERTEXTUREPROC>("glNamedFramebufferTexture");
    const auto bindFramebuffer = load<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    const auto clear = load<PFNGLCLEARNAMEDFRAMEBUFFERFVPROC>("glClearNamedFramebufferfv");
    const auto useProgram = load<PFNGLUSEPROGRAMPROC>("glUseProgram");
    const auto bindVertexArray = load<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray");
    const auto viewport = load<PFNGLVIEWPORTPROC>("glViewport");
    const auto bindTextureUnit = load<PFNGLBINDTEXTUREUNITPROC>("glBindTextureUnit");
    const auto bindSampler = load<PFNGLBINDSAMPLERPROC>("glBindSampler");
    const auto drawArrays = load<PFNGLDRAWARRAYSPROC>("glDrawArrays");
    const auto getSubImage = load<PFNGLGETTEXTURESUBIMAGEPROC>("glGetTextureSubImage");
    const auto getInteger = load<PFNGLGETINTEGERVPROC>("glGetIntegerv");
    const hooks::PipelineDescription pipeline = hooks::describe(f.pipeline);
    const GLuint target = hooks::describe(f.target).glName;
    const GLuint pictures[2] = {hooks::describe(f.pictures[0]).glName, hooks::describe(f.pictures[1]).glName};
    const GLuint sampler = hooks::glName(f.sampler);
    GLuint uniforms = 0;
    GLuint framebuffer = 0;
    GLint alignment = 256;
    std::vector<std::uint8_t> block;
    // The lambda fills locals by reference, and the alignment is read right after the call, so
    // this relies on the work having finished when runOnGlThread returns.
    hooks::runOnGlThread(f.device, [&] {
        createBuffers(1, &uniforms);
        createFramebuffers(1, &framebuffer);
        framebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, target, 0);
        getInteger(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    });
    // Each draw's two blocks, every one at the binding alignment.
    const auto align = [&](std::size_t bytes) {
        return (bytes + static_cast<std::size_t>(alignment) - 1) / static_cast<std::size_t>(alignment) *
               static_cast<std::size_t>(alignment);
    };
    const std::size_t vertexStep = align(64);
    const std::size_t drawStep = vertexStep + align(16);
    block.assign(std::size_t{kDraws} * drawStep, 0);
    // Packs the vertex block at the start of each draw's step and the fragment block one
    // vertexStep later. This happens once, before any timing; the offsets have to match those
    // bound in the draw loop.
    for (int i = 0; i < kDraws; ++i) {
        std::memcpy(&block[std::size_t(i) * drawStep], &f.vertexPushes[std::size_t(i) * 16], 64);
        std::memcpy(&block[std::size_t(i) * drawStep + vertexStep], &f.fragmentPushes[std::size_t(i) * 4], 16);
    }
    std::uint8_t texel[4];
    const auto drawFrame = [&] {
        hooks::runOnGlThread(f.device, [&] {
            // Giving the buffer a new data store each frame lets the driver leave the old one to
            // draws still reading it instead of waiting for them.
            bufferData(uniforms, static_cast<GLsizeiptr>(block.size()), block.data(), GL_STREAM_DRAW);
            // The clear below names its framebuffer directly, but glDrawArrays draws into whatever
            // is bound, so this binding is needed for the draws.
            bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
            const GLfloat black[4] = {0, 0, 0, 0};
            clear(framebuffer, GL_COLOR, 0, black);
            viewport(0, 0, kSide, kSide);
            useProgram(pipeline.glProgram);
            bindVertexArray(pipeline.glVertexArray);
            // Unit 16 is where the program's sampler reads here, and uniform bindings 0 and 4
            // below are its vertex and fragment blocks. These numbers have to agree with what the
            // binding macros in the shader sources produce.
            bindTextureUnit(16, pictures[0]);
            bindSampler(16, sampler);
            for (int i = 0; i < kDraws; ++i) {
                if (rebind) {
                    bindTextureUnit(16, pictures[i & 1]);
                    // The sampler is bound again too, because the layer's binding call carries
                    // texture and sampler as a pair.
                    bindSampler(16, sampler);
                }
                const std::size_t at = std::size_t(i) * drawStep;
                // The ranges cover the 64 and 16 bytes the blocks use, not their padded steps;
                // only the offsets have to be aligned.
                bindRange(GL_UNIFORM_BUFFER, 0, uniforms, static_cast<GLintptr>(at), 64);
                bindRange(GL_UNIFORM_BUFFER, 4, uniforms, static_cast<GLintptr>(at + vertexStep), 16);
                drawArrays(GL_TRIANGLES, 0, 3);
            }
            // Reading into client memory returns only once the texel is there, which makes the
            // frame wait for its draws as the fence does on the layer's side.
            getSubImage(target, 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, sizeof texel, texel);
            bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        });
    };
    // The untimed first frame gives the new buffer and framebuffer their first use outside the
    // loop.
    drawFrame();
    for (auto _ : state) {
        drawFrame();
    }
    // Only the two objects made here are deleted, on the GL thread as well. The target texture and
    // the pipeline still belong to the shared frame.
    hooks::runOnGlThread(f.device, [&] {
        deleteBuffers(1, &uniforms);
        deleteFramebuffers(1, &framebuffer);
    });
    state.counters["draws_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDraws, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawGlDraws)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

} // namespace
