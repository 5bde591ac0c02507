#include "app/lot/save_lot.h"

#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/tools/buy_hand.h"
#include "content/lot/build_records_writer.h"
#include "content/save/save_files.h"
#include "content/save/save_writer.h"
#include "diag/log.h"
#include "formats/package/package_image.h"
#include "scene/assets/assets.h"
#include "sim/saving/characters/character_materials.h"
#include "sim/saving/characters/face_rebuild.h"
#include "sim/saving/lot/lot_save.h"
#include "sim/saving/lot/lot_simulation_save.h"
#include "sim/saving/neighborhood/neighborhood_save.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <exception>
#include <set>
#include <utility>

namespace app {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The whole file, or nothing when it is missing, empty or unreadable.
Bytes readOrNothing(const fs::path& file) {
    try {
        return wrn::content::readWhole(file);
    } catch (const std::exception&) {
        return {};
    }
}

void warn(const std::string& text) { wrn::diag::write(wrn::diag::Level::warning, text); }

// What the changed looks put into the writer, and what the game updates once it committed.
struct RewrittenLooks {
    std::vector<fs::path> files;
    std::vector<std::int16_t> faces; // Zora whose new face was written
    bool unreadable = false;         // a character file could not be read: nothing may be written
};

// Rewrites the character file's look and, when it carries one, its new face; a look or face that can't be
// rewritten is left out with a warning.
std::optional<Bytes> rewrittenLook(const ChangedLook& changed, const Bytes& file,
                                   std::optional<std::set<std::uint64_t>>& materials, RewrittenLooks& rewritten) {
    Bytes bytes;
    try {
        bytes = wrn::sim::rewriteOutfitLook(file, changed.look);
    } catch (const std::exception& error) {
        warn(std::string("save: a Zora's changed look is left out: ") + error.what());
        return std::nullopt;
    }
    if (!changed.face) return bytes;
    // Gathered once per save: every character file of the folder is read for it.
    if (!materials) materials = wrn::sim::characterMaterials(changed.characterFile.parent_path());
    try {
        bytes = wrn::sim::rebuildFace(bytes, changed.face->overlays, changed.face->firstMaterial, *materials);
        rewritten.faces.push_back(changed.zora);
    } catch (const std::exception& error) {
        warn(std::string("save: a Zora's new face is left out: ") + error.what());
    }
    return bytes;
}

RewrittenLooks queueChangedLooks(const LotSaveSources& sources, wrn::content::SaveWriter& writer) {
    RewrittenLooks rewritten;
    if (!sources.changedLooks) return rewritten;
    std::optional<std::set<std::uint64_t>> materials;
    for (const ChangedLook& changed : sources.changedLooks()) {
        const Bytes file = readOrNothing(changed.characterFile);
        if (file.empty()) {
            rewritten.unreadable = true;
            return rewritten;
        }
        std::optional<Bytes> bytes = rewrittenLook(changed, file, materials, rewritten);
        if (!bytes) continue;
        writer.add(changed.characterFile, std::move(*bytes), wrn::content::SaveTarget::replace);
        rewritten.files.push_back(changed.characterFile);
    }
    return rewritten;
}

// What the game learns once the files are on disk.
void afterCommit(const LotSaveSources& sources, const wrn::sim::NeighborhoodSaveCounts& hood,
                 const wrn::sim::NewCharacterFiles& made, const RewrittenLooks& rewritten) {
    wrn::sim::LotSimulation& simulation = *sources.simulation;
    if (hood.household) simulation.world().setFamilyLastSavedFunds(hood.household->first, hood.household->second);
    for (const wrn::sim::NewCharacterFile& file : made.files)
        simulation.addCharacterFile(file.zoraId, file.path);
    for (const fs::path& file : rewritten.files) {
        try {
            if (sources.refreshCharacterFile) sources.refreshCharacterFile(file);
            simulation.index().refreshPackage(file);
        } catch (const std::exception& error) {
            warn(std::string("save: a rewritten character file could not be read again: ") + error.what());
        }
    }
    if (sources.forgetPickedFace)
        for (const std::int16_t zora : rewritten.faces)
            sources.forgetPickedFace(zora);
}

// Steps 4 to 17 of the save; any error they raise is the caller's to turn into the returned text.
std::string saveSteps(LotSaveSources& sources) {
    const Bytes lotBytes = readOrNothing(sources.lotPackage);
    if (lotBytes.empty()) return "the lot's package could not be read";
    const fs::path hoodPackage = neighborhoodPackageOf(sources.neighborhoodFolder);
    const Bytes hoodBytes = readOrNothing(hoodPackage);
    if (hoodBytes.empty()) return "the neighborhood's package could not be read";
    wrn::dbpf::PackageImage lot = wrn::dbpf::readImage(lotBytes);
    if (!wrn::sim::canSaveLot(lot))
        return "the lot was last saved by an older version of the game, which Wrenhold cannot write yet";

    wrn::sim::NewCharacterFiles made;
    if (sources.newCharacterFiles) made = sources.newCharacterFiles(sources.neighborhoodFolder);
    if (!made.leftOut.empty()) warn("save: the Zora made this run are left out: " + made.leftOut);

    wrn::sim::LotSimulation& simulation = *sources.simulation;
    const wrn::sim::LotSaveCounts counts =
        wrn::sim::fillLotPackage(lot, simulation, sources.cameraView ? &*sources.cameraView : nullptr, made.zoraIds,
                                 sources.drawnPlace, sources.drawnJoints, sources.runningEffects, sources.drawnMorphs);
    const std::uint32_t buildRecords =
        sources.buildModel && sources.buildChanged ? wrn::content::putBuildRecords(lot, *sources.buildModel) : 0;

    wrn::dbpf::PackageImage hood = wrn::dbpf::readImage(hoodBytes);
    const wrn::sim::NeighborhoodSaveCounts hoodCounts = wrn::sim::fillNeighborhoodPackage(
        hood, lot, sources.lotNumber, simulation.world(), simulation.vm().globals,
        made.leftOut.empty() ? wrn::sim::NewNeighbors::save : wrn::sim::NewNeighbors::leaveOut);

    wrn::content::SaveWriter writer(*sources.lock);
    writer.add(sources.lotPackage, wrn::dbpf::writeImage(lot), wrn::content::SaveTarget::replace);
    writer.add(hoodPackage, wrn::dbpf::writeImage(hood), wrn::content::SaveTarget::replace);
    for (const wrn::sim::NewCharacterFile& file : made.files)
        writer.add(file.path, file.bytes, wrn::content::SaveTarget::create);
    if (sources.familyPictureFile)
        if (auto picture = sources.familyPictureFile())
            writer.add(picture->first, std::move(picture->second), wrn::content::SaveTarget::replace);
    const RewrittenLooks rewritten = queueChangedLooks(sources, writer);
    if (rewritten.unreadable) return "a character file could not be read";
    writer.commit();

    afterCommit(sources, hoodCounts, made, rewritten);
    using Slots = wrn::sim::LotSaveCounts;
    wrn::diag::write(wrn::diag::Level::info,
                     fmt::format("saved the lot: {} objects, {} of them new, {} left out, {} build records, {} Zora "
                                 "descriptions, {} new character files, {} looks, {} faces",
                                 counts[Slots::kSavedObjects], counts[Slots::kNewObjects],
                                 counts[Slots::kNewObjectsLeftOut], buildRecords, hoodCounts.descriptions,
                                 made.files.size(), rewritten.files.size(), rewritten.faces.size()));
    if (sources.clearUnsavedMarks) sources.clearUnsavedMarks();
    return "";
}

} // namespace

