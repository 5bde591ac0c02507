// The bridge to libSDL2 for everything but events and the keyboard. This file sees SDL2's names only.

#include "sdl2_bridge.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::sdl2 {

// Subsystem bits pass through init and quitSubsystems unconverted, so the build has to stop if the
// two numberings ever part.
static_assert(SDL_INIT_VIDEO == 0x20 && SDL_INIT_AUDIO == 0x10 && SDL_INIT_EVENTS == 0x4000,
              "SDL2's subsystem bits are SDL3's");

// Memory from here goes back through release, because SDL's allocator need not be the C library's.
void* allocate(std::size_t size) { return SDL_malloc(size); }
void release(void* memory) { SDL_free(memory); }

bool init(std::uint32_t subsystems) {
    // The GPU layer's thread uses the display connection beside the thread that pumps events.
    if (subsystems & SDL_INIT_VIDEO) {
        // This must come before SDL_Init opens the display: Xlib sets up its locks for connections
        // opened afterwards.
        XInitThreads();
    }
    if (SDL_Init(subsystems) != 0) {
        return false;
    }
    // SDL2 starts text input with the video subsystem; SDL3 leaves it off until a window asks.
    if (subsystems & SDL_INIT_VIDEO) {
        SDL_StopTextInput();
        openResourceWatch();
    }
    return true;
}

void quit() {
    // The watch and the made events go first, while SDL is still running.
    closeResourceWatch();
    dropMadeEvents();
    SDL_Quit();
}

void quitSubsystems(std::uint32_t subsystems) {
    SDL_QuitSubSystem(subsystems);
    // SDL counts how often each subsystem was started, so video may survive this call. The watch
    // and the made events are dropped only once the last user of video has gone.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        closeResourceWatch();
        dropMadeEvents();
    }
}
std::uint32_t startedSubsystems(std::uint32_t subsystems) { return SDL_WasInit(subsystems); }
const char* error() { return SDL_GetError(); }
// The text goes in as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void setError(const char* text) { SDL_SetError("%s", text); }
void releaseThreadData() { SDL_TLSCleanup(); }
bool setHint(const char* name, const char* value) { return SDL_SetHint(name, value) == SDL_TRUE; }
const char* hint(const char* name) { return SDL_GetHint(name); }
std::uint64_t counter() { return SDL_GetPerformanceCounter(); }
std::uint64_t counterFrequency() { return SDL_GetPerformanceFrequency(); }
void delay(std::uint32_t milliseconds) { SDL_Delay(milliseconds); }
const char* platform() { return SDL_GetPlatform(); }
int cpuCount() { return SDL_GetCPUCount(); }
int systemRamMb() { return SDL_GetSystemRAM(); }

namespace {

// SDL3's window flags are 64 bits wide and SDL2's 32, so the same meaning can sit at different
// positions. createWindow reads the pairs one way and windowBits the other.
struct FlagPair {
    std::uint64_t sdl3;
    Uint32 sdl2;
};

// Flags that mean the same in both; SDL3's fullscreen without a chosen mode is SDL2's desktop fullscreen.
constexpr FlagPair kCommonFlags[] = {
    {window_bits::kOpenGl, SDL_WINDOW_OPENGL},
    {window_bits::kHidden, SDL_WINDOW_HIDDEN},
    {window_bits::kBorderless, SDL_WINDOW_BORDERLESS},
    {window_bits::kResizable, SDL_WINDOW_RESIZABLE},
    {window_bits::kMinimized, SDL_WINDOW_MINIMIZED},
    {window_bits::kMaximized, SDL_WINDOW_MAXIMIZED},
    {window_bits::kInputFocus, SDL_WINDOW_INPUT_FOCUS},
    {window_bits::kMouseFocus, SDL_WINDOW_MOUSE_FOCUS},
    {window_bits::kHighPixelDensity, SDL_WINDOW_ALLOW_HIGHDPI},
    {window_bits::kAlwaysOnTop, SDL_WINDOW_ALWAYS_ON_TOP},
};

SDL_Window* sdlWindow(void* window) { return static_cast<SDL_Window*>(window); }

// Guards both id lists below. Like them it is built on first use, so it doesn't depend on the
// order in which static objects are set up.
std::mutex& windowListsMutex() {
    static std::mutex mutex;
    return mutex;
}

// The windows whose maker asked for OpenGL; the others are OpenGL windows only for the GPU layer's sake.
std::set<Uint32>& glAskedIds() {
    static std::set<Uint32> ids;
    return ids;
}

bool askedForGl(SDL_Window* window) {
    // Takes the lock itself, so a caller must not already hold it: std::mutex can't be locked
    // twice by one thread.
    const std::lock_guard lock(windowListsMutex());
    return glAskedIds().count(SDL_GetWindowID(window)) != 0;
}

// Every window made through createWindow, in the order made: the ones that hear of a display scale change.
std::vector<Uint32>& madeIds() {
    static std::vector<Uint32> ids;
    return ids;
}

} // namespace

