#pragma once

#include "content/lot/lot.h"
#include "formats/scene/cobject.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/routing/model_bone.h"
#include "sim/routing/route_grid.h"
#include "sim/routing/route_links.h"
#include "sim/routing/route_model.h"
#include "sim/routing/route_random.h"
#include "sim/slots/slot_goals.h"
#include "sim/slots/slot_route.h"
#include "sim/slots/slot_searches.h"
#include "sim/vm/run_result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {

class CodeSource;
class ObjectErrors;
class RouteWorld;
struct StairPortal;
class Vm;
class World;

// What only the drawn lot knows of routing, handed over once: which fences stand as blocking walls, the rectangle
// of a fence post, and the route model of a model name (null for a name without one).
struct RouteSources {
    std::function<bool(std::uint32_t guid)> fenceTest;
    std::function<std::optional<RouteRect>(std::uint32_t guid)> postRect;
    std::function<const RouteModel*(const std::string& model)> routeModel;
};

// A fence's catalog entry as the placement rules read it.
struct FenceKind {
    float height = 0.0f;
    bool flag = false;
};

// Why an object may not stand somewhere: the game's refusal code and the point it concerns (tiles, storey from 1).
struct PlacementRefusal {
    std::uint16_t code = 0;
    float x = 0.0f;
    float y = 0.0f;
    int level = 1;

    bool operator==(const PlacementRefusal&) const = default;
};

// The path-search links of one route level, stale once its grid changed.
struct LevelLinks {
    RouteLinks links;
    bool stale = false;
};

// The lot simulation's routing: the route world built on first use from the kept lot and kept current as objects
// change, the models objects route by, the World's routing callbacks, and the tests that place an object or a
// Zora or refuse it with the game's codes. The lot simulation holds one over its World, code and interpreter.
class LotRoutes {
public:
    // Object ids to an extra cost of passing that object, none where it stays in the way.
    using IntersectionTest = RouteCostFunction;
    using Judge = std::function<void(const RunResult& result, std::int16_t object)>;

    // The saved lot's records, which the lot simulation owns: the kept copy of the lot (freed once the route world
    // is built from it) and, by object id, the saved GUIDs, model names and joints.
    struct SavedLot {
        std::unique_ptr<content::Lot>& keptLot;
        const std::map<std::uint32_t, std::string>& modelNames;
        const std::map<std::uint32_t, std::uint32_t>& guids;
        const std::map<std::uint32_t, std::vector<cobject::SavedJoint>>& joints;
    };

    static constexpr std::uint16_t kInTheWay = 12;
    static constexpr std::uint32_t kRefused = 0x10000; // or-ed with a code or an id in the 32-bit answers

    // `judge` is told the result of every run a routing question starts.
    LotRoutes(World& world, CodeSource& code, Vm& vm, SavedLot saved, Judge judge);
    LotRoutes(const LotRoutes&) = delete;
    LotRoutes& operator=(const LotRoutes&) = delete;
    ~LotRoutes();

    // Keeps the sources and installs the World's routing callbacks; a built route world stays.
    void setRouteSources(RouteSources sources);
    // Built on first use and refreshed for the changed objects; null without sources, before there is a lot to
    // build from, or without levels.
    RouteWorld* routeWorld();
    bool routeWorldBuilt() const { return routeWorldState != nullptr; }
    // The lot's shape changed under a built route world: a new one from the lot, with the old names.
    void lotChanged(const content::Lot& lot);

    std::string modelOf(const SimObject& object) const;
    // Where the object stands now; empty when its type is not found.
    std::vector<RouteRect> standingFootprint(const SimObject& object) const;
    // One of the saved lot's objects, still of its saved type.
    bool isSaved(const SimObject& object) const;
    std::optional<ModelBone> modelJoint(std::int16_t id, const std::string& bone) const;
    bool inTheWayAt(const SimObject& object, float x, float y, int level, short facing);

    // Placement, in the game's order of tests (placement_refusals.cpp). Points are (x, y) tiles, levels storeys
    // from 1, facings 0 to 7; `flag` goes to the wall rules.
    bool objectFits(const SimObject& object, float x, float y, int level, short facing);
    std::optional<PlacementRefusal> oneTileRefusal(const SimObject& object, const ObjectType& type, float x, float y,
                                                   int level, short facing, bool flag);
    std::optional<PlacementRefusal> groupRefusal(const SimObject& object, float x, float y, int level, short facing,
                                                 bool flag);
    // Where a wall crosses the footprint, as (y, x).
    std::optional<std::pair<float, float>> wallInTheWay(const SimObject& object, const ObjectType& type, float x,
                                                        float y, int level, short facing, bool flag);
    // 0, or kRefused | code.
    std::uint32_t objectInTheWay(const SimObject& object, const ObjectType& type, float x, float y, int level,
                                 short facing);
    std::uint32_t sameTileRefusal(const SimObject& object, const SimObject& other, float x, float y, short facing);

