/*
 * Builds the lot's route world on the first question that needs it, keeps it current afterwards,
 * and gives World the callbacks that lead back here. setRouteSources has to come first, since
 * without it routeWorld answers null and no route model is found. Changes arrive as ids in
 * world_.changedIds; the next routeWorld call drains them, lets a hook refresh the grids and marks
 * the path links of the levels it returns as stale. lotChanged replaces the whole world instead.
 * Names and joints depend on isSaved, which decides whether the saved records still apply to an
 * object.
 */
#include "sim/routing/lot_routes.h"

#include "sim/core/code_source.h"
#include "sim/core/model_names.h"
#include "sim/core/world.h"
#include "sim/placement/object_footprint.h"
#include "sim/routing/route_world.h"
#include "sim/vm/entry_guards.h"
#include "sim/vm/vm.h"

#include <set>

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr std::uint16_t kModelNameTable = 133; // the string table of a type's model names
// Object positions are 16.16 fixed point, so 98304 / 65536 is tile 1.5.
constexpr float kFixed = 65536.0f;

} // namespace

LotRoutes::LotRoutes(World& world, CodeSource& code, Vm& vm, SavedLot saved, Judge judge)
    : world_(world), code_(code), vm_(vm), saved_(saved), judge_(std::move(judge)) {}

// Defined here because the header only declares RouteWorld, and the unique_ptr member needs the
// complete type to destroy it.
LotRoutes::~LotRoutes() = default;

void LotRoutes::setRouteSources(RouteSources sources) {
    if (routeSources)
        *routeSources = std::move(sources);
    else
        routeSources.emplace(std::move(sources));
    // The callbacks capture this, so the object must outlive any use World makes of them. A second
    // call installs them anew and replaces the sources in place.
    world_.modelJoint = [this](std::int16_t id, const std::string& bone) { return modelJoint(id, bone); };
    world_.inTheWayAt = [this](const SimObject& object, float x, float y, int level, short facing) {
        return inTheWayAt(object, x, y, level, facing);
    };
    world_.fitsAt = [this](const SimObject& object, float x, float y, int level, short facing) {
        return objectFits(object, x, y, level, facing);
    };
    world_.stepBlocker = [this](const SimObject& zora, float x, float y, int level) {
        return stepBlocker(zora, x, y, level);
    };
    world_.slotRoute = [this](const SimObject& zora, const SimObject& goal, const slot::Entry& entry,
                              const std::vector<std::optional<ModelBone>>& joints) {
        return routeToSlot(zora, goal, entry, joints);
    };
    world_.slotPlacementSpots = [this](const SimObject& object, const SimObject& holder, const slot::Entry& entry,
                                       const std::vector<std::optional<ModelBone>>& joints) {
        return placementSpots(object, holder, entry, joints);
    };
}

RouteWorld* LotRoutes::routeWorld() {
    if (!routeSources) return nullptr;
    const VmHooks& hooks = vm_.hooks;
    if (!routeWorldState) {
        // A failed build leaves keptLot where it is, so the next call tries again.
        if (!saved_.keptLot || !hooks.makeRouteWorld) return nullptr;
        routeWorldState = hooks.makeRouteWorld(*saved_.keptLot, routeSources->fenceTest, routeSources->postRect);
        if (!routeWorldState) return nullptr;
        if (hooks.addRouteObjects)
            hooks.addRouteObjects(*routeWorldState, world_, code_, saved_.modelNames, routeSources->routeModel);
        world_.changedIds.clear(); // the build holds every change so far
        saved_.keptLot.reset();
        routeLinks.clear();
    } else if (!world_.changedIds.empty()) {
        std::set<short> changed;
        for (std::int16_t id : world_.changedIds)
            changed.insert(id);
        // Cleared before the hook runs, so an id added during the update waits for the next call
        // instead of being lost. The set has already dropped repeated ids.
        world_.changedIds.clear();
        for (short id : changed) {
            const SimObject* object = world_.find(id);
            // A name once recorded for an id is kept. An object that is gone gets no name, but its
            // id stays in changed, so the hook still hears of it.
            if (!object || routeWorldState->routeModels.contains(std::uint16_t(id))) continue;
            if (std::string name = modelOf(*object); !name.empty())
                routeWorldState->routeModels.emplace(std::uint16_t(id), std::move(name));
        }
        if (hooks.updateRouteObjects)
            markStale(hooks.updateRouteObjects(*routeWorldState, world_, code_, routeSources->routeModel, changed));
    }
    // A world without grids stays stored but is answered as null, so routeWorldBuilt can be true
    // while this returns null.
    return routeWorldState->grids.empty() ? nullptr : routeWorldState.get();
}

