#pragma once

#include "sim/walking/walk_set.h"

#include <map>
#include <string>
#include <vector>

namespace wrn::sim::testing {

// A clip lookup over a map from clip name to clip that records every name it was asked for, in order.
class RecordingClipLookup {
public:
    void add(const std::string& name, std::uint16_t kind, float turn = 0.0f, float speed = 0.001f) {
        LocoClip clip;
        clip.name = name;
        clip.kind = kind;
        clip.turn = turn;
        clip.speed = speed;
        clips_[name] = clip;
    }

    ClipLookup lookup() {
        return [this](const std::string& name) -> std::optional<LocoClip> {
            asked.push_back(name);
            auto found = clips_.find(name);
            if (found == clips_.end()) return std::nullopt;
            return found->second;
        };
    }

    std::vector<std::string> asked;

private:
    std::map<std::string, LocoClip> clips_;
};

} // namespace wrn::sim::testing
