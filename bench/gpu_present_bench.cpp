// 300 frames of acquire, clear and submit on a shown 1280 x 800 window, then waiting for the GPU. Beside it, the same
// presentation by hand in raw GL on the device's GL thread: clear an offscreen texture, blit it flipped into the
// window's framebuffer, swap, 300 times in one call. Target: the layer at 0.8 times the raw frames per second or
// better.

#include <SDL3/SDL.h>
#include <gpu_layer_test.h>

#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

namespace hooks = wrn::sdl3::gpu_test;

// Frames per benchmark iteration, the same on both sides; the rate counters multiply by it.
constexpr int kFrames = 300;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Device, window and offscreen target shared by both benchmarks. Setup stops at the first of SDL,
// device or window that fails, which leaves claimed false, so ready() covers those failures as
// well.
struct Screen {
    SDL_GPUDevice* device = nullptr;
    SDL_Window* window = nullptr;
    SDL_GPUTexture* offscreen = nullptr; // the raw frames' own target
    bool claimed = false;

    Screen() {
        if (!SDL_Init(SDL_INIT_VIDEO) ||
            (device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr)) == nullptr ||
            (window = SDL_CreateWindow("present", kWidth, kHeight, 0)) == nullptr) {
            return;
        }
        // The window has to be claimed first: the swapchain format queried below exists only for a
        // claimed window.
        claimed = SDL_ClaimWindowForGPUDevice(device, window);
        // The offscreen target takes the swapchain's format and the window's size, so the raw blit
        // is a plain copy without scaling.
        const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_2D,
                                            SDL_GetGPUSwapchainTextureFormat(device, window),
                                            SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                            kWidth,
                                            kHeight,
                                            1,
                                            1,
                                            SDL_GPU_SAMPLECOUNT_1,
                                            0};
        offscreen = SDL_CreateGPUTexture(device, &info);
    }
    // The device is destroyed while the window it claimed still exists, and SDL shuts down after
    // both.
    ~Screen() {
        SDL_ReleaseGPUTexture(device, offscreen);
        SDL_DestroyGPUDevice(device);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool ready() const { return claimed && offscreen != nullptr; }
};

// Built on the first call, which both benchmarks make before their timed loops, so opening the
// window is not measured.
Screen& screen() {
    static Screen instance;
    return instance;
}

// Takes one value per repetition and needs at least one, since the iterator is dereferenced
// without a check.
double fastest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// One iteration is the full run of frames plus the wait for the GPU, so work still queued after
// the last submit counts in the time.
void BM_LayerPresent(benchmark::State& state) {
    Screen& s = screen();
    if (!s.ready()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(s.device);
            SDL_GPUTexture* swapchain = nullptr;
            SDL_WaitAndAcquireGPUSwapchainTexture(commands, s.window, &swapchain, nullptr, nullptr);
            // The acquire can leave the texture null when there is nothing to present to. The
            // command buffer is submitted either way, because one that was acquired must not
            // simply be dropped.
            if (swapchain != nullptr) {
                SDL_GPUColorTargetInfo colour{};
                colour.texture = swapchain;
                // Green steps through ten values, so successive frames differ: frame 13 gets 0.3.
                // The raw side uses the same formula.
                colour.clear_color = {0.1f, static_cast<float>(frame % 10) / 10.0f, 0.3f, 1.0f};
                colour.load_op = SDL_GPU_LOADOP_CLEAR;
                colour.store_op = SDL_GPU_STOREOP_STORE;
                // A pass with no draws is enough, as beginning it with the clear load op does the
                // clearing. The swapchain texture belongs to SDL and is not released here.
                SDL_EndGPURenderPass(SDL_BeginGPURenderPass(commands, &colour, 1, nullptr));
            }
            SDL_SubmitGPUCommandBuffer(commands);
        }
        SDL_WaitForGPUIdle(s.device);
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}
// The fastest of the repetitions: the machine is shared, and a slow one says more about its neighbours.
BENCHMARK(BM_LayerPresent)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

// Nothing checks the type against the name, so each pair below has to match.
template <typename Function> Function load(const char* name) {
    return reinterpret_cast<Function>(hooks::glProcAddress(name));
}

// Does the clear, the copy to the window and the swap through direct GL calls. The whole run of
// frames is a single job for the GL thread, so the handover between threads is paid once per
// iteration and not once per frame.
void BM_RawGlPresent(benchmark::State& state) {
    Screen& s = screen();
    if (!s.ready()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const auto createFramebuffers = load<PFNGLCREATEFRAMEBUFFERSPROC>("glCreateFramebuffers");
    const auto deleteFramebuffers = load<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    const auto framebufferTexture = load<PFNGLNAMEDFRAMEBUFFERTEXTUREPROC>("glNamedFramebufferTexture");
    const auto clear = load<PFNGLCLEARNAMEDFRAMEBUFFERFVPROC>("glClearNamedFramebufferfv");
    const auto blit = load<PFNGLBLITNAMEDFRAMEBUFFERPROC>("glBlitNamedFramebuffer");
    const auto finish = load<PFNGLFINISHPROC>("glFinish");
    const GLuint offscreen = hooks::describe(s.offscreen).glName;
    GLuint framebuffer = 0;
    // Attaching the texture once is enough, since the framebuffer keeps it for all iterations.
    hooks::runOnGlThread(s.device, [&] {
        createFramebuffers(1, &framebuffer);
        framebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, offscreen, 0);
    });
    for (auto _ : state) {
        hooks::runOnGlThread(s.device, [&] {
            for (int frame = 0; frame < kFrames; ++frame) {
                const GLfloat colour[4] = {0.1f, static_cast<float>(frame % 10) / 10.0f, 0.3f, 1.0f};
                clear(framebuffer, GL_COLOR, 0, colour);
                // Framebuffer 0 is the window's own. The destination's vertical edges are swapped,
                // from 800 down to 0, so source row 0 lands in row 799. Nearest filtering suffices
                // because the sizes are equal.
                blit(framebuffer, 0, 0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                hooks::swapWindow(s.device, s.window);
            }
            // Blocks until the GL work is complete, the counterpart of the layer's wait for an
            // idle GPU, so both timings end at the same kind of point.
            finish();
        });
    }
    // Deletes only the framebuffer; the attached texture is owned by the shared screen.
    hooks::runOnGlThread(s.device, [&] { deleteFramebuffers(1, &framebuffer); });
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawGlPresent)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

} // namespace