void LotRoutes::lotChanged(const content::Lot& lot) {
    const VmHooks& hooks = vm_.hooks;
    if (!routeWorldState || !routeSources || !hooks.makeRouteWorld) return;
    std::unique_ptr<RouteWorld> made = hooks.makeRouteWorld(lot, routeSources->fenceTest, routeSources->postRect);
    if (!made) return;
    if (hooks.addRouteObjects)
        hooks.addRouteObjects(*made, world_, code_, routeWorldState->routeModels, routeSources->routeModel);
    // Swapped in only when complete: the hook above still reads the old world's routeModels, and a
    // failed build has returned with the old world intact. Pointers from earlier routeWorld calls
    // end here.
    routeWorldState = std::move(made);
    world_.changedIds.clear();
    routeLinks.clear();
}

// A level without links needs no mark, because its links will be built from the current grid when
// first asked for.
void LotRoutes::markStale(const std::vector<int>& levels) {
    for (int level : levels)
        if (auto links = routeLinks.find(level); links != routeLinks.end()) links->second.stale = true;
}

// The id alone is not enough: if saved id 20 now belongs to an object with another GUID, the
// answer is false and the saved name and joints are not used for it.
bool LotRoutes::isSaved(const SimObject& object) const {
    auto saved = saved_.guids.find(static_cast<std::uint32_t>(object.id));
    return saved != saved_.guids.end() && saved->second == guidOf(object);
}

std::string LotRoutes::modelOf(const SimObject& object) const {
    // A saved object that has since been given a model name of its own takes the path below, as a
    // created one does.
    if (isSaved(object) && object.modelName.empty()) {
        auto name = saved_.modelNames.find(static_cast<std::uint32_t>(object.id));
        return name != saved_.modelNames.end() ? name->second : std::string{};
    }
    return createdModelName(object, [this, group = object.group](unsigned long index) {
        return code_.string(group, kModelNameTable, index);
    });
}

// Falls back to the object itself when it is single-tile, has no group id from 1 up, or its leader
// can't be found, so callers need no null check.
const SimObject& LotRoutes::leaderOf(const SimObject& object) const {
    const std::int16_t group = object.objectData[kGroup];
    if (!isMultiTile(object) || group < 1) return object;
    const SimObject* leader = world_.find(group);
    return leader ? *leader : object;
}

const RouteModel* LotRoutes::routeModelOf(const std::string& name) const {
    if (name.empty() || !routeSources || !routeSources->routeModel) return nullptr;
    return routeSources->routeModel(name);
}

std::vector<RouteRect> LotRoutes::standingFootprint(const SimObject& object) const {
    const ObjectType* type = code_.objectType(guidOf(object));
    if (!type) return {};
    // The model comes from the leader, while the position and direction are the object's own.
    const SimObject& leader = leaderOf(object);
    return objectPlacementFootprintAt(object, leader, *type, routeModelOf(modelOf(leader)), float(object.x) / kFixed,
                                      float(object.y) / kFixed, object.objectData[kDirection]);
}

std::optional<ModelBone> LotRoutes::modelJoint(std::int16_t id, const std::string& bone) const {
    const SimObject* object = world_.find(id);
    if (!object) return std::nullopt;
    const RouteModel* model = routeModelOf(modelOf(*object));
    if (!model) return std::nullopt;
    // Stays empty for an object that isn't saved or has no saved joints; otherwise it views the
    // saved vector without copying it.
    std::span<const cobject::SavedJoint> joints;
    if (isSaved(*object))
        if (auto saved = saved_.joints.find(static_cast<std::uint32_t>(id)); saved != saved_.joints.end())
            joints = saved->second;
    return posedModelBone(*model, bone, joints);
}

bool LotRoutes::inTheWayAt(const SimObject& object, float x, float y, int level, short facing) {
    // isPerson is asked only when there are at least 10 definition words; an object with fewer is
    // tested by its footprint like any other.
    if (object.definition.words.size() >= 10 && isPerson(object))
        return placeTest(object, x, y, level, intersectionsFor(object)) != 0;
    const ObjectType* type = code_.objectType(guidOf(object));
    return type && objectInTheWay(object, *type, x, y, level, facing) != 0;
}

// An empty answer means that the tree never ran. A run that failed comes back as a result, so
// callers must still read its outcome.
std::optional<RunResult> LotRoutes::runGuarded(SimObject& object, std::uint32_t group, std::uint16_t tree,
                                               std::int16_t stackObject, std::span<const std::int16_t> args,
                                               bool leaveTemps) {
    // Such a tree may place or walk and so ask routing again; the nesting limit ends that.
    if (vm_.nesting >= Vm::kMaxNesting) {
        RunResult refused;
        refused.outcome = Outcome::depthLimit;
        refused.message = "too many nested runs";
        if (judge_) judge_(refused, object.id);
        return std::nullopt;
    }
    vm_detail::Nested nested(vm_);
    RunResult result = vm_.runEvent(object, group, tree, stackObject, args, leaveTemps);
    if (judge_) judge_(result, object.id);
    return result;
}

} // namespace wrn::sim
