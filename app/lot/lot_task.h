#pragma once

#include "app/camera/lot_view.h"
#include "app/camera/orbit.h"
#include "app/lot/lot_built.h"
#include "app/lot/lot_task_services.h"
#include "formats/scene/camera.h"
#include "formats/scene/saved_camera.h"
#include "render/interface/renderer.h"
#include "scene/assets/assets.h"
#include "scene/model/scene.h"
#include "scene/nhood/painted_terrain.h"

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace app {

// What the lot's background task is given, copied when it starts. The neighborhood scene and the renderer belong
// to the game and must outlive the task.
struct LotTaskInputs {
    std::shared_future<std::shared_ptr<wrn::scene::Assets>> assets{};
    std::filesystem::path lotPackage{};
    std::filesystem::path install{};
    std::optional<wrn::scene::LotFootprint> footprint{}; // none: the lot is built without its neighborhood
    const wrn::scene::Scene* neighborhood = nullptr;
    std::string terrainType{};
    const wrn::render::IRenderer* renderer = nullptr;
    LotViewOptions lotView{};
    bool poolStylePonds = false;
    bool poolStyleSea = false;
    bool smoothLotSkirts = false;
    bool realisticSky = false;
};

// Builds, lights and frames the lot's scene off the main thread: the lot with its light, route models and
// cameras, placed with its skirt into its neighborhood when it has a footprint there, and prepared for the
// renderer. What fails ends the task with its exception, except reading the saved view, which only warns.
LotBuilt buildLotScene(const LotTaskInputs& inputs, const LotTaskServices& services);

// The lot's saved view of the camera configuration from its package; none when it holds none. What can't be
// opened or read is warned of and gives none too.
std::optional<wrn::savedcamera::ViewState> readSavedView(const std::filesystem::path& lotPackage,
                                                         const wrn::camera::Config& config);

// Puts a saved view (in the game's axes) into the orbit and the lot view: the focus, yaw, pitch mix and distance,
// and the storey and wall view when both are stored.
void applySavedView(const wrn::savedcamera::ViewState& saved, const wrn::camera::Config& config, Orbit& orbit,
                    LotView& view);

// The neighborhood's sea level in the lot's frame, for a lot under the placement.
float lotSeaLevel(const wrn::scene::PaintedTerrain& terrain, const wrn::scene::Transform& placement);

// The lot camera's configuration: the zoom levels' range, pitch and stepped zoom.
void applyLiveCamera(const wrn::camera::Config& config, Orbit& orbit);

} // namespace app
