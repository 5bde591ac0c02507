#pragma once

#include "content/build_scripts/build_scripts.h"
#include "content/catalog/genetics_catalog.h"
#include "content/catalog/recolour_catalog.h"
#include "content/install/installed_packs.h"
#include "content/install/resource_index.h"
#include "content/lot/lot.h"
#include "content/nhood/neighborhood.h"
#include "content/wants/install_packages.h"
#include "formats/scene/cobject.h"
#include "sim/autonomy/motive_update.h"
#include "sim/core/index_code_source.h"
#include "sim/core/interaction_start_log.h"
#include "sim/core/lot_tick.h"
#include "sim/core/object_errors.h"
#include "sim/core/world.h"
#include "sim/loading/build_world.h"
#include "sim/placement/placement_ground.h"
#include "sim/placement/placement_roofs.h"
#include "sim/placement/placement_walls.h"
#include "sim/placement/roof_surfaces.h"
#include "sim/primitives/animation/event_relays.h"
#include "sim/routing/lot_routes.h"
#include "sim/vm/run_result.h"
#include "sim/vm/vm.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace wrn::sim {

// Whether each package of the index lends its object definitions, by the index's package numbers (downloads
// included): the install's packages but its object packages, of which only the last counts, and every outside
// package that is not a character file. False past the end.
std::function<bool(std::uint64_t package)> definitionPackages(const content::ResourceIndex& index,
                                                              const std::filesystem::path& install);

// The catalog the load gives, or an empty one after a warning with the load's text when it throws.
content::GeneticsCatalog geneticsOrEmpty(const std::function<content::GeneticsCatalog()>& load);
content::RecolourCatalog recoloursOrEmpty(const std::function<content::RecolourCatalog()>& load);

// A seed from the clock: (m | m × 65536) XOR s, m the milliseconds since the program started, s the seconds of
// the system clock.
std::uint32_t clockSeed(std::uint32_t milliseconds, std::uint32_t seconds);
std::uint32_t clockSeed();

// One running lot: its resource index, code source, World and interpreter over them, and the catalogs beside them.
// The constructor rebuilds the lot's objects and starts them, leaving the lot paused; the caller ticks it. Only the
// thread that drives the lot may touch it; two catalog loads are the only other threads, and end with it at the
// latest.
class LotSimulation {
public:
    static constexpr Limits kLimits{100000, 64, 300000};
    static constexpr std::size_t kOnScreenData = 102; // object data: the minute of the day it was last in view, + 1

    // `roofs` answer the lot's roof surfaces, which only the scene layer can work out; without them the lot's roofs
    // are left out of its shape.
    LotSimulation(const std::filesystem::path& install, const std::filesystem::path& lotPackage,
                  std::function<void(const StepInfo&)> step, std::optional<unsigned> seed,
                  std::optional<short> previousNeighborhood,
                  const std::function<void(LotSimulation&)>& beforeStart = nullptr,
                  std::shared_ptr<const RoofSurfaces> roofs = nullptr);
    LotSimulation(const LotSimulation&) = delete;
    LotSimulation& operator=(const LotSimulation&) = delete;
    ~LotSimulation();

    // The Zora of the lot's household that are on the lot, in the family's member order. The same vector while
    // the household does not change.
    const std::vector<std::int16_t>& household() const;

    // The object's picture resource of that instance in its group; empty when either is missing.
    std::vector<std::uint8_t> zoraImage(std::int16_t object, std::uint32_t instance);
    // The group of the object type of the neighbor's GUID.
    std::optional<std::uint32_t> characterGroup(std::int16_t neighbor);
    std::optional<std::filesystem::path> characterFile(std::int16_t neighbor) const;
    // For a character file the game writes; nothing for an unknown neighbor.
    void addCharacterFile(std::int16_t neighbor, const std::filesystem::path& path);

    // The floor's height at a point of a storey (1 the ground); 0 before the lot's shape is taken.
    float floorHeight(int level, float x, float y) const;
    // The text tables the packages lack.
    void setTextTables(std::function<std::vector<std::string>(std::uint32_t group, std::uint16_t id)> tables);
    // Stamps the listed objects that exist with the minute of the day + 1 (object data 102).
    void markOnScreen(std::span<const std::int16_t> ids);

    // One simulation step, and the step while the game is paused.
    void tick() { tick_.tick(); }
    void pausedPass() { tick_.pausedPass(); }
    // Runs object function `index` of the object once and judges the result; nothing when the object, its type,
    // the entry or the tree is missing.
    void runObjectFunction(std::int16_t id, std::uint16_t index) { tick_.runObjectFunction(id, index); }
    LotTick& ticks() { return tick_; }
    // Between ticks, once per drawn frame: the overlay and animation events of every live object up to `time`,
    // which runs ahead of the simulation time.
    void tellAnimationEvents(double time) { relayEvents(world_, vm_, time, noteFailed_); }
    // The Zora's look changes of the last frame told to its look trees, then its look noted in its person data.
    void tellLookStates(std::int16_t zora, std::span<const LookController::Change> changes) {
        relayLookStates(world_, vm_, zora, changes, noteFailed_);
    }
    // Judges a run; each new kind of failure is logged, the first 32 kinds only.
    void note(const RunResult& result, std::int16_t object) { errors_.note(result, object); }
    // Brings an object or Zora back after its thread failed.
    void resetAfterFailure(SimObject& object, const ObjectType& type) { errors_.resetAfterFailure(object, type); }
    void restartZora(SimObject& zora, const ObjectType& type) { errors_.restartZora(zora, type); }
    // Clears removed objects away with their removal functions, then purges them from the World.
    void purgeRemoved();

