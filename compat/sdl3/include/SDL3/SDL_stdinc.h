#pragma once

// Our SDL3-compatible layer over SDL2: SDL3's names, types and values for the calls the program makes.
// Functions live in wrn::sdl3 and are brought to global scope by using-declarations, so none of them is a C
// symbol that could meet one of libSDL2's functions of the same name but another signature.

#include <cstddef>
#include <cstdint>

using Sint8 = std::int8_t;
using Uint8 = std::uint8_t;
using Sint16 = std::int16_t;
using Uint16 = std::uint16_t;
using Sint32 = std::int32_t;
using Uint32 = std::uint32_t;
using Sint64 = std::int64_t;
using Uint64 = std::uint64_t;

#define SDL_UINT64_C(c) UINT64_C(c)

using SDL_InitFlags = Uint32;
#define SDL_INIT_AUDIO 0x00000010u
#define SDL_INIT_VIDEO 0x00000020u
#define SDL_INIT_EVENTS 0x00004000u

#define SDL_HINT_MOUSE_DPI_SCALE_CURSORS "SDL_MOUSE_DPI_SCALE_CURSORS"
#define SDL_HINT_MOUSE_EMULATE_WARP_WITH_RELATIVE "SDL_MOUSE_EMULATE_WARP_WITH_RELATIVE"

#define SDL_NS_PER_SECOND SDL_UINT64_C(1000000000)
#define SDL_NS_PER_MS SDL_UINT64_C(1000000)

namespace wrn::sdl3 {

struct SDL_Rect {
    int x;
    int y;
    int w;
    int h;
};

void* SDL_malloc(std::size_t size);
void SDL_free(void* memory);

bool SDL_Init(SDL_InitFlags flags);
void SDL_Quit();
bool SDL_InitSubSystem(SDL_InitFlags flags);
void SDL_QuitSubSystem(SDL_InitFlags flags);
// The subsystems of the flags that are started.
SDL_InitFlags SDL_WasInit(SDL_InitFlags flags);

const char* SDL_GetError();
bool SDL_SetError(const char* text);

bool SDL_SetHint(const char* name, const char* value);
const char* SDL_GetHint(const char* name);

Uint64 SDL_GetTicksNS();
void SDL_Delay(Uint32 milliseconds);

const char* SDL_GetPlatform();
int SDL_GetNumLogicalCPUCores();
int SDL_GetSystemRAM();

} // namespace wrn::sdl3

using wrn::sdl3::SDL_Rect;

using wrn::sdl3::SDL_Delay;
using wrn::sdl3::SDL_free;
using wrn::sdl3::SDL_GetError;
using wrn::sdl3::SDL_GetHint;
using wrn::sdl3::SDL_GetNumLogicalCPUCores;
using wrn::sdl3::SDL_GetPlatform;
using wrn::sdl3::SDL_GetSystemRAM;
using wrn::sdl3::SDL_GetTicksNS;
using wrn::sdl3::SDL_Init;
using wrn::sdl3::SDL_InitSubSystem;
using wrn::sdl3::SDL_malloc;
using wrn::sdl3::SDL_Quit;
using wrn::sdl3::SDL_QuitSubSystem;
using wrn::sdl3::SDL_SetError;
using wrn::sdl3::SDL_SetHint;
using wrn::sdl3::SDL_WasInit;
