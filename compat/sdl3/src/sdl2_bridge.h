#pragma once

// The narrow seam between our SDL3-compatible layer and libSDL2. Only the bridge files include SDL2's header and
// they never include the layer's, because the two share macro names with other values. Everything crossing here
// is a plain type; enumerations that carry SDL3's values are checked against the layer's names where both meet.

#include <cstddef>
#include <cstdint>

namespace wrn::sdl2 {

struct Bounds {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct Mode {
    std::uint32_t format = 0;
    int w = 0;
    int h = 0;
    int refreshRate = 0; // Hz, 0 when unknown
};

// Window flag bits with SDL3's values.
namespace window_bits {
constexpr std::uint64_t kFullscreen = 0x1;
constexpr std::uint64_t kOpenGl = 0x2;
constexpr std::uint64_t kHidden = 0x8;
constexpr std::uint64_t kBorderless = 0x10;
constexpr std::uint64_t kResizable = 0x20;
constexpr std::uint64_t kMinimized = 0x40;
constexpr std::uint64_t kMaximized = 0x80;
constexpr std::uint64_t kInputFocus = 0x200;
constexpr std::uint64_t kMouseFocus = 0x400;
constexpr std::uint64_t kHighPixelDensity = 0x2000;
} // namespace window_bits

// The OpenGL attributes with SDL3's values.
enum class GlAttribute {
    RedSize, GreenSize, BlueSize, AlphaSize, BufferSize, DoubleBuffer, DepthSize, StencilSize,
    AccumRedSize, AccumGreenSize, AccumBlueSize, AccumAlphaSize, Stereo, MultisampleBuffers, MultisampleSamples,
    AcceleratedVisual, RetainedBacking, ContextMajorVersion, ContextMinorVersion, ContextFlags, ContextProfileMask,
};

void* allocate(std::size_t size);
void release(void* memory);

bool init(std::uint32_t subsystems);
void quit();
const char* error();
void setError(const char* text);
bool setHint(const char* name, const char* value);
const char* hint(const char* name);
std::uint64_t counter();
std::uint64_t counterFrequency();
void delay(std::uint32_t milliseconds);
const char* platform();
int cpuCount();
int systemRamMb();

void* createWindow(const char* title, int w, int h, std::uint64_t bits);
void destroyWindow(void* window);
std::uint32_t windowId(void* window);
std::uint64_t windowBits(void* window);
void setWindowTitle(void* window, const char* title);
void showWindow(void* window);
void hideWindow(void* window);
void windowSize(void* window, int& w, int& h);
void setWindowSize(void* window, int w, int h);
void windowPosition(void* window, int& x, int& y);
void setWindowPosition(void* window, int x, int y);
bool windowBorders(void* window, int& top, int& left, int& bottom, int& right);
bool setWindowFullscreen(void* window, bool fullscreen);
void pumpEvents();

// Display indexes count from 0 here; the layer's display IDs count from 1.
int displayForWindow(void* window); // -1 when unknown
bool displayBounds(int display, Bounds& bounds);
bool usableBounds(int display, Bounds& bounds);
int modeCount(int display);
bool mode(int display, int index, Mode& mode);

// The X resource database's "Xft.dpi" as the server holds it now; 0 when it is absent or not X.
float xftDpi(void* window);

void warpMouse(void* window, int x, int y);

bool glSetAttribute(GlAttribute attribute, int value);
bool glGetAttribute(GlAttribute attribute, int& value);

} // namespace wrn::sdl2
