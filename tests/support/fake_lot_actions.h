#pragma once

#include "app/lot/lot_actions.h"
#include "sim/core/sim_object.h"
#include "sim/rooms/room_map.h"

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

// A live lot and the later parts behind the lot's actions, noting every call that changes something in order and
// answering what the test set. Pausing and speeds change its own pause state as the live lot's do.
struct RecordingLotActions {
    std::vector<std::string> calls;
    bool live = true;
    bool paused = true;
    std::int16_t selected = 0;
    std::map<std::int16_t, std::uint16_t> neighborObjects; // neighbour id to its Zora's object id
    std::map<std::int16_t, sim::SimObject> zoras;
    std::optional<sim::RoomMap> rooms;
    bool handChanged = false;
    std::string saveError;   // what a save hands its callback
    bool saveAnswers = true; // a save calls its callback at once

    void note(std::string call) { calls.push_back(std::move(call)); }

    void attach(app::LotActionServices& s) {
        s.live = [this] { return live; };
        s.paused = [this] { return paused; };
        s.setPaused = [this](bool pause) {
            note(fmt::format("setPaused {}", pause));
            paused = pause;
        };
        s.setSpeed = [this](sim::Speed speed) {
            note(fmt::format("setSpeed {}", static_cast<int>(speed)));
            paused = false;
        };
        s.selected = [this] { return selected; };
        s.select = [this](std::int16_t zora) {
            note(fmt::format("select {}", zora));
            selected = zora;
        };
        s.neighborObject = [this](std::int16_t neighbour) -> std::optional<std::uint16_t> {
            const auto found = neighborObjects.find(neighbour);
            if (found == neighborObjects.end()) return std::nullopt;
            return found->second;
        };
        s.zora = [this](std::int16_t zora) -> const sim::SimObject* {
            const auto found = zoras.find(zora);
            return found == zoras.end() ? nullptr : &found->second;
        };
        s.rooms = [this]() -> const sim::RoomMap* { return rooms ? &*rooms : nullptr; };

        s.leaveLot = [this] { note("leaveLot"); };
        s.saveLotShown = [this](const app::LotActionServices::SaveDone& done) {
            note("saveLotShown");
            if (saveAnswers) done(saveError);
        };
        s.handChanged = [this] { return handChanged; };
        s.applyGameOptions = [this] { note("applyGameOptions"); };
        s.applyGraphicsOptions = [this] { note("applyGraphicsOptions"); };
        s.applyAudioOptions = [this] { note("applyAudioOptions"); };
        s.closeNotification = [this] { note("closeNotification"); };
        s.sellHeld = [this] { note("sellHeld"); };
        s.cancelPurchase = [this] { note("cancelPurchase"); };
        s.pickBuyTool = [this](int tool) { note(fmt::format("pickBuyTool {}", tool)); };
        s.toggleDayNight = [this] { note("toggleDayNight"); };
        s.toggleLotCamera = [this](int camera) { note(fmt::format("toggleLotCamera {}", camera)); };
        s.undoHand = [this](bool redo) { note(fmt::format("undoHand {}", redo)); };
    }
};

} // namespace wrn::test
