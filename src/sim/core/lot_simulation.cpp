/*
 * Brings one lot to a running state and answers questions about it afterwards. The constructor
 * sets the order: the interpreter's hooks are filled, the lot is read and its objects rebuilt,
 * then its shape, globals, wants and neighborhood are put in place, and the objects start last.
 * The steps pass little to each other directly; they fill the shared World, interpreter and kept
 * lot, so a step moved earlier can find its input still empty. A changed lot later goes through
 * the same shape step again.
 */
#include "sim/core/lot_simulation.h"

#include "content/catalog/fence_catalog.h"
#include "content/catalog/genetics_catalog.h"
#include "content/downloads/downloads.h"
#include "content/lot/lot_reader.h"
#include "content/nhood/neighborhood_folders.h"
#include "content/wants/wants.h"
#include "diag/log.h"
#include "sim/autonomy/check_tree_kinds.h"
#include "sim/core/floor_heights.h"
#include "sim/core/lot_shape.h"
#include "sim/core/recolours.h"
#include "sim/core/sim_globals.h"
#include "sim/neighborhood/saved_neighborhood.h"
#include "sim/primitives/animation/look_at.h"
#include "sim/primitives/animation/sight_primitives.h"
#include "sim/primitives/animation/vm_animation.h"
#include "sim/primitives/dialogs/dialogs.h"
#include "sim/primitives/interactions/autonomy_primitives.h"
#include "sim/primitives/interactions/interaction_primitives.h"
#include "sim/primitives/interactions/interaction_queue.h"
#include "sim/primitives/inventory/manage_inventory.h"
#include "sim/primitives/objects/new_objects.h"
#include "sim/primitives/objects/object_messages.h"
#include "sim/primitives/objects/object_reset.h"
#include "sim/primitives/objects/set_to_next.h"
#include "sim/primitives/routing/placement_primitives.h"
#include "sim/primitives/routing/relative_position.h"
#include "sim/primitives/routing/route_blocked.h"
#include "sim/primitives/routing/turn_body_towards.h"
#include "sim/primitives/routing/walk_legs.h"
#include "sim/primitives/zora/vm_zora.h"
#include "sim/rooms/lot_rooms.h"
#include "sim/routing/route_world.h"
#include "sim/script/lot_scripts.h"
#include "sim/script/script_primitive.h"
#include "sim/slots/slot_joints.h"
#include "sim/vm/operands.h"
#include "sim/walking/walk_rules.h"
#include "sim/wants/want_refill.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <set>
#include <string>
#include <utility>

