// The X server's resource database watched for changes, so that a new "Xft.dpi" reaches the windows as a display
// scale change. SDL2 drops the root window's events, so the watch has an X connection of its own.

#include "sdl2_bridge.h"

#include <SDL2/SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <utility>

namespace wrn::sdl2 {

namespace {

struct ResourceWatch {
    Display* display = nullptr;
    bool changed = false; // seen and not yet taken
};

ResourceWatch& watch() {
    static ResourceWatch state;
    return state;
}

void drainWatch() {
    ResourceWatch& w = watch();
    if (w.display == nullptr) {
        return;
    }
    while (XPending(w.display) > 0) {
        XEvent event;
        XNextEvent(w.display, &event);
        if (event.type == PropertyNotify && event.xproperty.atom == XA_RESOURCE_MANAGER) {
            w.changed = true;
        }
    }
}

} // namespace

// The same server as SDL2's: both open the display DISPLAY names.
void openResourceWatch() {
    ResourceWatch& w = watch();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (w.display != nullptr || driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return;
    }
    w.display = XOpenDisplay(nullptr);
    if (w.display == nullptr) {
        return;
    }
    XSelectInput(w.display, DefaultRootWindow(w.display), PropertyChangeMask);
    // In force before SDL_Init returns, so that no change made after it goes unseen.
    XSync(w.display, False);
}

void closeResourceWatch() {
    ResourceWatch& w = watch();
    if (w.display != nullptr) {
        XCloseDisplay(w.display);
    }
    w = {};
}

bool resourceWatchOpen() { return watch().display != nullptr; }

bool resourceChangeWaiting() {
    drainWatch();
    return watch().changed;
}

bool takeResourceChange() {
    drainWatch();
    return std::exchange(watch().changed, false);
}

} // namespace wrn::sdl2
