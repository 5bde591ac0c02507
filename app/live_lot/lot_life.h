#pragma once

#include "scene/actors/animation_library.h"
#include "scene/assets/assets.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/zora/catalog_bins.h"
#include "scene/zora/newborn_look.h"
#include "scene/zora/outfit_catalog.h"
#include "scene/zora/outfit_properties.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/tick_pacer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace app {

// The route models the lot package names, read while the lot's scene is built.
struct RouteModelTable;

// What the loading simulation learnt of the Zora' outfits, shared between its outfit callback and the live lot
// made from it. Both stay empty until the first outfit question.
struct LoadLooks {
    std::unique_ptr<wrn::scene::Assets> assets{};
    std::unique_ptr<wrn::scene::OutfitProperties> properties{};
};

// What the background load hands the main thread.
struct LoadedSimulation {
    std::unique_ptr<wrn::sim::LotSimulation> simulation{}; // empty when the lot's simulation couldn't be built
    std::shared_ptr<LoadLooks> looks{};
};

// Builds the lot's simulation, with the lot's roofs in its shape; outfit questions asked while it is built open
// assets of the load's own on the first one. A lot that can't be read logs "the lot's Zora won't come to life: "
// and the reason, and gives no simulation. Runs on a background thread.
LoadedSimulation loadSimulation(const std::filesystem::path& gameFolder, const std::filesystem::path& lotPackage,
                                std::optional<std::uint32_t> seed, std::optional<std::int16_t> global43);

// A neighbor's outfit answer from its character file, else its character group; none without either.
std::optional<std::int16_t> outfitProperty(wrn::sim::LotSimulation& simulation,
                                           wrn::scene::OutfitProperties& properties, std::int16_t neighborId,
                                           std::uint16_t category, std::uint16_t question);

// The instances the Zora hold, and those that the animated objects they hold hold in turn, eight deep; `held` is
// replaced only when that set differs from it.
void heldInstances(const wrn::scene::Scene& scene, std::set<std::uint64_t>& held);

// Sorts the indexes and drops repeats.
void sortAndUnique(std::vector<std::uint64_t>& indexes);

// How many of the live lots' background catalog loads are still running, across the program.
std::size_t catalogLoadsRunning();

// The live lot: a played lot's simulation, its pacing against the drawn frames, and what it brings into the drawn
// scene each frame. Made, used and destroyed on the main thread; the members are destroyed in reverse order, so the
// change lists go first, the catalog loads are waited for before the animations, and the simulation goes last.
class LotLife {
public:
    // One step of a frame, in the order `update` runs them.
    struct FrameStep {
        const char* name;
        void (LotLife::*run)(double ms, wrn::scene::Scene& scene);
    };

    LotLife(LoadedSimulation loaded, wrn::scene::Assets& assets, std::shared_ptr<const RouteModelTable> routeModels);
    ~LotLife();
    LotLife(const LotLife&) = delete;
    LotLife& operator=(const LotLife&) = delete;

    // The player's controls, kept in the simulator globals where behaviour reads them; each change logs a step line.
    wrn::sim::Speed speed() const;
    // Always unpauses.
    void setSpeed(wrn::sim::Speed speed);
    bool paused() const;
    void setPaused(bool paused);
    std::int16_t selected() const;
    void select(std::int16_t id);

    // One drawn frame: the ticks `ms` owes, then the simulation's results brought into the scene. The change lists
    // hold this frame's changes until the next call.
    void update(double ms, wrn::scene::Scene& scene);
    static std::span<const FrameStep> frameSteps();

    // The 256 simulator globals.
    std::span<std::int16_t> globals();
    std::span<const std::int16_t> globals() const;

    wrn::scene::Assets& assets; // not owned; outlives the live lot
    std::unique_ptr<wrn::sim::LotSimulation> simulation;
    wrn::scene::AnimationLibrary animations;
    wrn::scene::OutfitProperties outfitProperties;
    std::optional<std::array<float, 3>> cameraEye{}; // the drawn camera's eye, set every frame
    wrn::sim::TickPacer pacer{};
    double clockMs = 0;        // the real-time clock the pacer reads
    double lastTickWorkMs = 0; // what the previous frame's ticking took
    bool wasPaused = false;    // the previous frame found the lot paused
    double aheadMs = 0;        // how far the drawn scene runs ahead of the last tick, game ms
    std::set<std::uint64_t> held{};
    std::vector<std::pair<std::uint64_t, wrn::scene::Transform>> movedInstances{};
    std::map<std::int16_t, std::uint32_t> drawnGuids{}; // every drawn object's GUID by id
    std::future<wrn::scene::BabyCatalog> babyCatalog{};
    std::future<wrn::scene::OutfitCatalog> outfitCatalog{};
    std::future<wrn::scene::CatalogBins> catalogBins{};
    std::vector<std::uint64_t> changedInstances{};
    std::vector<std::uint64_t> relitInstances{};
    std::vector<std::uint64_t> recolouredInstances{};
    std::vector<std::uint64_t> changedMeshes{};

private:
    void startCatalogLoads();
    void buildRouteGrid();
    void noteDrawnGuids();
    void installCallbacks(LoadLooks* looks);

    void clearChanges(double ms, wrn::scene::Scene& scene);
    void runTicks(double ms, wrn::scene::Scene& scene);
    void tellAhead(double ms, wrn::scene::Scene& scene);
    void holdInstances(double ms, wrn::scene::Scene& scene);
    void settleChanges(double ms, wrn::scene::Scene& scene);
};

} // namespace app