namespace wrn::sim {

namespace fs = std::filesystem;

namespace {

// Sampled once, as the program starts.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// The install's object packages, the downloads and the neighborhood's character files, in that order.
content::ResourceIndex openIndex(const fs::path& install, const fs::path& lotPackage) {
    content::ResourceIndex index;
    for (const fs::path& package : content::objectLoadOrder(content::findProducts(install)))
        index.addPackage(package);
    content::addDownloads(index);
    content::addCharacters(index, content::neighborhoodOfLot(lotPackage));
    return index;
}

// Roofs that make no surface, over the lot's own corner heights: what the simulation knows without the scene.
class NoRoofSurfaces final : public RoofSurfaces {
public:
    bool sensible(const roofs::Roof&) const override { return false; }
    std::unique_ptr<const RoofSurface> surface(const roofs::Roof&, float) const override { return nullptr; }
    // Grid 1 is read only when it is there with a cell size of 4, as its values are taken as
    // 32-bit floats. Otherwise the corner is at 0, so the lot counts as flat.
    float corner(const content::Lot& lot, int level, int x, int y) const override {
        auto grid = lot.grids.find(1);
        return grid != lot.grids.end() && grid->second.cellSize == 4 ? grid->second.f32(level, x, y, 0) : 0.0f;
    }
};

RebuildServices rebuildServices() {
    RebuildServices services;
    services.lotRooms = lotRooms;
    services.slotAnchorName = slotAnchorName;
    installObjectReset(services);
    return services;
}

// Must run before any tree does, as the interpreter reaches these primitives through its hooks.
// The hooks are given the World's address, which stays valid because LotSimulation declares the
// World before the interpreter and so destroys it later.
void installServices(Vm& vm, World& world) {
    vm_detail::installOperandModel(vm.hooks);
    vm_detail::installObjectPrimitives(vm.hooks);
    vm_detail::installManageInventory(vm.hooks);
    vm_detail::installSetToNext(vm.hooks);
    vm_detail::installAnimateZora(vm.hooks);
    vm_detail::installAnimationPrimitives(vm.hooks);
    vm_detail::installReachPut(vm.hooks);
    vm_detail::installLookAt(vm.hooks);
    vm_detail::installAssignLocomotion(vm.hooks);
    vm_detail::installRouteBlocked(vm.hooks);
    vm_detail::installGoToRoutingSlot(vm.hooks);
    vm_detail::installTurnBodyTowards(vm.hooks);
    vm_detail::installGoToRelativePosition(vm.hooks);
    vm_detail::installDialogs(vm.hooks);
    vm_detail::installSightPrimitives(vm.hooks);
    vm_detail::installPlacementPrimitives(vm.hooks);
    installInteractionQueue(vm.hooks);
    vm_detail::installInteractionPrimitives(vm.hooks);
    vm_detail::AutonomySearches searches;
    searches.bestInteraction = findBestInteraction;
    searches.bestObject = findBestObjectForFunction;
    auto kinds = std::make_shared<CheckTreeKinds>(vm.code()); // kept for the interpreter's life
    searches.checkTreeChanges = [kinds](std::uint32_t group, std::uint16_t tree) {
        return kinds->visit(group, tree, 0);
    };
    searches.tunings = AutonomyTunings::from(vm.code().tunings());
    vm_detail::installAutonomyPrimitives(vm.hooks, std::move(searches));
    installObjectReset(vm.hooks);
    installRouteWorld(vm.hooks);
    vm_detail::installObjectMessages(vm.hooks);
    vm_detail::installScriptPrimitive(vm.hooks);
    vm_detail::installZoraPrimitives(vm.hooks);
    vm.hooks.neighborhood = &world;
    world.walkRules = std::make_shared<const LotWalkRules>();
}

} // namespace

// Only standard exceptions become an empty catalog. The load runs on another thread, so an
// exception let through here would be stored in the future and thrown at the callers that ask for
// the genetics.
content::GeneticsCatalog geneticsOrEmpty(const std::function<content::GeneticsCatalog()>& load) {
    try {
        return load();
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("genetics: the skin catalogs can't be read: ") + error.what());
        return {};
    }
}

content::RecolourCatalog recoloursOrEmpty(const std::function<content::RecolourCatalog()>& load) {
    try {
        return load();
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("recolours: the material catalogs can't be read: ") + error.what());
        return {};
    }
}

// The multiplication wraps at 32 bits, so it puts the low 16 bits of the milliseconds into the
// upper half. For 3 milliseconds and 5 seconds: 3 × 65536 = 196608, OR 3 gives 196611, XOR 5 gives
// 196614.
std::uint32_t clockSeed(std::uint32_t milliseconds, std::uint32_t seconds) {
    return (milliseconds | milliseconds * 65536u) ^ seconds;
}

std::uint32_t clockSeed() {
    auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kProgramStart).count();
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return clockSeed(static_cast<std::uint32_t>(milliseconds), static_cast<std::uint32_t>(seconds));
}

