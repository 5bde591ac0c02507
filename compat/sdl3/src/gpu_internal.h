#pragma once

// The GPU layer's own objects. Every GL call is made on the device's GL thread; the program's threads record
// command buffers into plain lists of commands that the GL thread replays in submission order.

#include "SDL3/SDL.h"
#include "gpu_gl.h"
#include "gpu_layer_test.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wrn::sdl3::gpu {

void countHandle(gpu_test::Handle kind, int delta);
void countGlObject(gpu_test::GlObject kind, int delta);
// True when the test header armed a failure for this call and it is due; the error is then set.
bool failureInjected(gpu_test::Call call);
gpu_test::Overrides currentOverrides();

struct Format {
    SDL_GPUTextureFormat sdl;
    GLenum internal;
    GLenum format; // 0 for block formats
    GLenum type;
    std::uint32_t blockBytes; // bytes of one texel, or of one 4 x 4 block
    std::uint32_t blockSide;  // 1, or 4 for block formats
    bool depth;
};
const Format* findFormat(SDL_GPUTextureFormat format);
inline bool isBlockFormat(const Format& format) { return format.blockSide > 1; }

class Core;

// A GL object shared by its handle and by the recorded commands that use it; the last one deletes it on the GL
// thread, so a handle released while a submission still reads it stays valid until that submission ran.
struct GlName {
    Core* core;
    GLuint name;
    gpu_test::GlObject kind;
    GlName(Core* owner, GLuint glName, gpu_test::GlObject glKind) : core(owner), name(glName), kind(glKind) {}
    ~GlName();
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
};

// A transfer buffer's memory. Mapping with cycle swaps in a fresh one when a recorded command still holds it.
struct Backing {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t size;
    // Empty bytes when the memory could not be had.
    explicit Backing(std::uint32_t byteCount) : bytes(new (std::nothrow) std::uint8_t[byteCount]), size(byteCount) {}
};

struct Pipeline;

// What the GL thread knows while it replays one submission.
struct Replay {
    const gl::Functions& gl;
    GLuint uniformBuffer = 0; // the submission's pushed uniforms, uploaded once before its first command
    const Pipeline* pipeline = nullptr;
    GLuint framebuffer = 0;
    struct VertexBinding {
        GLuint buffer = 0;
        GLintptr offset = 0;
    };
    VertexBinding vertexBuffers[16];
    bool vertexBuffersChanged = false;
    GLuint indexBuffer = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    GLintptr indexOffset = 0;
};

using Command = std::function<void(Replay&)>;

struct FenceState {
    std::atomic<bool> signalled{false};
};

struct Submission {
    std::vector<Command> commands;
    std::vector<std::uint8_t> uniforms; // every push of the command buffer, at the binding alignment
    std::shared_ptr<FenceState> fence;
};

struct Capabilities {
    std::string renderer;
    std::string version;
    int maxTextureSize = 0;
    int maxCubeSize = 0;
    int maxLayers = 0;
    bool blockCompression = false;
    bool robustAccess = false;
    int uniformAlignment = 256;
};

// Each stage's SDL3 slots have GL bindings of their own.
constexpr Uint32 kSamplerSlots = 16;
constexpr Uint32 kUniformSlots = 4;
constexpr Uint32 kStorageSlots = 8;
constexpr Uint32 kVertexBufferSlots = 16;
constexpr Uint32 kColourTargets = 4;
inline Uint32 samplerBase(SDL_GPUShaderStage stage) { return stage == SDL_GPU_SHADERSTAGE_VERTEX ? 0 : kSamplerSlots; }
inline Uint32 uniformBase(SDL_GPUShaderStage stage) { return stage == SDL_GPU_SHADERSTAGE_VERTEX ? 0 : kUniformSlots; }
inline Uint32 storageBase(SDL_GPUShaderStage stage) { return stage == SDL_GPU_SHADERSTAGE_VERTEX ? 0 : kStorageSlots; }

