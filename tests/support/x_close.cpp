/*
 * Finds a window by its title and then either sends it a close request or reads its picture back.
 * Both entry points open their own connection to the default display, search with findNamed down
 * to three levels below the root window, and close the connection before they return, so no
 * display or window handle is shared between calls.
 */
#include "support/x_close.h"
#include "support/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace wrn::test {
namespace {

bool named(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
    // Compared before XFree, since `name` points to memory that Xlib allocated.
    const bool same = title == name;
    XFree(name);
    return same;
}

// Depth first below `under`, so a window manager's frame is looked through.
Window findNamed(Display* display, Window under, const std::string& title, int depth) {
    if (named(display, under, title)) return under;
    if (depth == 0) return 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count) == 0) return 0;
    // The first match ends the loop, but the child list is still freed below, as XQueryTree leaves
    // that to its caller.
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
        found = findNamed(display, children[i], title, depth - 1);
    if (children != nullptr) XFree(children);
    return found;
}

} // namespace

bool askWindowToClose(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window window = findNamed(display, DefaultRootWindow(display), title, 3);
    if (window != 0) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server sends the event to the client that created the
        // window, whatever events that client selected.
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    // True says that the window was found and asked, not that it has closed; a caller has to wait
    // for that itself.
    return window != 0;
}

std::optional<wrn::tga::Pixels> captureWindow(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    std::optional<wrn::tga::Pixels> picture;
    const Window window = findNamed(display, DefaultRootWindow(display), title, 3);
    XWindowAttributes attributes{};
    if (window != 0 && XGetWindowAttributes(display, window, &attributes) != 0) {
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image != nullptr) {
            // The result is filled only once an image is in hand, so a failure before this point
            // returns nullopt and not an empty picture.
            wrn::tga::Pixels& pixels = picture.emplace();
            pixels.width = static_cast<std::uint32_t>(attributes.width);
            pixels.height = static_cast<std::uint32_t>(attributes.height);
            pixels.rgba.reserve(std::size_t(pixels.width) * pixels.height * 4);
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long value = XGetPixel(image, x, y);
                    // The shifts fit masks of 0xFF0000, 0xFF00 and 0xFF: a value of 0x336699 gives
                    // the bytes 0x33, 0x66, 0x99, then a fixed alpha of 255.
                    pixels.rgba.insert(pixels.rgba.end(), {static_cast<std::uint8_t>((value & image->red_mask) >> 16),
                                                           static_cast<std::uint8_t>((value & image->green_mask) >> 8),
                                                           static_cast<std::uint8_t>(value & image->blue_mask), 255});
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return picture;
}

} // namespace wrn::test