// Every window is an OpenGL one, so that the GPU layer can claim any of them; one made without asking gets the
// visual of the layer's own context.
void* createWindow(const char* title, int w, int h, std::uint64_t bits) {
    Uint32 flags = 0;
    // Bits are matched one by one: hidden and resizable together become SDL_WINDOW_HIDDEN |
    // SDL_WINDOW_RESIZABLE. A bit with no pair in the table is dropped without an error.
    for (const FlagPair& pair : kCommonFlags) {
        if (bits & pair.sdl3) {
            flags |= pair.sdl2;
        }
    }
    // Kept out of the table because SDL2's desktop fullscreen is more than one bit, and a plain
    // test for any of them would be ambiguous on the way back.
    if (bits & window_bits::kFullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    const bool asked = (bits & window_bits::kOpenGl) != 0;
    SDL_Window* window = asked ? SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, flags)
                               : static_cast<SDL_Window*>(createWindowForGpu(title, w, h, flags));
    // A window that failed to open is never listed, and the caller gets null.
    if (window != nullptr) {
        const std::lock_guard lock(windowListsMutex());
        madeIds().push_back(SDL_GetWindowID(window));
        if (asked) {
            glAskedIds().insert(SDL_GetWindowID(window));
        }
    }
    return window;
}

void destroyWindow(void* window) {
    {
        const std::lock_guard lock(windowListsMutex());
        // The id has to be read while the window still exists. The inner block then releases the
        // lock before SDL destroys the window.
        const Uint32 id = SDL_GetWindowID(sdlWindow(window));
        glAskedIds().erase(id);
        std::erase(madeIds(), id);
    }
    SDL_DestroyWindow(sdlWindow(window));
}

std::vector<std::uint32_t> programWindowIds() {
    const std::lock_guard lock(windowListsMutex());
    // Returns a copy, so the caller can walk it without the lock; a listed window may be destroyed
    // in the meantime.
    return {madeIds().begin(), madeIds().end()};
}

std::uint32_t windowId(void* window) { return SDL_GetWindowID(sdlWindow(window)); }

std::uint64_t windowBits(void* window) {
    const Uint32 flags = SDL_GetWindowFlags(sdlWindow(window));
    std::uint64_t bits = 0;
    for (const FlagPair& pair : kCommonFlags) {
        if (flags & pair.sdl2) {
            bits |= pair.sdl3;
        }
    }
    // Windows made for the GPU layer are OpenGL windows to SDL2 as well. The flag is taken out
    // again so that a program sees it only where it asked for it.
    if (!askedForGl(sdlWindow(window))) {
        bits &= ~window_bits::kOpenGl;
    }
    // SDL2's desktop fullscreen includes this bit, so one test covers both kinds of fullscreen.
    if (flags & SDL_WINDOW_FULLSCREEN) {
        bits |= window_bits::kFullscreen;
    }
    return bits;
}

