/*
 * Carries build edits of walls, ground and lot shape through to the scene, the renderer, the
 * simulation and the daylight, and tells the build tools which objects stand on a tile. The steps
 * of a change run in a fixed order, with heights set before anything that takes them over, and a
 * part that isn't there is skipped. Object queries read the live simulation, whose two ground axes
 * are swapped against the wall model's.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_light/lot_daylight.h"
#include "app/tools/wall_drawing.h"
#include "content/lot/room_wall_coverings.h"
#include "diag/timings.h"
#include "scene/assets/assets.h"
#include "scene/lot/heights.h"
#include "scene/lot/terrain.h"
#include "sim/core/lot_simulation.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string_view>

namespace app {
namespace {

// Positions are fixed point with 65536 to a tile, so this is tile -1.
constexpr std::int32_t kOffTiles = -65536;
constexpr float kFixedOne = 65536.0f;
constexpr std::size_t kFacingCell = 1;
constexpr std::size_t kWallSidesCell = 13;
constexpr std::size_t kParentCell = 34;
constexpr std::size_t kPlacementFlagsCell = 42;
constexpr std::size_t kKindWord = 9;
constexpr std::size_t kMultiTileWord = 10;
constexpr std::size_t kDoorWord = 78;
constexpr std::uint16_t kPersonKind = 2;
constexpr std::uint16_t kDoorKind = 8;
constexpr std::uint16_t kDoorSides = 0x50;
// Posts that stretch to the ceiling whatever their models say.
constexpr std::array<std::uint32_t, 6> kStretchingPosts{0x4C859106, 0xACC53DFF, 0xEC85F0F3,
                                                        0x000007C4, 0xECFEDB37, 0x6CD4A8BC};

// A definition too short to hold the word reads as 0, the same as a word that isn't set.
std::uint16_t word(const wrn::objd::ObjectDefinition& definition, std::size_t index) {
    return index < definition.words.size() ? definition.words[index] : std::uint16_t{0};
}

// The cast keeps the low 16 bits for flag tests, so a cell of -1 reads as 65535. The index isn't
// checked.
std::uint16_t cell(const wrn::sim::SimObject& object, std::size_t index) {
    return static_cast<std::uint16_t>(object.objectData[index]);
}

// A non-zero multi-tile word rules an object out before anything else. After that the door word is
// enough by itself; without it the object needs the door kind and a wall side within 0x50, so
// sides 0x10 pass and 0x20 don't.
bool doorLike(const wrn::sim::SimObject& object) {
    if (word(object.definition, kMultiTileWord) != 0) return false;
    if (word(object.definition, kDoorWord) != 0) return true;
    return word(object.definition, kKindWord) == kDoorKind && (cell(object, kWallSidesCell) & kDoorSides) != 0;
}

// The live lot's assets, else the game's once they are loaded; never waits for them.
wrn::scene::Assets* readyAssets(LotLife* life, const std::shared_future<std::shared_ptr<wrn::scene::Assets>>& assets) {
    // Both results are borrowed pointers: the live lot or the shared future keeps the assets
    // alive.
    if (life) return &life->assets;
    // Waiting on a future without shared state is undefined, so valid() is asked first.
    if (!assets.valid() || assets.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    return assets.get().get();
}

// Calling an empty std::function throws, so the step is told only when someone listens.
void starting(const std::function<void(std::string_view)>& told, std::string_view step) {
    if (told) told(step);
}

} // namespace

void Game::wallsChanged() {
    // The paint tool's outline was made of the walls as they were.
    if (wallDrawing) wallDrawing->outline.reset();
    if (wallManager) {
        starting(buildStepStarts, "save walls");
        wallManager->save();
    }
    if (lotRecord) {
        starting(buildStepStarts, "refresh room walls");
        wrn::content::refreshRoomWalls(*lotRecord);
    }
    // The redraw comes last and runs even without a wall manager or a lot record.
    starting(buildStepStarts, "redraw walls");
    redrawLotWalls();
}

void Game::groundChanged() {
    if (!lotRecord) return;
    wrn::scene::VertexRuns moved;
    // The range expression is evaluated once, before the first pass, so the runs are filled in by
    // the time the renderer reads them.
    for (const std::size_t mesh : wrn::scene::moveLotGround(lotScene, *lotRecord, &moved))
        renderer.updateMeshVertices(lotScene, mesh, moved);
}

void Game::lotShapeChanged() {
    if (!lotRecord) return;
    buildRecordsChanged = true;
    const wrn::diag::Timer timer("walls: simulation takes the lot again");
    starting(buildStepStarts, "lot heights");
    wrn::scene::setLotHeights(lotScene, *lotRecord);
    starting(buildStepStarts, "actor heights");
    // Every actor has its own heightAt, so the scene's must be handed out again after
    // setLotHeights.
    for (wrn::scene::Actor& actor : lotScene.actors)
        actor.heightAt = lotScene.heightAt;
    for (wrn::scene::Actor& actor : lotScene.objectActors)
        actor.heightAt = lotScene.heightAt;
    if (lotLife) {
        starting(buildStepStarts, "simulation");
        lotLife->simulation->lotChanged(*lotRecord);
    }
    // While the assets are still loading the daylight update is skipped rather than waited for.
    if (wrn::scene::Assets* shown = readyAssets(lotLife.get(), assets); lotDaylight && shown) {
        starting(buildStepStarts, "daylight");
        lotDaylight->lotChanged(*shown, lotScene, *lotRecord);
    }
}

// Lists the objects on one wall-model tile, with positions, footprints and facings turned into
// that model's axes. The level counts from one below the simulation's: level 0 here finds objects
// on level 1. Without a live lot the list is empty.
std::vector<wrn::content::TerrainObject> Game::terrainObjects(int x, int y, int level) {
    std::vector<wrn::content::TerrainObject> found;
    if (!lotLife) return found;
    const wrn::sim::LotSimulation& simulation = *lotLife->simulation;
    for (const auto& [id, object] : simulation.world().objects) {
        if (object->removed || object->x == kOffTiles || object->y == kOffTiles) continue;
        // The route plane has the wall model's two coordinates swapped.
        if ((object->x >> 16) != y || (object->y >> 16) != x || object->level != level + 1) continue;
        wrn::content::TerrainObject& listed = found.emplace_back();
        listed.pinned = word(object->definition, kKindWord) == kPersonKind;
        listed.flags = cell(*object, kPlacementFlagsCell);
        listed.parent = cell(*object, kParentCell);
        listed.wallSides = cell(*object, kWallSidesCell);
        // Corners swap axes like positions do: x 7 to 8 and y 3 to 4 becomes {3, 7, 4, 8}.
        for (const wrn::sim::RouteRect& box : simulation.standingFootprint(*object))
            listed.footprint.push_back({box.y0, box.x0, box.y1, box.x1});
        listed.door = doorLike(*object);
        listed.definitionType = word(object->definition, kKindWord);
        // A stored 491520 is 7.5 tiles, and its whole part, 491520 >> 16 = 7, is what the tile
        // test above compares.
        const float routeX = static_cast<float>(object->x) / kFixedOne;
        const float routeY = static_cast<float>(object->y) / kFixedOne;
        listed.x = routeY;
        listed.y = routeX;
        // Swapping the axes mirrors the turning sense, hence the subtraction. C++ remainders keep
        // the sign, so 8 is added: facing 6 gives -4, then 4, and facing 0 gives 2.
        listed.direction = ((2 - object->objectData[kFacingCell]) % 8 + 8) % 8;
        // standHeight takes the route coordinates and the object's own facing, not the swapped
        // values.
        if (lotScene.standHeight)
            listed.base = lotScene.standHeight(level + 1, routeX, routeY, object->objectData[kFacingCell], 0,
                                               object->objectData[kPlacementFlagsCell]);
        const std::uint32_t guid = object->definition.guid();
        if (std::find(kStretchingPosts.begin(), kStretchingPosts.end(), guid) != kStretchingPosts.end()) {
            listed.stretches = true;
            continue;
        }
        // The live object's model name wins; the name recorded with the lot under the same id
        // stands in when it is empty. With neither, the object doesn't stretch.
        std::string model = object->modelName;
        if (model.empty() && lotRecord) {
            const auto recorded = lotRecord->sceneObjectNames.find(static_cast<std::uint32_t>(id));
            if (recorded != lotRecord->sceneObjectNames.end()) model = recorded->second;
        }
        listed.stretches = !model.empty() && modelHasPostTrans(model);
    }
    return found;
}

// The first flag says that the drawn instance's object is live in the simulation, the second that
// the simulation still knows it, removed or not. With no live lot, or no drawn object for the
// instance, both are true.
std::pair<bool, bool> Game::instanceStands(int instance) const {
    if (!lotLife) return {true, true};
    const auto drawn =
        std::find_if(lotScene.placedObjects.begin(), lotScene.placedObjects.end(),
                     [instance](const wrn::scene::PlacedObject& placed) { return placed.instance == instance; });
    if (drawn == lotScene.placedObjects.end()) return {true, true};
    // Checked before the id is narrowed to 16 bits below, where 65541 would wrap to 5 and find
    // another object.
    if (drawn->objectId > static_cast<std::uint32_t>(wrn::sim::World::kHighestId)) return {false, false};
    const wrn::sim::World& world = lotLife->simulation->world();
    const int id = static_cast<int>(drawn->objectId);
    if (world.find(static_cast<std::int16_t>(id))) return {true, true};
    // A removed object that is still held gives {false, true}, one that is gone {false, false}.
    return {false, world.findIncludingRemoved(id) != nullptr};
}

} // namespace app