std::optional<wrn::sim::LotCameraView> savedCameraView(const Orbit& orbit, const LotView& view,
                                                       const wrn::scene::Transform& placement,
                                                       const std::optional<LoadedCamera>& loaded) {
    if (!orbit.config) return std::nullopt;
    Orbit::Point target = orbit.focus;
    placement.rigidInverse().apply(target.data(), true);
    const float turn = std::atan2(placement.m[4], placement.m[0]);
    wrn::savedcamera::ViewState state;
    state.x = target[0];
    state.y = target[1];
    state.z = target[2];
    state.distance = orbit.distance;
    state.zoomDistance = orbit.zoomGoal;
    state.yaw = orbit.yaw - turn;
    state.value = orbit.pitchMix;
    state.extra1 = std::bit_cast<std::uint32_t>(view.storey - view.lowestStorey);
    state.extra2 = std::bit_cast<std::uint32_t>(static_cast<std::int32_t>(view.wallViewIndex()));
    state = wrn::savedcamera::swappedAxes(state);
    if (loaded) {
        if (orbit.focus[0] == loaded->focus[0] && orbit.focus[1] == loaded->focus[1]) {
            state.x = loaded->view.x;
            state.y = loaded->view.y;
            state.z = loaded->view.z;
        }
        if (orbit.yaw == loaded->yaw) state.yaw = loaded->view.yaw;
    }
    return wrn::sim::LotCameraView{state, *orbit.config};
}

