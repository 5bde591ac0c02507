#pragma once

#include "content/settings/user_props.h"
#include "formats/lot/roofs.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

// One roof entry turned into a height field: straight roofs on a half-tile lattice, roofs turned 45 degrees on a
// quarter-tile one, and the shaped roof the lot scene keeps. Grid values count steps of the roof's profile and
// become heights only through the slope. Pure functions of the entry, a base height and the pagoda tuning.
namespace wrn::scene {

using RoofPoint = std::array<float, 2>;

inline constexpr float kBelowEveryRoof = std::numeric_limits<float>::lowest();
inline constexpr float kRoofReach = 256;            // corners and slope of a sensible roof lie within this
inline constexpr int kMaxStraightSide = 2049;       // grid points a side of a straight roof
inline constexpr int kMaxDiagonalUnits = 1024;      // diagonal units an edge of a turned roof's outline
inline constexpr std::size_t kMaxRoofTiles = 65536; // tiles listed under a turned roof
inline constexpr float kDefaultSlope = 0.5f;

// Finite corners and slope, each within 256 of the origin. Nothing else here is asked about other roofs.
bool sensibleRoof(const roofs::Roof& roof);
// Whether a roof on otherLevel may meet one on level: from a storey below to two above.
bool roofWithinReach(int level, int otherLevel, int lowestStoreyOffset);

// A roof whose footprint is an axis-aligned rectangle. Point (column c, row r) lies at (originX + c / 2,
// originY + r / 2) and is heights[c + r * columns].
struct RoofGrid {
    int kind = 0;
    int shape = 0; // 0 gable, 1 hip, 2 half hip, 3 shed, 4 flat-topped hip
    int firstWord = 0;
    float originX = 0;
    float originY = 0;
    int columns = 0;
    int rows = 0;
    float footMinX = 0; // the footprint without overhang
    float footMinY = 0;
    float footMaxX = 0;
    float footMaxY = 0;
    float slope = kDefaultSlope;
    float baseHeight = 0;
    int level = 0;
    bool ridgeAlongX = false;
    bool acrossX = false;
    int highSide = -1; // sheds and half hips: 0 low x, 1 high x, 2 low y, 3 high y; the side without overhang
    int cap = 1;       // the flat-topped hip's height in steps, 1 to 7
    std::vector<float> heights{};
    std::vector<float> plainHeights{}; // pagoda kinds: the straight profile the curved one replaced
    float peak = 0;

    // None for a kind outside the straight family, a pagoda kind without tuning, a roof that is not sensible, or a
    // footprint of fewer than 2 or more than kMaxStraightSide points a side.
    static std::optional<RoofGrid> of(const roofs::Roof& roof, float baseHeight, const content::PagodaTuning* tuning);
    // What `of` gives without the values: every field but the heights and the peak, cheap enough to ask before a
    // budget is spent on the values. `of` is `sized` then `fill` with the same tuning.
    static std::optional<RoofGrid> sized(const roofs::Roof& roof, float baseHeight,
                                         const content::PagodaTuning* tuning);
    void fill(const content::PagodaTuning* tuning);

    int parity(int column, int row) const;
    // Layer 0 is the top surface, 2 the underside; 0 for a layer or point outside the grid.
    float z(int row, int column, int layer) const;
    // The top surface anywhere, extrapolated past the grid.
    float surface(float x, float y) const;
    // The top surface at a grid point; none off the points by more than 0.001 in doubled coordinates.
    std::optional<float> pointHeight(float x, float y) const;
    // The top surface as seen from a storey: a storey below the roof's sees the grid less half a tile a side. The
    // lowest float outside.
    float heightFrom(float x, float y, int fromLevel) const;
    bool inGrid(float x, float y) const;
    bool inOverhang(float x, float y) const;
    float maxX() const { return originX + float(columns - 1) / 2; }
    float maxY() const { return originY + float(rows - 1) / 2; }
    // Bit sets choosing the atlas pieces: 1 the top's high-x side, 2 its low-x side, 4 high y, 8 low y, 16 flat.
    int ridgeMask(int row, int column) const;
    int hipMask(int row, int column) const;
    // The fractions along the segment where it crosses a grid line, with 0 and 1, ascending.
    std::vector<float> bends(RoofPoint from, RoofPoint to) const;

