#pragma once

#include "app/game/game.h"
#include "app/tools/platform_area.h"
#include "content/build/room_grid.h"
#include "content/build/wall_manager.h"
#include "content/build_scripts/build_scripts.h"
#include "formats/lot/array3d.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// What building, demolishing and planning platforms share: the kinds of the build scripts' platform list, how ids
// read where platforms meet, and the walls and stage sides inside an area.
namespace app {

using PlatformList = std::map<std::int32_t, wrn::content::BuildScripts::Platform>;

inline constexpr std::int32_t kFoundationKind = 0;
inline constexpr std::int32_t kDeckKind = 1;
inline constexpr std::int32_t kPoolKind = 2;
inline constexpr std::int32_t kStageKind = 3;
inline constexpr std::uint8_t kLevelRoomTool = 4; // a wall style's delete-tool bit that platforms may take away

const wrn::content::BuildScripts::Platform* listedPlatform(const PlatformList& platforms, std::int32_t id);
bool listedKind(const PlatformList& platforms, std::int32_t id, std::int32_t kind);
// Two platform ids that count as one where platforms meet: the second foundation reads as the pool.
inline std::int32_t alikePlatform(std::int32_t id) { return id == 5 ? 3 : id; }

// The ids the two sides of a segment share at a grid index.
std::array<std::int32_t, 2> sideIds(const wrn::array3d::Array3D& grid, int gridIndex,
                                    const wrn::content::WallSegment& segment);
// The walls standing at the area's corners with both ends inside it, each once.
std::vector<wrn::content::WallSegment> wallsWithin(const wrn::content::WallManager& walls, const PlatformArea& area,
                                                   int level);
// The unit edges and tile diagonals inside the area that hold a stage side.
std::vector<wrn::content::WallSegment> stageSidesWithin(const wrn::content::WallManager& walls,
                                                        const PlatformArea& area, int level);
Game::PlacedWall placedOf(const wrn::content::WallManager::Kept& kept);

// The steps of a platform build, demolition and undo, each over the game's lot, walls and live lot.
struct PlatformSteps {
    struct Build {
        std::int32_t scriptId = 0;
        const wrn::content::BuildScripts::Platform* entry = nullptr;
        const PlatformArea* area = nullptr;
        int level = 0;  // the storey the platform stands on
        int ground = 0; // the ground storey's grid index
        int g = 0;      // the platform's own grid index
        int top = 0;    // the grid index of its top floor
    };
    static void markQuarters(wrn::array3d::Array3D& grid, const Build& b, Game::SmashedPlatform& record);
    static void raiseTop(Game& game, const Build& b, float height, Game::SmashedPlatform& record);
    static void removeStageSides(Game& game, const Build& b, const wrn::array3d::Array3D& grid,
                                 Game::SmashedPlatform& record);
    static void removeWallsInside(Game& game, const Build& b, const wrn::array3d::Array3D& grid,
                                  Game::SmashedPlatform& record);
    static void putUpSides(Game& game, const Build& b, const wrn::array3d::Array3D& grid,
                           Game::SmashedPlatform& record);
    static void layTopFloor(Game& game, const Build& b, Game::SmashedPlatform& record);
    static int charge(const Game::SmashedPlatform& record, int cost, std::size_t soldWithWalls);

    // A demolition over an area at a storey: its grid indices and the refund so far.
    struct Demolish {
        const PlatformArea* area = nullptr;
        int storey = 0;
        bool stage = false;
        int ground = 0;
        int g = 0;
        int top = 0;
        double sum = 0;
    };
    static std::vector<PlatformArea::Corner> clearQuarters(Game& game, Demolish& d, wrn::array3d::Array3D& grid,
                                                           Game::SmashedPlatform& record);
    static void sellDeckColumns(Game& game, const Demolish& d, const std::vector<PlatformArea::Corner>& tiles,
                                Game::SmashedPlatform& record);
    static void clearTopFloors(Game& game, Demolish& d, Game::SmashedPlatform& record);
    static void removeStageSidesBetween(Game& game, Demolish& d, const wrn::array3d::Array3D& grid,
                                        Game::SmashedPlatform& record);
    static std::optional<int> removeWallsBetween(Game& game, Demolish& d, const wrn::array3d::Array3D& grid,
                                                 Game::SmashedPlatform& record);
    static void putBack(Game& game, wrn::array3d::Array3D& grid, const Game::SmashedPlatform& record);
    static void putUpCutSides(Game& game, const Demolish& d, const wrn::array3d::Array3D& grid,
                              Game::SmashedPlatform& record);
    static void lowerTop(Game& game, const Demolish& d, Game::SmashedPlatform& record);
    static void keepDemolition(Game& game, Game::SmashedPlatform record, double sum);

    // The platform tool's plan of a drag, and its frame, button and previews.
    struct Planner;
    struct Tool;
};

} // namespace app
