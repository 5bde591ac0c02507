/*
 * Declares windows, displays, pixel formats and OpenGL attributes in SDL3's form for code that
 * runs on SDL2. A window is created from a title, size and flags, then moved, resized or queried
 * through its pointer; displays are named by ID, which a window yields and the bounds and mode
 * queries take. The flag and position macros are plain global constants, while the enums and
 * functions sit in the namespace and are lifted out at the end.
 */
#pragma once

#include "SDL3/SDL_stdinc.h"

// Opaque handles, never defined: the layer hands out SDL2's own pointers under these names.
struct SDL_Window;

using SDL_WindowID = Uint32;
using SDL_DisplayID = Uint32;

using SDL_WindowFlags = Uint64;
// These bits are SDL3's and don't all match SDL2's: always-on-top is 0x10000 here but 0x8000
// there, so a mask has to be translated bit by bit, not passed through.
#define SDL_WINDOW_FULLSCREEN SDL_UINT64_C(0x0000000000000001)
#define SDL_WINDOW_OPENGL SDL_UINT64_C(0x0000000000000002)
#define SDL_WINDOW_HIDDEN SDL_UINT64_C(0x0000000000000008)
#define SDL_WINDOW_BORDERLESS SDL_UINT64_C(0x0000000000000010)
#define SDL_WINDOW_RESIZABLE SDL_UINT64_C(0x0000000000000020)
#define SDL_WINDOW_MINIMIZED SDL_UINT64_C(0x0000000000000040)
#define SDL_WINDOW_MAXIMIZED SDL_UINT64_C(0x0000000000000080)
#define SDL_WINDOW_INPUT_FOCUS SDL_UINT64_C(0x0000000000000200)
#define SDL_WINDOW_MOUSE_FOCUS SDL_UINT64_C(0x0000000000000400)
#define SDL_WINDOW_HIGH_PIXEL_DENSITY SDL_UINT64_C(0x0000000000002000)
#define SDL_WINDOW_ALWAYS_ON_TOP SDL_UINT64_C(0x0000000000010000)

#define SDL_WINDOWPOS_UNDEFINED 0x1FFF0000
// The low 16 bits are zero to leave room for a display ID: display 2 gives 0x2FFF0002. An ID above
// 0xFFFF would run into the marker bits.
#define SDL_WINDOWPOS_CENTERED 0x2FFF0000
// The window's own display is the one it is centred on.
#define SDL_WINDOWPOS_CENTERED_DISPLAY(X) (SDL_WINDOWPOS_CENTERED | (X))

