/*
 * Brings a lot to life in two stages: `loadSimulation` builds the simulation together with the
 * outfit answers it needs while loading, and the `LotLife` constructor takes both over. The
 * constructor sets the route sources, starts three catalog reads on threads of their own, builds
 * the route grid, notes which objects are drawn and installs the simulation's callbacks. Outfit
 * questions go through `outfitProperty` in both stages; only the assets and the cache behind them
 * change. A shared counter tracks the catalog reads across all live lots.
 */
#include "app/live_lot/lot_life.h"

#include "app/live_lot/route_sources.h"

#include "diag/log.h"
#include "scene/roofs/roof_surfaces.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"

#include <atomic>
#include <exception>
#include <string>

namespace app {

namespace {

// Atomic because load threads lower it while other threads may raise or read it. One live lot adds
// three, so two lots opened in quick succession can bring it to six.
std::atomic<std::size_t> runningCatalogLoads{0};

// Counts a catalog load from before its thread starts to the end of its work, however the work ends.
class RunningLoad {
public:
    RunningLoad() { ++runningCatalogLoads; }
    ~RunningLoad() { --runningCatalogLoads; }
    // A copy would lower the count at its end without ever having raised it, and the unsigned
    // counter would wrap below zero.
    RunningLoad(const RunningLoad&) = delete;
    RunningLoad& operator=(const RunningLoad&) = delete;
};

// A load on a thread of its own; a thread that can't be started throws the system's error out of the constructor.
template <typename Read> auto startLoad(Read read) {
    // Made before `std::async`, so the load already counts when the caller gets its future. If the
    // thread can't start, the last owner goes with the exception and the count drops again.
    auto running = std::make_shared<RunningLoad>();
    return std::async(std::launch::async, [running = std::move(running), read = std::move(read)]() mutable {
        // Moved into a local so that the count drops when the read returns or throws. Left in the
        // capture, it could last as long as the future's shared state.
        const std::shared_ptr<RunningLoad> counted = std::move(running);
        return read();
    });
}

using OutfitAnswer = std::function<std::optional<std::int16_t>(std::int16_t, std::int32_t, std::uint16_t)>;

// The loading simulation's outfit answers, over assets of the load's own opened on the first question.
OutfitAnswer loadingOutfitAnswer(const std::filesystem::path& gameFolder, std::shared_ptr<LoadLooks> looks,
                                 wrn::sim::LotSimulation& simulation) {
    // The folder is held by value and the looks are shared, but the simulation is only referenced,
    // so this answer must not be called after the simulation is gone.
    return [gameFolder, looks = std::move(looks), &simulation](std::int16_t neighbor, std::int32_t outfit,
                                                               std::uint16_t property) {
        // Tests the properties, which are set last: if opening the assets or making the properties
        // throws, the next question tries both again.
        if (!looks->properties) {
            looks->assets = std::make_unique<wrn::scene::Assets>(gameFolder);
            looks->properties = std::make_unique<wrn::scene::OutfitProperties>(*looks->assets);
        }
        // The cast keeps the low 16 bits of the outfit, so 65537 asks about category 1.
        return outfitProperty(simulation, *looks->properties, neighbor, static_cast<std::uint16_t>(outfit), property);
    };
}

} // namespace

LoadedSimulation loadSimulation(const std::filesystem::path& gameFolder, const std::filesystem::path& lotPackage,
                                std::optional<std::uint32_t> seed, std::optional<std::int16_t> global43) {
    LoadedSimulation loaded;
    loaded.looks = std::make_shared<LoadLooks>();
    const auto ready = [&gameFolder, looks = loaded.looks](wrn::sim::LotSimulation& simulation) {
        simulation.world().neighborOutfitProperty = loadingOutfitAnswer(gameFolder, looks, simulation);
    };
    try {
        loaded.simulation = std::make_unique<wrn::sim::LotSimulation>(
            gameFolder, lotPackage, nullptr, seed, global43, ready, std::make_shared<wrn::scene::LotRoofSurfaces>());
    } catch (const std::exception& error) {
        // The simulation stays null after a failure while `looks` is still set, so callers must
        // check `simulation` before making a `LotLife`.
        wrn::diag::error(std::string("the lot's Zora won't come to life: ") + error.what());
    }
    return loaded;
}

std::optional<std::int16_t> outfitProperty(wrn::sim::LotSimulation& simulation,
                                           wrn::scene::OutfitProperties& properties, std::int16_t neighborId,
                                           std::uint16_t category, std::uint16_t question) {
    // The file decides alone once there is one: an empty answer from it is returned as it is,
    // without trying the group.
    if (const std::optional<std::filesystem::path> file = simulation.characterFile(neighborId))
        return properties.get(*file, category, question);
    if (const std::optional<std::uint32_t> group = simulation.characterGroup(neighborId))
        return properties.get(*group, category, question);
    return std::nullopt;
}

std::size_t catalogLoadsRunning() { return runningCatalogLoads.load(); }

// `loaded.simulation` must not be null, since the body uses it at once.
LotLife::LotLife(LoadedSimulation loaded, wrn::scene::Assets& assets,
                 std::shared_ptr<const RouteModelTable> routeModels)
    : assets(assets), simulation(std::move(loaded.simulation)), animations(assets), outfitProperties(assets),
      materials(assets) {
    // Comes before `buildRouteGrid`, so that the grid is built with these sources in place.
    simulation->setRouteSources(routeSources(assets, std::move(routeModels)));
    startCatalogLoads();
    buildRouteGrid();
    noteDrawnGuids();
    // A plain pointer is enough here, because `loaded` keeps the looks alive until the constructor
    // ends.
    installCallbacks(loaded.looks.get());
}

LotLife::~LotLife() = default;

void LotLife::startCatalogLoads() {
    // Each load captures copies of its package lists, so its thread never reads `assets` while the
    // main thread uses it.
    babyCatalog = startLoad([packages = assets.skinPackages()] { return wrn::scene::readBabyCatalog(packages); });
    outfitCatalog = startLoad(
        [packages = assets.skinCatalogPackages,
         numbers = std::vector<std::uint32_t>(assets.skinCatalogProducts.begin(), assets.skinCatalogProducts.end())] {
            return wrn::scene::readOutfitCatalog(packages, numbers);
        });
    catalogBins = startLoad([packages = assets.catalogBinPackages] { return wrn::scene::readCatalogBins(packages); });
}

// Built now rather than at the first walk, so that a lot whose grid can't be built says so as it opens.
void LotLife::buildRouteGrid() {
    try {
        // Called for the building alone; the result is dropped. A failure is logged and the lot
        // still opens.
        simulation->routeWorld();
    } catch (const std::exception& error) {
        wrn::diag::error(std::string("the lot's route grid could not be built: ") + error.what());
    }
}

void LotLife::noteDrawnGuids() {
    for (const auto& [id, object] : simulation->world().objects) {
        // People are left out, as `drawnGuids` covers objects only.
        if (object->removed || wrn::sim::isPerson(*object)) continue;
        drawnGuids[id] = wrn::sim::guidOf(*object);
    }
}

// What the loading callback learnt stays: its answers move over before this lot's own callback replaces it.
void LotLife::installCallbacks(LoadLooks* looks) {
    installClipAnswers();
    // The properties are null when no outfit question came up during loading; the lot then starts
    // with its own empty answers.
    if (looks && looks->properties) {
        outfitProperties.overlaysByFamily = std::move(looks->properties->overlaysByFamily);
        outfitProperties.overlaysRead = looks->properties->overlaysRead;
        outfitProperties.answers = std::move(looks->properties->answers);
    }
    // Captures `this`, as do the callbacks below, which ties them to this object's address.
    simulation->world().neighborOutfitProperty = [this](std::int16_t neighbor, std::int32_t outfit,
                                                        std::uint16_t property) {
        return outfitProperty(*simulation, outfitProperties, neighbor, static_cast<std::uint16_t>(outfit), property);
    };
    simulation->world().buildOutfit = [this](const wrn::sim::SimObject& zora,
                                             const wrn::sim::World::OutfitBuildRequest& request) {
        return buildOutfit(zora, request);
    };
    simulation->world().hasOutfit = [this](const wrn::sim::SimObject& zora, std::uint32_t category) {
        return std::optional<bool>(hasOutfit(zora, category));
    };
    simulation->world().ageOutfitKeys = [this](const wrn::sim::SimObject& zora, std::uint32_t newAge) {
        return buildAgeData(zora, newAge);
    };
    createdZora = {.addCreatedZora = [this](wrn::scene::Scene& scene,
                                            const wrn::sim::SimObject& zora) { return addCreatedZora(scene, zora); },
                   .dressFromSource = [this](std::int16_t id) { dressFromSource(id); }};
}

// A view of the virtual machine's own storage, so writing through it changes what the simulation
// reads.
std::span<std::int16_t> LotLife::globals() { return simulation->vm().globals; }
std::span<const std::int16_t> LotLife::globals() const { return simulation->vm().globals; }

} // namespace app
