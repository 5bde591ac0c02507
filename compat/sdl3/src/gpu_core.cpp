// The device's GL thread: it makes the context, runs jobs that callers wait for, replays submissions in order and
// deletes GL objects that nothing uses any more.

#include "gpu_internal.h"
#include "sdl2_bridge.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace wrn::sdl3::gpu {

namespace {

// Guards the set in cores(). As a function-local static it is built on first use, so it doesn't
// depend on the order in which static objects are set up.
std::mutex& coresMutex() {
    static std::mutex mutex;
    return mutex;
}

// The running cores, as plain pointers that own nothing. A core is in the set from the end of a
// successful start() until its destructor begins, and callers hold coresMutex() while they touch
// it.
std::set<Core*>& cores() {
    static std::set<Core*> all;
    return all;
}

// Replayed uniform blocks kept for the next command buffers: one per frame in flight and a few for workers.
constexpr std::size_t kSpareUniformBlocks = 4;

// Internal formats whose multisample limits are read at start.
constexpr GLenum kSampledFormats[] = {
    GL_RGBA8, GL_R8, GL_R32F, GL_RGBA16F, GL_RGB10_A2, GL_RGBA32F, GL_DEPTH_COMPONENT32F};

} // namespace

// Runs on whichever thread drops the last reference, and deleteLater() sorts out where the GL call
// is made. The core must still exist at that point.
GlName::~GlName() { core->deleteLater(kind, name); }

void registerCore(Core* core) {
    const std::lock_guard lock(coresMutex());
    cores().insert(core);
}

void unregisterCore(Core* core) {
    const std::lock_guard lock(coresMutex());
    cores().erase(core);
}

// The empty job works as a barrier: run() clears the queued deletions before it takes a job, so
// once runNow() returns to a caller on another thread, everything queued earlier has been deleted.
// The lock stays held during the wait, so no core can be unregistered and destroyed meanwhile.
void flushAllDeletions() {
    const std::lock_guard lock(coresMutex());
    for (Core* core : cores()) {
        core->runNow([](const gl::Functions&) {});
    }
}

// Makes the window on the calling thread and the context on the new one, then waits for the
// outcome. Each failure path sets the thread and window pointers it has cleaned up to null,
// because the destructor still runs on the way out and would otherwise join or destroy them again.
std::unique_ptr<Core> Core::start() {
    if (!sdl2::videoInitialised()) {
        SDL_SetError("The GPU device needs OpenGL 4.5 core, and the video subsystem is not initialised");
        return nullptr;
    }
    std::unique_ptr<Core> core(new Core());
    core->window_ = sdl2::createHiddenGlWindow();
    if (core->window_ == nullptr) {
        const std::string reason = sdl2::error();
        SDL_SetError(("The GPU device needs OpenGL 4.5 core, and no OpenGL window could be made: " + reason).c_str());
        return nullptr;
    }
    core->thread_ = sdl2::startThread("wrn_gpu_gl", &Core::threadMain, core.get());
    if (core->thread_ == nullptr) {
        const std::string reason = sdl2::error();
        sdl2::destroyHiddenGlWindow(core->window_);
        core->window_ = nullptr;
        SDL_SetError(("The GPU device's thread could not start: " + reason).c_str());
        return nullptr;
    }
    std::unique_lock lock(core->mutex_);
    // The flag is tested under the lock, so it doesn't matter whether the thread finishes before
    // or after this wait begins.
    core->finished_.wait(lock, [&] { return core->started_; });
    if (!core->startError_.empty()) {
        // SDL keeps its error text per thread, so the GL thread leaves its reason in a field and
        // it is set again here, on the caller's thread. It is copied because the core is destroyed
        // on return.
        const std::string reason = core->startError_;
        lock.unlock();
        sdl2::joinThread(core->thread_);
        core->thread_ = nullptr;
        sdl2::destroyHiddenGlWindow(core->window_);
        core->window_ = nullptr;
        SDL_SetError(reason.c_str());
        return nullptr;
    }
    lock.unlock();
    registerCore(core.get());
    return core;
}

Core::~Core() {
    if (thread_ != nullptr) {
        // Leaves the registry first, so flushAllDeletions() can't post a job to a thread that is
        // about to stop.
        unregisterCore(this);
        {
            const std::lock_guard lock(mutex_);
            // Releasing the hold matters: run() leaves its loop only when no submissions remain,
            // so held ones must be allowed to replay first. The window goes after the join,
            // because the thread still uses it to let go of its context.
            stopping_ = true;
            held_ = false;
        }
        wake_.notify_all();
        sdl2::joinThread(thread_);
    }
    if (window_ != nullptr) {
        sdl2::destroyHiddenGlWindow(window_);
    }
}

