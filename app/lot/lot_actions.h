#pragma once

#include "platform/events.h"
#include "sim/core/tick_pacer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace wrn::sim {
struct SimObject;
struct RoomMap;
} // namespace wrn::sim

namespace app {

// What the lot's actions ask of the live lot and of the parts this version doesn't have yet. The Game fills the
// live lot's (`Game::wireLotActions`); until a later part comes, its taker says once that it isn't part of this
// version yet and does nothing.
struct LotActionServices {
    // A save's outcome: empty when it was saved, else why not.
    using SaveDone = std::function<void(const std::string& error)>;

    // The live lot.
    std::function<bool()> live;
    std::function<bool()> paused;
    std::function<void(bool paused)> setPaused;
    std::function<void(wrn::sim::Speed speed)> setSpeed; // unpauses too
    std::function<std::int16_t()> selected;
    std::function<void(std::int16_t zora)> select;
    // The object id of the neighbour's Zora on the lot (the neighbour's field 0); below 1 when it isn't here.
    std::function<std::optional<std::uint16_t>(std::int16_t neighbour)> neighborObject;
    std::function<const wrn::sim::SimObject*(std::int16_t zora)> zora; // null when it isn't on the lot
    std::function<const wrn::sim::RoomMap*()> rooms;

    // Leaving and saving the lot, and whether the buy hand changed it.
    std::function<void()> leaveLot;
    std::function<void(SaveDone done)> saveLotShown;
    std::function<bool()> handChanged;
    // The options pages accepted on the lot.
    std::function<void()> applyGameOptions;
    std::function<void()> applyGraphicsOptions;
    std::function<void()> applyAudioOptions;
    // The notifications, the buy hand and the buy tools.
    std::function<void()> closeNotification;
    std::function<void()> sellHeld;
    std::function<void()> cancelPurchase; // a newly bought object in the hand is given back
    std::function<void(int tool)> pickBuyTool;
    std::function<void()> toggleDayNight;
    std::function<void(int camera)> toggleLotCamera;
    std::function<void(bool redo)> undoHand;
};

// The defaults of every taker: no live lot, and each later part saying once that it isn't here yet.
LotActionServices laterLotActionServices();

// The action a key down asks for on a lot, of the keys that don't need the lot screen: the pause and speed keys and
// Q; 0 for every other key. The grave-accent key counts by its place on the keyboard, whatever it types.
int lotKeyAction(const wrn::platform::Event& event);

} // namespace app
