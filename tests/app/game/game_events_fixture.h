#pragma once

#include "game_fixture.h"
#include "seam_spy.h"

#include <future>
#include <string>

namespace app::gametest {

// Events as the platform gives them.
inline wrn::platform::Event keyEvent(wrn::platform::EventKind kind, wrn::platform::Key key, bool repeat = false) {
    wrn::platform::Event event;
    event.kind = kind;
    event.key = key;
    event.physicalKey = key;
    event.repeat = repeat;
    return event;
}

inline wrn::platform::Event keyDown(wrn::platform::Key key, bool repeat = false) {
    return keyEvent(wrn::platform::EventKind::KeyDown, key, repeat);
}

inline wrn::platform::Event buttonEvent(wrn::platform::EventKind kind, wrn::platform::MouseButton button, float x,
                                        float y) {
    wrn::platform::Event event;
    event.kind = kind;
    event.button = button;
    event.x = x;
    event.y = y;
    return event;
}

inline wrn::platform::Event press(float x, float y,
                                  wrn::platform::MouseButton button = wrn::platform::MouseButton::Left) {
    return buttonEvent(wrn::platform::EventKind::ButtonDown, button, x, y);
}

inline wrn::platform::Event release(float x, float y,
                                    wrn::platform::MouseButton button = wrn::platform::MouseButton::Left) {
    return buttonEvent(wrn::platform::EventKind::ButtonUp, button, x, y);
}

inline wrn::platform::Event motion(float x, float y) {
    wrn::platform::Event event;
    event.kind = wrn::platform::EventKind::MouseMotion;
    event.x = x;
    event.y = y;
    return event;
}

inline wrn::platform::Event wheel(float amount) {
    wrn::platform::Event event;
    event.kind = wrn::platform::EventKind::Wheel;
    event.wheel = amount;
    return event;
}

inline wrn::platform::Event text(std::string typed) {
    wrn::platform::Event event;
    event.kind = wrn::platform::EventKind::TextInput;
    event.text = std::move(typed);
    return event;
}

inline wrn::platform::Event withShift(wrn::platform::Event event) {
    event.shift = true;
    return event;
}

inline wrn::platform::Event withCtrl(wrn::platform::Event event) {
    event.ctrl = true;
    return event;
}

inline wrn::platform::Event withAlt(wrn::platform::Event event) {
    event.alt = true;
    return event;
}

// One more top window on the game's screen: the sample's main menu again, 800 x 600 at (0, 0), control id 1.
inline int addTopWindow(Game& game) {
    return GameTestAccess::screen(game).load(wrn::test::kMenuGroup, wrn::test::kMainMenuScript, 0, 0, -1);
}

enum class Place { menu, neighborhood, lot };

// A game whose every seam is a spy, put in the menu, the neighborhood (the main menu window hidden) or on a lot.
class GameEventsTest : public GameTest {
protected:
    Game& gameIn(Place place) {
        Game& made = makeGame();
        spy = SeamSpy{};
        spy.attach(GameTestAccess::seams(made));
        if (place == Place::menu) return made;
        GameTestAccess::screen(made).setVisible(GameTestAccess::menuWindow(made), false);
        GameTestAccess::hoodShown(made) = place == Place::neighborhood;
        GameTestAccess::lotShown(made) = place == Place::lot;
        return made;
    }

    // Handles the events with the platform's mouse following each event, as it does outside scripted runs.
    void handle(Game& made, const std::vector<wrn::platform::Event>& events) {
        for (const wrn::platform::Event& event : events) {
            if (event.kind != wrn::platform::EventKind::Wheel && event.kind != wrn::platform::EventKind::KeyDown &&
                event.kind != wrn::platform::EventKind::KeyUp && event.kind != wrn::platform::EventKind::TextInput)
                scripted.mouse = {event.x, event.y};
            made.handleEvent(event);
        }
    }

    SeamSpy spy;
};

// A task that runs until the test lets it finish.
template <class T> struct HeldTask {
    std::promise<T> promise;

    std::future<T> start() { return promise.get_future(); }
    void finish(std::future<T>& task) {
        promise.set_value(T{});
        task = {};
    }
};

// The tasks that keep a lot click or a lot entry back: the lot task, the lot's simulation and a neighborhood refresh.
struct BlockingTasks {
    HeldTask<Game::LotBuilt> lot;
    HeldTask<Game::LoadedSimulation> simulation;
    HeldTask<Game::Built> refresh;

    void lotTask(Game& game) { GameTestAccess::lotBuild(game) = lot.start(); }
    void simulationLoads(Game& game) { GameTestAccess::lotSimulation(game) = simulation.start(); }
    void refreshPending(Game& game) { GameTestAccess::hoodRefresh(game) = refresh.start(); }
};

} // namespace app::gametest
