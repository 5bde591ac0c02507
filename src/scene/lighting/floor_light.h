#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace wrn::scene {

// One lamp's, or one window spill's, light for the floor and wall light.
struct LightSource {
    std::array<float, 3> color{}; // already times the intensity
    std::int32_t level = 0;
    std::int16_t room = 0; // lights only cells and walls of this room; 0 outdoors
    float minX = 0;        // the rectangle, in tiles, the light is put down on directly
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
    float falloff = 0;           // per-step decay while it spreads, larger fades faster; not finite: ignored
    float floorScale = 0;        // times the light on floors
    float wallScale = 0;         // times the light on walls
    float interFloorFalloff = 0; // share lost per level passed downwards; 1 or more keeps it on its own level
    bool directional = false;
    float angle = 0;              // facing, radians
    float directionalFalloff = 0; // fall-off of a directional light with angle
};

// The light of one level's floor in half-tile cells, and the walls and diagonals light can't cross.
namespace floorlight {

// Direction k steps by (kDirX[k], kDirY[k]); odd k are diagonal and k ^ 4 is the opposite of k.
inline constexpr std::array<int, 8> kDirX{0, -1, -1, -1, 0, 1, 1, 1};
inline constexpr std::array<int, 8> kDirY{-1, -1, 0, 1, 1, 1, 0, -1};

// The steps spreading runs at most per group of lights, whatever the grid asks.
inline constexpr int kMaxSteps = 1000;

// One side of a cell; a cell of a tile without a diagonal wall uses only half 0.
struct Half {
    std::array<float, 3> color{};
    std::uint8_t dirs = 0;      // bit k: light may pass toward the neighbour in direction k
    std::uint8_t otherHalf = 0; // bit k: direction k leads to half 1 of that neighbour, else to half 0
    std::uint8_t present = 0;   // 1: the half has a floor
    bool outdoor = true;        // its room is 0
    std::int16_t room = 0;
    std::uint8_t changed = 0;     // 1: rose in the current iteration, a source for the next sweeps
    std::uint8_t changedNext = 0; // 1: rose in this iteration; becomes `changed` for the next

    friend bool operator==(const Half&, const Half&) = default;
};

struct Cell {
    std::array<Half, 2> halves{};

    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Tile {
    std::uint8_t floor = 0;    // 1: the tile has a floor
    std::uint8_t diagonal = 0; // 0 none, 1 a falling diagonal wall, 2 a rising one

    friend bool operator==(const Tile&, const Tile&) = default;
};

// Cell (cx, cy) covers the square from (cx / 2, cy / 2) to ((cx + 1) / 2, (cy + 1) / 2) in tiles.
struct Grid {
    std::int32_t level = 0;
    std::int32_t width = 0;                // tiles along x, 1..256 in a usable grid
    std::int32_t height = 0;               // tiles along y, 1..256 in a usable grid
    std::vector<Cell> cells;               // (2 width) x (2 height), cell (cx, cy) at cy * 2 width + cx
    std::vector<Tile> tiles;               // width x height, tile (x, y) at y * width + x
    std::array<float, 3> insideAmbient{};  // start colour of halves with a room
    std::array<float, 3> outsideAmbient{}; // start colour of outdoor halves
    float threshold = 0.4f;                // per-step decay of spreading light
    std::int32_t steps = 50;               // spreading iterations per group of lights, at most kMaxSteps run
    bool removeOutsideAmbient = false;     // `sample` takes outsideAmbient off outdoor halves

    bool fits() const;
    const Cell* at(int cx, int cy) const;
    Cell* at(int cx, int cy);

    friend bool operator==(const Grid&, const Grid&) = default;
};

// Whether the floor of `level` stops light at cell (cx, cy).
using StopsLight = std::function<bool(int cx, int cy, int level)>;

// Starts every half at its ambient colour, puts each light down on the cells of its room and spreads it. False
// when the work budget ran out; the light put down so far stays. A grid that doesn't fit is left alone.
bool light(Grid& grid, const std::vector<LightSource>& lights, const StopsLight& stops);

// The half holding a point in tiles; null off the grid or where there is no floor.
const Half* halfAt(const Grid& grid, float x, float y);

// The light at a point in tiles; (0, 0, 0) off the grid or where there is no floor.
std::array<float, 3> sample(const Grid& grid, float x, float y);

} // namespace floorlight
} // namespace wrn::scene