void setWindowTitle(void* window, const char* title) { SDL_SetWindowTitle(sdlWindow(window), title); }
const char* windowTitle(void* window) { return SDL_GetWindowTitle(sdlWindow(window)); }
void showWindow(void* window) { SDL_ShowWindow(sdlWindow(window)); }
void hideWindow(void* window) { SDL_HideWindow(sdlWindow(window)); }
void windowSize(void* window, int& w, int& h) { SDL_GetWindowSize(sdlWindow(window), &w, &h); }
// Counts pixels, where windowSize counts window units; the two differ on a high-density display.
void windowPixelSize(void* window, int& w, int& h) { SDL_GL_GetDrawableSize(sdlWindow(window), &w, &h); }
void setWindowSize(void* window, int w, int h) { SDL_SetWindowSize(sdlWindow(window), w, h); }
void windowPosition(void* window, int& x, int& y) { SDL_GetWindowPosition(sdlWindow(window), &x, &y); }
void setWindowPosition(void* window, int x, int y) { SDL_SetWindowPosition(sdlWindow(window), x, y); }

namespace {

// The longest that windowBorders may be held up by a window manager that doesn't answer.
constexpr Uint32 kFrameExtentsWaitMs = 250;

// A null display means that the window has no X11 side; callers test it before any Xlib call.
struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

X11Window x11Window(void* window) {
    SDL_SysWMinfo info;
    // SDL2 compares this version with its own and fails if it isn't filled in beforehand.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow(window), &info) || info.subsystem != SDL_SYSWM_X11) {
        return {};
    }
    return {info.info.x11.display, info.info.x11.window};
}

bool isUnmapped(const X11Window& x11) {
    XWindowAttributes attributes;
    // If the attributes can't be read, the window counts as mapped, and so nobody waits for its
    // frame.
    return XGetWindowAttributes(x11.display, x11.window, &attributes) && attributes.map_state == IsUnmapped;
}

// Writes the four sizes only when it returns true, so a failed try leaves the caller's values
// alone.
bool readFrameExtents(const X11Window& x11, Atom extents, int& top, int& left, int& bottom, int& right) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length is given in 32-bit units, so 4 covers exactly the four sizes.
    const int status = XGetWindowProperty(x11.display, x11.window, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                                          &count, &remaining, &data);
    const bool found = status == Success && data != nullptr && format == 32 && count == 4;
    if (found) {
        const long* values = reinterpret_cast<const long*>(data); // Xlib hands 32-bit items out as longs
        // The property's order is left, right, top, bottom, unlike the parameters': values 1, 2,
        // 30, 4 give left 1, right 2, top 30 and bottom 4.
        left = static_cast<int>(values[0]);
        right = static_cast<int>(values[1]);
        top = static_cast<int>(values[2]);
        bottom = static_cast<int>(values[3]);
    }
    // Xlib may hand out memory even for a property of the wrong shape, so it is freed whether or
    // not the values were used.
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