    using FenceKind = sim::FenceKind;

    // Routing: the live lot hands over its route sources once; the route world is built from the kept lot on first
    // use. Build and buy mode ask for group refusals and standing footprints; the rest is reached through routes().
    void setRouteSources(RouteSources sources) { routes_.setRouteSources(std::move(sources)); }
    RouteWorld* routeWorld() { return routes_.routeWorld(); }
    std::optional<PlacementRefusal> groupRefusal(const SimObject& object, float x, float y, int level, short facing,
                                                 bool flag) {
        return routes_.groupRefusal(object, x, y, level, facing, flag);
    }
    std::vector<RouteRect> standingFootprint(const SimObject& object) const {
        return routes_.standingFootprint(object);
    }
    bool isSaved(const SimObject& object) const { return routes_.isSaved(object); }
    LotRoutes& routes() { return routes_; }
    // Build mode changed the lot: its shape is taken again and the routing follows.
    void lotChanged(const content::Lot& lot);

    content::ResourceIndex& index() { return index_; }
    IndexCodeSource& code() { return code_; }
    World& world() { return world_; }
    const World& world() const { return world_; }
    Vm& vm() { return vm_; }
    std::uint32_t installedPacks() const { return installedPacks_; }
    const LotWorldReport& worldReport() const { return worldReport_; }
    const std::unordered_set<std::int16_t>& createdAtStart() const { return createdAtStart_; }
    ObjectErrors& errors() { return errors_; }
    const ObjectErrors& errors() const { return errors_; }
    std::int64_t tickCounter() const { return tickCounter_; }
    const content::RecolourCatalog& recolours() const { return recolours_; }

    std::unique_ptr<content::Lot> keptLot;
    std::map<std::uint32_t, std::string> savedModelNames;
    std::map<std::uint32_t, std::uint32_t> savedGuids;
    std::map<std::uint32_t, std::vector<cobject::SavedJoint>> savedJoints;
    // Whether a stair piece is blocked at a spot (tiles, storey from 1, facing); none until the live lot installs it.
    std::function<bool(const SimObject& object, float x, float y, int level, std::int16_t facing)> stairPieceTest;
    // Made with the lot's shape.
    std::optional<PlacementGround> placementGround;
    std::optional<PlacementWalls> placementWalls;
    std::optional<PlacementRoofs> placementRoofs;

private:
    void seedCharacterRandom(std::optional<unsigned> seed);
    void startCatalogLoads(const std::filesystem::path& install);
    void readLot(const std::filesystem::path& lotPackage);
    void takeShape(const content::Lot& lot);
    void seedInterpreter(std::optional<unsigned> seed);
    void loadWants(const content::InstallPackages& packages);
    void joinNeighborhood(const std::filesystem::path& lotPackage);
    void findHousehold(const content::Neighborhood& neighborhood, const std::filesystem::path& lotPackage);
    void findCharacterFiles();
    void installObjectArchives(const std::filesystem::path& package);
    void startObjects();
    std::vector<std::int16_t> liveIds() const;
    // Function 0, the finish of a reset and function 43, for an object reset as the lot starts.
    void finishStartReset(std::int16_t id);

    content::ResourceIndex index_;
    content::RecolourCatalog recolours_;
    std::map<std::uint32_t, std::filesystem::path> characterFiles_;
    IndexCodeSource code_;
    std::unordered_set<std::int16_t> createdAtStart_;
    World world_;
    Vm vm_;
    std::uint32_t installedPacks_ = 0;
    MotiveUpdate motives_;
    LotWorldReport worldReport_;
    std::int64_t tickCounter_ = 0;
    ObjectErrors errors_; // the error kinds, the held errors and the reset counter
    LotTick tick_;
    LotRoutes routes_;
    ObjectRunFailed noteFailed_; // judges an event run's failure under its object
    InteractionStartLog interactionStarts_;
    std::vector<std::int16_t> household_;
    mutable std::vector<std::int16_t> householdCache_;
    std::function<float(int level, float x, float y)> floorHeight_;
    std::vector<content::Product> products_;
    content::BuildScripts buildScripts_;
    std::shared_ptr<const RoofSurfaces> roofs_;
    std::future<content::RecolourCatalog> recolourLoad_;
};

} // namespace wrn::sim
