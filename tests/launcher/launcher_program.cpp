/*
 * Looks at the launcher from outside for the tests: window facts come from the text of xwininfo
 * and xdotool, pixels from X, and child processes from /proc. A Geometry parsed from that text
 * carries the window id and the size, and the pixel checks take their loops and sample points from
 * that size. Nothing is kept between calls, and each function that opens a display closes it
 * before returning. A window or display that can't be read gives an empty optional, 0 or false.
 */
#include "launcher_program.h"

#include "support/text_pattern.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace wrn::launcher::program {

namespace {

// The name becomes part of the pattern as it stands. "Width: 760" gives 760; a missing line gives
// -1, which is also a possible position, as the pattern takes a minus sign.
int fieldOf(const std::string& info, const std::string& name) {
    const auto match = wrn::test::TextPattern(name + ":\\s+(-?[0-9]+)").search(info);
    return match ? std::stoi((*match)[1]) : -1;
}

} // namespace

std::optional<Geometry> geometryOf(const std::string& info) {
    const auto match = wrn::test::TextPattern("Window id: (0x[0-9a-f]+)").search(info);
    if (!match) return std::nullopt;
    Geometry g;
    // Base 16 accepts the 0x prefix: "0x1e00007" gives 31457287.
    g.id = std::stol((*match)[1], nullptr, 16);
    g.x = fieldOf(info, "Absolute upper-left X");
    g.y = fieldOf(info, "Absolute upper-left Y");
    g.w = fieldOf(info, "Width");
    g.h = fieldOf(info, "Height");
    g.mapped = info.find("Map State: IsViewable") != std::string::npos;
    return g;
}

std::optional<Geometry> geometryOfWindow(long id) {
    const test::ProgramOutput info = test::runCaptured("/usr/bin/xwininfo", {"-id", std::to_string(id)}, ".");
    return info.exitCode == 0 ? geometryOf(info.out) : std::nullopt;
}

long gameWindow() {
    const test::ProgramOutput found =
        test::runCaptured("/usr/bin/xdotool", {"search", "--onlyvisible", "--class", "^wrenhold$"}, ".");
    // xdotool prints one id to a line and stol stops at the first line's end, so the first match
    // counts. The check for empty text keeps stol from throwing.
    return found.exitCode == 0 && !found.out.empty() ? std::stol(found.out) : 0;
}

std::string textOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<std::uint8_t>> shotOf(const Geometry& at) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    // XGetImage fails on a window that isn't wholly viewable; Xlib's own handler would end the test.
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(display, static_cast<Window>(at.id), 0, 0, static_cast<unsigned>(at.w),
                              static_cast<unsigned>(at.h), AllPlanes, ZPixmap);
    // Brings in any error still on its way before the old handler, which is one for the whole
    // process, is put back.
    XSync(display, False);
    XSetErrorHandler(before);
    std::optional<std::vector<std::uint8_t>> rgba;
    if (image != nullptr) {
        rgba.emplace();
        for (int y = 0; y < at.h; ++y)
            for (int x = 0; x < at.w; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // The casts keep the low byte: 0x336699 gives 51, 102, 153, and alpha is fixed at
                // 255.
                rgba->insert(rgba->end(),
                             {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                              static_cast<std::uint8_t>(pixel), 255});
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return rgba;
}

std::optional<bool> runningNoteShown(const Geometry& at) {
    const std::optional<std::vector<std::uint8_t>> rgba = shotOf(at);
    if (!rgba) return std::nullopt;
    // In a 760 x 500 window this covers rows 432 to 479 and columns 24 to 591, ending where Play
    // begins.
    for (int y = at.h - 20 - 48; y < at.h - 20; ++y)
        for (int x = 24; x < at.w - 24 - 144; ++x) {
            const std::uint8_t* pixel = rgba->data() + (static_cast<std::size_t>(y) * at.w + x) * 4;
            if (pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200) return true;
        }
    return false;
}

// Each process found is listed and also queued as a parent, so grandchildren are reached too;
// `parent` itself isn't in the result.
std::vector<pid_t> startedBy(pid_t parent) {
    std::vector<pid_t> found;
    std::vector<pid_t> parents = {parent};
    while (!parents.empty()) {
        const pid_t of = parents.back();
        parents.pop_back();
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // "pid (name) state ppid ...": the name may hold spaces and parentheses, so read after the last ')'.
            const std::size_t close = line.rfind(')');
            int ppid = 0;
            // A process that ended since the listing leaves an empty line and is skipped. From "42
            // (a) b) S 17" this reads 17.
            if (close == std::string::npos || std::sscanf(line.c_str() + close + 1, " %*c %d", &ppid) != 1) continue;
            if (ppid == of) {
                found.push_back(std::stoi(name));
                parents.push_back(std::stoi(name));
            }
        }
    }
    return found;
}

bool askToClose(long window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // True means only that the event was sent; the caller must wait for the window to close.
    const Status sent = XSendEvent(display, static_cast<Window>(window), False, NoEventMask, &event);
    XCloseDisplay(display);
    return sent != 0;
}

bool playDrawnAt(const Geometry& at) {
    const std::optional<tga::Pixels> shot = test::captureWindow("Wrenhold");
    if (!shot || static_cast<int>(shot->width) != at.w || static_cast<int>(shot->height) != at.h) return false;
    // The middle of Play, (664, 456) in a 760 x 500 window. clickPlay works out the same point, so
    // the two must change together.
    const size_t x = static_cast<size_t>(at.w - 24 - 72);
    const size_t y = static_cast<size_t>(at.h - 20 - 24);
    const std::uint8_t* pixel = shot->rgba.data() + (y * shot->width + x) * 4;
    // The button's blue, not the page's near-black background.
    return pixel[2] > 100;
}

} // namespace wrn::launcher::program