int Core::threadMain(void* core) {
    static_cast<Core*>(core)->run();
    return 0;
}

// Runs on the GL thread before start() is told the result. On failure startError_ holds the
// reason, and the context may or may not exist, so run() checks before deleting it.
bool Core::makeContext() {
    context_ = sdl2::createGlContext(window_, true);
    if (context_ == nullptr) {
        context_ = sdl2::createGlContext(window_, false);
    }
    if (context_ == nullptr) {
        startError_ =
            std::string("The GPU device needs OpenGL 4.5 core, which the driver does not offer: ") + sdl2::error();
        return false;
    }
    if (!gl::load(gl_)) {
        startError_ = "The GPU device needs OpenGL 4.5 core, and the driver lacks some of its calls";
        return false;
    }
    GLint major = 0;
    GLint minor = 0;
    GLint profile = 0;
    gl_.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl_.GetIntegerv(GL_MINOR_VERSION, &minor);
    gl_.GetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // The version is compared as one number: 4.5 gives 45, 4.6 gives 46 and 3.3 gives 33. A
    // compatibility context is refused even if it is new enough.
    if (major * 10 + minor < 45 || (profile & GL_CONTEXT_CORE_PROFILE_BIT) == 0) {
        startError_ = "The GPU device needs OpenGL 4.5 core, and the driver offers " + std::to_string(major) + "." +
                      std::to_string(minor);
        return false;
    }
    // Texture row 0 is the first row uploaded and read, and clip-space depth runs from 0 to 1, as in SDL3.
    gl_.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Flat values come from a primitive's first vertex, as in SDL3.
    gl_.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Done before run() sets started_, so the limits are complete by the time start() returns the
    // core.
    readCapabilities();
    return true;
}

void Core::readCapabilities() {
    capabilities_.renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
    capabilities_.version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
    gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &capabilities_.maxTextureSize);
    gl_.GetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &capabilities_.maxCubeSize);
    gl_.GetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &capabilities_.maxLayers);
    gl_.GetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &capabilities_.uniformAlignment);
    GLint flags = 0;
    gl_.GetIntegerv(GL_CONTEXT_FLAGS, &flags);
    capabilities_.robustAccess = (flags & GL_CONTEXT_FLAG_ROBUST_ACCESS_BIT) != 0;
    GLint extensions = 0;
    gl_.GetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    // A core profile lists extensions only one at a time by index; the single joined string is not
    // available.
    for (GLint i = 0; i < extensions; ++i) {
        const auto* name = reinterpret_cast<const char*>(gl_.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name != nullptr && std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0) {
            capabilities_.blockCompression = true;
        }
    }
    for (GLenum internal : kSampledFormats) {
        // The count stays 0 if the format has no multisample support. The list always has at least
        // one element, so max_element never meets an empty range, and the result is at least 1:
        // counts of 8, 4 and 2 give 8, and no counts give 1.
        GLint counts = 0;
        gl_.GetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, internal, GL_NUM_SAMPLE_COUNTS, 1, &counts);
        std::vector<GLint> samples(static_cast<std::size_t>(std::max(counts, 1)), 0);
        if (counts > 0) {
            gl_.GetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, internal, GL_SAMPLES, counts, samples.data());
        }
        mostSamples_.emplace_back(internal, std::max(1, *std::max_element(samples.begin(), samples.end())));
    }
    // Clears errors left by the queries above, so that a later check doesn't blame them on another
    // call.
    while (gl_.GetError() != GL_NO_ERROR) {
    }
}

// A format outside the list read at start gets 1, meaning no multisampling.
int Core::mostSamples(GLenum internal) const {
    for (const auto& [format, samples] : mostSamples_) {
        if (format == internal) {
            return samples;
        }
    }
    return 1;
}

