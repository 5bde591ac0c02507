#pragma once

#include "formats/code/slot.h"
#include "sim/core/sim_object.h"
#include "sim/rooms/wall_queries.h"
#include "sim/routing/route_model.h"
#include "sim/routing/route_random.h"
#include "sim/routing/route_search.h"
#include "sim/routing/standing.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace wrn::sim {

// Why goals failed: something stood in the way, or a wall was crossed or too near.
struct GoalMisses {
    bool object = false;
    bool wall = false;
};

// One slot of a seat with the model bones it names.
struct SeatSlot {
    slot::Entry entry;
    std::vector<std::optional<ModelBone>> bones;
};

struct Seat {
    const SimObject* object = nullptr;
    bool hasFunction26 = false; // the seat may be used
    bool hasFunction27 = false; // a seat of kind 1, whose goals count twice
    std::vector<SeatSlot> slots;
};

// The lot as goal making sees it. A function left empty counts as absent.
struct SlotGoalWorld {
    const WallQueries* walls = nullptr;
    std::function<bool(int level, float x, float y, unsigned object, GoalFit fit)> canStand;
    std::function<bool(int level, int tileX, int tileY)> typeEightAt;
    std::function<float(int level, float x, float y)> floorCost;
    std::function<bool(int level, float x, float y, int other)> zoraTooClose;
    // Whether a point that failed the stand test is blocked by an object.
    std::function<bool(int level, float x, float y)> hasFloor;
    std::function<std::vector<Seat>(int level, int tileX, int tileY)> seatsAt;
    bool placing = false; // only the stand test applies
};

// A goal point's check from where the goal's object stands: its penalty, or none when it may not be used.
std::optional<float> slotStraightTest(const SlotGoalWorld& world, int level, float fromX, float fromY, float toX,
                                      float toY, unsigned object, int second, bool crowding, GoalFit fit,
                                      GoalMisses* misses);

bool isPointSlot(const slot::Entry& entry);
std::vector<RouteGoal> pointSlotGoal(const SimObject& object, const slot::Entry& entry, const SlotGoalWorld& world,
                                     GoalMisses* misses);
std::vector<RouteGoal> boneSlotGoals(const SimObject& object, const slot::Entry& entry,
                                     std::span<const std::optional<ModelBone>> bones, const SimObject& zora,
                                     const SlotGoalWorld& world, RouteRandom& random, GoalMisses* misses);

// Goals spread over a slot's distances in each allowed direction, and seat goals. `seated` is set when a
// fitting seat holds someone else.
std::vector<RouteGoal> sweptSlotGoals(const SimObject& object, const slot::Entry& entry, const SimObject& zora,
                                      const SlotGoalWorld& world, RouteRandom& random, bool* seated);

// The facing a Zora takes at a goal point; none for a slot that asks for none.
std::optional<int> slotGoalFacing(const SimObject& object, const slot::Entry& entry, float x, float y);

// The routing failure for a slot without goals.
int noGoalReason(const GoalMisses& misses);

// Chooses `limit` goals again when there are more: seat goals first, the rest by draws.
std::vector<RouteGoal> thinSlotGoals(const std::vector<RouteGoal>& goals, std::size_t limit, RouteRandom& random);

namespace slot_goal_detail {
// The directions, as bits, that the walls along a tile block.
std::uint8_t wallBlockedDirections(const WallQueries& walls, int level, int tileX, int tileY);
} // namespace slot_goal_detail

} // namespace wrn::sim
