// Counts, injected failures and overrides that the test header offers.

#include "gpu_internal.h"
#include "sdl2_bridge.h"

#include <array>
#include <utility>

namespace wrn::sdl3::gpu {

namespace {

// One counter per enumerator, with Kind::Count as the array's length, so Count has to stay the
// last enumerator.
template <typename Kind> using Counts = std::array<std::atomic<int>, static_cast<std::size_t>(Kind::Count)>;

Counts<gpu_test::Handle>& handleCounts() {
    static Counts<gpu_test::Handle> counts{};
    return counts;
}

Counts<gpu_test::GlObject>& glObjectCounts() {
    static Counts<gpu_test::GlObject> counts{};
    return counts;
}

struct Injection {
    int remaining = 0; // 0: disarmed
    std::string text;
};

// The mutex guards the trace, injections and overrides. The tracing flag is atomic instead, so it
// can be tested without the lock.
struct Hooks {
    std::mutex mutex;
    std::atomic<bool> tracing{false};
    std::vector<gpu_test::TraceEntry> trace;
    std::array<Injection, static_cast<std::size_t>(gpu_test::Call::Count)> injections;
    gpu_test::Overrides overrides;
};

Hooks& hooks() {
    static Hooks instance;
    return instance;
}

} // namespace

void countHandle(gpu_test::Handle kind, int delta) { handleCounts()[static_cast<std::size_t>(kind)] += delta; }

void countGlObject(gpu_test::GlObject kind, int delta) { glObjectCounts()[static_cast<std::size_t>(kind)] += delta; }

bool failureInjected(gpu_test::Call call) {
    Hooks& all = hooks();
    const std::lock_guard lock(all.mutex);
    Injection& injection = all.injections[static_cast<std::size_t>(call)];
    // With 3 armed, the first call leaves 2 and the second 1, both passing; the third reaches 0
    // and fails. After that 0 means disarmed, so an injection fires once.
    if (injection.remaining == 0 || --injection.remaining > 0) {
        return false;
    }
    SDL_SetError(injection.text.c_str());
    return true;
}

// Relaxed order is enough, since the flag publishes no other data; the entries themselves are
// guarded by the mutex.
bool tracing() { return hooks().tracing.load(std::memory_order_relaxed); }

void recordTrace(const gpu_test::TraceEntry& entry) {
    Hooks& all = hooks();
    const std::lock_guard lock(all.mutex);
    all.trace.push_back(entry);
}

// Returns a copy taken under the lock, so a caller works with one consistent set even if a test
// changes the overrides meanwhile.
gpu_test::Overrides currentOverrides() {
    Hooks& all = hooks();
    const std::lock_guard lock(all.mutex);
    return all.overrides;
}

} // namespace wrn::sdl3::gpu

namespace wrn::sdl3::gpu_test {

int liveHandles(Handle kind) { return gpu::handleCounts()[static_cast<std::size_t>(kind)]; }

int liveGlObjects(GlObject kind) {
    // Deletions still waiting are carried out first; otherwise objects already released would
    // count as live.
    gpu::flushAllDeletions();
    return gpu::glObjectCounts()[static_cast<std::size_t>(kind)];
}

void failNth(Call call, int n, const char* text) {
    gpu::Hooks& all = gpu::hooks();
    const std::lock_guard lock(all.mutex);
    // Replaces whatever was armed for this call, its remaining count included. The text is copied
    // into a string, so the caller's buffer needn't outlast this call.
    all.injections[static_cast<std::size_t>(call)] = {n, text};
}

void clearFailures() {
    gpu::Hooks& all = gpu::hooks();
    const std::lock_guard lock(all.mutex);
    all.injections = {};
}

void setOverrides(const Overrides& overrides) {
    gpu::Hooks& all = gpu::hooks();
    const std::lock_guard lock(all.mutex);
    all.overrides = overrides;
}

void clearOverrides() { setOverrides({}); }

TextureDescription describe(SDL_GPUTexture* texture) {
    return {texture->info, texture->object->name, texture->glSamples};
}

BufferDescription describe(SDL_GPUBuffer* buffer) { return {buffer->info, buffer->object->name}; }

PipelineDescription describe(SDL_GPUGraphicsPipeline* pipeline) {
    return {pipeline->state->program->name, pipeline->state->vertexArray->name};
}

unsigned glName(SDL_GPUSampler* sampler) { return sampler->sampler->name; }

Limits limits(SDL_GPUDevice* device) {
    const gpu::Capabilities& capabilities = device->core->capabilities();
    return {capabilities.maxTextureSize, capabilities.maxCubeSize, capabilities.maxLayers, capabilities.robustAccess};
}

// Switching off keeps the entries recorded so far, until takeTrace removes them.
void traceCommands(bool on) { gpu::hooks().tracing = on; }

std::vector<TraceEntry> takeTrace() {
    gpu::Hooks& all = gpu::hooks();
    const std::lock_guard lock(all.mutex);
    // Hands over the entries and leaves an empty log in one locked step, so an entry recorded
    // meanwhile falls into the next take rather than getting lost.
    return std::exchange(all.trace, {});
}

void holdReplay(SDL_GPUDevice* device, bool held) { device->core->hold(held); }

void runOnGlThread(SDL_GPUDevice* device, const std::function<void()>& call) {
    device->core->runNow([&](const gl::Functions&) { call(); });
}

void* glProcAddress(const char* name) { return sdl2::glProcAddress(name); }

} // namespace wrn::sdl3::gpu_test
