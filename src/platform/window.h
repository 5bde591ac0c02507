#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace wrn::platform {

struct GlRequest {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    bool compatibility = false; // a core profile when false
    std::int32_t depthBits = 0;
    bool doubleBuffer = false;
};

struct WindowOptions {
    std::string title;
    std::int32_t width = 0; // window coordinates
    std::int32_t height = 0;
    bool resizable = false;
    bool hidden = false;
    bool highPixelDensity = false;
    bool fitToScreen = false; // made hidden, fitted to the display's usable area, then shown unless hidden
    std::optional<GlRequest> gl;
};

struct DisplayMode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// One SDL window. Every live window is kept in a process-wide list in order of creation; the first entry is
// "the first window" of the first-window operations below.
class Window {
public:
    // Throws std::runtime_error with SDL's error text when SDL can't make the window.
    static std::unique_ptr<Window> create(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void setTitle(const std::string& title);
    void hide();
    void size(int& width, int& height) const; // 0 by 0 when SDL can't tell
    void warpMouse(float x, float y);

private:
    struct SdlWindowDeleter {
        void operator()(SDL_Window* window) const;
    };

    explicit Window(SDL_Window* window);

    std::unique_ptr<SDL_Window, SdlWindowDeleter> handle;

    friend SDL_Window* sdlWindow(const Window& window);
};

// For the renderer.
SDL_Window* sdlWindow(const Window& window);

// Every live window in order of creation. Main thread only.
const std::vector<Window*>& liveWindows();

bool firstWindowMinimized();
void firstWindowSize(int& width, int& height);
float firstWindowDisplayScale(); // 1 without a window or when SDL gives 0 or less
// A size larger than the display's usable area fits the window to that area instead.
void resizeFirstWindow(int width, int height);
void setFirstWindowFullscreen(bool fullscreen); // always the desktop's own mode
void showFirstWindow();
std::vector<DisplayMode> firstWindowDisplayModes();

// Ascending by width, then height, each size once.
std::vector<DisplayMode> sortedDistinctModes(std::vector<DisplayMode> modes);

} // namespace wrn::platform
