#pragma once

#include "content/build/room_grid.h"
#include "content/build/wall_manager.h"
#include "content/build_scripts/build_scripts.h"
#include "content/lot/lot.h"
#include "content/terrain/terrain_changes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The terrain editor of one lot for one build tool action: whether a terrain corner may move to a height, with
// every reason why not, the moves themselves with the storeys, water and flattening they drag along, and the
// checks a wall piece must pass before it is built. Every height and water change goes into the action's undo
// record. Refusal numbers are the game's placement-error numbers.
namespace wrn::content {

struct TerrainRefusal {
    std::int32_t reason = 0;
    float x = 0; // a corner, a tile centre or a point
    float y = 0;
    std::int32_t level = 0; // storey

    friend bool operator==(const TerrainRefusal&, const TerrainRefusal&) = default;
};

// What the build tool tells of an object standing on a tile.
struct TerrainObject {
    struct Rect {
        float x0 = 0;
        float y0 = 0;
        float x1 = 0;
        float y1 = 0;
    };

    static constexpr std::uint16_t kBaseOnGround = 0x80;  // its base is tested against the ground
    static constexpr std::uint16_t kTerrainMoves = 0x100; // terrain may move under it
    static constexpr std::uint16_t kBesideHalfWall = 0x1000;

    bool pinned = false; // never lets terrain move under it
    std::uint16_t flags = 0;
    std::uint16_t parent = 0;    // non-zero when it does not stand by itself
    std::uint16_t wallSides = 0; // sides and diagonals of its tile that may not hold a wall, relative to its facing
    std::vector<Rect> footprint; // lot coordinates
    bool door = false;
    std::int32_t definitionType = 0;
    float x = 0;
    float y = 0;
    std::int32_t direction = 0; // 0..7
    float base = 0;             // the height it stands at
    bool stretches = false;     // to the ceiling
};

// What the piece being built asks of its place.
struct WallRules {
    std::int32_t kind = 0; // 0 wall, 1 fence, 2 arch, 3 half wall, 4 style 300, 5 style 301
    bool mayPlaceDiagonally = false;
    bool submersible = false;
    bool requiresFlatBottom = false;
    bool requiresSupportUnderneath = false;
    bool blocksLocomotion = false;
};

class TerrainEdit {
public:
    using Refusals = std::vector<TerrainRefusal>;
    using ObjectsAt = std::function<std::vector<TerrainObject>(int x, int y, int storey)>;
    using HeldUp = std::function<bool(const TileQuarter&)>;
    using FloorHeld = std::function<bool(const TerrainCorner&)>;

    // Flags of check.
    static constexpr std::uint32_t kTiles = 0x1;
    static constexpr std::uint32_t kHeightLimits = 0x2;
    static constexpr std::uint32_t kFloors = 0x4;
    static constexpr std::uint32_t kFloorHeld = 0x8;
    static constexpr std::uint32_t kUp = 0x10;
    static constexpr std::uint32_t kDown = 0x20;
    static constexpr std::uint32_t kPassFloorHeld = 0x40; // the levels above and below also test kFloorHeld
    static constexpr std::uint32_t kObjects = 0x80;
    static constexpr std::uint32_t kWalls = 0x100;
    static constexpr std::uint32_t kPools = 0x200;
    static constexpr std::uint32_t kFences = 0x800;
    static constexpr std::uint32_t kPieces = 0x2000;
    static constexpr std::uint32_t kMoveFlags = 0x2BB7;          // every test but kFloorHeld and kPassFloorHeld
    static constexpr std::uint32_t kMoveFlagsFloorHeld = 0x2BBF; // with kFloorHeld

    // Storey bounds beyond this are clamped: a lot's grids hold at most 64 levels.
    static constexpr std::int32_t kStoreyLimit = 64;

    // The references must outlive the editor.
    TerrainEdit(Lot& lot, const WallManager& walls, const BuildScripts& scripts, ObjectsAt objectsAt,
                TerrainChanges& changes, std::optional<std::uint8_t> beachSide);

    void setHeldUp(HeldUp heldUp) { heldUp_ = std::move(heldUp); }
    const WallBounds& bounds() const { return bounds_; }

    // Lot area.
    float height(TerrainCorner corner) const; // 0 where the grid has no cell
    bool cornerInLot(TerrainCorner corner) const;
    bool tileInLot(TerrainCorner tile) const;

    // Checks append one refusal per finding, or stop at the first one when given no list.
    bool check(TerrainCorner corner, float height, std::uint32_t flags, Refusals* refusals = nullptr) const;
    void refuse(Refusals* refusals, int reason, float x, float y, int level) const;
    bool needsFlat(std::uint32_t style, bool top) const;
    static std::uint32_t gapFlags(std::uint32_t flags) { return flags | ((flags >> 3) & kFloorHeld); }

