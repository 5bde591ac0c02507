#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/walking/walk_set.h"

namespace wrn::sim {

// What the live lot knows of its clips, asked by the animation primitives. Each answer may be absent: the lot
// then plays without it (a clip of unknown length ends at once).
struct ClipAnswers {
    std::function<std::optional<float>(const std::string& clip)> length; // ms at speed 1; none for an unknown clip
    std::function<bool(const std::string& clip)> hasTargetType2;
    std::function<std::vector<std::int32_t>(const std::string& clip)> events; // the clip's event numbers, in order
    std::function<std::optional<float>(const std::string& clip, std::int32_t event)> eventTime; // ms at speed 1
    ClipLookup loco; // the walking values of a clip
    // The angle, radians, a clip's root has turned by a time into it (ms at speed 1).
    std::function<std::optional<float>(const std::string& clip, float ms)> turn;
};

} // namespace wrn::sim