    float value(int row, int column) const { return heights[std::size_t(column) + std::size_t(row) * columns]; }
    bool holds(int row, int column) const { return row >= 0 && column >= 0 && row < rows && column < columns; }
};

// A roof turned 45 degrees. Column c and row r lie at (south.x + c / 4 - r / 4, south.y + c / 4 + r / 4): columns
// run from the south corner toward the east one, rows toward the west one.
struct DiagonalRoof {
    int kind = 0;
    int firstWord = 0;
    int level = 0;
    std::array<RoofPoint, 4> corners{};     // west, south, east, north, with the overhang
    std::array<RoofPoint, 4> footCorners{}; // the same without it
    int columns = 0;
    int rows = 0;
    std::vector<float> heights{};
    std::vector<float> plainHeights{};
    float slope = kDefaultSlope;
    float baseHeight = 0;
    bool lowered = true;
    bool ridgeAlongColumns = false;
    bool forwardColumns = false;
    bool forwardRows = false;
    std::vector<std::pair<int, int>> tiles{}; // whole tiles under the roof, at most kMaxRoofTiles

    // None for a kind outside the diagonal family, a pagoda kind without tuning, a roof that is not sensible, or
    // an outline edge over kMaxDiagonalUnits.
    static std::optional<DiagonalRoof> of(const roofs::Roof& roof, float baseHeight,
                                          const content::PagodaTuning* tuning);
    // What `of` gives without the values and tiles: the corners, flags and lattice size, cheap enough to ask before a
    // budget is spent on them. `of` is `sized` then `fill` with the same tuning.
    static std::optional<DiagonalRoof> sized(const roofs::Roof& roof, float baseHeight,
                                             const content::PagodaTuning* tuning);
    void fill(const content::PagodaTuning* tuning);

    // The kind, the diagonal pagodas read as the plain kinds they follow.
    int shape() const;
    RoofPoint at(int column, int row) const;
    // The top surface at a grid point; 0 outside the grid.
    float z(int column, int row) const;
    // A layer of the roof, without the lift; 0 outside the grid or for a layer over 2.
    float z(int column, int row, int layer) const;
    float top() const;
    float surface(float x, float y) const;
    // The top surface inside the outline, the lowest float outside it.
    float height(float x, float y) const;
    int ridgeMask(int column, int row) const;
    int hipMask(int column, int row) const;
    std::vector<float> bends(RoofPoint from, RoofPoint to) const;

    float value(int column, int row) const { return heights[std::size_t(column) + std::size_t(row) * columns]; }
    bool holds(int column, int row) const { return row >= 0 && column >= 0 && row < rows && column < columns; }
};

// One shaped roof as the lot scene keeps it and walls ask it.
struct RoofShape {
    // A flat face of a faceted roof: its outline and plane, height c + gx x + gy y.
    struct Face {
        std::vector<RoofPoint> outline{};
        float c = 0;
        float gx = 0;
        float gy = 0;
    };
    // A start corner of a sloped side and its inward normal.
    struct RoofPlane {
        RoofPoint point{};
        RoofPoint direction{};
    };
    // A vertical end wall under the roof: a footprint edge and its outward direction.
    struct GableEnd {
        RoofPoint from{};
        RoofPoint to{};
        RoofPoint outward{};
    };

    static constexpr float kNoRoof = 1e9f;

    float baseHeight = 0;
    float risePerUnit = 1;   // twice the slope
    float thickness = 0.25f; // top surface to underside
    std::vector<Face> faces{};
    std::vector<RoofPlane> planes{}; // used when there is neither grid nor diagonal roof
    std::vector<GableEnd> gableEnds{};
    std::optional<RoofGrid> grid{};
    std::optional<DiagonalRoof> diagonal{};

    // The surface above the point; kNoRoof for a shape with nothing to ask.
    float height(float x, float y) const;
    // The fractions along the segment where the surface above it changes slope, with 0 and 1, ascending.
    std::vector<float> bends(RoofPoint from, RoofPoint to) const;
};

} // namespace wrn::scene
