/*
 * Answers a sim::World's questions about clips from one table, so a test decides which clips
 * exist, how long they run and which events they carry. The installed lambdas hold this object's
 * address and search the table at each call: clips may be added after installing, but the library
 * must stay in place and outlive the world's use of them.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/world.h"

namespace wrn::test {

// The live lot's clip answers, keyed by clip name, noting every name it is asked about. Install only the answers
// a test wants present.
class FakeClipLibrary {
public:
    struct Clip {
        float lengthMs = 0.0f;
        bool targetType2 = false;
        std::vector<std::pair<std::int32_t, float>> events{}; // number and time
    };

    std::map<std::string, Clip> clips;
    std::vector<std::string> lengthAsks;

    void installLength(sim::World& world) {
        world.clips.length = [this](const std::string& name) -> std::optional<float> {
            // Noted before the search, so a name without a clip is listed too, and a name asked
            // twice is listed twice.
            lengthAsks.push_back(name);
            auto found = clips.find(name);
            if (found == clips.end()) return std::nullopt;
            return found->second.lengthMs;
        };
    }
    void installTargetType(sim::World& world) {
        world.clips.hasTargetType2 = [this](const std::string& name) {
            auto found = clips.find(name);
            return found != clips.end() && found->second.targetType2;
        };
    }
    void installEvents(sim::World& world) {
        world.clips.events = [this](const std::string& name) {
            std::vector<std::int32_t> numbers;
            // An unknown name gives the same empty list as a known clip without events.
            if (auto found = clips.find(name); found != clips.end())
                for (const auto& event : found->second.events)
                    numbers.push_back(event.first);
            return numbers;
        };
        world.clips.eventTime = [this](const std::string& name, std::int32_t number) -> std::optional<float> {
            auto found = clips.find(name);
            if (found == clips.end()) return std::nullopt;
            // The first match wins: with events {7, 100} and {7, 250}, asking for 7 gives 100,
            // though the number list holds 7 twice.
            for (const auto& event : found->second.events)
                if (event.first == number) return event.second;
            return std::nullopt;
        };
    }
    void installAll(sim::World& world) {
        installLength(world);
        installTargetType(world);
        installEvents(world);
    }
};

} // namespace wrn::test
