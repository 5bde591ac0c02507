#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The verdict of a line-of-sight ray over what it hit on its way.
namespace wrn::sim {

enum class RayHitKind : std::uint8_t {
    Object = 0,
    Solid = 1,    // a surface nothing sees through
    Crossing = 2, // a wall, floor or roof the ray passes through
};

struct RayHit {
    RayHitKind kind = RayHitKind::Object;
    std::int16_t object = 0; // for an object hit
    float at = 0.0f;         // along the ray, 0 at its start, 1 at its end
};

struct RayRules {
    std::int16_t source = 0;     // the object the ray starts from
    std::int16_t target = 0;     // the one it aims at; 0 for none
    bool seeThroughHeld = false; // what the source and target hold or are held in doesn't block
    bool targetAtEnd = false;    // the target counts only at the ray's very end
    bool throughWindows = false;
    std::function<std::int16_t(std::int16_t)> containerOf; // the object holding one, 0 for none; may be empty
    std::function<bool(std::int16_t)> isWindow;            // may be empty
};

// What the live lot's ray through the drawn scene met, with the two rule flags its answer carries.
struct RayAnswer {
    std::vector<RayHit> hits;    // in increasing `at`
    bool notDrawn = false;       // an end's object is not in the drawn scene
    bool slotOutOfRange = false; // an end names a point its model lacks
    bool seeThroughHeld = false;
    bool targetAtEnd = false;
};

// The id that blocked or was reached in the high 16 bits (0xFFFF for a solid surface or too many crossings, 0
// when clear without a target), and 1 in the low bits when the ray is clear or reached its target. `hits` come
// in increasing `at`.
std::uint32_t judgeRay(std::span<const RayHit> hits, const RayRules& rules);

} // namespace wrn::sim