struct Pipeline {
    std::shared_ptr<GlName> program;
    std::shared_ptr<GlName> vertexArray;
    GLenum primitive;
    GLenum polygonMode;
    bool cull;
    GLenum cullFace;
    GLenum frontFace;
    bool depthBias;
    float biasConstant;
    float biasSlope;
    bool depthClamp;
    bool depthTest;
    bool depthWrite;
    GLenum depthFunc;
    Uint32 colourTargets;
    SDL_GPUSampleCount samples;
    SDL_GPUColorTargetBlendState blend[kColourTargets];
    Uint32 strides[kVertexBufferSlots];
    Uint32 samplers[2];
    Uint32 uniformBuffers[2];
    Uint32 storageBuffers[2];
};

void applyPipeline(Replay& replay, const Pipeline& pipeline);

// GL thread: counted framebuffers, and a texture's level (and layer or face) attached to one.
GLuint makeFramebuffer(const gl::Functions& gl);
void deleteFramebuffer(const gl::Functions& gl, GLuint framebuffer);
void attach(const gl::Functions& gl, GLuint framebuffer, GLenum attachment, const GlName& texture, GLenum textureTarget,
            GLint level, GLint layer);

// A window claimed by a device: its swapchain texture and the frames it has in flight. The GL thread reads only
// the window, the format and what the test header keeps.
struct WindowClaim {
    SDL_Window* window = nullptr;
    SDL_GPUDevice* device = nullptr;
    SDL_GPUTextureFormat format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    bool takesNoInterval = false; // the driver took a swap interval of 0 when the window was claimed
    SDL_GPUPresentMode presentMode = SDL_GPU_PRESENTMODE_VSYNC;
    SDL_GPUSwapchainComposition composition = SDL_GPU_SWAPCHAINCOMPOSITION_SDR;
    SDL_GPUTexture* texture = nullptr;
    SDL_GPUCommandBuffer* acquiredBy = nullptr; // the command buffer that holds the texture until it is submitted
    std::deque<std::shared_ptr<FenceState>> inFlight;
    GLuint readFramebuffer = 0; // GL thread: the swapchain texture as a blit source
    std::mutex pictureMutex;
    bool keepPictures = false;
    gpu_test::Picture picture; // the last presented picture, while keepPictures is set
};

// Adds the presentation of every swapchain texture the command buffer acquired after its commands, and notes the
// fence each window's frame signals.
void recordPresents(SDL_GPUCommandBuffer* commands, std::shared_ptr<FenceState>& fence);
void releaseAllClaims(SDL_GPUDevice* device);
// A window destroyed while claimed is given back first, so that no presentation reaches a window that is gone.
void releaseDestroyedWindow(SDL_Window* window);
void recordTrace(const gpu_test::TraceEntry& entry);
bool tracing();

// The GL thread of one device, its context and its queues.
class Core {
public:
    // Starts the thread and waits until its context is made; nullptr with the error set when that fails.
    static std::unique_ptr<Core> start();
    ~Core(); // runs what was submitted, then ends the thread and its context

    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    const Capabilities& capabilities() const { return capabilities_; }
    // The largest sample count GL offers for a texture of this internal format.
    int mostSamples(GLenum internal) const;

    // Runs `job` on the GL thread and waits for it; submissions held back do not delay it.
    void runNow(const std::function<void(const gl::Functions&)>& job);
    void submit(Submission submission);
    void hold(bool held);
    void waitIdle();
    // Waits until all (or any) of the fences have signalled.
    void waitFences(bool all, const std::vector<std::shared_ptr<FenceState>>& fences);
    void deleteLater(gpu_test::GlObject kind, GLuint name);
    // An empty uniform block that keeps the capacity of one already replayed, so that a frame's pushes neither
    // grow a fresh block nor touch fresh pages.
    std::vector<std::uint8_t> takeUniformBlock();
    // GL thread: makes the context draw to the window's own framebuffer with this swap interval; false when the
    // window can't take the context. forgetWindow goes back to the hidden window when the window was current.
    bool drawToWindow(void* window, int swapInterval);
    void forgetWindow(void* window);
    bool onGlThread() const { return std::this_thread::get_id() == threadId_; }

private:
    Core() = default;
    static int threadMain(void* core);
    void run();
    bool makeContext();
    void readCapabilities();
    void deleteNow(gpu_test::GlObject kind, GLuint name);
    void runDeletions(std::unique_lock<std::mutex>& lock);
    void replay(Submission& submission);

    struct Job {
        const std::function<void(const gl::Functions&)>* call;
        bool done = false;
    };
    struct Deletion {
        gpu_test::GlObject kind;
        GLuint name;
    };

