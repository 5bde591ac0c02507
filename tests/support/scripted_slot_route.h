#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "formats/code/slot.h"
#include "sim/core/world.h"
#include "sim/slots/slot_route.h"

namespace wrn::test {

// The lot's route-to-slot service as a script: each question takes the next canned route, the last one answering
// every question after it; each question is noted.
class ScriptedSlotRoute {
public:
    struct Ask {
        std::int16_t zora = 0;
        std::int16_t goal = 0;
        std::pair<float, float> from; // where the Zora stood
        slot::Entry entry;
        std::size_t joints = 0;
    };

    std::vector<sim::SlotRoute> routes;
    std::vector<Ask> asks;

    void install(sim::World& world) {
        world.slotRoute = [this](const sim::SimObject& zora, const sim::SimObject& goal, const slot::Entry& entry,
                                 const std::vector<std::optional<sim::ModelBone>>& joints) {
            asks.push_back({zora.id,
                            goal.id,
                            {static_cast<float>(zora.x) / 65536.0f, static_cast<float>(zora.y) / 65536.0f},
                            entry,
                            joints.size()});
            if (routes.empty()) return sim::SlotRoute{};
            const std::size_t at = std::min(asks.size(), routes.size()) - 1;
            return routes[at];
        };
    }

    // A route through the points, ending with the facing when one is given.
    static sim::SlotRoute through(std::vector<std::pair<float, float>> points,
                                  std::optional<std::int16_t> facing = std::nullopt) {
        sim::SlotRoute route;
        route.points = std::move(points);
        route.facing = facing.value_or(0);
        route.hasFacing = facing.has_value();
        route.goalTag = 7;
        route.goalBone = 2;
        return route;
    }
    // No route, for the reason.
    static sim::SlotRoute refused(std::uint16_t reason) {
        sim::SlotRoute route;
        route.reason = reason;
        return route;
    }
};

} // namespace wrn::test