// Members are initialised in the order the class declares them, not the order written here: the
// World comes before the interpreter, and both before the errors, tick and routes that are given
// them. The callbacks below capture `this`, so the object has to stay at its address. If a later
// step throws, the unwinding waits for catalog loads still under way.
LotSimulation::LotSimulation(const fs::path& install, const fs::path& lotPackage,
                             std::function<void(const StepInfo&)> step, std::optional<unsigned> seed,
                             std::optional<short> previousNeighborhood,
                             const std::function<void(LotSimulation&)>& beforeStart,
                             std::shared_ptr<const RoofSurfaces> roofs)
    : index_(openIndex(install, lotPackage)), code_(index_), vm_(code_, kLimits, &world_),
      installedPacks_(content::installedPacksMask(content::findProducts(install))), motives_(code_, installedPacks_),
      errors_(world_, vm_, tickCounter_), tick_(world_, vm_, errors_, motives_, tickCounter_),
      routes_(world_, code_, vm_, {keptLot, savedModelNames, savedGuids, savedJoints},
              [this](const RunResult& result, std::int16_t id) { errors_.note(result, id); }),
      roofs_(roofs ? std::move(roofs) : std::make_shared<const NoRoofSurfaces>()) {
    installServices(vm_, world_);
    tick_.purgeRemoved = [this] { purgeRemoved(); };
    tick_.refillWants = [this] { stepWants(WantContext{world_, code_, vm_, installedPacks_}); };
    noteFailed_ = [this](std::int16_t id, const RunResult& result) { errors_.note(result, id); };
    tick_.relayEvents = [this](double time) { tellAnimationEvents(time); };
    vm_.onInteractionStarted = [this](const SimObject& zora, const QueuedInteraction& interaction) {
        interactionStarts_.log(world_, code_, zora, interaction, tickCounter_);
    };
    code_.definitionFilter = definitionPackages(index_, install);
    startCatalogLoads(install);
    seedCharacterRandom(seed);
    vm_.resetZora = [this](SimObject& object) { errors_.resetOfType(object); };
    readLot(lotPackage);
    worldReport_ = buildWorld(*keptLot, code_, world_, rebuildServices());
    // Waits for the load to end and moves the catalog out, so `get` can be called on this future
    // only once. The recolours follow the rebuild because they are applied to the rebuilt World.
    recolours_ = recolourLoad_.get();
    applyChosenRecolours(*keptLot, code_, world_, recolours_);
    // Notes the GUIDs before any start function runs, so objects created during the start get no
    // entry here. `purgeRemoved` drops the entries of objects it clears away.
    for (const auto& [id, object] : world_.objects) {
        if (id < 1 || object->removed) continue;
        savedGuids.emplace(static_cast<std::uint32_t>(id), guidOf(*object));
    }
    // The products and build scripts must be in place before `takeShape`, which reads both
    // members.
    products_ = content::findProducts(install);
    buildScripts_ = content::loadBuildScripts(products_);
    takeShape(*keptLot);
    if (keptLot->neighborRemap) world_.neighborIdRemap = keptLot->neighborRemap->table;
    world_.remapTablesUnreadable = keptLot->neighborRemapUnreliable;
    // Copies only as many globals as both sides have: 10 saved ones for 20 slots would set the
    // first 10 and leave the rest as they were.
    std::copy_n(keptLot->simulatorGlobals.begin(), std::min(keptLot->simulatorGlobals.size(), vm_.globals.size()),
                vm_.globals.begin());
    seedInterpreter(seed);
    // The time of day, edition and previous neighborhood are written after the saved globals,
    // which would otherwise overwrite them.
    updateTimeOfDay(vm_.globals);
    setGameEdition(vm_.globals, installedPacks_);
    if (previousNeighborhood) vm_.globals[global::kPreviousNeighborhood] = *previousNeighborhood;
    // One walk of the install answers the wants' and the scripts' package searches.
    const content::InstallPackages packages = content::findInstallPackages(install);
    // The wants come first because `joinNeighborhood` passes their definitions on to the saved
    // neighborhood.
    loadWants(packages);
    joinNeighborhood(lotPackage);
    world_.luaRuntime = loadLotScripts(packages.objectScripts, installedPacks_, &code_);

    // Taken before the callback, so objects the callback makes count as created at the start too.
    // One that is created and removed again before the second look is not counted.
    const std::vector<std::int16_t> before = liveIds();
    if (beforeStart) beforeStart(*this);
    vm_.onStep = std::move(step);
    startObjects();
    vm_.onStep = nullptr;
    const std::set<std::int16_t> existed(before.begin(), before.end());
    for (std::int16_t id : liveIds())
        if (!existed.count(id)) createdAtStart_.insert(id);
}

LotSimulation::~LotSimulation() = default;

// Each task copies the path and finds the products itself, so it touches no member of this object.
// The genetics future is shared because it can be asked many times: the first call waits for the
// load, later ones get the same catalog by reference. A future from `std::async` waits for its
// task when its last holder is destroyed, so the threads can't outlive the lot.
void LotSimulation::startCatalogLoads(const fs::path& install) {
    std::shared_future<content::GeneticsCatalog> genetics =
        std::async(std::launch::async, [install] {
            return geneticsOrEmpty([&] { return content::loadGeneticsCatalog(content::findProducts(install)); });
        }).share();
    world_.genetics = [genetics]() -> const content::GeneticsCatalog& { return genetics.get(); };
    recolourLoad_ = std::async(std::launch::async, [install] {
        return recoloursOrEmpty([&] { return content::loadRecolourCatalog(content::findProducts(install)); });
    });
}

