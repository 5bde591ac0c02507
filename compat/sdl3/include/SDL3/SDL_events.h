/*
 * Defines the records a program reads from the event queue and the calls that fetch them. Each
 * record opens with the same 32-bit type, reserved word and 64-bit timestamp, so a reader looks at
 * the union's type first and lets its value pick the member that holds the rest. The using lines
 * at the end lift the types, calls and bare enumerators into the global namespace, where SDL code
 * expects them.
 */
#pragma once

#include "SDL3/SDL_keyboard.h"
#include "SDL3/SDL_mouse.h"

using SDL_KeyboardID = Uint32;

namespace wrn::sdl3 {

// Unnumbered names count up from the last explicit value, so a name added or removed mid-block
// shifts those after it: SHOWN is 0x202, EXPOSED 0x204 and the last window event 0x214.
enum SDL_EventType : Uint32 {
    SDL_EVENT_FIRST = 0,
    SDL_EVENT_QUIT = 0x100,
    SDL_EVENT_WINDOW_SHOWN = 0x202,
    SDL_EVENT_WINDOW_HIDDEN,
    SDL_EVENT_WINDOW_EXPOSED,
    SDL_EVENT_WINDOW_MOVED,
    SDL_EVENT_WINDOW_RESIZED,
    SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED,
    SDL_EVENT_WINDOW_METAL_VIEW_RESIZED,
    SDL_EVENT_WINDOW_MINIMIZED,
    SDL_EVENT_WINDOW_MAXIMIZED,
    SDL_EVENT_WINDOW_RESTORED,
    SDL_EVENT_WINDOW_MOUSE_ENTER,
    SDL_EVENT_WINDOW_MOUSE_LEAVE,
    SDL_EVENT_WINDOW_FOCUS_GAINED,
    SDL_EVENT_WINDOW_FOCUS_LOST,
    SDL_EVENT_WINDOW_CLOSE_REQUESTED,
    SDL_EVENT_WINDOW_HIT_TEST,
    SDL_EVENT_WINDOW_ICCPROF_CHANGED,
    SDL_EVENT_WINDOW_DISPLAY_CHANGED,
    SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED, // on another display, or the X server's Xft.dpi changed
    // FIRST and LAST bound a range test for window events, 0x202 to 0x214; a window event added at
    // the end must move LAST too.
    SDL_EVENT_WINDOW_FIRST = SDL_EVENT_WINDOW_SHOWN,
    SDL_EVENT_WINDOW_LAST = SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED,
    SDL_EVENT_KEY_DOWN = 0x300,
    SDL_EVENT_KEY_UP,
    SDL_EVENT_TEXT_EDITING,
    SDL_EVENT_TEXT_INPUT,
    SDL_EVENT_KEYMAP_CHANGED,
    SDL_EVENT_MOUSE_MOTION = 0x400,
    SDL_EVENT_MOUSE_BUTTON_DOWN,
    SDL_EVENT_MOUSE_BUTTON_UP,
    SDL_EVENT_MOUSE_WHEEL,
};

struct SDL_CommonEvent {
    Uint32 type;
    Uint32 reserved;
    Uint64 timestamp; // nanoseconds
};

struct SDL_QuitEvent {
    SDL_EventType type;
    Uint32 reserved;
    Uint64 timestamp;
};

struct SDL_WindowEvent {
    SDL_EventType type;
    Uint32 reserved;
    Uint64 timestamp;
    SDL_WindowID windowID;
    // The meaning of data1 and data2 depends on the type: x and y for a move, width and height for
    // a resize.
    Sint32 data1;
    Sint32 data2;
};

struct SDL_KeyboardEvent {
    SDL_EventType type;
    Uint32 reserved;
    Uint64 timestamp;
    SDL_WindowID windowID;
    SDL_KeyboardID which;
    // The scancode names the physical key, whatever the layout; the keycode below follows the
    // layout.
    SDL_Scancode scancode;
    SDL_Keycode key;
    SDL_Keymod mod;
    Uint16 raw;
    bool down;
    // True for the repeated key-downs of a held key; test it where one press must act once.
    bool repeat;
};

struct SDL_TextEditingEvent {
    SDL_EventType type;
    Uint32 reserved;
    Uint64 timestamp;
    SDL_WindowID windowID;
    const char* text; // owned by SDL until the next event is taken
    Sint32 start;
    Sint32 length;
};

struct SDL_TextInputEvent {
    SDL_EventType type;
    Uint32 reserved;
    Uint64 timestamp;
    SDL_WindowID windowID;
    const char* text; // owned by SDL until the next event is taken
};

struct SDL_MouseMotionEvent {
    SDL_EventType type;
    Uint32 reserved;
    Uint64 timestamp;
    SDL_WindowID windowID;
    SDL_MouseID which;
    SDL_MouseButtonFlags state;
    float x;
    float y;
    float xrel;
    float yrel;
};

struct SDL_MouseButtonEvent {
    SDL_EventType type;
    Uint32 reserved;
    Uint64 timestamp;
    SDL_WindowID windowID;
    SDL_MouseID which;
    Uint8 button;
    bool down;
    Uint8 clicks;
    Uint8 padding;
    float x;
    float y;
};

struct SDL_MouseWheelEvent {
    SDL_EventType type;
    Uint32 reserved;
    Uint64 timestamp;
    SDL_WindowID windowID;
    SDL_MouseID which;
    float x;
    float y;
    // Tells whether the system has flipped the scroll values, as with natural scrolling.
    SDL_MouseWheelDirection direction;
    float mouse_x;
    float mouse_y;
    Sint32 integer_x;
    Sint32 integer_y;
};

union SDL_Event {
    Uint32 type;
    SDL_CommonEvent common;
    SDL_QuitEvent quit;
    SDL_WindowEvent window;
    SDL_KeyboardEvent key;
    SDL_TextEditingEvent edit;
    SDL_TextInputEvent text;
    SDL_MouseMotionEvent motion;
    SDL_MouseButtonEvent button;
    SDL_MouseWheelEvent wheel;
    // Holds the union at 128 bytes while each member stays smaller.
    Uint8 padding[128];
};
// Stops the build if a member outgrows the padding or alignment changes the size.
static_assert(sizeof(SDL_Event) == 128);

// With a null event it tells whether one is waiting and leaves it to be taken.
bool SDL_PollEvent(SDL_Event* event);
// With a null event it waits without taking the event.
bool SDL_WaitEventTimeout(SDL_Event* event, Sint32 timeoutMs);
void SDL_PumpEvents();

} // namespace wrn::sdl3

using wrn::sdl3::SDL_EventType;
using enum wrn::sdl3::SDL_EventType;
using wrn::sdl3::SDL_CommonEvent;
using wrn::sdl3::SDL_Event;
using wrn::sdl3::SDL_KeyboardEvent;
using wrn::sdl3::SDL_MouseButtonEvent;
using wrn::sdl3::SDL_MouseMotionEvent;
using wrn::sdl3::SDL_MouseWheelEvent;
using wrn::sdl3::SDL_PollEvent;
using wrn::sdl3::SDL_PumpEvents;
using wrn::sdl3::SDL_QuitEvent;
using wrn::sdl3::SDL_TextEditingEvent;
using wrn::sdl3::SDL_TextInputEvent;
using wrn::sdl3::SDL_WaitEventTimeout;
using wrn::sdl3::SDL_WindowEvent;
