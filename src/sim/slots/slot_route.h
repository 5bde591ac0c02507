#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// A Zora's planned route to a routing slot, as the lot's route-to-slot service answers it.
namespace wrn::sim {

// A stair on the route; the end nearer the step's point comes first.
struct StairPassage {
    std::uint64_t step = 0; // index of the route point where the stair begins
    std::array<std::int16_t, 2> objects{};
    std::array<std::uint32_t, 2> slots{}; // slot index of each end
    std::array<std::int32_t, 2> levels{}; // counted from 1
    std::int16_t nearFacing = 0;          // compass direction at the near end
    std::uint8_t nearFacingGiven = 0;
    std::array<std::uint8_t, 16> reserved{};
};

// A door on the route; the end nearer the previous step's point comes first.
struct DoorPassage {
    std::uint64_t step = 0; // index of the route point at the door
    std::array<std::int16_t, 2> objects{};
    std::array<std::uint32_t, 2> slots{};
    std::array<std::int32_t, 2> levels{};
    std::array<std::uint8_t, 2> reserved{};
    std::array<float, 2> nearPoint{}; // x, y on each side of the door
    std::array<float, 2> farPoint{};
};

struct SlotRoute {
    std::vector<std::pair<float, float>> points; // x, y; the Zora's start first
    std::vector<StairPassage> stairPassages;
    std::vector<DoorPassage> doorPassages;
    std::int16_t facing = 0; // compass direction to take at the goal
    bool hasFacing = false;
    std::uint16_t reason = 0; // 0 when routed, else why not
    std::uint16_t goalTag = 0;
    std::int16_t goalBone = -1; // the reached goal's index among the slot's goals
};

} // namespace wrn::sim
