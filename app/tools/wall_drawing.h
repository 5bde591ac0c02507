#pragma once

#include "app/game/game.h"
#include "app/tools/rebuilt_walls.h"
#include "content/build/room_grid.h"
#include "content/lot/lot.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/walls.h"
#include "sim/rooms/wall_outline.h"
#include "sim/rooms/wall_pieces.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the game keeps to draw the shown lot's walls again: the walls builder, the holes objects cut, the doorways,
// and the wall paint tool's stroke and history.
namespace wrn::sim {
class World;
} // namespace wrn::sim

namespace app {

// The merges' standing test over the shown scene's placed objects and the played lot's world (null: no lot is
// played, and everything stands). The scene and the world must outlive it.
StandingTest standingTest(const wrn::scene::Scene& shown, const wrn::sim::World* world);

// What one placed object cuts: its drawn instance, the key its wall masks were found under and the wall records it
// cuts, as in an instance's cut list.
struct Game::Cuts {
    std::size_t instance = 0;
    std::string maskKey; // the lower-cased model name
    std::vector<int> walls;
};

// One side painted by the current stroke: the side, the pattern it showed before and the one painted.
struct Game::PaintedSide {
    wrn::content::WallSegment segment{};
    std::string before;
    std::string painted;
};

struct WallDrawing {
    // Made on first use over the game's scene assets; its materials and images are kept from rebuild to rebuild.
    std::unique_ptr<wrn::scene::SceneBuilder> builder;
    // Made once per game from the scene assets' material names.
    std::optional<std::map<std::string, std::vector<wrn::scene::WallMask>>> masks;

    // The lot the rest describes; another lot shown forgets it.
    std::weak_ptr<const wrn::content::Lot> lot;
    std::map<std::uint32_t, Game::Cuts> cuts; // by object id
    std::vector<wrn::scene::Doorway> doorways;
    bool doorwaysMade = false; // until then the rebuild finds the openings itself
    bool handHeld = false;     // the buy hand held an object in the last recut's frame

    // The paint tool.
    std::vector<Game::PaintedSide> stroke;
    int strokeCost = 0;
    std::vector<std::vector<Game::PaintedSide>> paintHistory; // a stroke's index is its paint change's id
    std::optional<wrn::sim::WallOutline> outline;             // of the paintable pieces, made on first use
    std::string planKey;
    std::string modifierKey;
    std::optional<wrn::sim::WallPiece> face; // the side under the cursor
    bool buttonHeld = false;
};

} // namespace app
