#pragma once

// What tests and benchmarks may see of the GPU layer over OpenGL: live counts, injected failures, capability
// overrides, descriptions of objects, a hold on replay and calls on the device's GL thread. Offered only by our own
// SDL3-compatible layer, never by a real SDL3.

#include "SDL3/SDL_gpu.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace wrn::sdl3::gpu_test {

// Handles the program holds, per kind.
enum class Handle { Device, Texture, Buffer, TransferBuffer, CommandBuffer, Fence, Shader, Pipeline, Sampler, Count };
// Objects that live in a GL context, per kind.
enum class GlObject { Texture, Buffer, Framebuffer, Shader, Program, VertexArray, Sampler, Count };

int liveHandles(Handle kind);
// Waits until every device's GL thread has deleted what nothing uses any more, then counts.
int liveGlObjects(GlObject kind);

// Calls that can be made to fail.
// RenderPass: SDL_BeginGPURenderPass. PngWrite, PngSync: the file writes and the sync of SDL_SavePNG.
enum class Call {
    Texture,
    Buffer,
    TransferBuffer,
    CommandBuffer,
    Map,
    FencedSubmit,
    Shader,
    Pipeline,
    Sampler,
    RenderPass,
    PngWrite,
    PngSync,
    Count
};
// The nth call of the kind from now (1: the next) fails with `text` as its error; 0 disarms it.
void failNth(Call call, int n, const char* text);
void clearFailures();

// Answers of the driver that a test may replace; unset fields keep the driver's own.
struct Overrides {
    std::optional<bool> blockCompression = {}; // the BC formats
    std::optional<int> mostSamples = {};       // the largest sample count of every format
    std::optional<bool> bgraSwapchain = {};    // windows claimed from now on get B8G8R8A8_UNORM swapchains
    // Whether a claimed window supports each present mode.
    std::optional<bool> vsyncPresent = {};
    std::optional<bool> immediatePresent = {};
    std::optional<bool> mailboxPresent = {};
};
void setOverrides(const Overrides& overrides);
void clearOverrides();

struct TextureDescription {
    SDL_GPUTextureCreateInfo info;
    unsigned glName;
    int glSamples; // the samples GL gave a multisample texture, 0 otherwise
};
TextureDescription describe(SDL_GPUTexture* texture);

struct BufferDescription {
    SDL_GPUBufferCreateInfo info;
    unsigned glName;
};
BufferDescription describe(SDL_GPUBuffer* buffer);

// The device's limits as the layer enforces them.
struct Limits {
    int textureSide;
    int cubeSide;
    int layers;
    bool robustAccess;
};
Limits limits(SDL_GPUDevice* device);

// What a command buffer recorded into its render passes, in order, while tracing is on. Sampler and storage binds
// give one entry per slot bound.
struct TraceEntry {
    enum class Kind { Pipeline, Sampler, Push, Draw, Storage } kind;
    SDL_GPUShaderStage stage; // samplers, storage buffers and pushes
    Uint32 slot;              // samplers, storage buffers and pushes
    const void* object;       // the pipeline, the sampled texture or the storage buffer
    Uint32 size;              // bytes pushed
    Uint32 count;             // vertices or indices drawn; storage buffers bound by the same call
    Uint32 instances;
    Uint32 first;        // first vertex or index; first storage slot of the call
    Sint32 vertexOffset; // indexed draws
    bool indexed;
    std::vector<std::uint8_t> bytes = {}; // what was pushed
};
void traceCommands(bool on);
std::vector<TraceEntry> takeTrace();
// The commands `steps` record, traced on their own.
inline std::vector<TraceEntry> traceOf(const std::function<void()>& steps) {
    traceCommands(true);
    steps();
    traceCommands(false);
    return takeTrace();
}

struct PipelineDescription {
    unsigned glProgram;
    unsigned glVertexArray;
};
PipelineDescription describe(SDL_GPUGraphicsPipeline* pipeline);
unsigned glName(SDL_GPUSampler* sampler);

// R, G, B, A rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
// While on, each presentation of the claimed window keeps what it put into the window's back buffer.
void keepPresentedPictures(SDL_Window* window, bool on);
Picture presentedPicture(SDL_Window* window);
// The window's pixels as the X server shows them; empty when they can't be read.
Picture windowPixels(SDL_Window* window);
// What SDL_SetGPUSwapchainParameters last took for a claimed window.
struct SwapchainDescription {
    SDL_GPUSwapchainComposition composition;
    SDL_GPUPresentMode presentMode;
};
SwapchainDescription describeSwapchain(SDL_GPUDevice* device, SDL_Window* window);
// On the GL thread, for presenting by hand: shows the back buffer of a window claimed by the device.
void swapWindow(SDL_GPUDevice* device, SDL_Window* window);

// While held, submitted command buffers wait; everything else goes on.
void holdReplay(SDL_GPUDevice* device, bool held);

// Runs `call` on the device's GL thread, with its context current, and waits for it.
void runOnGlThread(SDL_GPUDevice* device, const std::function<void()>& call);
// A GL entry point, for calls made on the GL thread.
void* glProcAddress(const char* name);

} // namespace wrn::sdl3::gpu_test
