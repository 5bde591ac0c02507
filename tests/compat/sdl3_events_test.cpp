/*
 * Checks SDL3 window, keyboard and mouse events on a real X display, with xdotool acting as the
 * user. The fixture opens a focused window and takes the events this causes, so that a test starts
 * from its own input. Tests then cause an action, collect events up to an expected type, and
 * examine the last ones or the input state that SDL has updated meanwhile.
 */
#include <SDL3/SDL.h>

#include "support/x_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using wrn::test::runProgram;

class SdlEvents : public testing::Test {
protected:
    // The bound on waiting for an event the test caused; a loaded machine can take seconds to deliver one.
    static constexpr Sint32 kEventTimeoutMs = 60000;

    void SetUp() override {
        ASSERT_EQ(wrn::test::displayProblem(), "");
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("wrn compat events", 320, 200, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // Waits for the window's pending changes before xdotool searches for it.
        SDL_SyncWindow(window);
        // Keys sent by xdotool go to the focused window, so the focus must have arrived before any
        // test sends one. The pointer is moved last to give an event to wait for.
        ASSERT_EQ(runProgram({"xdotool", "search", "--sync", "--name", "^wrn compat events$", "windowfocus", "--sync",
                              "mousemove", "--window", "%1", "10", "10"}),
                  0);
        // The events up to this motion, such as those of showing and focusing the window, are
        // dropped.
        takeUntil(SDL_EVENT_MOUSE_MOTION);
    }
    void TearDown() override {
        SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Every event up to and including the first of the type, within a bounded wait.
    static std::vector<SDL_Event> takeUntil(Uint32 type) {
        std::vector<SDL_Event> events;
        SDL_Event event;
        // The time limit starts again with every event, so it bounds each wait and not the whole
        // loop. When it runs out, the events so far are returned and the last may have another
        // type.
        while (SDL_WaitEventTimeout(&event, kEventTimeoutMs)) {
            events.push_back(event);
            if (event.type == type) {
                break;
            }
        }
        return events;
    }

    SDL_Window* window = nullptr;
};

TEST_F(SdlEvents, windowChangesAreTopLevelEventTypes) {
    // Resized from outside, as a user or window manager would.
    ASSERT_EQ(runProgram({"xdotool", "search", "--name", "^wrn compat events$", "windowsize", "%1", "300", "150"}), 0);
    const std::vector<SDL_Event> events = takeUntil(SDL_EVENT_WINDOW_RESIZED);
    ASSERT_FALSE(events.empty());
    const SDL_Event& resized = events.back();
    // The event is a union, so its type is settled before the window fields are read; after a
    // timeout the last event could be anything.
    ASSERT_EQ(resized.type, SDL_EVENT_WINDOW_RESIZED);
    EXPECT_EQ(resized.window.windowID, SDL_GetWindowID(window));
    EXPECT_EQ(resized.window.data1, 300);
    EXPECT_EQ(resized.window.data2, 150);
    SDL_HideWindow(window);
    EXPECT_EQ(takeUntil(SDL_EVENT_WINDOW_HIDDEN).back().type, SDL_EVENT_WINDOW_HIDDEN);
}

TEST_F(SdlEvents, keysCarryScanCodeKeyCodeAndDownFlagAndTextWaitsForStart) {
    ASSERT_EQ(runProgram({"xdotool", "key", "q"}), 0);
    std::vector<SDL_Event> events = takeUntil(SDL_EVENT_KEY_UP);
    ASSERT_GE(events.size(), 2u);
    // The key-up is last, so the key-down is expected right before it; the size check above keeps
    // the index in range.
    const SDL_Event& down = events[events.size() - 2];
    ASSERT_EQ(down.type, SDL_EVENT_KEY_DOWN);
    EXPECT_EQ(down.key.scancode, SDL_SCANCODE_Q);
    EXPECT_EQ(down.key.key, SDLK_Q);
    EXPECT_TRUE(down.key.down);
    EXPECT_FALSE(events.back().key.down);
    // Text input hasn't been started yet, so the key press must bring no text event.
    for (const SDL_Event& event : events) {
        EXPECT_NE(event.type, SDL_EVENT_TEXT_INPUT);
    }

    ASSERT_TRUE(SDL_StartTextInput(window));
    ASSERT_EQ(runProgram({"xdotool", "key", "q"}), 0);
    // With text input on, the same key also yields its text, and collecting stops there.
    events = takeUntil(SDL_EVENT_TEXT_INPUT);
    ASSERT_EQ(events.back().type, SDL_EVENT_TEXT_INPUT);
    EXPECT_STREQ(events.back().text.text, "q");
    SDL_StopTextInput(window);
}

TEST_F(SdlEvents, pollingWithNoEventLooksWithoutTaking) {
    ASSERT_EQ(runProgram({"xdotool", "key", "q"}), 0);
    std::vector<SDL_Event> taken;
    const Uint64 deadline = SDL_GetTicksNS() + kEventTimeoutMs * SDL_NS_PER_MS;
    while ((taken.empty() || taken.back().type != SDL_EVENT_KEY_UP) && SDL_GetTicksNS() < deadline) {
        // With a null pointer, polling only tells whether an event is waiting and leaves it in the
        // queue.
        if (!SDL_PollEvent(nullptr)) {
            // Sleeps for up to 10 ms until something arrives, without taking it, so the loop
            // doesn't spin.
            SDL_WaitEventTimeout(nullptr, 10);
            continue;
        }
        EXPECT_TRUE(SDL_PollEvent(nullptr)) << "a second look finds it too";
        SDL_Event event;
        // After two looks the event must still be there to take.
        ASSERT_TRUE(SDL_PollEvent(&event)) << "the event looked at is gone";
        taken.push_back(event);
    }
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back().type, SDL_EVENT_KEY_UP);
    // Looks for the key-down among everything taken: had a look removed an event, the key-up alone
    // could still have ended the loop.
    const auto down = std::find_if(taken.begin(), taken.end(), [](const SDL_Event& e) {
        return e.type == SDL_EVENT_KEY_DOWN && e.key.scancode == SDL_SCANCODE_Q;
    });
    EXPECT_NE(down, taken.end()) << "the key-down was lost";
}

TEST_F(SdlEvents, mouseCoordinatesAreFloatsAndStateIsABoolArray) {
    ASSERT_EQ(runProgram({"xdotool", "mousemove", "--window", "0", "0", "0"}), 0); // away, so the next move shows
    // The pointer moves before Control is pressed, so once the key-down is taken the motion has
    // been handled too.
    ASSERT_EQ(runProgram({"xdotool", "search", "--name", "^wrn compat events$", "mousemove", "--window", "%1", "21",
                          "13", "keydown", "Control_L"}),
              0);
    // Taking the events also brings SDL's mouse and keyboard state up to date, which the calls
    // below read.
    std::vector<SDL_Event> events = takeUntil(SDL_EVENT_KEY_DOWN);
    float x = 0.0f;
    float y = 0.0f;
    SDL_GetMouseState(&x, &y);
    EXPECT_FLOAT_EQ(x, 21.0f);
    EXPECT_FLOAT_EQ(y, 13.0f);
    int count = 0;
    // SDL owns this array and updates it in place, so the pointer stays good for the check after
    // the key is released.
    const bool* held = SDL_GetKeyboardState(&count);
    EXPECT_EQ(count, SDL_SCANCODE_COUNT);
    EXPECT_TRUE(held[SDL_SCANCODE_LCTRL]);
    EXPECT_FALSE(held[SDL_SCANCODE_RCTRL]);
    EXPECT_TRUE(SDL_GetModState() & SDL_KMOD_LCTRL);
    // The key is held on the X server itself and would stay down for later tests if it weren't
    // released.
    ASSERT_EQ(runProgram({"xdotool", "keyup", "Control_L"}), 0);
    takeUntil(SDL_EVENT_KEY_UP);
    // Reads through the pointer fetched earlier, which now shows the release.
    EXPECT_FALSE(held[SDL_SCANCODE_LCTRL]);
}

} // namespace
