/*
 * Answers whether a Zora may stand at a point or pass a portal, and keeps the rings around other
 * Zora current in the route world. stepBlocker asks placeTest about the target and, if that is
 * refused, about the present place; placeTest looks at people by distance first, then at
 * footprints in the route grid. Both looks share an intersection test that runs object functions
 * and remembers their answers, so a test kept for later questions would repeat old ones. ringZora
 * hands rings to a hook and marks the changed levels stale.
 */
#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/placement/object_footprint.h"
#include "sim/placement/snap.h"
#include "sim/routing/lot_routes.h"
#include "sim/routing/route_world.h"
#include "sim/routing/standing.h"
#include "sim/vm/vm.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr std::size_t kCostData = 10;       // percent added to the cost of passing through it
constexpr std::size_t kPortalCostData = 53; // percent added to the cost of passing the portal
constexpr std::size_t kObjectFlagsData = 8;
constexpr std::size_t kPlacementData = 42;
constexpr std::size_t kIntersectFunction = 5;
constexpr std::size_t kPortalFunction = 15;
constexpr float kFixed = 65536.0f;
constexpr float kZoraReach = 0.283f; // two Zora closer than this stand in each other's way
constexpr RouteRect kRing{-0.1f, -0.1f, 0.1f, 0.1f};

float tiles(std::int32_t fixed) { return float(fixed) / kFixed; }
bool letsThrough(const SimObject& object) { return (object.objectData[kObjectFlagsData] & 0x14) != 0; }
std::int16_t layer(const SimObject& object) { return object.objectData[kPlacementData] & 0x1000; }

// Null covers a missing type, a missing or short table and an entry with no action tree, so
// callers need one check. portalCheck thus skips a portal that has only a check tree.
const objf::Function* functionOf(CodeSource& code, const SimObject& object, std::size_t index) {
    const ObjectType* type = code.objectType(guidOf(object));
    if (!type) return nullptr;
    const std::vector<objf::Function>* functions = code.objectFunctions(*type);
    if (!functions || functions->size() <= index || (*functions)[index].actionTree == 0) return nullptr;
    return &(*functions)[index];
}

} // namespace

LotRoutes::IntersectionTest LotRoutes::intersectionsFor(const SimObject& object) {
    // Shared, because the returned test is copied around as a function object and all copies must
    // fill one memo. An empty answer is remembered too, so a refusing function also runs once per
    // id.
    auto answers = std::make_shared<std::unordered_map<std::uint32_t, std::optional<float>>>();
    return [this, answers, asking = object.id](std::uint32_t id) -> std::optional<float> {
        if (auto known = answers->find(id); known != answers->end()) return known->second;
        std::optional<float> answer;
        // The range check comes before the narrowing cast: 65537 would otherwise wrap to 1 and
        // find an unrelated object.
        SimObject* other = id <= std::uint32_t(World::kHighestId) ? world_.find(std::int16_t(id)) : nullptr;
        const objf::Function* function = other ? functionOf(code_, *other, kIntersectFunction) : nullptr;
        if (function) {
            const std::int16_t args[] = {asking};
            const std::optional<RunResult> result =
                runGuarded(*other, other->group, function->actionTree, asking, args, false);
            // A cost entry of 50 gives the factor 1.5. A failed run or any other outcome leaves
            // the answer empty, which means the object blocks.
            if (result && result->outcome == Outcome::returnedTrue)
                answer = 1.0f + float(other->objectData[kCostData]) / 100.0f;
        }
        answers->emplace(id, answer);
        return answer;
    };
}

// One consent is enough. The caller's test runs the other's function with the Zora as argument;
// the last line runs the Zora's function with the other as argument. Only the presence of a value
// matters here, not its cost.
bool LotRoutes::zoraInTheWay(const SimObject& zora, const SimObject& other, const IntersectionTest& test) {
    if (letsThrough(other) || letsThrough(zora) || layer(other) != layer(zora)) return false;
    if (test && test(std::uint16_t(other.id))) return false;
    return !intersectionsFor(other)(std::uint16_t(zora.id));
}

