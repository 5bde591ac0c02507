/*
 * Redraws the lot's floors after an edit and decides who else has to hear of it. Three entry
 * points drop cached support data and then call redrawFloors: one for changed floors, one for
 * changed support, and a check that compares the live columns with those of the last draw.
 * redrawFloors rebuilds the geometry into an empty builder scene, merges it into the shown lot
 * scene, and updates the renderer and the picker. The support object, the column list and the
 * twisted tile list outlive a call, so each must be refreshed together with what it was derived
 * from.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/floor_support.h"
#include "app/tools/rebuilt_floors.h"
#include "content/lot/storey_levels.h"
#include "diag/timings.h"
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kHeightGrid = 1;
constexpr float kFlatTile = 1e-4f;

// Null for a missing grid and also for one with another cell size, so callers can read cells at
// fixed offsets after one null check.
const wrn::array3d::Array3D* gridOf(const wrn::content::Lot& lot, std::uint32_t instance, std::size_t cellSize) {
    const auto found = lot.grids.find(instance);
    return found != lot.grids.end() && found->second.cellSize == cellSize ? &found->second : nullptr;
}

// Order counts: the same tiles listed in another order compare as different, which costs a redraw
// but never misses a change.
bool sameColumns(const Game::ColumnTiles& a, const Game::ColumnTiles& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const wrn::sim::FloorSupport::ColumnTile& p, const wrn::sim::FloorSupport::ColumnTile& q) {
                          return p.level == q.level && p.x == q.x && p.y == q.y;
                      });
}

} // namespace

void Game::redrawFloors(const std::set<int>& levels) {
    // Returns before anything is touched, so support that a caller has just reset stays empty
    // until a later redraw builds it.
    if (!lotRecord || !lotScene.lightMaps) return;
    const wrn::diag::Timer timer("floors: draw again");
    const wrn::content::Lot& lot = *lotRecord;
    wrn::scene::Assets& shown = lotLife ? lotLife->assets : *assets.get();
    if (!floorBuilder) floorBuilder = makePart<wrn::scene::SceneBuilder>(wrn::scene::SceneBuilder{.assets = shown});
    // Every rebuild starts from an empty scene; the caches that point into it go with it.
    wrn::scene::SceneBuilder& builder = *floorBuilder;
    builder.scene = {};
    builder.models.clear();
    builder.materialIndex.clear();
    builder.imageIndex.clear();
    builder.cubeIndex.clear();

    FloorToolState& t = floorTool;
    if (!t.drawSupport) {
        // Built only after a reset and shared by the redraws in between. heldPieces() is the skip
        // test, so the pieces it names do not count as columns. Without a live lot there is no
        // world to take columns from.
        t.drawSupport.emplace(
            floorSupport(lot, shown, lotLife ? &lotLife->simulation->world() : nullptr, heldPieces()));
        // Taken together with the support, so that checkColumns compares against the columns this
        // drawing was based on.
        columnList = liveColumns();
    }
    const wrn::sim::FloorSupport* support = &*t.drawSupport;
    // The callback keeps a pointer into drawSupport and is good only until that is reset. Setting
    // it on every redraw, before the rebuild, points it at the current object.
    builder.gridTileShown = [support](int level, int x, int y) { return support->allowed(level, x, y); };

    wrn::scene::rebuildLotFloors(builder, lot, *lotScene.lightMaps, levels);
    WallUploads uploads = putRebuiltFloors(lotScene, builder.scene, builder.imageKeys(), sharedImages, levels);

    renderer.addMaterials(lotScene);
    renderer.addMeshes(lotScene);
    renderer.replaceMeshes(lotScene, uploads.meshes);
    // unique drops only neighbouring duplicates, hence the sort. Each instance is then sent and
    // updated in the picker once.
    std::sort(uploads.instances.begin(), uploads.instances.end());
    uploads.instances.erase(std::unique(uploads.instances.begin(), uploads.instances.end()), uploads.instances.end());
    for (const std::size_t instance : uploads.instances) {
        renderer.setInstance(lotScene, instance);
        lotPicker.update(lotScene, instance);
    }
    if (!uploads.images.empty()) renderer.setImages(lotScene, uploads.images, false);

    // The keys come out in a fixed tile order, so comparing the lists is enough to see a change,
    // and the ground is redone only then.
    if (std::vector<std::uint64_t> twisted = twistedFloors(); twisted != twistedList) {
        twistedList = std::move(twisted);
        groundChanged();
    }
    if (lotUi) showLotView();
}

// One key for each ground tile that has a floored quarter and whose four corners are not in one
// plane. The key packs x from bit 40, y from bit 8 and the floored quarters in the low four bits:
// tile (2, 3) with quarters 0 and 2 gives 2 << 40 | 3 << 8 | 5. Laying or removing a quarter on
// such a tile therefore changes the list too.
std::vector<std::uint64_t> Game::twistedFloors() const {
    std::vector<std::uint64_t> keys;
    if (!lotRecord) return keys;
    const wrn::array3d::Array3D* floors = gridOf(*lotRecord, kFloorGrid, 8);
    const wrn::array3d::Array3D* heights = gridOf(*lotRecord, kHeightGrid, 4);
    if (!floors || !heights) return keys;
    const int ground = wrn::content::groundGridLevel(*lotRecord);
    for (int x = 0; x + 1 < static_cast<int>(heights->sizeX); ++x)
        for (int y = 0; y + 1 < static_cast<int>(heights->sizeY); ++y) {
            // Heights belong to corners, so the tile also needs the corner at (x + 1, y + 1).
            if (floors->at(ground, x, y).empty() || heights->at(ground, x + 1, y + 1).empty()) continue;
            std::uint64_t mask = 0;
            for (int quarter = 0; quarter < 4; ++quarter)
                if (floors->i16(ground, x, y, static_cast<std::size_t>(quarter)) != 0) mask |= 1u << quarter;
            if (mask == 0) continue;
            const auto h = [&](int cx, int cy) { return heights->f32(ground, cx, cy, 0); };
            // The two diagonals have equal height sums on a plane. Corners 0, 0, 1, 1 along a
            // slope give 0; a single corner raised by 1 gives 1 and counts as twisted.
            if (std::fabs(h(x, y) + h(x + 1, y + 1) - h(x + 1, y) - h(x, y + 1)) > kFlatTile)
                keys.push_back(static_cast<std::uint64_t>(x) << 40 | static_cast<std::uint64_t>(y) << 8 | mask);
        }
    return keys;
}

void Game::floorsChanged() {
    floorTool.drawSupport.reset();
    redrawFloors({});
    lotShapeChanged();
}

void Game::supportChanged() {
    floorTool.toolSupport.reset();
    floorTool.drawSupport.reset();
    redrawFloors({});
}

// Catches columns that changed without a call to supportChanged. It does nothing outside build
// mode, and nothing while the columns match those of the last support build.
void Game::checkColumns() {
    if (!lotUi || lotUi->mode != LotUi::build) return;
    if (sameColumns(liveColumns(), columnList)) return;
    floorTool.toolSupport.reset();
    floorTool.drawSupport.reset();
    redrawFloors({});
}

} // namespace app
