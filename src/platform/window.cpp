/*
 * Creates SDL windows, lists the live ones and works on the first of them. Window::create adds a
 * window to the list once it is set up and the destructor takes it out, so the first is the oldest
 * one still alive. The first-window functions look it up on each call; without one they do nothing
 * or give a neutral result, such as a zero size or a scale of 1.
 */
#include "platform/window.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace wrn::platform {

namespace {

// Holds plain pointers that own nothing; the unique_ptr from create owns the window. A
// function-local static is built on first use, so the order of static initialisation doesn't
// matter.
std::vector<Window*>& windowList() {
    static std::vector<Window*> windows;
    return windows;
}

SDL_Window* firstSdlWindow() { return windowList().empty() ? nullptr : sdlWindow(*windowList().front()); }

struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// The usable area of the window's display and the window's borders; false when either can't be read.
bool readPlacement(SDL_Window* window, SDL_Rect& usable, Borders& borders) {
    const SDL_DisplayID display = SDL_GetDisplayForWindow(window);
    return display != 0 && SDL_GetDisplayUsableBounds(display, &usable) &&
           SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right);
}

// SDL sizes and places a window by its content without the frame, so the borders come off the
// usable area and the position moves in by the left and top ones. A usable area of 1920 by 1040 at
// 0,0 with a top border of 30 and 1 on the other sides gives 1918 by 1009 at 1,30.
void fitScreen(SDL_Window* window) {
    SDL_Rect usable{};
    Borders borders;
    // Without a top border there is no window manager frame to fit inside yet.
    if (!readPlacement(window, usable, borders) || borders.top <= 0) {
        return;
    }
    const int width = usable.w - borders.left - borders.right;
    const int height = usable.h - borders.top - borders.bottom;
    if (width <= 0 || height <= 0) {
        return;
    }
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, usable.x + borders.left, usable.y + borders.top);
    // Window changes may be applied later by the window system, so this waits for them, up to
    // SDL's time limit.
    SDL_SyncWindow(window);
}

// Must run before SDL_CreateWindow, which reads these settings. They are global to SDL and stay in
// force for later OpenGL windows.
void setGlAttributes(const GlRequest& gl) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gl.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl.minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gl.compatibility ? SDL_GL_CONTEXT_PROFILE_COMPATIBILITY : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, gl.doubleBuffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, gl.depthBits);
}

SDL_WindowFlags windowFlags(const WindowOptions& options) {
    SDL_WindowFlags flags = 0;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.highPixelDensity) {
        flags |= SDL_WINDOW_HIGH_PIXEL_DENSITY;
    }
    // A window to be fitted starts hidden so that its resizing isn't seen; create shows it
    // afterwards unless the caller asked for a hidden one.
    if (options.hidden || options.fitToScreen) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    if (options.gl) {
        flags |= SDL_WINDOW_OPENGL;
    }
    return flags;
}

} // namespace

void Window::SdlWindowDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }

Window::Window(SDL_Window* window) : handle(window) {}

std::unique_ptr<Window> Window::create(const WindowOptions& options) {
    if (options.gl) {
        setGlAttributes(*options.gl);
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), options.width, options.height, windowFlags(options));
    if (window == nullptr) {
        throw std::runtime_error(SDL_GetError());
    }
    // From here on the SDL window is owned, so a failing push_back destroys it too; the
    // destructor's erase does nothing for a window not yet listed.
    std::unique_ptr<Window> made{new Window(window)};
    if (options.fitToScreen) {
        fitScreen(window);
        if (!options.hidden) {
            SDL_ShowWindow(window);
        }
    }
    windowList().push_back(made.get());
    return made;
}

// This body runs before the handle is destroyed, so the list never holds a window whose SDL window
// is gone.
Window::~Window() { std::erase(windowList(), this); }

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(handle.get(), title.c_str()); }
void Window::hide() { SDL_HideWindow(handle.get()); }

void Window::size(int& width, int& height) const {
    width = 0;
    height = 0;
    SDL_GetWindowSize(handle.get(), &width, &height);
}

void Window::warpMouse(float x, float y) { SDL_WarpMouseInWindow(handle.get(), x, y); }

SDL_Window* sdlWindow(const Window& window) { return window.handle.get(); }

// This is the list itself, not a copy, so creating or destroying a window while looping over it
// breaks the loop.
const std::vector<Window*>& liveWindows() { return windowList(); }

bool firstWindowMinimized() {
    SDL_Window* window = firstSdlWindow();
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
}

void firstWindowSize(int& width, int& height) {
    width = 0;
    height = 0;
    if (SDL_Window* window = firstSdlWindow()) {
        SDL_GetWindowSize(window, &width, &height);
    }
}

float firstWindowDisplayScale() {
    SDL_Window* window = firstSdlWindow();
    // SDL gives 0 on failure, the same value used here for no window; both become 1, so the result
    // is always above 0.
    const float scale = window ? SDL_GetWindowDisplayScale(window) : 0.0f;
    return scale > 0.0f ? scale : 1.0f;
}

void resizeFirstWindow(int width, int height) {
    SDL_Window* window = firstSdlWindow();
    if (window == nullptr) {
        return;
    }
    SDL_Rect usable{};
    Borders borders;
    // A size too large in either direction goes to fitScreen as a whole instead of being cut on
    // one side. With room for 1918 by 1009, asking for 800 by 1200 fills the area. When the
    // placement can't be read, the size is applied as asked.
    if (readPlacement(window, usable, borders) &&
        (width > usable.w - borders.left - borders.right || height > usable.h - borders.top - borders.bottom)) {
        fitScreen(window);
        return;
    }
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_SyncWindow(window);
}

void setFirstWindowFullscreen(bool fullscreen) {
    if (SDL_Window* window = firstSdlWindow()) {
        SDL_SetWindowFullscreen(window, fullscreen);
        SDL_SyncWindow(window);
    }
}

void showFirstWindow() {
    if (SDL_Window* window = firstSdlWindow()) {
        SDL_ShowWindow(window);
    }
}

std::vector<DisplayMode> firstWindowDisplayModes() {
    SDL_Window* window = firstSdlWindow();
    if (window == nullptr) {
        return {};
    }
    std::vector<DisplayMode> modes;
    // The list ends with a null pointer and is a single allocation, so one SDL_free releases it
    // with its modes. Modes that differ only in refresh rate give equal pairs, which
    // sortedDistinctModes merges.
    if (SDL_DisplayMode** list = SDL_GetFullscreenDisplayModes(SDL_GetDisplayForWindow(window), nullptr)) {
        for (SDL_DisplayMode** mode = list; *mode != nullptr; ++mode) {
            modes.push_back({(*mode)->w, (*mode)->h});
        }
        SDL_free(list);
    }
    return sortedDistinctModes(std::move(modes));
}

std::vector<DisplayMode> sortedDistinctModes(std::vector<DisplayMode> modes) {
    std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        return std::tie(a.width, a.height) < std::tie(b.width, b.height);
    });
    // std::unique only merges neighbours, so the sort must come first: 800x600, 640x480, 800x600
    // ends as 640x480, 800x600.
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    return modes;
}

} // namespace wrn::platform