// SDL2 learns a frame's size only once the window is shown; SDL3 asks the window manager beforehand, so that a
// hidden window can be fitted to its display before it appears.
void askFrameExtents(const X11Window& x11, int& top, int& left, int& bottom, int& right) {
    const Atom request = XInternAtom(x11.display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(x11.display, "_NET_FRAME_EXTENTS", False);
    // The window manager may have set the property already, in which case there is nothing to ask
    // or wait for.
    if (readFrameExtents(x11, extents, top, left, bottom, right)) {
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x11.window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    // The request names the window but goes to the root window, with the masks under which a
    // window manager listens there.
    XSendEvent(x11.display, DefaultRootWindow(x11.display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    // XSendEvent only queues the request; flushing sends it before the wait starts.
    XFlush(x11.display);
    const Uint32 start = SDL_GetTicks();
    // Unsigned subtraction survives the tick counter's wrap: from 4294967290 to 10 is 16 ms. If
    // the time runs out, the sizes keep what the caller put in, which is zeros.
    while (SDL_GetTicks() - start < kFrameExtentsWaitMs) {
        if (readFrameExtents(x11, extents, top, left, bottom, right)) {
            return;
        }
        SDL_Delay(2);
    }
}

} // namespace

bool windowBorders(void* window, int& top, int& left, int& bottom, int& right) {
    if (SDL_GetWindowBordersSize(sdlWindow(window), &top, &left, &bottom, &right) != 0) {
        return false;
    }
    const X11Window x11 = x11Window(window);
    // All zeros can mean no frame or one not measured yet. Only an unmapped X11 window is worth
    // asking about; a visible one without a frame keeps its zeros at once. The display test must
    // precede isUnmapped, which passes it to Xlib.
    if (top == 0 && left == 0 && bottom == 0 && right == 0 && x11.display != nullptr && isUnmapped(x11)) {
        askFrameExtents(x11, top, left, bottom, right);
    }
    return true;
}

bool setWindowFullscreen(void* window, bool fullscreen) {
    // Desktop fullscreen keeps the display's current mode, and 0 goes back to a normal window.
    return SDL_SetWindowFullscreen(sdlWindow(window), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void pumpEvents() { SDL_PumpEvents(); }

void warpMouse(void* window, int x, int y) { SDL_WarpMouseInWindow(sdlWindow(window), x, y); }

// Format numbers are handed over unconverted, in surfaces here and in display modes further down.
static_assert(SDL_PIXELFORMAT_ABGR8888 == 0x16762004u && SDL_PIXELFORMAT_ARGB8888 == 0x16362004u,
              "SDL2's pixel formats are SDL3's");

void* createSurfaceFrom(int w, int h, std::uint32_t format, void* pixels, int pitch) {
    // The depth is read out of the format number itself: 0x16762004 holds 0x20 in its
    // second-lowest byte, so 32 bits. The surface doesn't own the pixels; they must stay in place
    // until destroySurface, which leaves them alone.
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, SDL_BITSPERPIXEL(format), pitch, format);
}

void destroySurface(void* surface) { SDL_FreeSurface(static_cast<SDL_Surface*>(surface)); }

void* createColorCursor(void* surface, int hotX, int hotY) {
    return SDL_CreateColorCursor(static_cast<SDL_Surface*>(surface), hotX, hotY);
}

static_assert(SDL_SYSTEM_CURSOR_ARROW == 0 && SDL_SYSTEM_CURSOR_IBEAM == 1 && SDL_SYSTEM_CURSOR_WAITARROW == 4 &&
                  SDL_SYSTEM_CURSOR_SIZENWSE == 5 && SDL_SYSTEM_CURSOR_SIZEALL == 9 && SDL_SYSTEM_CURSOR_NO == 10 &&
                  SDL_SYSTEM_CURSOR_HAND == 11,
              "SDL2's system cursors are numbered as SDL3's");

// The id is cast, not looked up, which relies on the numbering asserted above.
void* createSystemCursor(int id) { return SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(id)); }

void destroyCursor(void* cursor) { SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor)); }
void setCursor(void* cursor) { SDL_SetCursor(static_cast<SDL_Cursor*>(cursor)); }
void* cursor() { return SDL_GetCursor(); }
void* defaultCursor() { return SDL_GetDefaultCursor(); }
void setCursorShown(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }
// SDL_QUERY makes the same SDL2 call report the state without changing it.
bool cursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

// Message box flags also go to SDL2 as they are, so these values must agree.
static_assert(SDL_MESSAGEBOX_ERROR == kMessageBoxError && SDL_MESSAGEBOX_WARNING == kMessageBoxWarning &&
              SDL_MESSAGEBOX_INFORMATION == kMessageBoxInformation);

bool showSimpleMessageBox(std::uint32_t flags, const char* title, const char* message, void* window) {
    return SDL_ShowSimpleMessageBox(flags, title, message, sdlWindow(window)) == 0;
}

bool showMessageBox(std::uint32_t flags, void* window, const char* title, const char* message, int buttonCount,
                    const MessageBoxButton* buttons, const MessageBoxColours* colours, int* buttonId) {
    // SDL2's button record is a type of its own, so each button is copied field by field; the
    // texts are still the caller's and must last until the box closes.
    std::vector<SDL_MessageBoxButtonData> sdlButtons;
    for (int i = 0; i < buttonCount; ++i)
        sdlButtons.push_back({buttons[i].flags, buttons[i].id, buttons[i].text});
    SDL_MessageBoxColorScheme scheme{};
    if (colours)
        for (int i = 0; i < SDL_MESSAGEBOX_COLOR_MAX; ++i)
            scheme.colors[i] = {colours->rgb[i][0], colours->rgb[i][1], colours->rgb[i][2]};
    // This record points into the locals above. That holds because SDL_ShowMessageBox returns only
    // after the box has closed.
    const SDL_MessageBoxData data{
        flags, sdlWindow(window), title, message, buttonCount, sdlButtons.data(), colours ? &scheme : nullptr};
    // The result tells whether the box could be shown; which button was chosen comes back through
    // buttonId.
    return SDL_ShowMessageBox(&data, buttonId) == 0;
}

// SDL allocates the text of both paths, so the caller gives it back with release; null means
// failure.
char* basePath() { return SDL_GetBasePath(); }
char* prefPath(const char* org, const char* app) { return SDL_GetPrefPath(org, app); }

// A negative index means failure.
int displayForWindow(void* window) { return SDL_GetWindowDisplayIndex(sdlWindow(window)); }

static Bounds toBounds(const SDL_Rect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }

bool displayBounds(int display, Bounds& bounds) {
    SDL_Rect rect{};
    // The caller's bounds are written only on success; usableBounds and the mode readers below
    // keep to the same rule.
    if (SDL_GetDisplayBounds(display, &rect) != 0) {
        return false;
    }
    bounds = toBounds(rect);
    return true;
}

bool usableBounds(int display, Bounds& bounds) {
    SDL_Rect rect{};
    // Unlike displayBounds, this leaves out the space that the desktop keeps for panels and the
    // like.
    if (SDL_GetDisplayUsableBounds(display, &rect) != 0) {
        return false;
    }
    bounds = toBounds(rect);
    return true;
}

int modeCount(int display) { return SDL_GetNumDisplayModes(display); }

bool currentMode(int display, Mode& mode) {
    SDL_DisplayMode sdlMode{};
    if (SDL_GetCurrentDisplayMode(display, &sdlMode) != 0) {
        return false;
    }
    mode = {sdlMode.format, sdlMode.w, sdlMode.h, sdlMode.refresh_rate};
    return true;
}

bool mode(int display, int index, Mode& mode) {
    SDL_DisplayMode sdlMode{};
    // Indexes run from 0 to modeCount(display) - 1; SDL2 refuses others, and then the result is
    // false.
    if (SDL_GetDisplayMode(display, index, &sdlMode) != 0) {
        return false;
    }
    mode = {sdlMode.format, sdlMode.w, sdlMode.h, sdlMode.refresh_rate};
    return true;
}

namespace {

// The value of "Xft.dpi" in the text of a resource database ("name:\tvalue" lines); 0 when absent.
float dpiFromResources(std::string_view resources) {
    constexpr std::string_view kName = "Xft.dpi:";
    while (!resources.empty()) {
        // On a last line without a newline, end is npos: substr takes all that is left, and the
        // rest becomes empty, which ends the loop.
        const std::size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        // The name must open the line and include its colon, so a longer name that merely starts
        // the same doesn't match.
        if (line.substr(0, kName.size()) == kName) {
            // strtof needs a terminating zero, which a view into the text lacks, hence the copy.
            // It skips the tab itself: "Xft.dpi:\t144" gives 144, and a value that isn't a number
            // gives 0.
            const std::string value{line.substr(kName.size())};
            return std::strtof(value.c_str(), nullptr);
        }
    }
    return 0.0f;
}

} // namespace

float xftDpi(void* window) {
    Display* display = x11Window(window).display;
    // 0 stands for no known value, here for a window without X11 and below for a missing or
    // unreadable property.
    if (display == nullptr) {
        return 0.0f;
    }
    // Read the server's property afresh: Xlib's copy is the one from when the connection opened.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 4 MiB of text is read, and anything past that is
    // ignored.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 20, False,
                                          XA_STRING, &type, &format, &count, &remaining, &data);
    float dpi = 0.0f;
    if (status == Success && data != nullptr && format == 8) {
        // With format 8 the count is in bytes, so it serves directly as the length of the text.
        dpi = dpiFromResources({reinterpret_cast<const char*>(data), count});
    }
    if (data != nullptr) {
        XFree(data);
    }
    return dpi;
}

