#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Modular staircases: where a straight run of steps going down from an upper floor or a stage meets a floor or the
// ground, and the pieces that make it up. The lot is seen only through the callbacks of StairWorld, so the build
// tools can answer from the played lot, its terrain edit and its wall manager. Nothing here throws: every refusal
// is a StairError with the game's placement-error number.
namespace wrn::content {

// A tile (or a lattice corner, written as the tile it is the lowest corner of) on a storey; 0 is the ground.
struct StairTile {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t level = 0;

    bool operator==(const StairTile&) const = default;
};

struct StairPoint {
    float x = 0; // tile units
    float y = 0;
    std::int32_t level = 0;

    bool operator==(const StairPoint&) const = default;
};

// The staircase being built, from its build-script record and catalog price.
struct StairProduct {
    std::uint32_t landingObject = 0;     // set at the top and at the bottom
    std::uint32_t placeholderObject = 0; // set on each level the run passes through
    std::uint32_t stepObject = 0;
    std::uint32_t topStepObject = 0;
    std::uint32_t bottomStepObject = 0; // 0: the last step is a stepObject
    std::int32_t price = 0;             // of one step; 0 when building is free
};

// One piece handed to the piece callback.
struct StairPiece {
    std::uint32_t guid = 0;
    float x = 0;
    float y = 0;
    std::int32_t level = 0;
    std::int32_t direction = 0; // 0, 2, 4 or 6
    float height = 0;           // the step's height; 0 for landings and placeholders
    std::int32_t price = 0;     // the product's price for steps, 0 otherwise
    bool step = false;          // steps are the pieces that are paid for
    std::uint16_t addFlags = 0; // object flags to add (placeholders only)
    bool setFlags = false;      // whether addFlags is applied

    bool operator==(const StairPiece&) const = default;
};

// Placement-error numbers of the game, as stair building reports them.
namespace stair_reason {
inline constexpr std::int32_t kOverPool = 28;
inline constexpr std::int32_t kUnderWater = 29;
inline constexpr std::int32_t kNoFloorAtStart = 109;
inline constexpr std::int32_t kNoFloorAtFoot = 110;
inline constexpr std::int32_t kStartNotLevel = 111;
inline constexpr std::int32_t kCannotFit = 112;
inline constexpr std::int32_t kTopBlocked = 113;
inline constexpr std::int32_t kBottomBlocked = 114;
inline constexpr std::int32_t kPlaceholderRefused = 115;
inline constexpr std::int32_t kFirstStepRefused = 116;
inline constexpr std::int32_t kStepRefused = 117;
inline constexpr std::int32_t kWall = 119;
inline constexpr std::int32_t kNoGround = 120;
inline constexpr std::int32_t kFloorInFront = 121;
} // namespace stair_reason

struct StairError {
    std::int32_t reason = 0;
    float x = 0; // a tile's centre or a point of the run
    float y = 0;
    std::int32_t level = 0;

    bool operator==(const StairError&) const = default;
};

// How stair building sees the lot. Every callback must be set; none is kept past a call.
struct StairWorld {
    struct Wall {
        float x0 = 0;
        float y0 = 0;
        float x1 = 0;
        float y1 = 0;
        std::int32_t level = 0;
    };

    std::function<bool(StairTile)> hasFloor;                // every tile of level 0 has one
    std::function<float(StairTile)> cornerHeight;           // a corner's height on its level
    std::function<float(StairPoint)> heightAt;              // the floor or ground height under a point
    std::function<bool(StairTile)> tileInLot;               // inside the lot's tiles and levels
    std::function<bool(StairTile)> cornerInLot;             // a corner inside the lot
    std::int32_t lowestLevel = 0;                           // the lot's lowest level
    std::function<bool(int, int)> cornerUnderWater;         // a ground corner of level 0 lies below the water
    std::function<bool(StairTile, std::uint8_t)> stageSide; // the tile's quarter on that side is stage
    std::function<bool(StairTile)> onStage;                 // some quarter of the tile is stage
    std::function<bool(StairTile)> stageCorner;             // some quarter of a tile touching the corner is stage
    std::function<bool(StairTile)> poolBelow;               // the tile one level down is wholly pool
    std::function<bool(std::uint32_t, StairTile, int)> pieceBlocked; // guid, tile centre, direction
    std::function<bool(float, float, float, float, int)> hasWall;    // between two corners on a level
    std::function<std::vector<Wall>()> walls;                        // every wall segment, all levels
    std::function<bool(StairTile, float)> mayMoveCorner;
    std::function<void(StairTile, float)> moveCorner;
};

using StairPieceTest = std::function<bool(const StairPiece&)>;

// The side of a tile nearest to a point given by its fractions within the tile: 1, 2, 4 or 8.
std::uint8_t stairEdgeUnder(float fx, float fy);

// The side from which stairs leave the tile, starting from the side under the cursor.
std::uint8_t pickStairEdge(const StairWorld& world, StairTile tile, std::uint8_t side, float fx, float fy);

// Where a run going down from the start tile through that side ends; nothing (usually with one error appended)
// when there is no place. The bool is accepted for the callers' sake and not consulted.
std::optional<StairPoint> findStairBottom(const StairWorld& world, const StairProduct& product, StairTile start,
                                          std::uint8_t side, bool, std::vector<StairError>& errors);

// Lays the run from the start tile to the bottom point; with adjust it moves terrain corners as it goes, with a
// piece test it hands over every piece and stops at the first one refused. True when the whole staircase fits.
bool buildStairs(const StairWorld& world, const StairProduct& product, StairTile start, std::uint8_t side,
                 bool wholeTiles, StairPoint bottom, bool adjust, const StairPieceTest& pieces,
                 std::vector<StairError>& errors);

// findStairBottom, then buildStairs to the bottom it found (not in whole tiles); false when there is none.
bool buildStairsDown(const StairWorld& world, const StairProduct& product, StairTile start, std::uint8_t side,
                     bool adjust, const StairPieceTest& pieces, std::vector<StairError>& errors);

// The searches of findStairBottom never look further down than this many levels below the start: a lot's grids
// hold at most 64 storeys, and a lowest level read from a damaged lot must not make the search run for ever.
inline constexpr std::int32_t kMaxStairSearchLevels = 64;
// Nor further along the run than this many tiles on a level: no lot is wider, and bounds read from a damaged lot must
// not make the search walk millions of tiles.
inline constexpr std::int32_t kMaxStairSearchTiles = 256;

namespace stairs_detail {
// File-local helpers of stair building, open to the tests.
bool underWater(const StairWorld& world, StairTile tile);
bool flat(const StairWorld& world, StairTile tile);
// Brings a tile's corners to one height for a run in that direction. Mode 0 levels the tile to its front edge;
// any other mode brings the front edge to the back edge. On success writes the height when asked.
bool fitCorners(const StairWorld& world, StairTile tile, int direction, int mode, bool adjust, float* height);
bool runCrossesWall(const StairWorld& world, StairPoint from, StairPoint to);
} // namespace stairs_detail

} // namespace wrn::content
