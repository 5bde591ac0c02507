/*
 * Rebuilds the lot's walls after a change and merges them into the scene already on show.
 * redrawLotWalls empties the builder's scene, builds the walls from the lot record and the old
 * wall data, lets putRebuiltWalls merge the result, then uploads the meshes, instances and images
 * that call lists. wallDrawingState keeps the builder between redraws, and standingTest gives the
 * steps one shared answer on which objects still stand.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/tools/rebuilt_walls.h"
#include "app/tools/wall_drawing.h"
#include "diag/timings.h"
#include "scene/assets/assets.h"
#include "scene/lot/lot_scene.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/world.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

namespace app {
namespace {

void sortUnique(std::vector<std::size_t>& list) {
    // std::unique drops only neighbouring repeats, hence the sort: 4, 2, 4 becomes 2, 4 and each
    // index is uploaded once.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

} // namespace

// Answers true for a standing object, false for one the world knows only as removed, and nothing
// when the world can't tell. Without a world, or for an instance that belongs to no placed object,
// the answer is true. The returned test refers to the scene and world, so it must not outlive
// them.
StandingTest standingTest(const wrn::scene::Scene& shown, const wrn::sim::World* world) {
    return [&shown, world](std::size_t instance) -> std::optional<bool> {
        if (!world) return true;
        const auto drawn = std::find_if(
            shown.placedObjects.begin(), shown.placedObjects.end(), [instance](const wrn::scene::PlacedObject& placed) {
                // The sign is checked first, since -1 cast to size_t would become a huge index.
                return placed.instance >= 0 && static_cast<std::size_t>(placed.instance) == instance;
            });
        if (drawn == shown.placedObjects.end()) return true;
        // Checked before the cast to 16 bits below, where a larger id could turn into another
        // object's.
        if (drawn->objectId > static_cast<std::uint32_t>(wrn::sim::World::kHighestId)) return std::nullopt;
        const int id = static_cast<int>(drawn->objectId);
        if (world->find(static_cast<std::int16_t>(id))) return true;
        if (world->findIncludingRemoved(id)) return false;
        return std::nullopt;
    };
}

WallDrawing& Game::wallDrawingState() {
    if (!wallDrawing) wallDrawing = makePart<WallDrawing>();
    WallDrawing& state = *wallDrawing;
    // An expired lot locks to null, so the state of a destroyed lot is dropped too.
    if (state.lot.lock() != lotRecord) {
        // The cut-outs, doorways and strokes were another lot's; the builder and the masks serve every lot.
        std::unique_ptr<wrn::scene::SceneBuilder> builder = std::move(state.builder);
        std::optional<std::map<std::string, std::vector<wrn::scene::WallMask>>> masks = std::move(state.masks);
        state = WallDrawing{};
        state.builder = std::move(builder);
        state.masks = std::move(masks);
        state.lot = lotRecord;
    }
    // The live lot's assets are the game's; without a live lot, the game's once they are loaded.
    wrn::scene::Assets* shown = lotLife ? &lotLife->assets : nullptr;
    // A wait of zero seconds only polls, so drawing never blocks on loading; the builder may then
    // still be missing, and redrawLotWalls gives up.
    if (!shown && assets.valid() && assets.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        shown = assets.get().get();
    if (!state.builder && shown)
        state.builder = std::make_unique<wrn::scene::SceneBuilder>(wrn::scene::SceneBuilder{.assets = *shown});
    return state;
}

void Game::redrawLotWalls() {
    const wrn::diag::Timer whole("walls: draw again");
    if (!lotRecord || !lotScene.lotWalls || !lotScene.lightMaps) return;
    WallDrawing& state = wallDrawingState();
    if (!state.builder) return;
    // The merge moves instances: a lit rail's index would name another.
    litRail.reset();
    const StandingTest standing = standingTest(lotScene, lotLife ? &lotLife->simulation->world() : nullptr);

    WallUploads uploads;
    {
        const wrn::diag::Timer timer("walls: build again");
        wrn::scene::SceneBuilder& builder = *state.builder;
        // What the last redraw built must go, or it would be merged a second time.
        builder.scene.meshes.clear();
        builder.scene.instances.clear();
        builder.scene.walls.clear();
        builder.scene.lotWalls.reset();
        builder.models.clear();
        forgetCutsOfObjectsAway(lotScene, standing);
        wrn::scene::LotWalls kept = *lotScene.lotWalls;
        // Only the copy gets the new list; the rebuild reads it from there.
        kept.gone = goneWithObjectsStanding(kept, standing);
        wrn::scene::rebuildLotWalls(builder, *lotRecord, kept, *lotScene.lightMaps,
                                    state.doorwaysMade ? &state.doorways : nullptr);
    }
    {
        const wrn::diag::Timer timer("walls: put in the scene");
        uploads = putRebuiltWalls(lotScene, state.builder->scene, state.builder->imageKeys(), sharedImages, standing);
    }
    {
        const wrn::diag::Timer timer("walls: upload");
        sortUnique(uploads.meshes);
        sortUnique(uploads.instances);
        renderer.addMaterials(lotScene);
        renderer.addMeshes(lotScene);
        renderer.replaceMeshes(lotScene, uploads.meshes);
        // The picker is updated with each instance so that picking follows what is drawn.
        for (const std::size_t instance : uploads.instances) {
            renderer.setInstance(lotScene, instance);
            lotPicker.update(lotScene, instance);
        }
        if (!uploads.images.empty()) renderer.setImages(lotScene, uploads.images, false);
    }
    {
        const wrn::diag::Timer timer("walls: show");
        showLotView();
    }
}

} // namespace app