namespace {

// The bits of one colour channel of an X pixel, scaled to 8.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    // An empty mask has no lowest set bit, so the loop below would not find one and the division
    // would be by zero.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long most = mask >> shift;
    // Scales by the channel's own maximum, so full intensity always reaches 255. With mask 0xF800
    // the shift is 11 and the maximum 31: a value of 31 gives 255, and 16 gives 4080 / 31, cut to
    // 131.
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / most);
}

} // namespace

bool readWindowPixels(void* window, int& w, int& h, std::vector<std::uint8_t>& rgba) {
    const X11Window x11 = x11Window(window);
    XWindowAttributes attributes;
    // Every failure returns before w, h and rgba are touched.
    if (x11.display == nullptr || !XGetWindowAttributes(x11.display, x11.window, &attributes)) {
        return false;
    }
    // Asks the X server for the window's content, so what comes back is what the server holds, not
    // what the program last drew into its own buffers.
    XImage* image = XGetImage(x11.display, x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    w = attributes.width;
    h = attributes.height;
    // Four bytes a pixel, rows from the top down with no padding between them: 640 by 480 takes
    // 1228800 bytes.
    rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // XGetPixel deals with the image's depth and byte order; the masks then say where each
            // colour lies. X gives no usable alpha here, so every pixel is written as opaque.
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = channel(pixel, image->red_mask);
            *out++ = channel(pixel, image->green_mask);
            *out++ = channel(pixel, image->blue_mask);
            *out++ = 255;
        }
    }
    // Frees the pixel data together with the image record.
    XDestroyImage(image);
    return true;
}

