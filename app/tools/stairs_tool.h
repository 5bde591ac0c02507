#pragma once

#include "app/live_lot/lot_life.h"
#include "content/build/stairs.h"
#include "content/terrain/terrain_changes.h"
#include "content/terrain/terrain_edit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// What the stairs tool's preview and its changes share. Stair tiles and points are in route order: a tile's x is
// the lot's y.
namespace app {

class Game;

// The tile a point lies on; coordinates past the 32-bit range are held at its ends, not a number is 0.
wrn::content::StairTile stairTileOf(const wrn::content::StairPoint& point);
// The side from which stairs leave the point's tile, from the side nearest the point.
std::uint8_t stairEdgeAt(const wrn::content::StairWorld& world, const wrn::content::StairPoint& point);

// The tile just past the bottom point along the side the stairs leave by: where the staircase lands.
wrn::content::StairTile stairLanding(const wrn::content::StairPoint& bottom, std::uint8_t edge);
// What the preview of a staircase from the tile to the bottom point costs: four steps a tile at the step's price,
// in whole tiles.
int stairsPreviewCost(const wrn::content::StairTile& tile, const wrn::content::StairPoint& bottom, std::int32_t price);
// The preview's markers at the start tile and, when it lies elsewhere, the landing; with no bottom, the mark of a
// start that can't take stairs.
std::vector<LotLife::ToolMarker> stairsPreviewMarkers(const wrn::content::StairTile& tile, std::uint8_t edge,
                                                      const std::optional<wrn::content::StairPoint>& bottom,
                                                      bool onStage, bool landingOnStage);

// One run of the stairs model over the played lot: the terrain editor records every corner it moves into
// `changes`, and `world` asks the lot through it. Neither may move, as the editor holds the changes.
struct StairsTrial {
    StairsTrial(wrn::content::Lot& lot, const wrn::content::WallManager& walls,
                const wrn::content::BuildScripts& scripts, wrn::content::TerrainEdit::ObjectsAt objectsAt,
                std::optional<std::uint8_t> beachSide)
        : edit(lot, walls, scripts, std::move(objectsAt), changes, beachSide) {}
    StairsTrial(const StairsTrial&) = delete;
    StairsTrial& operator=(const StairsTrial&) = delete;

    bool movedTerrain() const { return !changes.heights().empty() || !changes.water().empty(); }

    wrn::content::TerrainChanges changes;
    wrn::content::TerrainEdit edit;
    wrn::content::StairWorld world;
};

// The stairs tool's steps that need the game's state.
struct StairsToolSteps {
    // A trial over the played lot; the game must have a lot and a live lot.
    static std::unique_ptr<StairsTrial> trial(Game& game);
    // The staircase laid out from the press point, built and paid for, or refused with the lot left as it was.
    static void build(Game& game, const wrn::content::StairPoint& press, const wrn::content::StairProduct& product);
    // The staircase number and object of the stair piece the lot mouse picks along the frame's ray; none for
    // anything else.
    static std::optional<std::pair<std::int32_t, std::uint32_t>> staircaseUnder(Game& game);
    // The ground, walls and floors drawn again after the staircase changes moved terrain corners.
    static void terrainMoved(Game& game);
};

} // namespace app
