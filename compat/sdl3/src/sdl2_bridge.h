#pragma once

// The narrow seam between our SDL3-compatible layer and libSDL2. Only the bridge files include SDL2's header and
// they never include the layer's, because the two share macro names with other values. Everything crossing here
// is a plain type; enumerations that carry SDL3's values are checked against the layer's names where both meet.

#include <cstddef>
#include <cstdint>
#include <vector>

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
constexpr std::uint64_t kAlwaysOnTop = 0x10000;
} // namespace window_bits

// The OpenGL attributes with SDL3's values.
enum class GlAttribute {
    RedSize,
    GreenSize,
    BlueSize,
    AlphaSize,
    BufferSize,
    DoubleBuffer,
    DepthSize,
    StencilSize,
    AccumRedSize,
    AccumGreenSize,
    AccumBlueSize,
    AccumAlphaSize,
    Stereo,
    MultisampleBuffers,
    MultisampleSamples,
    AcceleratedVisual,
    RetainedBacking,
    ContextMajorVersion,
    ContextMinorVersion,
    ContextFlags,
    ContextProfileMask,
};

void* allocate(std::size_t size);
void release(void* memory);

bool init(std::uint32_t subsystems);
void quit();
void quitSubsystems(std::uint32_t subsystems);
std::uint32_t startedSubsystems(std::uint32_t subsystems);
const char* error();
void setError(const char* text);
// Frees what SDL2 keeps for the calling thread (its error text among it); for threads SDL2 didn't start.
void releaseThreadData();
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
const char* windowTitle(void* window);
void showWindow(void* window);
void hideWindow(void* window);
void windowSize(void* window, int& w, int& h);
void windowPixelSize(void* window, int& w, int& h);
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
bool currentMode(int display, Mode& mode);

// The X resource database's "Xft.dpi" as the server holds it now; 0 when it is absent or not X.
float xftDpi(void* window);

// The watch on the X resource database (sdl2_bridge_resources.cpp), open while the video subsystem is, under X.
void openResourceWatch();
void closeResourceWatch();
bool resourceWatchOpen();
// Whether the database changed since the change was last taken; taking it forgets it.
bool resourceChangeWaiting();
bool takeResourceChange();

// The windows made through createWindow, the program's own, in the order they were made.
std::vector<std::uint32_t> programWindowIds();

void warpMouse(void* window, int x, int y);

// The window's pixels as the X server holds them, R, G, B, A rows from the top; false when they can't be read.
bool readWindowPixels(void* window, int& w, int& h, std::vector<std::uint8_t>& rgba);

// Surfaces and cursors are SDL2's own pointers.
void* createSurfaceFrom(int w, int h, std::uint32_t format, void* pixels, int pitch);
void destroySurface(void* surface);
void* createColorCursor(void* surface, int hotX, int hotY);
// One of the shapes SDL2 and SDL3 number alike, from the default arrow (0) to the pointing hand (11).
void* createSystemCursor(int id);
void destroyCursor(void* cursor);
void setCursor(void* cursor);
void* cursor();
void* defaultCursor();
void setCursorShown(bool shown);
bool cursorShown();

// Message box flags with SDL3's values, which are SDL2's too.
constexpr std::uint32_t kMessageBoxError = 0x10;
constexpr std::uint32_t kMessageBoxWarning = 0x20;
constexpr std::uint32_t kMessageBoxInformation = 0x40;
bool showSimpleMessageBox(std::uint32_t flags, const char* title, const char* message, void* window);
// A box with buttons, laid out as SDL2's and SDL3's own records (button flags and colour order alike).
struct MessageBoxButton {
    std::uint32_t flags;
    int id;
    const char* text;
};
struct MessageBoxColours {
    std::uint8_t rgb[5][3]; // background, text, button border, button background, selected button
};
bool showMessageBox(std::uint32_t flags, void* window, const char* title, const char* message, int buttonCount,
                    const MessageBoxButton* buttons, const MessageBoxColours* colours, int* buttonId);

