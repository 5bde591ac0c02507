#include "app/game/game.h"
#include "app/imposter_baker/imposter_baker.h"
#include "scene/imposter/imposters.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace app {

namespace {

constexpr std::chrono::nanoseconds kBakingSlice = std::chrono::milliseconds(3); // of each neighborhood frame

// The folder's own name, also when the path ends in a separator.
std::filesystem::path ownName(const std::filesystem::path& folder) {
    return folder.has_filename() ? folder.filename() : folder.parent_path().filename();
}

} // namespace

// Without a per-user folder there is no cache: the baker then neither reads nor keeps pictures.
std::filesystem::path Game::imposterCache(const std::filesystem::path& neighborhoodFolder, bool realisticWater) const {
    const std::filesystem::path user = platform.userDataFolder ? platform.userDataFolder() : std::filesystem::path();
    if (user.empty()) return {};
    std::filesystem::path folder = user / "WrenholdCache" / "Imposters" / ownName(neighborhoodFolder);
    if (realisticWater) folder /= "RealisticWater";
    return folder;
}

void Game::startImposterBaker(bool high) {
    freeImposterBaker();
    impostersHigh = high;
    std::vector<ImposterBaker::Lot> lots;
    for (const wrn::scene::NeighborhoodSceneStats::ImposterLot& lot : built.statistics.imposterLots)
        if (lot.cacheRead != high) lots.push_back({lot.description, lot.packagePath});
    if (lots.empty()) return;
    const bool realistic = shownPoolStyleSea && shownPoolStylePonds;
    imposterBaker = makePart<ImposterBaker>(install, renderer, imposterCache(hoodFolder, realistic), std::move(lots),
                                            built.statistics.imposterLift, high, realistic);
}

void Game::stepImposterBaker() {
    if (!imposterBaker || !built.scene.paintedTerrain || loading(lotBuild)) return;
    std::vector<ImposterBaker::Baked> baked = imposterBaker->step(kBakingSlice);
    bool compacted = false;
    for (ImposterBaker::Baked& result : baked) {
        compacted = wrn::scene::replaceImposter(*built.scene.paintedTerrain, result.lot, std::move(result.terrain)) ||
                    compacted;
        // Once the shared pictures were compacted the renderer's textures no longer match them by number.
        if (!compacted) renderer.addImposters(built.scene, std::move(result.textures));
        for (wrn::scene::NeighborhoodSceneStats::ImposterLot& lot : built.statistics.imposterLots)
            if (lot.description.lotNumber == result.lot) lot.cacheRead = impostersHigh;
    }
    if (compacted) renderer.setSurroundings(built.scene);
    if (imposterBaker->done()) freeImposterBaker();
}

// A baker's destruction waits for its running build or finish, so it runs in a task of its own.
void Game::freeImposterBaker() {
    std::erase_if(bakersFreeing, [](const std::future<void>& task) {
        return !task.valid() || task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (imposterBaker)
        bakersFreeing.push_back(
            std::async(std::launch::async, [baker = std::move(imposterBaker)]() mutable { baker.reset(); }));
    renderer.releasePictureTargets();
}

} // namespace app