std::filesystem::path neighborhoodPackageOf(const std::filesystem::path& neighborhoodFolder) {
    fs::path name = neighborhoodFolder.filename();
    if (name.empty()) name = neighborhoodFolder.parent_path().filename(); // a folder given with a trailing slash
    name += "_Neighborhood.package";
    return neighborhoodFolder / name;
}

std::string saveLotFrom(LotSaveSources& sources) {
    if (!sources.lotShown || !sources.simulation || sources.lotPackage.empty()) return "no lot is being played";
    if (!sources.lock) return "the save folder is not held by this game";
    if (sources.settleHand) sources.settleHand();
    try {
        return saveSteps(sources);
    } catch (const std::exception& error) {
        return error.what();
    }
}

// The made and born Zora's files, the changed looks and their picked faces, the drawn morphs and the buy hand's own
// mark come with their parts: until then the save counts none. The build records are written once a build change
// asked for it.
std::string Game::saveLot() {
    LotSaveSources sources;
    sources.lotShown = lotShown;
    sources.simulation = lotLife ? lotLife->simulation.get() : nullptr;
    sources.lotPackage = lotPackage;
    sources.neighborhoodFolder = hoodFolder;
    sources.lotNumber = playedLotNumber;
    sources.lock = options.saveFolderLock;
    // The floor and paint tools show what they would lay or paint under the cursor in the build model itself: that
    // goes back out before the model is written, and the tools show it again in the next frame.
    sources.settleHand = [this] {
        stopFloorTool();
        stopPaintTool();
        seams.settleHand(false, false);
    };
    sources.buildModel = lotRecord.get();
    sources.buildChanged = buildRecordsChanged;
    if (lotShown) {
        std::optional<LoadedCamera> loaded;
        if (viewToRestore) loaded = LoadedCamera{*viewToRestore, restoreFocus, restoreYaw};
        sources.cameraView = savedCameraView(orbit, lotView, lotPlacement, loaded);
    }
    sources.drawnPlace = [this](std::int16_t zora) { return drawnZoraPlace(zora); };
    sources.drawnJoints = [this](std::int16_t zora) { return drawnZoraJoints(zora); };
    sources.runningEffects = runningEffectsOf();
    sources.familyPictureFile = [this] { return familyPictureFile(); };
    sources.refreshCharacterFile = [this](const std::filesystem::path& file) {
        if (assets.valid()) assets.get()->refreshCharacterFile(file);
    };
    sources.clearUnsavedMarks = [this] {
        lotUnsaved = false;
        buildRecordsChanged = false;
        if (buyHand) buyHand->changed = false;
    };
    return saveLotFrom(sources);
}

void Game::saveLotShown(std::function<void(const std::string&)> done) {
    savingPopup.open(screen, uiWidth, uiHeight);
    savingPopupWindow = savingPopup.window;
    saveCallback = std::move(done);
    saveCountdown = 2;
}

// The frame that asked for the save draws the popup; the next one saves and draws none.
void Game::runShownSave() {
    if (saveCountdown == 0) return;
    if (saveCountdown-- > 1) return;
    const std::string text = lotShown ? saveLot() : "not on a lot";
    savingPopup.close(screen);
    savingPopupWindow = -1;
    // Taken out first, so that the callback may ask for another save.
    std::function<void(const std::string&)> done = std::move(saveCallback);
    saveCallback = nullptr;
    if (done) done(text);
}

} // namespace app
