// The bridge to libSDL2 for the GPU layer's OpenGL context and its thread. This file sees SDL2's names only.

#include "sdl2_bridge.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace wrn::sdl2 {

namespace {

// Guards hiddenWindowIds. pollEvent looks up the list through isHiddenGlWindow, perhaps while
// another thread makes or destroys a hidden window, so every use of the list takes this lock
// first.
std::mutex& hiddenWindowsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<Uint32>& hiddenWindowIds() {
    static std::vector<Uint32> ids;
    return ids;
}

// Context creation reads SDL2's process-wide attributes; the program's own requests are put back afterwards.
class SavedGlAttributes {
public:
    SavedGlAttributes() {
        for (std::size_t i = 0; i < kSaved.size(); ++i) {
            SDL_GL_GetAttribute(kSaved[i], &values_[i]);
        }
    }
    // Runs after the return value of the enclosing function has been worked out, so the window or
    // context is created under the layer's values and only then are the program's restored.
    ~SavedGlAttributes() {
        for (std::size_t i = 0; i < kSaved.size(); ++i) {
            SDL_GL_SetAttribute(kSaved[i], values_[i]);
        }
    }
    SavedGlAttributes(const SavedGlAttributes&) = delete;
    SavedGlAttributes& operator=(const SavedGlAttributes&) = delete;

private:
    // Must name every attribute that setVisualAttributes and createGlContext set. One set there
    // but left out here would stay changed for the windows and contexts the program makes later.
    static constexpr std::array<SDL_GLattr, 7> kSaved = {
        SDL_GL_CONTEXT_MAJOR_VERSION,
        SDL_GL_CONTEXT_MINOR_VERSION,
        SDL_GL_CONTEXT_PROFILE_MASK,
        SDL_GL_CONTEXT_FLAGS,
        SDL_GL_DEPTH_SIZE,
        SDL_GL_STENCIL_SIZE,
        SDL_GL_DOUBLEBUFFER,
    };
    std::array<int, kSaved.size()> values_{};
};

// The buffers of every window the context draws to: depth and multisampling live in the layer's own textures.
void setVisualAttributes() {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

} // namespace

bool videoInitialised() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void* createWindowForGpu(const char* title, int w, int h, std::uint32_t sdl2Flags) {
    // Has to come before the first attribute is set, or it would save the layer's values as the
    // program's.
    const SavedGlAttributes saved;
    setVisualAttributes();
    return SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                            sdl2Flags | SDL_WINDOW_OPENGL);
}

void* createHiddenGlWindow() {
    SDL_Window* window = static_cast<SDL_Window*>(createWindowForGpu("", 1, 1, SDL_WINDOW_HIDDEN));
    // A failed creation adds no ID and returns null with SDL2's error set.
    if (window != nullptr) {
        const std::lock_guard lock(hiddenWindowsMutex());
        hiddenWindowIds().push_back(SDL_GetWindowID(window));
    }
    return window;
}

void destroyHiddenGlWindow(void* window) {
    {
        // The ID is read while the window still exists, since SDL2 can't give it afterwards. The
        // inner block ends the lock before the window is destroyed, so SDL2 isn't called to
        // destroy it with the mutex held.
        const std::lock_guard lock(hiddenWindowsMutex());
        std::erase(hiddenWindowIds(), SDL_GetWindowID(static_cast<SDL_Window*>(window)));
    }
    SDL_DestroyWindow(static_cast<SDL_Window*>(window));
}

bool isHiddenGlWindow(std::uint32_t windowId) {
    const std::lock_guard lock(hiddenWindowsMutex());
    const auto& ids = hiddenWindowIds();
    return std::find(ids.begin(), ids.end(), windowId) != ids.end();
}

// The window should come from createWindowForGpu or createHiddenGlWindow: they set the same buffer
// attributes as here, so one context can be made current on any of them.
void* createGlContext(void* window, bool robust) {
    const SavedGlAttributes saved;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, robust ? SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG : 0);
    setVisualAttributes();
    return SDL_GL_CreateContext(static_cast<SDL_Window*>(window));
}

bool makeGlCurrent(void* window, void* context) {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context)) == 0;
}

void deleteGlContext(void* context) { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context)); }
void* glProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }
bool setSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }
void swapWindow(void* window) { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window)); }

void* startThread(const char* name, int (*run)(void*), void* data) { return SDL_CreateThread(run, name, data); }
// SDL2 frees the thread's record in this call, so the pointer must not be used or joined again.
// The value that run returned is dropped.
void joinThread(void* thread) { SDL_WaitThread(static_cast<SDL_Thread*>(thread), nullptr); }

} // namespace wrn::sdl2
