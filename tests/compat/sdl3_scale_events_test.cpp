// The display scale change: sent to every window when the X server's resource database changes (Xft.dpi lives
// there) and to a window that SDL2 finds on another display.
#include <SDL3/SDL.h>

#include "sdl2_event_push.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The root window's properties written as another X client would, the resource database put back afterwards.
class RootProperties {
public:
    // Opens a connection of its own and keeps the current database for the destructor. When the
    // connection fails, display stays null and open() says so; the writing methods need it
    // non-null.
    RootProperties() : display(XOpenDisplay(nullptr)) {
        if (display == nullptr) return;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // The length is in 32-bit units, so 1 << 20 asks for up to 4 MiB, while count is in bytes
        // for format 8. A root window without the property gives no data and leaves saved unset,
        // which is not the same as a saved empty text.
        if (XGetWindowProperty(display, root(), XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING, &type, &format,
                               &count, &remaining, &data) == Success &&
            data != nullptr)
            saved = std::string(reinterpret_cast<const char*>(data), count);
        if (data != nullptr) XFree(data);
    }
    // A database that wasn't there at the start is deleted, not left empty. As a member of the
    // fixture this object is destroyed after TearDown, so SDL has already quit when the property
    // changes back.
    ~RootProperties() {
        if (display == nullptr) return;
        if (saved)
            writeResources(*saved);
        else
            XDeleteProperty(display, root(), XA_RESOURCE_MANAGER);
        XDeleteProperty(display, root(), unrelated());
        XSync(display, False);
        XCloseDisplay(display);
    }
    // A copy would restore the database and close the connection a second time.
    RootProperties(const RootProperties&) = delete;
    RootProperties& operator=(const RootProperties&) = delete;

    bool open() const { return display != nullptr; }
    // One write, so one change for the server to report.
    void writeResources(const std::string& text) { write(XA_RESOURCE_MANAGER, text); }
    void writeUnrelated(const std::string& text) { write(unrelated(), text); }

private:
    Window root() const { return DefaultRootWindow(display); }
    Atom unrelated() const { return XInternAtom(display, "WRN_COMPAT_TEST", False); }
    void write(Atom property, const std::string& text) {
        XChangeProperty(display, root(), property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        // XChangeProperty may leave the request in a buffer. The sync returns once the server has
        // handled it, so the change is in force when the caller goes on to look for events.
        XSync(display, False);
    }

    Display* display;
    std::optional<std::string> saved;
};

class SdlScaleEvents : public testing::Test {
protected:
    // Bounds a single wait, not a whole loop: the time starts afresh with each event taken.
    static constexpr Sint32 kEventTimeoutMs = 60000;

    void SetUp() override {
        ASSERT_EQ(wrn::test::displayProblem(), "");
        ASSERT_TRUE(roots.open());
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    }
    void TearDown() override {
        for (SDL_Window* window : windows)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SDL_Window* makeWindow() {
        SDL_Window* window = SDL_CreateWindow("compat scale", 200, 100, SDL_WINDOW_HIDDEN);
        EXPECT_NE(window, nullptr) << SDL_GetError();
        windows.push_back(window);
        return window;
    }
    // The windows told of a scale change in the events taken until each of `awaited` was told once.
    static std::vector<SDL_WindowID> scaleChangesUntil(const std::vector<SDL_WindowID>& awaited) {
        // Repeats are kept so that tests can count them. A timeout ends the loop with the list as
        // it stands, so a missing notice shows as a count of 0. A repeat that arrives after the
        // last awaited notice stays queued for the next call.
        std::vector<SDL_WindowID> told;
        const auto allTold = [&] {
            return std::all_of(awaited.begin(), awaited.end(),
                               [&](SDL_WindowID id) { return std::count(told.begin(), told.end(), id) > 0; });
        };
        SDL_Event event;
        while (!allTold() && SDL_WaitEventTimeout(&event, kEventTimeoutMs))
            if (event.type == SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED) told.push_back(event.window.windowID);
        return told;
    }
    // The windows told of a scale change in the events waiting now.
    static std::vector<SDL_WindowID> scaleChangesNow() {
        std::vector<SDL_WindowID> told;
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED) told.push_back(event.window.windowID);
        return told;
    }

