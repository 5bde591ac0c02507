#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "scene/assets/assets.h"
#include "sim/core/world.h"

// The terrain tools' shared editor and the history of their strokes, undone and redone by one swap.
namespace app {

wrn::content::TerrainEdit Game::levelEdit(wrn::content::TerrainChanges& changes) {
    startWallManager();
    return wrn::content::TerrainEdit(
        *lotRecord, *wallManager, lotLife->assets.buildScripts,
        [this](int x, int y, int storey) { return terrainObjects(x, y, storey); }, changes,
        lotLife->simulation->world().beachSide);
}

void Game::terrainLevelled() {
    floorTool.blockCache.clear();
    groundChanged();
    wallsChanged();
    floorsChanged();
}

void Game::toggleLevelled(unsigned id, bool) {
    if (!lotRecord || id >= terrainHistory.size()) return;
    stopLevelTool();
    // The record swaps its values at each toggle, so the same call undoes and redoes.
    terrainHistory[id].toggle(*lotRecord);
    terrainLevelled();
}

} // namespace app
