#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/world.h"
#include "sim/walking/walk_clips.h"
#include "sim/walking/walk_records.h"
#include "sim/walking/walk_rules.h"
#include "support/fake_walk_rules.h"
#include "support/lot_walk_clips.h"
#include "support/primitive_harness.h"

namespace wrn::test {

// A lot with one adult Zora and the scripted walk rules, whose live-lot answers about clips the test fills: the
// walking values of clips by name, their lengths, and the angle a turn clip has turned, in radians per ms.
class WalkingLot : public PrimitiveHarness {
public:
    static constexpr std::int16_t kAdult = 30;

    WalkingLot() : rules(std::make_shared<FakeWalkRules>()), zora(person()) {
        world.walkRules = rules;
        world.clips.loco = [this](const std::string& name) -> std::optional<sim::LocoClip> {
            looked.push_back(name);
            auto found = locoClips.find(name);
            if (found == locoClips.end()) return std::nullopt;
            return found->second;
        };
        world.clips.length = [this](const std::string& name) -> std::optional<float> {
            auto found = lengths.find(name);
            if (found == lengths.end()) return std::nullopt;
            return found->second;
        };
        world.clips.turn = [this](const std::string&, float ms) -> std::optional<float> {
            turnAsks.push_back(ms);
            if (!turnPerMs) return std::nullopt;
            return ms * *turnPerMs;
        };
        zora.ensurePersonData()[58] = kAdult;
        setMe(zora);
        place(1.0f, 1.0f);
    }

    sim::LocoClip& clip(const std::string& name, float speed, float durationMs = 1000.0f) {
        sim::LocoClip& made = locoClips[name];
        made.name = name;
        made.speed = speed;
        made.durationMs = durationMs;
        return made;
    }
    void place(float x, float y) {
        zora.x = static_cast<std::int32_t>(std::lround(x * 65536.0f));
        zora.y = static_cast<std::int32_t>(std::lround(y * 65536.0f));
    }
    // A walk that has set off from the Zora's place along the route.
    sim::Walking walkAlong(std::vector<std::pair<float, float>> points) {
        sim::Walking walking;
        walking.route.points = std::move(points);
        walking.startPoint = {static_cast<float>(zora.x) / 65536.0f, static_cast<float>(zora.y) / 65536.0f};
        walking.setOff = true;
        walking.startedAt = world.simulationTime;
        return walking;
    }
    // A walk planned along the route by the scripted rules.
    sim::Walking plannedAlong(std::vector<std::pair<float, float>> points) {
        sim::Walking walking = walkAlong(std::move(points));
        execution().planWalkFor(zora, walking);
        return walking;
    }

    // Walks by the lot's own rules and clips.
    void useLotRules() {
        world.walkRules = std::make_shared<sim::LotWalkRules>();
        for (const auto& [name, made] : lotWalkClips(kAdult))
            locoClips[name] = made;
    }

    std::string walkName() const { return sim::walkClip(kAdult, 0); }
    std::string shortWalkName() const { return sim::walkShortClip(kAdult, 0); }

    std::shared_ptr<FakeWalkRules> rules;
    sim::SimObject& zora;
    std::map<std::string, sim::LocoClip> locoClips;
    std::map<std::string, float> lengths;
    std::optional<float> turnPerMs;
    std::vector<std::string> looked;
    std::vector<float> turnAsks;
};

} // namespace wrn::test
