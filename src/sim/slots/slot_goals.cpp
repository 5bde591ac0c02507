/*
 * Turns an object's routing slots into scored goals for a walking zora. Point and bone slots both
 * get a position from routingSlotTarget and send it through slotStraightTest, which either refuses
 * it or returns a penalty. Refusals leave marks in GoalMisses, from which noGoalReason picks a
 * single reason. Scores and thinning draw from the caller's random source, so adding, dropping or
 * reordering draws changes what later draws give.
 */
#include "sim/slots/slot_goals.h"

#include "sim/slots/slot_target.h"

#include <cmath>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kSpread = 0x2000;
constexpr std::uint32_t kNoPresentBonus = 0x40000;
constexpr std::uint32_t kWallsIgnored = 0x80000;
constexpr float kWallTooNear = 0.3f;
constexpr float kWallNear = 0.4f;
constexpr std::int32_t kNoPlace = -65536;

float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }
float tiles64(std::int32_t fixed) { return static_cast<float>(static_cast<double>(fixed) / 65536.0); }
int objectFacing(const SimObject& object) { return object.objectData[1] & 7; }
int routeLevel(const SimObject& object) { return object.level - 1; }
// Only both coordinates at -65536 mean no place; one alone is an ordinary position.
bool placed(const SimObject& object) { return !(object.x == kNoPlace && object.y == kNoPlace); }

void noteFailure(const SlotGoalWorld& world, int level, float x, float y, GoalMisses* misses) {
    if (!misses) return;
    // A point without floor is not blamed on an object. If there is no floor callback, the object
    // is blamed.
    if (world.hasFloor && !world.hasFloor(level, x, y)) return;
    misses->object = true;
}

} // namespace

namespace slot_goal_detail {

// Directions blocked by the walls along the object's own tile: bit 1 the three toward -y, 8 toward +x, 4 toward +y.
std::uint8_t wallBlockedDirections(const WallQueries& walls, int level, int tileX, int tileY) {
    const std::uint32_t bits = walls.tileWallBits(level, tileX, tileY);
    std::uint8_t mask = 0;
    if (bits & 1) mask |= 0x83; // 7, 0, 1
    if (bits & 8) mask |= 0x0E; // 1, 2, 3
    if (bits & 4) mask |= 0x38; // 3, 4, 5
    return mask;
}

} // namespace slot_goal_detail

// Returns no value for a refused point and a penalty otherwise, where 0 is the best result.
// Callers must test whether there is a value, not whether it is zero.
std::optional<float> slotStraightTest(const SlotGoalWorld& world, int level, float fromX, float fromY, float toX,
                                      float toY, unsigned object, int second, bool crowding, GoalFit fit,
                                      GoalMisses* misses) {
    // When placing, walls, kind 8 objects and crowding are left out, and a missing canStand
    // accepts the point.
    if (world.placing) {
        if (!world.canStand || world.canStand(level, toX, toY, object, fit)) return 0.0f;
        noteFailure(world, level, toX, toY, misses);
        return std::nullopt;
    }
    // Without walls the distance is infinite, so the nearness penalty below cannot apply.
    const float wallDistance =
        world.walls ? world.walls->wallDistance(level, toX, toY) : std::numeric_limits<float>::infinity();
    // Walls are tested before standing room, so a point that fails both is noted as a wall miss
    // only.
    if (world.walls && (world.walls->crossesWall(level, fromX, fromY, toX, toY) || wallDistance < kWallTooNear)) {
        if (misses) misses->wall = true;
        return std::nullopt;
    }
    if (world.canStand && !world.canStand(level, toX, toY, object, fit)) {
        noteFailure(world, level, toX, toY, misses);
        return std::nullopt;
    }
    // Penalties add up: 0.35 tiles from a wall costs 10, a kind 8 object on the tile 5 and a
    // person too close 30, 45 in all.
    float penalty = wallDistance < kWallNear ? 10.0f : 0.0f;
    if (world.typeEightAt &&
        world.typeEightAt(level, static_cast<int>(std::floor(toX)), static_cast<int>(std::floor(toY))))
        penalty += 5.0f;
    if (crowding && world.zoraTooClose && world.zoraTooClose(level, toX, toY, second)) penalty += 30.0f;
    return penalty;
}

bool isPointSlot(const slot::Entry& entry) { return (entry.routeFlags & 0xFF) == 0 && !isBoneSlot(entry); }

std::vector<RouteGoal> pointSlotGoal(const SimObject& object, const slot::Entry& entry, const SlotGoalWorld& world,
                                     GoalMisses* misses) {
    const std::optional<SnapTarget> target = routingSlotTarget(object, entry, std::nullopt);
    if (!target || (!world.walls && !world.placing)) return {};
    const float x = tiles64(target->first);
    const float y = tiles64(target->second);
    // Tests for a missing value, so a penalty of 0 passes.
    if (!slotStraightTest(world, routeLevel(object), tiles(object.x), tiles(object.y), x, y,
                          static_cast<unsigned>(object.id), -1, true, GoalFit::Overlap, misses))
        return {};
    RouteGoal goal;
    goal.x = x;
    goal.y = y;
    goal.score = 100.0f; // a point goal keeps its full score whatever the penalty
    return {goal};
}