namespace {

// The bridge's names are matched one by one, so their numbering is free to differ from SDL2's. A
// new attribute needs a case here.
SDL_GLattr sdl2Attribute(GlAttribute attribute) {
    switch (attribute) {
    case GlAttribute::RedSize:
        return SDL_GL_RED_SIZE;
    case GlAttribute::GreenSize:
        return SDL_GL_GREEN_SIZE;
    case GlAttribute::BlueSize:
        return SDL_GL_BLUE_SIZE;
    case GlAttribute::AlphaSize:
        return SDL_GL_ALPHA_SIZE;
    case GlAttribute::BufferSize:
        return SDL_GL_BUFFER_SIZE;
    case GlAttribute::DoubleBuffer:
        return SDL_GL_DOUBLEBUFFER;
    case GlAttribute::DepthSize:
        return SDL_GL_DEPTH_SIZE;
    case GlAttribute::StencilSize:
        return SDL_GL_STENCIL_SIZE;
    case GlAttribute::AccumRedSize:
        return SDL_GL_ACCUM_RED_SIZE;
    case GlAttribute::AccumGreenSize:
        return SDL_GL_ACCUM_GREEN_SIZE;
    case GlAttribute::AccumBlueSize:
        return SDL_GL_ACCUM_BLUE_SIZE;
    case GlAttribute::AccumAlphaSize:
        return SDL_GL_ACCUM_ALPHA_SIZE;
    case GlAttribute::Stereo:
        return SDL_GL_STEREO;
    case GlAttribute::MultisampleBuffers:
        return SDL_GL_MULTISAMPLEBUFFERS;
    case GlAttribute::MultisampleSamples:
        return SDL_GL_MULTISAMPLESAMPLES;
    case GlAttribute::AcceleratedVisual:
        return SDL_GL_ACCELERATED_VISUAL;
    case GlAttribute::RetainedBacking:
        return SDL_GL_RETAINED_BACKING;
    case GlAttribute::ContextMajorVersion:
        return SDL_GL_CONTEXT_MAJOR_VERSION;
    case GlAttribute::ContextMinorVersion:
        return SDL_GL_CONTEXT_MINOR_VERSION;
    case GlAttribute::ContextFlags:
        return SDL_GL_CONTEXT_FLAGS;
    case GlAttribute::ContextProfileMask:
        return SDL_GL_CONTEXT_PROFILE_MASK;
    }
    return SDL_GL_RED_SIZE;
}

} // namespace

bool glSetAttribute(GlAttribute attribute, int value) {
    // SDL2 uses these values when it makes a window or a context, so they must be set before that
    // to have an effect.
    return SDL_GL_SetAttribute(sdl2Attribute(attribute), value) == 0;
}
bool glGetAttribute(GlAttribute attribute, int& value) {
    // Asks about the context that is current, so the answer may differ from what was requested
    // through glSetAttribute.
    return SDL_GL_GetAttribute(sdl2Attribute(attribute), &value) == 0;
}

} // namespace wrn::sdl2
