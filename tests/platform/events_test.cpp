/*
 * Sends real key, button and wheel input to a window with xdotool and checks the events that
 * pollEvent() makes of it. The fixture turns key repeat off, focuses the window, places the
 * pointer and empties the queue, so each test starts from a known state. Input arrives some time
 * after xdotool ends, so tests collect it with eventsUntil() or eventsOf(), which stop at a
 * condition or a deadline. Both take events off the queue for good, and what one wait consumes the
 * next can't see.
 */
#include "platform/events.h"
#include "platform/window.h"

#include "platform_session.h"

#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>

namespace wrn::platform {
namespace {

using test::runProgram;

constexpr const char* kTitle = "wrn input test";
// A bound for slow machines: a wait ends as soon as its condition holds, so the full minute is
// spent only when the expected events don't come.
constexpr int kEventTimeoutMs = 60000;

// A shown window with the keyboard focus and the pointer inside it, at (40, 30).
class InputEvents : public test::PlatformSession {
protected:
    void SetUp() override {
        // SDL drops a click whose press it reads together with the focus change, which a loaded machine can
        // delay until the test presses; the tests are about what a click becomes, not about that rule.
        setenv("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1", 1);
        PlatformSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // A loaded machine can hold a key long enough for the server to repeat it.
        ASSERT_EQ(runProgram({"xset", "r", "off"}), 0);
        WindowOptions options;
        options.title = kTitle;
        options.width = 320;
        options.height = 200;
        window = Window::create(options);
        SDL_SyncWindow(sdlWindow(*window));
        // The steps are chained in one call: search waits until the window exists, windowfocus
        // waits for the focus, and mousemove then uses coordinates relative to the window found,
        // %1.
        ASSERT_EQ(xdotool({"search", "--sync", "--name", std::string("^") + kTitle + "$", "windowfocus", "--sync",
                           "mousemove", "--window", "%1", "40", "30"}),
                  0);
        // The motion event shows that the pointer's move has arrived. Draining before that could
        // leave it to turn up in the middle of a test.
        eventsUntil([](const std::vector<Event>& events) {
            return !events.empty() && events.back().kind == EventKind::MouseMotion;
        });
        drain();
    }

    void TearDown() override {
        runProgram({"xset", "r", "on"});
        // The window is destroyed while the session is still up; as a member it would otherwise
        // outlive PlatformSession::TearDown().
        window.reset();
        PlatformSession::TearDown();
    }

    static int xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return runProgram(arguments);
    }

    // Takes events until the collected ones satisfy the test, or the time is up.
    static std::vector<Event> eventsUntil(const std::function<bool(const std::vector<Event>&)>& done) {
        std::vector<Event> events;
        const std::uint64_t deadline = SDL_GetTicksNS() + kEventTimeoutMs * SDL_NS_PER_MS;
        // The condition is checked before the first event is taken and again after each one, over
        // everything collected so far. It therefore stops at the exact event that satisfies it and
        // leaves later ones queued.
        while (!done(events) && SDL_GetTicksNS() < deadline) {
            Event event;
            if (pollEvent(event)) {
                events.push_back(event);
            } else {
                waitForEvent(10);
            }
        }
        return events;
    }

    // Returns at most `count` events of the kind, and fewer if the time runs out, so callers check
    // the size before they index. Events of other kinds met on the way are dropped.
    static std::vector<Event> eventsOf(EventKind kind, std::size_t count) {
        std::vector<Event> matching;
        for (const Event& event : eventsUntil([&](const std::vector<Event>& events) {
                 return std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; }) >=
                        std::ptrdiff_t(count);
             })) {
            if (event.kind == kind) {
                matching.push_back(event);
            }
        }
        return matching;
    }

    // Removes only what can be polled now; input still on its way arrives afterwards.
    static void drain() {
        Event event;
        while (pollEvent(event)) {
        }
    }

    std::unique_ptr<Window> window;
};

