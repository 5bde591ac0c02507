#pragma once

#include "app/camera/lot_view.h"
#include "app/camera/orbit.h"
#include "content/lot/lot.h"
#include "formats/scene/saved_camera.h"
#include "paths/save_folder_lock.h"
#include "scene/model/transform.h"
#include "sim/core/lot_simulation.h"
#include "sim/saving/characters/character_look.h"
#include "sim/saving/characters/face_overlays.h"
#include "sim/saving/characters/new_character_files.h"
#include "sim/saving/lot/lot_save_state.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The lot's saved view as it was read when the lot was shown (in the game's axes), and the orbit's focus and yaw
// right after it was applied, so that a camera that did not move writes back exactly what it read.
struct LoadedCamera {
    wrn::savedcamera::ViewState view{};
    Orbit::Point focus{};
    float yaw = 0;
};

// The view the save stores for the orbit, in the game's axes beside the orbit's camera configuration; none when
// the orbit holds no configuration. Only x and y of the focus are compared with the loaded one: the camera height
// eases z on every step, so an untouched camera's z always drifts.
std::optional<wrn::sim::LotCameraView> savedCameraView(const Orbit& orbit, const LotView& view,
                                                       const wrn::scene::Transform& placement,
                                                       const std::optional<LoadedCamera>& loaded);

// A Zora whose look changed on the lot since it was loaded or last saved, with its new face when one was picked.
struct ChangedLook {
    struct NewFace {
        wrn::sim::FaceOverlays overlays;
        std::uint32_t firstMaterial = 0; // new face materials are numbered from here
    };
    std::int16_t zora = 0;
    std::filesystem::path characterFile;
    wrn::sim::OutfitLook look;
    std::optional<NewFace> face;
};

// Everything one save of the played lot reads and the few things it changes afterwards. The game fills it from
// its members; parts the game does not have leave their callables empty, which the save takes as "none".
struct LotSaveSources {
    bool lotShown = false;
    wrn::sim::LotSimulation* simulation = nullptr; // the live lot's
    std::filesystem::path lotPackage;
    std::filesystem::path neighborhoodFolder;
    std::uint32_t lotNumber = 0;
    const wrn::paths::SaveFolderLock* lock = nullptr;

    // Puts down or gives up what the buy hand holds and clears the buy and build history.
    std::function<void()> settleHand;
    std::optional<wrn::sim::LotCameraView> cameraView;
    // The character files of the Zora made or born this run, for the neighborhood folder.
    std::function<wrn::sim::NewCharacterFiles(const std::filesystem::path&)> newCharacterFiles;
    std::function<std::vector<ChangedLook>()> changedLooks;
    // The family pictures package's path and new bytes.
    std::function<std::optional<std::pair<std::filesystem::path, std::vector<std::uint8_t>>>()> familyPictureFile;

    // What the lot scene shows, handed to the lot package's fill.
    std::function<std::optional<wrn::sim::ScenePlace>(std::int16_t)> drawnPlace;
    std::function<std::optional<std::vector<wrn::cobject::PosedJoint>>(std::int16_t)> drawnJoints;
    std::function<std::vector<wrn::xobj::Effect>(std::int16_t)> runningEffects;
    std::function<std::optional<std::vector<wrn::cobject::NamedWeight>>(std::int16_t)> drawnMorphs;

    // The game's copy of the lot's build model, and whether a build tool kept a change to it.
    const wrn::content::Lot* buildModel = nullptr;
    bool buildChanged = false;

    // After the commit: a rewritten character file read again by the scene's assets, and a saved face dropped
    // from the live lot's picked faces.
    std::function<void(const std::filesystem::path&)> refreshCharacterFile;
    std::function<void(std::int16_t zora)> forgetPickedFace;
    // Clears the lot's two marks of unsaved changes.
    std::function<void()> clearUnsavedMarks;
};

// Writes the played lot, its neighborhood, new and changed character files and the family picture as one step.
// Empty when saved, otherwise the one sentence that says why not; nothing is written then.
std::string saveLotFrom(LotSaveSources& sources);

// The neighborhood package of a neighborhood folder: its own name + "_Neighborhood.package", inside it.
std::filesystem::path neighborhoodPackageOf(const std::filesystem::path& neighborhoodFolder);

} // namespace app