    // Zora in the way (zora_blocking.cpp). placeTest answers 0 or kRefused | the blocker's id.
    std::uint32_t placeTest(const SimObject& zora, float x, float y, int level, const IntersectionTest& test);
    std::int16_t stepBlocker(const SimObject& zora, float x, float y, int level);
    // Each made test keeps its own answers by id.
    IntersectionTest intersectionsFor(const SimObject& object);
    // Whether the first portal of the list is closed to the Zora, and its cost factor.
    std::pair<bool, float> portalCheck(const SimObject& zora, std::span<const std::int16_t> ids);
    // Rings every standing Zora but `zora` in the route world, the marked id's ring marked, and takes away the rings
    // of Zora that are gone.
    void ringZora(const SimObject& zora, std::int16_t marked);

    // Routing to a slot (slot_routing.cpp, slot_route_plan.cpp). A route without points carries the reason.
    SlotRoute routeToSlot(const SimObject& zora, const SimObject& object, const slot::Entry& slot,
                          std::span<const std::optional<ModelBone>> bones);
    // The spots where the object may go in the container's slot, best first; empty when routing isn't possible.
    std::vector<std::pair<float, float>> placementSpots(const SimObject& object, const SimObject& container,
                                                        const slot::Entry& slot,
                                                        std::span<const std::optional<ModelBone>> bones);
    // A new random for one search, seeded from the next value of the route counter.
    RouteRandom searchRandom();
    // What the goal search of the Zora's walk reads of the lot, on the grid of the goal object's level
    // (slot_goal_world.cpp).
    SlotGoalWorld walkGoalWorld(const SimObject& zora, const RouteGrid& grid, const IntersectionTest& test);
    // The path-search links of a route level, built on first need and rebuilt when stale.
    const RouteLinks& linksOf(int level, const RouteGrid& grid);

    std::optional<RouteSources> routeSources;
    std::unique_ptr<RouteWorld> routeWorldState;
    std::map<int, LevelLinks> routeLinks; // by route level
    SlotSearches slotSearches;
    std::uint32_t routeCounter = 0; // moves on with every goal search
    RouteRandom routeRandom{1};     // lasting: every route plan advances it
    // Installed by the live lot; each answers nothing while empty. postTransTest: whether a model has a stretchable
    // post joint.
    std::function<std::optional<FenceKind>(std::uint32_t guid)> fenceKind;
    std::function<bool(const std::string& model)> postTransTest;

private:
    const SimObject& leaderOf(const SimObject& object) const;
    const RouteModel* routeModelOf(const std::string& name) const;
    void markStale(const std::vector<int>& levels);
    // Runs a tree of a routing question as an event, unless the nested runs are used up; the result is judged.
    std::optional<RunResult> runGuarded(SimObject& object, std::uint32_t group, std::uint16_t tree,
                                        std::int16_t stackObject, std::span<const std::int16_t> args, bool leaveTemps);
    bool mayIntersect(const SimObject& object, const SimObject& other, IntersectionTest& objectTest);
    // Whether another Zora near the Zora stands in its way: neither lets the other through and neither's
    // intersection test lets it pass.
    bool zoraInTheWay(const SimObject& zora, const SimObject& other, const IntersectionTest& test);
    std::vector<Seat> seatsAt(int level, int tileX, int tileY) const;
    // Slot routing's planning: the plan to the goals and the passages of its stairs and doors.
    std::optional<RoutePlan> planToGoals(const RouteWorld& routes, const SimObject& zora, int level,
                                         std::vector<RouteGoal>& goals, const std::vector<StairPortal>& stairs,
                                         const IntersectionTest& test, RouteRandom& random);
    std::vector<RouteDoorState> doorStates(const SimObject& zora, std::span<const RouteGrid* const> grids);
    void copyPlan(const RoutePlan& plan, const std::vector<StairPortal>& stairs, SlotRoute& route) const;
    std::optional<PlacementRefusal> wallSides(const SimObject& object, const ObjectType& type, float x, float y,
                                              int level, short facing, bool flag);
    std::optional<PlacementRefusal> roomRequirement(const SimObject& object, float x, float y, int level) const;
    std::vector<RouteRect> otherFootprint(const SimObject& other, const ObjectType& otherType) const;

    World& world_;
    CodeSource& code_;
    Vm& vm_;
    SavedLot saved_;
    Judge judge_;
};

} // namespace wrn::sim