// The X key names that type each row of the key table, in its order. The keypad keys are named by what they
// type with Num Lock off, which is how the test server starts. The right Shift goes by its key number (62 in the
// server's keyboard map): by name, xdotool presses the left Shift along with it.
constexpr const char* kKeyNames[kKeyRows] = {
    "a",      "c",      "d",     "e",         "g",      "h",       "j",       "l",      "p",
    "q",      "r",      "s",     "t",         "w",      "x",       "y",       "z",      "f",
    "1",      "2",      "3",     "KP_Insert", "KP_End", "KP_Down", "KP_Next", "KP_Add", "KP_Subtract",
    "comma",  "period", "minus", "equal",     "grave",  "Tab",     "Escape",  "Pause",  "BackSpace",
    "Delete", "Return", "Prior", "Next",      "Home",   "End",     "F1",      "F2",     "F3",
    "F5",     "Up",     "Down",  "Left",      "Right",  "Shift_L", "62",
};

TEST_F(InputEvents, everyKeyOfTheTableArrivesByMeaningAndPlace) {
    std::vector<std::string> arguments{"key", "--delay", "0"};
    arguments.insert(arguments.end(), std::begin(kKeyNames), std::end(kKeyNames));
    ASSERT_EQ(xdotool(arguments), 0);
    // Keys are pressed in table order, so the i-th press belongs to row i of keyTable(). The
    // releases in between are dropped by eventsOf().
    const std::vector<Event> downs = eventsOf(EventKind::KeyDown, kKeyRows);
    ASSERT_EQ(downs.size(), kKeyRows);
    for (std::size_t i = 0; i < kKeyRows; ++i) {
        SCOPED_TRACE(kKeyNames[i]);
        EXPECT_EQ(downs[i].key, keyTable()[i].key);
        EXPECT_EQ(downs[i].physicalKey, keyTable()[i].key);
        EXPECT_FALSE(downs[i].repeat);
    }
}

TEST_F(InputEvents, aKeyOutsideTheTableStillArrivesAsNone) {
    ASSERT_EQ(xdotool({"key", "F4"}), 0);
    // Waiting for the release also consumes the press before it.
    const std::vector<Event> ups = eventsOf(EventKind::KeyUp, 1);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].key, Key::None);
    EXPECT_EQ(ups[0].physicalKey, Key::None);
}

TEST_F(InputEvents, eitherShiftIsHeldAsShiftAndMarksTheKeysPressedWithIt) {
    for (const char* shift : {"Shift_L", "62"}) {
        SCOPED_TRACE(shift);
        ASSERT_EQ(xdotool({"keydown", shift, "key", "a"}), 0);
        const std::vector<Event> downs = eventsOf(EventKind::KeyDown, 2);
        ASSERT_EQ(downs.size(), 2u);
        // The first press is the Shift key itself, so the letter is at index 1.
        EXPECT_EQ(downs[1].key, Key::A);
        EXPECT_TRUE(downs[1].shift);
        EXPECT_FALSE(downs[1].ctrl);
        EXPECT_TRUE(keyHeld(Key::Shift));
        EXPECT_FALSE(keyHeld(Key::A));
        EXPECT_FALSE(keyHeld(Key::None));
        ASSERT_EQ(xdotool({"keyup", shift}), 0);
        // Takes the releases of both the letter and Shift, so that the held state is up to date
        // for the check below and the next round starts without leftovers.
        eventsOf(EventKind::KeyUp, 2);
        EXPECT_FALSE(keyHeld(Key::Shift));
    }
}

TEST_F(InputEvents, controlAndAltAreReadFromTheModifierState) {
    ASSERT_EQ(xdotool({"keydown", "Control_R", "keydown", "Alt_L"}), 0);
    eventsOf(EventKind::KeyDown, 2);
    EXPECT_TRUE(ctrlHeld());
    EXPECT_TRUE(altHeld());
    ASSERT_EQ(xdotool({"keyup", "Control_R", "keyup", "Alt_L"}), 0);
    eventsOf(EventKind::KeyUp, 2);
    EXPECT_FALSE(ctrlHeld());
    EXPECT_FALSE(altHeld());
}

TEST_F(InputEvents, motionCarriesPlaceMovementAndHeldButtons) {
    ASSERT_EQ(xdotool({"mousedown", "1", "mousemove_relative", "--", "5", "7"}), 0);
    const std::vector<Event> motions = eventsOf(EventKind::MouseMotion, 1);
    // The button is released before the first assertion, as a failure there would leave the test
    // with the button still down on the server.
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    ASSERT_EQ(motions.size(), 1u);
    // The pointer starts at (40, 30), so a move by (5, 7) ends at (45, 37).
    EXPECT_FLOAT_EQ(motions[0].x, 45.0f);
    EXPECT_FLOAT_EQ(motions[0].y, 37.0f);
    EXPECT_FLOAT_EQ(motions[0].dx, 5.0f);
    EXPECT_FLOAT_EQ(motions[0].dy, 7.0f);
    EXPECT_EQ(motions[0].buttons, kLeftHeld);
    float x = 0.0f;
    float y = 0.0f;
    mousePosition(x, y);
    EXPECT_FLOAT_EQ(x, 45.0f);
    EXPECT_FLOAT_EQ(y, 37.0f);
    EXPECT_EQ(mouseFocus(), window.get());
}