// A given seed puts the same number in each state. Without one the clock is read per state, and
// states filled within the same millisecond usually come out equal too.
void LotSimulation::seedCharacterRandom(std::optional<unsigned> seed) {
    for (std::uint32_t& state : world_.characterRandom)
        state = seed ? *seed : clockSeed();
}

// The names and joints are copies, so `purgeRemoved` can drop the entries of cleared objects while
// the kept lot stays whole for the route world.
void LotSimulation::readLot(const fs::path& lotPackage) {
    keptLot = std::make_unique<content::Lot>(content::loadLot(lotPackage));
    savedModelNames = keptLot->sceneObjectNames;
    savedJoints = keptLot->savedJoints;
}

// The sources hold references to the two local fence sets, which have to live until `takeLotShape`
// returns. `emplace` destroys the earlier ground, wall and roof tests, so no reference to one may
// be kept across a change of the lot.
void LotSimulation::takeShape(const content::Lot& lot) {
    const std::set<std::uint32_t> greenhouse = content::loadGreenhouseFences(products_);
    const std::set<std::uint32_t> walkOver = content::loadWalkOverFences(products_);
    takeLotShape(world_, lot, {buildScripts_, greenhouse, walkOver, *roofs_});
    floorHeight_ = floorHeights(lot);
    placementGround.emplace(lot);
    placementWalls.emplace(lot);
    placementRoofs.emplace(lot, *roofs_);
}

// Once the route world is built, the change goes to the routes and the kept lot stays as it was.
// The saved names, GUIDs and joints are not taken again in either case.
void LotSimulation::lotChanged(const content::Lot& lot) {
    takeShape(lot);
    if (!routes_.routeWorldBuilt())
        keptLot = std::make_unique<content::Lot>(lot);
    else
        routes_.lotChanged(lot);
}

// The lot's own stamp wins over a given seed, so on a lot that has one the seed decides only the
// character random states.
void LotSimulation::seedInterpreter(std::optional<unsigned> seed) {
    if (keptLot->simulatorStamp)
        vm_.random.state = *keptLot->simulatorStamp;
    else
        vm_.random.state = seed ? *seed : clockSeed();
}

// Without a wants package the definitions stay null and the tuning is skipped, as it only fills in
// fields of the definitions. The want trees load independently of both.
void LotSimulation::loadWants(const content::InstallPackages& packages) {
    std::shared_ptr<content::WantDefinitions> definitions;
    if (packages.wants) {
        definitions = std::make_shared<content::WantDefinitions>(content::loadWantDefinitions(*packages.wants));
        if (packages.wantTuning) {
            const std::string text = content::loadWantTuning(*packages.wantTuning);
            definitions->categories = content::parseWantCategories(text);
            definitions->aspirationLevels = content::parseAspirationLevels(text);
            // The curve is stored inverted; a text without one leaves the definitions' curve as it
            // was.
            if (std::optional<content::TuningCurve> curve = content::parseInfluenceCurve(text))
                definitions->influenceCurve = curve->inverse();
        }
    }
    world_.wantDefinitions = definitions;
    if (packages.wantTrees)
        world_.wantTrees =
            std::make_shared<const std::vector<want_trees::Tree>>(content::loadWantTrees(*packages.wantTrees));
}