// The thread's whole life: make the context, report, then loop over deletions, jobs and
// submissions. The mutex is held except while GL work runs, so other threads can queue more during
// a long replay.
void Core::run() {
    // Stored before anything else, since onGlThread() decides whether calls run directly or are
    // queued.
    threadId_ = std::this_thread::get_id();
    const bool made = makeContext();
    {
        const std::lock_guard lock(mutex_);
        // Set on failure too, or start() would wait for ever.
        started_ = true;
    }
    finished_.notify_all();
    if (!made) {
        if (context_ != nullptr) {
            sdl2::deleteGlContext(context_);
        }
        return;
    }
    std::unique_lock lock(mutex_);
    while (true) {
        // Held submissions alone don't wake the thread, while jobs and deletions go on during a
        // hold.
        wake_.wait(lock, [&] {
            return stopping_ || !jobs_.empty() || !deletions_.empty() || (!held_ && !submissions_.empty());
        });
        runDeletions(lock);
        // Jobs come before submissions, and each turn takes one item. A runNow() caller therefore
        // waits for at most the replay in progress and the jobs queued ahead, not for the whole
        // submission queue.
        if (!jobs_.empty()) {
            Job* job = jobs_.front();
            jobs_.pop_front();
            lock.unlock();
            (*job->call)(gl_);
            lock.lock();
            // The job lives on the stack of the thread waiting in runNow(). Once done is set and
            // the lock is released that thread may return, so the job must not be touched after
            // this block.
            job->done = true;
            finished_.notify_all();
        } else if (!held_ && !submissions_.empty()) {
            Submission submission = std::move(submissions_.front());
            submissions_.pop_front();
            // The submission has already left the queue, so without this flag waitIdle() would see
            // an empty queue and return in the middle of a replay.
            executing_ = true;
            lock.unlock();
            replay(submission);
            // Dropping the commands here lets the objects only they held be deleted right away.
            submission.commands.clear();
            // Clearing keeps the vector's capacity, which is what makes the block worth keeping as
            // a spare.
            submission.uniforms.clear();
            lock.lock();
            if (submission.uniforms.capacity() > 0 && spareUniformBlocks_.size() < kSpareUniformBlocks) {
                spareUniformBlocks_.push_back(std::move(submission.uniforms));
            }
            // Signalled under the lock and before the notify, so a thread in waitFences() can't
            // miss it between its test and its sleep. By now the commands are gone and their
            // effects have been issued.
            if (submission.fence) {
                submission.fence->signalled = true;
            }
            executing_ = false;
            finished_.notify_all();
        } else if (stopping_ && submissions_.empty()) {
            break;
        }
    }
    // A last pass for names queued since the top of the loop, while the context is still current.
    runDeletions(lock);
    lock.unlock();
    // This buffer is a plain name with no GlName to delete it, so it is removed by hand.
    if (uniformBuffer_ != 0) {
        deleteNow(gpu_test::GlObject::Buffer, uniformBuffer_);
    }
    sdl2::makeGlCurrent(window_, nullptr);
    sdl2::deleteGlContext(context_);
}