std::vector<RouteGoal> boneSlotGoals(const SimObject& object, const slot::Entry& entry,
                                     std::span<const std::optional<ModelBone>> bones, const SimObject& zora,
                                     const SlotGoalWorld& world, RouteRandom& random, GoalMisses* misses) {
    if (!placed(object) || !world.walls) return {};
    const int level = routeLevel(object);
    const float ox = tiles(object.x);
    const float oy = tiles(object.y);
    const int tileX = static_cast<int>(std::floor(ox));
    const int tileY = static_cast<int>(std::floor(oy));
    // A zero mask blocks no direction, so with this flag every goal gets the 25-point bonus below.
    // Walls still refuse goals in slotStraightTest.
    const std::uint8_t blocked = (entry.routeFlags & kWallsIgnored)
                                     ? 0
                                     : slot_goal_detail::wallBlockedDirections(*world.walls, level, tileX, tileY);
    std::vector<RouteGoal> goals;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        // A missing bone is skipped but keeps its number, so goal.bone remains an index into the
        // caller's bones.
        if (!bones[i]) continue;
        const std::optional<SnapTarget> target = routingSlotTarget(object, entry, bones[i]);
        if (!target) continue;
        const float x = tiles64(target->first);
        const float y = tiles64(target->second);
        const std::optional<float> penalty = slotStraightTest(
            world, level, ox, oy, x, y, static_cast<unsigned>(object.id), object.id, true, GoalFit::Overlap, misses);
        if (!penalty) continue;
        float score = 100.0f - *penalty;
        // Shifts the score by up to about 10 either way: a draw of 0.75 adds 5. Refused goals use
        // no draw.
        if (entry.routeFlags & kSpread) score += 20.0f * static_cast<float>(random.next()) - 10.0f;
        const int goalTileX = static_cast<int>(std::floor(x));
        const int goalTileY = static_cast<int>(std::floor(y));
        const bool ownTile = goalTileX == tileX && goalTileY == tileY;
        // Measured to the centre of the goal's tile, not to the goal. From (2.5, 2.5) a goal at
        // (3.2, 2.9) counts as straight toward +x, so a wall on that side costs it the bonus.
        const int toward =
            eighthToward(static_cast<float>(goalTileX) + 0.5f - ox, static_cast<float>(goalTileY) + 0.5f - oy);
        // The own tile is accepted first, because an object at its tile's centre has no direction
        // to it.
        if (ownTile || !(blocked & (1u << toward))) score += 25.0f;
        // Compared in fixed units, so only a zora exactly on the target gets this. Without the
        // random part the best score is 100 + 25 + 20 = 145.
        if (!(entry.routeFlags & kNoPresentBonus) && target->first == zora.x && target->second == zora.y)
            score += 20.0f;
        RouteGoal goal;
        goal.x = x;
        goal.y = y;
        goal.score = score;
        goal.bone = static_cast<std::int16_t>(i);
        goals.push_back(goal);
    }
    return goals;
}

std::optional<int> slotGoalFacing(const SimObject& object, const slot::Entry& entry, float x, float y) {
    const auto f = static_cast<std::int32_t>(entry.stored17);
    if (f < -2 || f > 7) return std::nullopt;
    const float dx = x - tiles(object.x);
    const float dy = y - tiles(object.y);
    // The direction from the object to the point; on the object's own position there is none, so
    // its facing is used.
    const int d = (dx == 0.0f && dy == 0.0f) ? objectFacing(object) : eighthToward(dx, dy);
    if (f == -1) return d;
    // Flipping bit 2 makes a half turn, 1 to 5 or 6 to 2, so the facing points back at the object,
    // while -1 points away from it.
    if (f == -2) return d ^ 4;
    // The remainder of a negative number is negative in C++, hence the added 8: facing 2 and f 5
    // give -3, then 5.
    return ((objectFacing(object) - f) % 8 + 8) % 8;
}

// An object miss outranks a wall miss if different points failed for different reasons; 6 means
// neither was noted.
int noGoalReason(const GoalMisses& misses) {
    if (misses.object) return 7;
    if (misses.wall) return 9;
    return 6;
}

std::vector<RouteGoal> thinSlotGoals(const std::vector<RouteGoal>& goals, std::size_t limit, RouteRandom& random) {
    // A list within the limit is returned in its order and uses no random draw.
    if (goals.size() <= limit) return goals;
    std::vector<RouteGoal> kept;
    std::vector<bool> taken(goals.size(), false);
    for (std::size_t i = 0; i < goals.size(); ++i) {
        // Goals with a seat are all kept, even past the limit: six of them with a limit of 4 give
        // six goals.
        if (goals[i].seat == 0) continue;
        kept.push_back(goals[i]);
        taken[i] = true;
    }
    // Compared before subtracting, because the unsigned difference would wrap when seats exceed
    // the limit.
    const std::size_t draws = limit > kept.size() ? limit - kept.size() : 0;
    for (std::size_t n = 0; n < draws; ++n) {
        // Picks from the whole list and moves forward past goals already taken. With five goals a
        // draw of 0.9 gives index 4; if that one is taken, the walk runs off the end and the draw
        // adds nothing, so the result can be shorter than the limit.
        auto index = static_cast<std::size_t>(random.next() * static_cast<double>(goals.size()));
        while (index < goals.size() && taken[index])
            ++index;
        if (index >= goals.size()) continue;
        kept.push_back(goals[index]);
        taken[index] = true;
    }
    return kept;
}

} // namespace wrn::sim