// When the neighborhood's package isn't there, the World gets no neighborhood, weather or lot
// number from here, and the household list stays empty.
void LotSimulation::joinNeighborhood(const fs::path& lotPackage) {
    const fs::path folder = content::neighborhoodOfLot(lotPackage);
    const fs::path package = content::neighborhoodPackage(folder);
    std::error_code missing;
    if (!fs::is_regular_file(package, missing)) return;

    const content::Neighborhood neighborhood = content::loadNeighborhood(package);
    findHousehold(neighborhood, lotPackage);
    world_.setNeighborhood(savedNeighborhood(neighborhood, code_, content::neighborhoodRecords(folder.parent_path()),
                                             world_.wantDefinitions.get()));
    if (neighborhood.neighborhoodId)
        vm_.globals[global::kNeighborhood] = static_cast<std::int16_t>(neighborhood.neighborhoodId->id);
    if (std::optional<std::uint32_t> number = content::lotNumber(lotPackage)) {
        const auto lot = static_cast<std::int32_t>(*number);
        world_.currentLot = lot;
        if (auto kind = neighborhood.lotKinds.find(lot); kind != neighborhood.lotKinds.end())
            world_.lotType = kind->second;
        if (auto shape = neighborhood.lotShapes.find(lot); shape != neighborhood.lotShapes.end())
            world_.beachSide = shape->second.beachSide;
    }
    // The first value stays 1 unless the neighborhood has weather values, which are written over
    // it from the front.
    world_.weather = {1};
    if (neighborhood.weather)
        std::transform(neighborhood.weather->values.begin(), neighborhood.weather->values.end(), world_.weather.begin(),
                       [](std::uint32_t value) { return static_cast<std::int32_t>(value); });
    findCharacterFiles();
    world_.hasCharacterFile = [this](std::int16_t neighbor) { return characterFile(neighbor).has_value(); };
    installObjectArchives(package);
}

// Fills the list that `household` falls back on while the World names no family for the lot. It
// needs the rebuilt objects, since a member counts only if a person in the World has its GUID:
// members 7, 8 and 9 with no person for 8 give two ids, in the family's order.
void LotSimulation::findHousehold(const content::Neighborhood& neighborhood, const fs::path& lotPackage) {
    std::optional<std::uint32_t> number = content::lotNumber(lotPackage);
    if (!number || world_.objects.empty()) return;
    for (const auto& [id, family] : neighborhood.families) {
        if (family.currentLot != *number || family.members.empty()) continue;
        for (std::uint32_t member : family.members) {
            SimObject* zora = world_.nextAfter(
                0, [member](const SimObject& object) { return isPerson(object) && guidOf(object) == member; });
            if (zora) household_.push_back(zora->id);
        }
        // The search ends at the first family with members on this lot, even if none of them was
        // found as an object.
        return;
    }
}

// Works the list out afresh on each call and replaces the cached one only when it differs. Callers
// get a reference, so a later call can change the contents under them; copy the list to keep it. A
// family without a member record gives an empty list.
const std::vector<std::int16_t>& LotSimulation::household() const {
    std::optional<std::uint32_t> family = world_.lotHousehold();
    if (!family || !world_.neighborhood) return household_;
    thread_local std::vector<std::int16_t> now;
    now.clear();
    if (auto members = world_.neighborhood->familyMembers.find(*family);
        members != world_.neighborhood->familyMembers.end()) {
        for (std::uint32_t member : members->second) {
            const SimObject* zora = world_.nextAfter(
                0, [member](const SimObject& object) { return isPerson(object) && guidOf(object) == member; });
            if (zora) now.push_back(zora->id);
        }
    }
    if (now != householdCache_) householdCache_.assign(now.begin(), now.end());
    return householdCache_;
}

float LotSimulation::floorHeight(int level, float x, float y) const {
    return floorHeight_ ? floorHeight_(level, x, y) : 0.0f;
}

void LotSimulation::setTextTables(std::function<std::vector<std::string>(std::uint32_t, std::uint16_t)> tables) {
    code_.textTables = std::move(tables);
}

// At 13:05 the stamp is 13 × 60 + 5 + 1 = 786. The added 1 makes midnight's stamp 1, so it can be
// told from 0. Ids without an object are passed over.
void LotSimulation::markOnScreen(std::span<const std::int16_t> ids) {
    const auto stamp = static_cast<std::int16_t>(vm_.globals[global::kHour] * 60 + vm_.globals[global::kMinute] + 1);
    for (std::int16_t id : ids)
        if (SimObject* object = world_.find(id)) object->objectData[kOnScreenData] = stamp;
}

// Gives a copy of the ids, so callers can run trees that add or remove objects while they go
// through it.
std::vector<std::int16_t> LotSimulation::liveIds() const {
    std::vector<std::int16_t> ids;
    for (const auto& [id, object] : world_.objects)
        if (id >= 1 && !object->removed) ids.push_back(id);
    return ids;
}

} // namespace wrn::sim