// Each submission starts from a new Replay state, so nothing tracked there leaks from one to the
// next. Uniform data goes up in one piece before the first command runs; a submission without any
// leaves state.uniformBuffer at 0.
void Core::replay(Submission& submission) {
    Replay state{gl_, 0, nullptr, 0, {}, false, 0, GL_UNSIGNED_SHORT, 0};
    if (!submission.uniforms.empty()) {
        if (uniformBuffer_ == 0) {
            gl_.CreateBuffers(1, &uniformBuffer_);
            countGlObject(gpu_test::GlObject::Buffer, 1);
        }
        // Fresh storage each time, so the driver never waits for draws that still read the last submission's.
        gl_.NamedBufferData(uniformBuffer_, static_cast<GLsizeiptr>(submission.uniforms.size()),
                            submission.uniforms.data(), GL_STREAM_DRAW);
        state.uniformBuffer = uniformBuffer_;
    }
    for (const Command& command : submission.commands) {
        command(state);
    }
    // Unbinds what the commands may have left bound, so that later jobs and submissions don't
    // inherit it.
    gl_.BindVertexArray(0);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

// Called and left with the lock held, but releases it around the GL calls. The swap empties the
// queue in one step, and the loop repeats because other threads may add names while the lock is
// free.
void Core::runDeletions(std::unique_lock<std::mutex>& lock) {
    while (!deletions_.empty()) {
        std::vector<Deletion> pending;
        pending.swap(deletions_);
        lock.unlock();
        for (const Deletion& deletion : pending) {
            deleteNow(deletion.kind, deletion.name);
        }
        lock.lock();
    }
}

// Must run on the GL thread, where the context is current. Each real deletion lowers the object
// count by one; the Count value names no object and returns before that.
void Core::deleteNow(gpu_test::GlObject kind, GLuint name) {
    switch (kind) {
    case gpu_test::GlObject::Texture:
        gl_.DeleteTextures(1, &name);
        break;
    case gpu_test::GlObject::Buffer:
        gl_.DeleteBuffers(1, &name);
        break;
    case gpu_test::GlObject::Framebuffer:
        gl_.DeleteFramebuffers(1, &name);
        break;
    case gpu_test::GlObject::Shader:
        gl_.DeleteShader(name);
        break;
    case gpu_test::GlObject::Program:
        gl_.DeleteProgram(name);
        break;
    case gpu_test::GlObject::VertexArray:
        gl_.DeleteVertexArrays(1, &name);
        break;
    case gpu_test::GlObject::Sampler:
        gl_.DeleteSamplers(1, &name);
        break;
    case gpu_test::GlObject::Count:
        return;
    }
    countGlObject(kind, -1);
}

void Core::deleteLater(gpu_test::GlObject kind, GLuint name) {
    // On the GL thread the name goes at once, without the mutex. That is why run() drops a
    // submission's commands while unlocked.
    if (onGlThread()) {
        deleteNow(kind, name);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        deletions_.push_back({kind, name});
    }
    wake_.notify_one();
}

// Moves the one context to the window to be drawn and skips the switch if it is already there. If
// the switch fails, the context returns to the hidden window, so that later GL work still has a
// current context.
bool Core::drawToWindow(void* window, int swapInterval) {
    if (window != currentWindow_) {
        if (!sdl2::makeGlCurrent(window, context_)) {
            sdl2::makeGlCurrent(window_, context_);
            currentWindow_ = nullptr;
            return false;
        }
        currentWindow_ = window;
        swapInterval_ = -1;
    }
    // A driver that refuses the interval is asked only once: presentation goes on at its own pace.
    if (swapInterval != swapInterval_) {
        sdl2::setSwapInterval(swapInterval);
        swapInterval_ = swapInterval;
    }
    return true;
}

// Takes the context off a window, and clears the remembered pointer so that a new window at the
// same address isn't mistaken for the old one.
void Core::forgetWindow(void* window) {
    if (window == currentWindow_) {
        sdl2::makeGlCurrent(window_, context_);
        currentWindow_ = nullptr;
        swapInterval_ = -1;
    }
}

// Hands out a cleared block that still has its capacity, or an empty vector if there is no spare.
// Either way the caller starts at size 0.
std::vector<std::uint8_t> Core::takeUniformBlock() {
    const std::lock_guard lock(mutex_);
    if (spareUniformBlocks_.empty()) {
        return {};
    }
    std::vector<std::uint8_t> block = std::move(spareUniformBlocks_.back());
    spareUniformBlocks_.pop_back();
    return block;
}

// Blocks until the job has run, which is why the queue can hold plain pointers to the caller's
// function and stack entry.
void Core::runNow(const std::function<void(const gl::Functions&)>& job) {
    // A job started from the GL thread runs in place: queued, it would wait for the very thread
    // that is waiting.
    if (onGlThread()) {
        job(gl_);
        return;
    }
    Job entry{&job};
    std::unique_lock lock(mutex_);
    jobs_.push_back(&entry);
    wake_.notify_one();
    finished_.wait(lock, [&] { return entry.done; });
}

// Returns without waiting for the replay; a caller that needs the result uses the fence or
// waitIdle().
void Core::submit(Submission submission) {
    {
        const std::lock_guard lock(mutex_);
        submissions_.push_back(std::move(submission));
    }
    wake_.notify_one();
}

// Holding stops new replays from starting but not the one in progress. The wake is needed on
// release, when waiting submissions become runnable.
void Core::hold(bool held) {
    {
        const std::lock_guard lock(mutex_);
        held_ = held;
    }
    wake_.notify_one();
}

// Waits for an empty queue and no replay in progress. While submissions are held it lasts until
// the hold ends, and it must not be called on the GL thread, which does the replaying.
void Core::waitIdle() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return submissions_.empty() && !executing_; });
}

// With all set, an empty list returns at once. Otherwise one signalled fence is enough, so the
// list must name at least one.
void Core::waitFences(bool all, const std::vector<std::shared_ptr<FenceState>>& fences) {
    const auto signalled = [](const std::shared_ptr<FenceState>& fence) { return fence->signalled.load(); };
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] {
        return all ? std::all_of(fences.begin(), fences.end(), signalled)
                   : std::any_of(fences.begin(), fences.end(), signalled);
    });
}

} // namespace wrn::sdl3::gpu