TEST_F(InputEvents, buttonsMapToLeftMiddleRightAndOther) {
    // X buttons 8 and 9 are SDL's fourth and fifth.
    ASSERT_EQ(xdotool({"click", "1", "click", "2", "click", "3", "click", "8", "click", "9"}), 0);
    // Each press comes before its own release, so by the fifth release all five presses have been
    // collected.
    const std::vector<Event> events = eventsUntil([](const std::vector<Event>& taken) {
        return std::count_if(taken.begin(), taken.end(),
                             [](const Event& e) { return e.kind == EventKind::ButtonUp; }) >= 5;
    });
    std::vector<Event> downs;
    std::copy_if(events.begin(), events.end(), std::back_inserter(downs),
                 [](const Event& e) { return e.kind == EventKind::ButtonDown; });
    ASSERT_EQ(downs.size(), 5u);
    const MouseButton expected[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right, MouseButton::Other,
                                    MouseButton::Other};
    for (std::size_t i = 0; i < downs.size(); ++i) {
        EXPECT_EQ(downs[i].button, expected[i]) << i;
        EXPECT_FLOAT_EQ(downs[i].x, 40.0f);
        EXPECT_FLOAT_EQ(downs[i].y, 30.0f);
    }
}

TEST_F(InputEvents, theWheelGivesItsVerticalAmount) {
    ASSERT_EQ(xdotool({"click", "4", "click", "5"}), 0);
    const std::vector<Event> wheels = eventsOf(EventKind::Wheel, 2);
    ASSERT_EQ(wheels.size(), 2u);
    // X reports wheel steps as clicks: button 4 is one step up, button 5 one step down.
    EXPECT_FLOAT_EQ(wheels[0].wheel, 1.0f);
    EXPECT_FLOAT_EQ(wheels[1].wheel, -1.0f);
}

TEST_F(InputEvents, textArrivesOnlyWhileTextInputIsStarted) {
    ASSERT_EQ(xdotool({"type", "--delay", "0", "ab"}), 0);
    std::vector<Event> before = eventsOf(EventKind::KeyUp, 2);
    ASSERT_EQ(before.size(), 2u);
    // What is left of the first typing must go, or it would be counted with the events of \"cd\".
    drain();

    startTextInput();
    ASSERT_EQ(xdotool({"type", "--delay", "0", "cd"}), 0);
    const std::vector<Event> texts = eventsOf(EventKind::TextInput, 2);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "c");
    EXPECT_EQ(texts[1].text, "d");
    eventsOf(EventKind::KeyUp, 2);

    stopTextInput();
    ASSERT_EQ(xdotool({"type", "--delay", "0", "ef"}), 0);
    // Text would come before the release of its key, so two releases show that any text has had
    // its chance, without waiting for the deadline. eventsOf() wouldn't do here, as it would drop
    // the very events looked for.
    const std::vector<Event> after = eventsUntil([](const std::vector<Event>& events) {
        return std::count_if(events.begin(), events.end(), [](const Event& e) { return e.kind == EventKind::KeyUp; }) >=
               2;
    });
    for (const Event& event : after) {
        EXPECT_NE(event.kind, EventKind::TextInput);
    }
}

TEST_F(InputEvents, windowEventsAreDropped) {
    SDL_SetWindowSize(sdlWindow(*window), 300, 180);
    SDL_SyncWindow(sdlWindow(*window));
    SDL_HideWindow(sdlWindow(*window));
    // With a null event SDL leaves the queue as it is. This proves that something is waiting, so
    // the false from pollEvent() means that it was skipped.
    ASSERT_TRUE(SDL_WaitEventTimeout(nullptr, kEventTimeoutMs)) << "the window made no events";
    Event event;
    EXPECT_FALSE(pollEvent(event));
}

} // namespace
} // namespace wrn::platform