    // Built before SetUp runs, so the database is saved before SDL starts and before a test writes
    // to it.
    RootProperties roots;
    std::vector<SDL_Window*> windows;
};

TEST_F(SdlScaleEvents, aNewResourceDatabaseTellsEachWindowOnceAndTheScaleFollows) {
    const SDL_WindowID first = SDL_GetWindowID(makeWindow());
    SDL_Window* gone = makeWindow();
    const SDL_WindowID goneId = SDL_GetWindowID(gone);
    const SDL_WindowID last = SDL_GetWindowID(makeWindow());
    SDL_DestroyWindow(gone);
    // TearDown destroys every window still listed, so one destroyed here has to leave the list.
    std::erase(windows, gone);
    // Throws away notices left from making the windows, which would spoil the counts below.
    scaleChangesNow();

    roots.writeResources("Xcursor.size:\t24\nXft.dpi:\t144\n");
    // Waiting, not polling: the change must wake a wait on SDL2's events too.
    std::vector<SDL_WindowID> told = scaleChangesUntil({first, last});
    EXPECT_EQ(std::count(told.begin(), told.end(), first), 1);
    EXPECT_EQ(std::count(told.begin(), told.end(), last), 1);
    EXPECT_EQ(std::count(told.begin(), told.end(), goneId), 0) << "a destroyed window hears nothing";
    // The scale is Xft.dpi over 96: 144 / 96 = 1.5 here, and 192 / 96 = 2 further down.
    EXPECT_FLOAT_EQ(SDL_GetWindowDisplayScale(windows.front()), 1.5f);

    // Another property of the root window is no change of the database.
    roots.writeUnrelated("x");
    // These notices are counted together with those of the next write. One caused by the unrelated
    // property, or a late repeat from the first write, would bring a window's count to 2.
    told = scaleChangesNow();
    roots.writeResources("Xft.dpi:\t192\n");
    const std::vector<SDL_WindowID> after = scaleChangesUntil({first, last});
    told.insert(told.end(), after.begin(), after.end());
    EXPECT_EQ(std::count(told.begin(), told.end(), first), 1);
    EXPECT_EQ(std::count(told.begin(), told.end(), last), 1);
    EXPECT_FLOAT_EQ(SDL_GetWindowDisplayScale(windows.back()), 2.0f);
}

TEST_F(SdlScaleEvents, aWindowOnAnotherDisplayHearsOfItsScaleRightAfter) {
    SDL_Window* window = makeWindow();
    const SDL_WindowID id = SDL_GetWindowID(window);
    scaleChangesNow();
    // The database isn't written in this test, so the scale event has to follow from the display
    // change.
    ASSERT_TRUE(wrn::test::pushSdl2DisplayChange(id, 0));
    SDL_Event event;
    // Fills event before the loop reads its type.
    ASSERT_TRUE(SDL_WaitEventTimeout(&event, kEventTimeoutMs));
    while (event.type != SDL_EVENT_WINDOW_DISPLAY_CHANGED && SDL_WaitEventTimeout(&event, kEventTimeoutMs)) {
    }
    // The loop also ends on a timeout, so the type needs checking again.
    ASSERT_EQ(event.type, SDL_EVENT_WINDOW_DISPLAY_CHANGED);
    EXPECT_EQ(event.window.windowID, id);
    EXPECT_EQ(static_cast<SDL_DisplayID>(event.window.data1), SDL_GetDisplayForWindow(window));
    // Polled, not waited for: the scale event has to come directly behind the display event, with
    // no other between them.
    ASSERT_TRUE(SDL_PollEvent(&event));
    EXPECT_EQ(event.type, SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED);
    EXPECT_EQ(event.window.windowID, id);
}

} // namespace