std::uint32_t LotRoutes::placeTest(const SimObject& zora, float x, float y, int level, const IntersectionTest& test) {
    for (const std::int16_t id : world_.personIds()) {
        const SimObject* entry = world_.findIncludingRemoved(id);
        if (!entry) continue;
        const SimObject& other = *entry;
        if (other.removed || other.level != level || id == zora.id || !hasPlace(other) ||
            other.objectData[kContainer] > 0 || !isPerson(other))
            continue;
        // An offset of 0.2 by 0.2 is about 0.2828 tiles, just inside the reach; 0.3 along one axis
        // is clear. Written as a negated less-than, so a NaN distance counts as out of reach.
        if (!(std::hypot(tiles(other.x) - x, tiles(other.y) - y) < kZoraReach)) continue;
        if (zoraInTheWay(zora, other, test)) return kRefused | std::uint16_t(id);
    }
    RouteWorld* routes = routeWorld();
    // Object levels are one higher than route levels. With no route world, hook or grid, only
    // people can refuse the place.
    const RouteGrid* grid = routes && vm_.hooks.routeLevel ? vm_.hooks.routeLevel(*routes, level - 1) : nullptr;
    if (!grid) return 0;
    const std::optional<unsigned> blocker =
        objectInTheWayOfZora(*grid, x, y, std::uint16_t(zora.id), test, GoalFit::Overlap);
    if (blocker && *blocker >= 1 && *blocker <= unsigned(World::kHighestId)) return kRefused | *blocker;
    return 0;
}

std::int16_t LotRoutes::stepBlocker(const SimObject& zora, float x, float y, int level) {
    // Made only when asked; the callback holds one reference, so a step asks nothing of the heap until then.
    struct Lazy {
        LotRoutes& routes;
        const SimObject& zora;
        IntersectionTest made{};
    } lazy{*this, zora};
    const IntersectionTest test = [&lazy](std::uint32_t id) {
        if (!lazy.made) lazy.made = lazy.routes.intersectionsFor(lazy.zora);
        return lazy.made(id);
    };
    const std::uint32_t blocker = placeTest(zora, x, y, level, test);
    // Both calls use the same test, so a function already run for the target isn't run again for
    // the present place.
    if (blocker == 0) return 0;
    // A Zora already in the way where it stands may always step out.
    if (placeTest(zora, tiles(zora.x), tiles(zora.y), zora.level, test) != 0) return 0;
    return static_cast<std::int16_t>(blocker & 0xFFFF);
}

std::pair<bool, float> LotRoutes::portalCheck(const SimObject& zora, std::span<const std::int16_t> ids) {
    for (std::int16_t id : ids) {
        SimObject* portal = world_.find(id);
        const objf::Function* function = portal ? functionOf(code_, *portal, kPortalFunction) : nullptr;
        if (!function) continue;
        // The first portal with a function decides and later ids aren't looked at. A cost entry of
        // 25 gives 1.25, returned even when the passage is refused.
        const float cost = 1.0f + float(portal->objectData[kPortalCostData]) / 100.0f;
        SimObject* walker = world_.find(zora.id);
        if (!walker || function->checkTree == 0) return {false, cost};
        // The check tree runs on the walker itself, so its temps are put back afterwards;
        // otherwise values the tree leaves there would reach the walker's own code.
        const std::array<std::int16_t, 8> temps = walker->thread.temps;
        const std::optional<RunResult> result = runGuarded(*walker, portal->group, function->checkTree, id, {}, true);
        walker->thread.temps = temps;
        return {result && result->outcome != Outcome::returnedTrue, cost};
    }
    return {false, 1.0f};
}

void LotRoutes::ringZora(const SimObject& zora, std::int16_t marked) {
    RouteWorld* routes = routeWorld();
    const VmHooks& hooks = vm_.hooks;
    if (!routes || !hooks.ringZora) return;
    const std::int16_t blocker = zora.walking ? zora.walking->block.blocker : std::int16_t{0};
    std::vector<int> changed;
    auto ring = [&](short id, const std::optional<ZoraRings>& rings) {
        for (int level : hooks.ringZora(*routes, id, rings))
            if (std::find(changed.begin(), changed.end(), level) == changed.end()) changed.push_back(level);
    };
    // Holds everyone handled in the loop, ringed or not. The binary search below needs it
    // ascending, so it relies on personIds() giving ids in that order.
    std::vector<short> seen;
    for (const std::int16_t id : world_.personIds()) {
        const SimObject* entry = world_.findIncludingRemoved(id);
        if (!entry) continue;
        const SimObject& other = *entry;
        if (other.removed || !isPerson(other)) continue;
        seen.push_back(id);
        const bool walking = other.walking && !other.walking->halted;
        std::optional<ZoraRings> rings;
        // The asker gets no ring of its own, and walking Zora are left out except the one blocking
        // it, which it has to route around.
        if (id != zora.id && hasPlace(other) && other.objectData[kContainer] == 0 && (!walking || id == blocker)) {
            const std::vector<RouteRect> placed = placeFootprint({kRing}, tiles(other.x), tiles(other.y), 0);
            if (!placed.empty()) rings = ZoraRings{other.level - 1, placed.front(), id == marked};
        }
        ring(id, rings);
    }
    // Clears rings left by ids that are no longer people of the world.
    for (short id : routes->ringedZora())
        if (!std::binary_search(seen.begin(), seen.end(), id)) ring(id, std::nullopt);
    markStale(changed);
}

} // namespace wrn::sim