    // The single tests of check; each is true when the corner is refused.
    bool tilesBad(TerrainCorner corner, Refusals* refusals) const;
    bool floorBad(TerrainCorner corner, Refusals* refusals) const;
    bool floorHeldBad(TerrainCorner corner, Refusals* refusals) const;
    bool objectsBad(TerrainCorner corner, float height, Refusals* refusals) const;
    bool upBad(TerrainCorner corner, float height, std::uint32_t flags, Refusals* refusals) const;
    bool downBad(TerrainCorner corner, float height, std::uint32_t flags, Refusals* refusals) const;
    bool wallsBad(TerrainCorner corner, Refusals* refusals) const;
    bool poolBad(TerrainCorner corner) const;
    bool fenceBad(TerrainCorner corner, float height, Refusals* refusals) const;
    bool pieceBad(TerrainCorner corner) const;
    bool beachBad(TerrainCorner corner) const;
    // The ground at a point with the corner moved to the height: bilinear over the point's tile.
    float groundAt(TerrainCorner corner, float height, float px, float py, int storey) const;

    // Moves. Cells outside the grids are skipped; nothing fails.
    void put(TerrainCorner corner, float height);
    void write(TerrainCorner corner, float height);
    void push(TerrainCorner corner, float height);
    void setHeight(TerrainCorner corner, float height, bool withFloorHeld);
    void putGround(TerrainCorner corner, float height);
    void putCorner(TerrainCorner corner, float height, bool withFloorHeld);
    void reflood(TerrainCorner corner, float oldHeight);

    // Flattening: true when every corner that had to be flattened passed its checks.
    bool flattenOne(TerrainCorner corner, float height, Refusals& refusals);
    bool flattenCorner(TerrainCorner corner, float height, std::uint32_t style, Refusals& refusals);
    bool flattenSection(const WallSegment& segment, float height, std::uint32_t style, Refusals& refusals);
    bool flattenBox(TerrainCorner corner1, TerrainCorner corner2, float height, std::uint32_t style,
                    Refusals& refusals);
    bool flattenDiamond(TerrainCorner corner1, TerrainCorner corner2, float height, std::uint32_t style,
                        Refusals& refusals);
    void flattenFloorBox(TerrainCorner corner1, TerrainCorner corner2, float height);

    // Terrain under platform corners.
    void platformAdded(TerrainCorner corner, float height);
    void platformRemoved(TerrainCorner corner);
    bool platformNear(TerrainCorner corner) const;

    // Wall building: whether a one-tile piece may stand on the segment, with every refusal.
    bool checkWall(const WallSegment& segment, const WallRules& rules, Refusals& refusals) const;
    bool supported(const WallSegment& segment) const;
    bool boxCutByWall(const TerrainObject& object, int storey) const;
    bool crossesDiagonal(const TileQuarter& quarter, bool stagePiece) const;
    bool overPool(const WallSegment& segment, Refusals& refusals) const;
    bool poolUnder(const TileQuarter& quarter) const;
    bool tileInside(TerrainCorner tile) const; // in the lot and off its border tiles
    bool tileWet(TerrainCorner tile) const;
    bool tileLocked(TerrainCorner tile) const;
    bool pieceOn(TerrainCorner tile) const;
    // 0 a wall, 1 a fence, 3 a half wall, 4 style 300, 5 style 301.
    int kindOf(std::uint32_t style) const;

    // Asked of a tile (by its lowest corner): whether a floor there forbids moving its corners.
    FloorHeld floorHeld;

private:
    struct Cell {
        int level = 0;
        int x = 0;
        int y = 0;
    };

    std::optional<Cell> cellOf(TerrainCorner corner) const;
    const array3d::Array3D* grid(std::uint32_t instance, std::size_t cellSize) const;
    const terrain::Array2D* waterArray() const;
    terrain::Array2D* waterArray();
    bool boundsNonEmpty() const;
    bool tileLockedAt(TerrainCorner tile) const;
    bool objectsOnTileBad(TerrainCorner corner, TerrainCorner tile, float height, bool smallGap,
                          Refusals* refusals) const;
    bool wallsNeedFlat(TerrainCorner corner, int storey, bool top, int reason, Refusals* refusals) const;
    bool followBad(TerrainCorner corner, float height, std::uint32_t flags, int step) const;
    int regionOf(const array3d::Array3D& platforms, TerrainCorner tile, std::uint8_t quarters) const;
    bool objectForbids(const TerrainObject& object, const WallSegment& segment) const;
    void objectsBeside(const WallSegment& segment, const WallRules& rules, Refusals& refusals) const;
    void piecesOnAndAtEnds(const WallSegment& segment, const WallRules& rules, Refusals& refusals) const;
    void storeWater(terrain::Array2D& water, int x, int y, float value);

    Lot& lot_;
    const WallManager& walls_;
    const BuildScripts& scripts_;
    ObjectsAt objectsAt_;
    HeldUp heldUp_;
    TerrainChanges& changes_;
    WallBounds bounds_;
    std::optional<std::uint8_t> beachSide_;
};

} // namespace wrn::content