    gl::Functions gl_;
    Capabilities capabilities_;
    std::vector<std::pair<GLenum, int>> mostSamples_;
    GLuint uniformBuffer_ = 0;
    void* window_ = nullptr;
    void* context_ = nullptr;
    void* currentWindow_ = nullptr; // GL thread: the window the context draws to, the hidden one when nullptr
    int swapInterval_ = -1;         // GL thread: the interval last asked of the current window
    void* thread_ = nullptr;
    std::thread::id threadId_;
    std::string startError_;

    std::mutex mutex_;
    std::condition_variable wake_;     // the GL thread waits on it
    std::condition_variable finished_; // callers wait on it for jobs, fences and idleness
    bool started_ = false;
    bool stopping_ = false;
    bool held_ = false;
    bool executing_ = false;
    std::deque<Job*> jobs_;
    std::deque<Submission> submissions_;
    std::vector<Deletion> deletions_;
    std::vector<std::vector<std::uint8_t>> spareUniformBlocks_;
};

// Every device's core, so that counting can wait on each one's pending deletions.
void registerCore(Core* core);
void unregisterCore(Core* core);
void flushAllDeletions();

} // namespace wrn::sdl3::gpu

struct SDL_GPUDevice {
    std::unique_ptr<wrn::sdl3::gpu::Core> core;
    SDL_PropertiesID properties = 0;
    std::mutex claimsMutex;
    std::vector<std::shared_ptr<wrn::sdl3::gpu::WindowClaim>> claims;
    Uint32 framesInFlight = 2;
};

struct SDL_GPUTexture {
    SDL_GPUDevice* device;
    std::shared_ptr<wrn::sdl3::gpu::GlName> object;
    SDL_GPUTextureCreateInfo info;
    const wrn::sdl3::gpu::Format* format;
    GLenum target;
    int glSamples;
};

struct SDL_GPUBuffer {
    SDL_GPUDevice* device;
    std::shared_ptr<wrn::sdl3::gpu::GlName> object;
    SDL_GPUBufferCreateInfo info;
};

struct SDL_GPUTransferBuffer {
    SDL_GPUDevice* device;
    SDL_GPUTransferBufferCreateInfo info;
    std::shared_ptr<wrn::sdl3::gpu::Backing> backing;
};

struct SDL_GPUCopyPass {
    SDL_GPUCommandBuffer* owner;
};

struct SDL_GPURenderPass {
    SDL_GPUCommandBuffer* owner;
    std::shared_ptr<void> targets; // what the open pass draws into, for its end
};

struct SDL_GPUCommandBuffer {
    SDL_GPUDevice* device = nullptr;
    std::vector<wrn::sdl3::gpu::Command> commands;
    std::vector<std::uint8_t> uniforms;
    SDL_GPUCopyPass copyPass{this};
    SDL_GPURenderPass renderPass{this, nullptr};
    bool inCopyPass = false;
    bool inRenderPass = false;
    // What the open render pass has bound, for the checks made when draws are recorded.
    const SDL_GPUGraphicsPipeline* pipeline = nullptr;
    Uint32 indexBufferSize = 0;
    Uint32 indexOffset = 0;
    Uint32 indexBytes = 0;                                              // 0: no index buffer bound
    SDL_GPUSampleCount passSamples = SDL_GPU_SAMPLECOUNT_1;             // the open render pass's targets
    std::vector<std::shared_ptr<wrn::sdl3::gpu::WindowClaim>> presents; // swapchain textures acquired
};

struct SDL_GPUShader {
    SDL_GPUDevice* device;
    std::shared_ptr<wrn::sdl3::gpu::GlName> shader;
    SDL_GPUShaderStage stage;
    Uint32 samplers;
    Uint32 uniformBuffers;
    Uint32 storageBuffers;
};

struct SDL_GPUGraphicsPipeline {
    SDL_GPUDevice* device;
    std::shared_ptr<wrn::sdl3::gpu::Pipeline> state;
};

struct SDL_GPUSampler {
    SDL_GPUDevice* device;
    std::shared_ptr<wrn::sdl3::gpu::GlName> sampler;
};

struct SDL_GPUFence {
    std::shared_ptr<wrn::sdl3::gpu::FenceState> state;
};
