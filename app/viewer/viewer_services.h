#pragma once

#include "app/camera/orbit.h"
#include "app/lot/lot_changes.h"
#include "content/lot/lot.h"
#include "content/settings/cameras.h"
#include "render/interface/renderer.h"
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/nhood/painted_terrain.h"
#include "scene/posing/scene_pose.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The lighting times a neighborhood build fills; the viewer asks for none.
struct NeighborhoodTimes;

// A loaded lot simulation before its live lot is made from it.
class ViewerSimulation {
public:
    virtual ~ViewerSimulation() = default;
    // The 256 simulator globals.
    virtual std::span<std::int16_t> globals() = 0;
};

// The live lot, as far as the viewer drives it.
class ViewerLotLife {
public:
    virtual ~ViewerLotLife() = default;
    // The scene, the pose and the shown flags must outlive the live lot.
    virtual void traceIn(wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose,
                         const std::vector<std::uint8_t>& visibility) = 0;
    virtual void setPaused(bool paused) = 0;
    // The number of pie choices on the object.
    virtual std::size_t pieMenu(int object, bool extraChoices) = 0;
    virtual void choose(int object, int choice) = 0;
    // Runs the ticks the milliseconds owe and brings them into the scene.
    virtual void update(double milliseconds, wrn::scene::Scene& scene) = 0;
    // The simulation's time plus the live lot's offset.
    virtual double sceneMilliseconds() const = 0;
    virtual void setCameraEye(const std::array<float, 3>& eye) = 0;
    virtual std::span<std::int16_t> globals() = 0;
    // What the last update changed in the scene; taking them empties them.
    virtual LotChanges takeChanges() = 0;
    // Every Zora's and object's pose as text lines; false when nothing was written.
    virtual bool writePoseNumbers(wrn::scene::Scene& scene, double seconds, const std::filesystem::path& path) = 0;
};

// The lot's light inputs as lighting the lot made them; only the services look inside.
class ViewerLightBase {
public:
    virtual ~ViewerLightBase() = default;
};

// Relights the lot as its time of day moves.
class ViewerDaylight {
public:
    virtual ~ViewerDaylight() = default;
    virtual void update(double seconds, std::span<const std::int16_t> globals, wrn::scene::Assets& assets,
                        wrn::scene::Scene& scene, wrn::render::IRenderer& renderer, ViewerLotLife* life) = 0;
    // Waits for a pending relight and brings it into the scene; the instances it relit.
    virtual std::vector<std::size_t> settle(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                            ViewerLotLife* life) = 0;
};

// What the one-lot viewer needs of the live lot, the lot's lighting and the neighborhood view.
class ViewerServices {
public:
    virtual ~ViewerServices() = default;

    // Null when the simulation can't be built (the reason is logged).
    virtual std::unique_ptr<ViewerSimulation> loadSimulation(const std::filesystem::path& installFolder,
                                                             const std::filesystem::path& lotPackage,
                                                             std::optional<std::uint32_t> seed) = 0;
    virtual std::unique_ptr<ViewerLotLife> makeLotLife(std::unique_ptr<ViewerSimulation> simulation,
                                                       wrn::scene::Assets& assets) = 0;

    // Writes the lot's light into the scene; null when no light base was made.
    virtual std::shared_ptr<const ViewerLightBase> lightLot(wrn::scene::Assets& assets, wrn::scene::Scene& scene,
                                                            const wrn::content::Lot& lot,
                                                            const std::filesystem::path& lotPackage,
                                                            const std::string& stateName, bool skirtLamps) = 0;
    virtual std::unique_ptr<ViewerDaylight> makeDaylight(std::shared_ptr<const ViewerLightBase> base,
                                                         const std::string& stateName,
                                                         const std::array<float, 3>& environment,
                                                         const wrn::scene::Transform& placement) = 0;

    // Builds the neighborhood into the builder's scene.
    virtual wrn::scene::NeighborhoodSceneStats
    buildNeighborhood(wrn::scene::SceneBuilder& builder, const std::filesystem::path& installFolder,
                      const std::filesystem::path& neighborhoodFolder, wrn::content::EffectsFiles& effects,
                      std::optional<std::uint32_t> seed, NeighborhoodTimes* times,
                      const std::filesystem::path& imposterCache) = 0;
    virtual void neighborhoodCamera(Orbit& orbit, const std::filesystem::path& installFolder,
                                    const wrn::scene::NeighborhoodSceneStats& stats) = 0;
};

// The services of this version: the game's live lot, the lot lit and relit by the game's daylight, and the
// neighborhood built.
std::unique_ptr<ViewerServices> pendingViewerServices();

} // namespace app