// The 2-D renderer (sdl2_bridge_render.cpp): SDL2's renderer and texture pointers.
struct FloatRect {
    float x, y, w, h;
};
void* createRenderer(void* window, const char* name); // null name: the default renderer
void destroyRenderer(void* renderer);
// From 32-bit pixels, R, G, B, A bytes (rgba) or ARGB8888 words; blended by their alpha.
void* createTexture(void* renderer, void* pixels, int w, int h, int pitch, bool rgba);
void destroyTexture(void* texture);
bool textureSize(void* texture, int& w, int& h);
bool setTextureColour(void* texture, std::uint8_t r, std::uint8_t g, std::uint8_t b);
bool setDrawColour(void* renderer, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
bool clear(void* renderer);
bool fillRect(void* renderer, const FloatRect* rect); // null: the whole target
bool copyTexture(void* renderer, void* texture, const FloatRect* source, const FloatRect* target);
void present(void* renderer);
// Vertices of positions, R, G, B, A bytes and texture places, each with its stride; indices of 1, 2 or 4 bytes.
bool renderGeometry(void* renderer, void* texture, const float* xy, int xyStride, const std::uint8_t* rgba,
                    int rgbaStride, const float* uv, int uvStride, int vertexCount, const void* indices, int indexCount,
                    int indexSize);
bool setClip(void* renderer, const Bounds* clip); // null: none
bool setVSync(void* renderer, int interval);
bool outputSize(void* renderer, int& w, int& h);
// R, G, B, A bytes of the target's rectangle into `pixels`.
bool readPixels(void* renderer, const Bounds& rect, void* pixels, int pitch);

// Both are SDL2's allocations, released with release().
char* basePath();
char* prefPath(const char* org, const char* app);

bool glSetAttribute(GlAttribute attribute, int value);
bool glGetAttribute(GlAttribute attribute, int& value);

// SDL3's event types, for the events the layer offers.
namespace event_types {
constexpr std::uint32_t kQuit = 0x100;
constexpr std::uint32_t kDisplayOrientation = 0x151;
constexpr std::uint32_t kWindowShown = 0x202;
constexpr std::uint32_t kWindowHidden = 0x203;
constexpr std::uint32_t kWindowExposed = 0x204;
constexpr std::uint32_t kWindowMoved = 0x205;
constexpr std::uint32_t kWindowResized = 0x206;
constexpr std::uint32_t kWindowPixelSizeChanged = 0x207;
constexpr std::uint32_t kWindowMinimized = 0x209;
constexpr std::uint32_t kWindowMaximized = 0x20A;
constexpr std::uint32_t kWindowRestored = 0x20B;
constexpr std::uint32_t kWindowMouseEnter = 0x20C;
constexpr std::uint32_t kWindowMouseLeave = 0x20D;
constexpr std::uint32_t kWindowFocusGained = 0x20E;
constexpr std::uint32_t kWindowFocusLost = 0x20F;
constexpr std::uint32_t kWindowCloseRequested = 0x210;
constexpr std::uint32_t kWindowHitTest = 0x211;
constexpr std::uint32_t kWindowIccProfileChanged = 0x212;
constexpr std::uint32_t kWindowDisplayChanged = 0x213;
constexpr std::uint32_t kWindowDisplayScaleChanged = 0x214;
constexpr std::uint32_t kKeyDown = 0x300;
constexpr std::uint32_t kKeyUp = 0x301;
constexpr std::uint32_t kTextEditing = 0x302;
constexpr std::uint32_t kTextInput = 0x303;
constexpr std::uint32_t kKeymapChanged = 0x304;
constexpr std::uint32_t kMouseMotion = 0x400;
constexpr std::uint32_t kMouseButtonDown = 0x401;
constexpr std::uint32_t kMouseButtonUp = 0x402;
constexpr std::uint32_t kMouseWheel = 0x403;
} // namespace event_types

// One SDL2 event in SDL3's terms; only the fields of its type mean anything.
struct InputEvent {
    std::uint32_t type = 0; // an event_types value; 0 for an event the layer does not offer
    std::uint64_t timestampNs = 0;
    std::uint32_t windowId = 0;
    std::uint32_t scancode = 0;
    std::uint32_t keycode = 0;
    std::uint16_t mod = 0;
    bool down = false;
    bool repeat = false;
    char text[32] = {};
    std::uint32_t buttonState = 0;
    std::uint8_t button = 0;
    std::uint8_t clicks = 0;
    bool flipped = false;
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f; // relative motion, or the wheel's horizontal amount
    float dy = 0.0f; // relative motion, or the wheel's vertical amount
    std::int32_t data1 = 0;
    std::int32_t data2 = 0;
};

// Skips events of the layer's own hidden windows. A window on another display, and every program window when the
// X resource database changed, also gets a display scale change (after SDL2's events of the moment).
bool pollEvent(InputEvent& event);
bool waitForEvent(int timeoutMs); // without taking it; a negative timeout waits for as long as it takes
// Forgets the scale changes not yet handed out, so that none outlives the video subsystem.
void dropMadeEvents();
const std::uint8_t* keyboardState(int& count);
std::uint16_t modState();
std::uint32_t mouseState(int& x, int& y);
void* mouseFocus();
void startTextInput();
void stopTextInput();

// The GPU layer's OpenGL: a hidden window of its own to hold the context until a window is claimed, whose events
// never reach the program, and a 4.5 core context made current on the calling thread. Windows made for the GPU
// layer share the context's visual (SDL2 flags).
bool videoInitialised();
void* createWindowForGpu(const char* title, int w, int h, std::uint32_t sdl2Flags);
void* createHiddenGlWindow();
void destroyHiddenGlWindow(void* window);
bool isHiddenGlWindow(std::uint32_t windowId);
void* createGlContext(void* window, bool robust); // nullptr with the error set
bool makeGlCurrent(void* window, void* context);
void deleteGlContext(void* context);
void* glProcAddress(const char* name);
// On the thread whose context is current on the window.
bool setSwapInterval(int interval);
void swapWindow(void* window);

// Threads started by SDL2, so that SDL2 frees what it keeps per thread.
void* startThread(const char* name, int (*run)(void*), void* data);
void joinThread(void* thread);

} // namespace wrn::sdl2

namespace wrn::sdl2 {

// Called on SDL2's audio thread to fill the whole buffer.
using AudioFill = void (*)(void* context, std::uint8_t* bytes, int length);

// Opens the default playback device paused, signed 16-bit little-endian at exactly the rate and channels asked;
// 0 on failure (the error set).
std::uint32_t openPlayback(int rate, int channels, AudioFill fill, void* context);
void pausePlayback(std::uint32_t device, bool paused);
// Waits for a running fill to end.
void closePlayback(std::uint32_t device);
// SDL3's priorities, low to time-critical, are SDL2's.
bool setThreadPriority(int priority);

} // namespace wrn::sdl2