namespace wrn::sdl3 {

// Names give the channels from the highest byte of the 32-bit value down. Red 0x11, green 0x22,
// blue 0x33, alpha 0x44 is 0x44332211 in ABGR8888, stored little-endian as 11 22 33 44.
enum SDL_PixelFormat : Uint32 {
    SDL_PIXELFORMAT_UNKNOWN = 0,
    SDL_PIXELFORMAT_ARGB8888 = 0x16362004u,
    SDL_PIXELFORMAT_ABGR8888 = 0x16762004u,
    SDL_PIXELFORMAT_RGBA32 = SDL_PIXELFORMAT_ABGR8888, // R, G, B, A in memory on a little-endian machine
};

struct SDL_DisplayMode {
    SDL_DisplayID displayID;
    SDL_PixelFormat format;
    int w;
    int h;
    float pixel_density;
    float refresh_rate;
    int refresh_rate_numerator;
    int refresh_rate_denominator;
    void* internal;
};

// Values count up from 0 and part from SDL2's after the minor version (18): SDL2 has an extra EGL
// entry there, so the context flags are 19 here but 20 in SDL2, and a plain cast would set the
// wrong attribute.
enum SDL_GLAttr {
    SDL_GL_RED_SIZE,
    SDL_GL_GREEN_SIZE,
    SDL_GL_BLUE_SIZE,
    SDL_GL_ALPHA_SIZE,
    SDL_GL_BUFFER_SIZE,
    SDL_GL_DOUBLEBUFFER,
    SDL_GL_DEPTH_SIZE,
    SDL_GL_STENCIL_SIZE,
    SDL_GL_ACCUM_RED_SIZE,
    SDL_GL_ACCUM_GREEN_SIZE,
    SDL_GL_ACCUM_BLUE_SIZE,
    SDL_GL_ACCUM_ALPHA_SIZE,
    SDL_GL_STEREO,
    SDL_GL_MULTISAMPLEBUFFERS,
    SDL_GL_MULTISAMPLESAMPLES,
    SDL_GL_ACCELERATED_VISUAL,
    SDL_GL_RETAINED_BACKING,
    SDL_GL_CONTEXT_MAJOR_VERSION,
    SDL_GL_CONTEXT_MINOR_VERSION,
    SDL_GL_CONTEXT_FLAGS,
    SDL_GL_CONTEXT_PROFILE_MASK,
};

using SDL_GLProfile = Uint32;
#define SDL_GL_CONTEXT_PROFILE_CORE 0x0001
#define SDL_GL_CONTEXT_PROFILE_COMPATIBILITY 0x0002

// Takes no position, unlike SDL2's call; placement goes through SDL_SetWindowPosition, where the
// SDL_WINDOWPOS markers serve as coordinates.
SDL_Window* SDL_CreateWindow(const char* title, int w, int h, SDL_WindowFlags flags);
void SDL_DestroyWindow(SDL_Window* window);
SDL_WindowID SDL_GetWindowID(SDL_Window* window);
SDL_WindowFlags SDL_GetWindowFlags(SDL_Window* window);
bool SDL_SetWindowTitle(SDL_Window* window, const char* title);
// Owned by SDL until the title changes; empty for a null window, with SDL's error set.
const char* SDL_GetWindowTitle(SDL_Window* window);
bool SDL_ShowWindow(SDL_Window* window);
bool SDL_HideWindow(SDL_Window* window);
bool SDL_GetWindowSize(SDL_Window* window, int* w, int* h);
// Differs from SDL_GetWindowSize on a high-density window: 800x600 at density 2 is 1600x1200
// pixels.
bool SDL_GetWindowSizeInPixels(SDL_Window* window, int* w, int* h);
bool SDL_SetWindowSize(SDL_Window* window, int w, int h);
bool SDL_GetWindowPosition(SDL_Window* window, int* x, int* y);
bool SDL_SetWindowPosition(SDL_Window* window, int x, int y);
bool SDL_GetWindowBordersSize(SDL_Window* window, int* top, int* left, int* bottom, int* right);
bool SDL_SetWindowFullscreen(SDL_Window* window, bool fullscreen);
bool SDL_SyncWindow(SDL_Window* window);
float SDL_GetWindowDisplayScale(SDL_Window* window);
float SDL_GetWindowPixelDensity(SDL_Window* window);

// SDL3 keeps 0 for no display, whereas SDL2 numbers displays from index 0, so the two can't be
// interchanged.
SDL_DisplayID SDL_GetDisplayForWindow(SDL_Window* window);
bool SDL_GetDisplayUsableBounds(SDL_DisplayID displayID, SDL_Rect* rect);
SDL_DisplayMode** SDL_GetFullscreenDisplayModes(SDL_DisplayID displayID, int* count);
// Valid until the next call for the same display.
const SDL_DisplayMode* SDL_GetCurrentDisplayMode(SDL_DisplayID displayID);

// OpenGL attributes have to be set before the window is created to affect it.
bool SDL_GL_SetAttribute(SDL_GLAttr attr, int value);
bool SDL_GL_GetAttribute(SDL_GLAttr attr, int* value);

enum SDL_SystemTheme { SDL_SYSTEM_THEME_UNKNOWN, SDL_SYSTEM_THEME_LIGHT, SDL_SYSTEM_THEME_DARK };
// SDL2 tells no theme: always unknown here, so callers keep the platform's own colours.
SDL_SystemTheme SDL_GetSystemTheme();

} // namespace wrn::sdl3

using wrn::sdl3::SDL_PixelFormat;
using enum wrn::sdl3::SDL_PixelFormat;
using wrn::sdl3::SDL_DisplayMode;
using wrn::sdl3::SDL_GLAttr;
using enum wrn::sdl3::SDL_GLAttr;
using wrn::sdl3::SDL_SystemTheme;
using enum wrn::sdl3::SDL_SystemTheme;

using wrn::sdl3::SDL_CreateWindow;
using wrn::sdl3::SDL_DestroyWindow;
using wrn::sdl3::SDL_GetCurrentDisplayMode;
using wrn::sdl3::SDL_GetDisplayForWindow;
using wrn::sdl3::SDL_GetDisplayUsableBounds;
using wrn::sdl3::SDL_GetFullscreenDisplayModes;
using wrn::sdl3::SDL_GetSystemTheme;
using wrn::sdl3::SDL_GetWindowBordersSize;
using wrn::sdl3::SDL_GetWindowDisplayScale;
using wrn::sdl3::SDL_GetWindowFlags;
using wrn::sdl3::SDL_GetWindowID;
using wrn::sdl3::SDL_GetWindowPixelDensity;
using wrn::sdl3::SDL_GetWindowPosition;
using wrn::sdl3::SDL_GetWindowSize;
using wrn::sdl3::SDL_GetWindowSizeInPixels;
using wrn::sdl3::SDL_GetWindowTitle;
using wrn::sdl3::SDL_GL_GetAttribute;
using wrn::sdl3::SDL_GL_SetAttribute;
using wrn::sdl3::SDL_HideWindow;
using wrn::sdl3::SDL_SetWindowFullscreen;
using wrn::sdl3::SDL_SetWindowPosition;
using wrn::sdl3::SDL_SetWindowSize;
using wrn::sdl3::SDL_SetWindowTitle;
using wrn::sdl3::SDL_ShowWindow;
using wrn::sdl3::SDL_SyncWindow;
