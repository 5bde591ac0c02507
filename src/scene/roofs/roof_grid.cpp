/*
 * Builds the height lattice of a straight roof and answers questions about its surface. sized
 * checks the roof and settles its shape, footprint, overhang and point counts; fill then computes
 * a value for each point, and of runs both. Values count lattice steps, two to a unit, and z turns
 * them into heights for surface, pointHeight and heightFrom. ridgeMask compares with the peak that
 * fill stores, so it needs a filled grid.
 */
#include "scene/roofs/pagoda.h"
#include "scene/roofs/roof_math.h"
#include "scene/roofs/roof_shapes.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene {

namespace {

using roofmath::cellOf;

constexpr float kStraightEave = 0.5f;
constexpr float kUnsetPagodaEave = 1.5f;
constexpr float kShedLift = 0.08f;
constexpr int kHighestCap = 7;
constexpr double kPointReach = 0.001;

enum Side { kLowX = 0, kHighX = 1, kLowY = 2, kHighY = 3 };

// Reduces kinds to the shapes used below: 0 has two slopes, 1 four, 2 is half of a four-sided
// roof, 3 has one slope and 4 is four-sided with a flat top. Pagoda kinds share the plain shapes,
// so their ridges and hips are found the same way.
std::optional<int> straightShape(std::uint32_t kind) {
    switch (kind) {
    case 1:
    case 18:
        return 3;
    case 2:
        return 2;
    case 5:
    case 16:
        return 1;
    case 3:
    case 4:
    case 17:
        return 0;
    case 6:
        return 4;
    default:
        return std::nullopt;
    }
}

bool isStraightPagoda(std::uint32_t kind) { return kind >= 16 && kind <= 18; }
bool isSided(std::uint32_t kind) { return kind == 1 || kind == 2 || kind == 18; }

float eave(const std::optional<float>& value) { return value && std::isfinite(*value) ? *value : kUnsetPagodaEave; }

// Points along one axis; none past the limit, which a large eave from the options could otherwise reach.
std::optional<int> pointsAlong(float footMax, float farEave, float origin) {
    // A footprint from 0 to 4 with eaves of 0.5 starts at -0.5 and gives round(2 * 5) + 1 = 11
    // points.
    double points = std::round(2.0 * (double(footMax) + farEave - origin)) + 1;
    // Tested as a double, so neither NaN nor a huge count reaches the cast. Two points, one cell,
    // are the least.
    if (!(points >= 2) || points > kMaxStraightSide) return std::nullopt;
    return int(points);
}

// Steps to the nearer edge, or to the one edge that has an overhang on a sided roof.
int stepsIn(int index, int count, int highSide, int lowSide, int grid) {
    // The count climbs all the way to the high edge instead of turning at the middle: the last of
    // 9 columns is 8 steps in, not 0.
    if (grid == highSide) return index;
    if (grid == lowSide) return count - 1 - index;
    return std::min(index, count - 1 - index);
}

float straightValue(const RoofGrid& grid, int r, int c) {
    const int dx = stepsIn(c, grid.columns, kHighX, kLowX, grid.highSide);
    const int dy = stepsIn(r, grid.rows, kHighY, kLowY, grid.highSide);
    switch (grid.shape) {
    case 0:
        return float(grid.ridgeAlongX ? dy : dx);
    case 1:
    case 2:
        return float(std::min(dx, dy));
    case 3: {
        const int fromLow = grid.highSide == kHighX   ? c
                            : grid.highSide == kLowX  ? grid.columns - 1 - c
                            : grid.highSide == kHighY ? r
                                                      : grid.rows - 1 - r;
        return float(fromLow) + kShedLift;
    }
    default:
        // The cap cuts the top flat: with cap 3, a point five steps in still gets 3.
        return float(std::min(grid.cap, std::min(dx, dy)));
    }
}

std::vector<float> pagodaValues(const RoofGrid& grid, const content::PagodaTuning& tuning) {
    switch (grid.kind) {
    case 16:
        return pagoda::hip(grid.columns, grid.rows, true, false, tuning);
    case 17:
        return pagoda::gable(grid.columns, grid.rows, grid.ridgeAlongX, false, tuning);
    default:
        return pagoda::shed(grid.columns, grid.rows, !grid.acrossX, grid.highSide == kHighX, grid.highSide == kHighY,
                            false, tuning);
    }
}

// The tuning may be null only for plain kinds. sized turns away a pagoda without one, but a
// separate call to fill must pass it again.
void fillValues(RoofGrid& grid, const content::PagodaTuning* tuning) {
    grid.heights.resize(std::size_t(grid.columns) * std::size_t(grid.rows));
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c)
            grid.heights[std::size_t(c) + std::size_t(r) * grid.columns] = straightValue(grid, r, c);
    if (isStraightPagoda(std::uint32_t(grid.kind))) {
        grid.plainHeights = std::move(grid.heights);
        grid.heights = pagodaValues(grid, *tuning);
    }
    // Taken after any pagoda values are in place, from the same floats that ridgeMask compares for
    // exact equality.
    grid.peak = *std::max_element(grid.heights.begin(), grid.heights.end());
}

int doubledOrigin(float origin) { return int(std::lround(2.0 * origin)); }

} // namespace

std::optional<RoofGrid> RoofGrid::of(const roofs::Roof& roof, float baseHeight, const content::PagodaTuning* tuning) {
    std::optional<RoofGrid> grid = sized(roof, baseHeight, tuning);
    if (grid) grid->fill(tuning);
    return grid;
}

std::optional<RoofGrid> RoofGrid::sized(const roofs::Roof& roof, float baseHeight,
                                        const content::PagodaTuning* tuning) {
    std::optional<int> shape = straightShape(roof.shape);
    if (!shape || !sensibleRoof(roof)) return std::nullopt;
    const bool pagodaKind = isStraightPagoda(roof.shape);
    if (pagodaKind && !tuning) return std::nullopt;
    RoofGrid grid;
    grid.kind = int(roof.shape);
    grid.shape = *shape;
    grid.firstWord = int(roof.id);
    grid.footMinX = std::min(roof.x1, roof.x2);
    grid.footMinY = std::min(roof.y1, roof.y2);
    grid.footMaxX = std::max(roof.x1, roof.x2);
    grid.footMaxY = std::max(roof.y1, roof.y2);
    grid.slope = roofmath::slopeOf(roof.slope);
    grid.baseHeight = baseHeight;
    grid.level = roof.level;
    const float xExtent = std::abs(roof.x2 - roof.x1);
    const float yExtent = std::abs(roof.y2 - roof.y1);
    // roof.shape is the kind here, not the reduced shape. A footprint 4 wide in x and 8 in y has
    // its ridge along x for kind 3 and along y for kind 4.
    grid.ridgeAlongX = roof.shape == 3 ? xExtent < yExtent : xExtent >= yExtent;
    grid.acrossX = grid.ridgeAlongX;
    if (isSided(roof.shape)) {
        grid.acrossX = xExtent < yExtent;
        // The order of the two stored corners gives the direction of rise, so the raw corners are
        // read, not the sorted footprint: x1 = 6 and x2 = 2 make kLowX the high side.
        grid.highSide = grid.acrossX ? (roof.x2 >= roof.x1 ? kHighX : kLowX) : (roof.y2 >= roof.y1 ? kHighY : kLowY);
    }
    const float ex = pagodaKind ? eave(tuning->eaveX) : kStraightEave;
    const float ey = pagodaKind ? eave(tuning->eaveY) : kStraightEave;
    // The high side ends flush with the footprint; the other sides are pushed out by the eave.
    grid.originX = grid.footMinX - (grid.highSide == kLowX ? 0 : ex);
    grid.originY = grid.footMinY - (grid.highSide == kLowY ? 0 : ey);
    std::optional<int> columns = pointsAlong(grid.footMaxX, grid.highSide == kHighX ? 0 : ex, grid.originX);
    std::optional<int> rows = pointsAlong(grid.footMaxY, grid.highSide == kHighY ? 0 : ey, grid.originY);
    if (!columns || !rows) return std::nullopt;
    grid.columns = *columns;
    grid.rows = *rows;
    // For 11 by 9 points this is min(5, 4) - 1 = 3. The result stays between 1 and 7.
    grid.cap = std::min(std::min(grid.columns / 2, grid.rows / 2) - 1, kHighestCap);
    if (grid.cap <= 1) grid.cap = 1;
    return grid;
}

void RoofGrid::fill(const content::PagodaTuning* tuning) { fillValues(*this, tuning); }

// Adding the origin's low bits makes this the parity of the point's world position in half units,
// so surface splits a cell shared by two roofs along the same diagonal. With originX -0.5 and
// originY 0, column 1 of row 0 is even.
int RoofGrid::parity(int column, int row) const {
    return (column ^ row ^ doubledOrigin(originX) ^ doubledOrigin(originY)) & 1;
}

// Takes the row first, unlike parity. A bad layer or a point off the lattice gives 0, which looks
// like any other height. On the top layer value 1 ends 0.08 above the base at slope 0.5 (0.5 -
// 0.42), and also at slope 0.25, where lift adds the missing 0.25.
float RoofGrid::z(int row, int column, int layer) const {
    if (layer < 0 || layer > 2 || !holds(row, column)) return 0;
    return baseHeight + slope * value(row, column) + roofmath::lift(slope) - roofmath::kLayerDrops[layer];
}

float RoofGrid::surface(float x, float y) const {
    const double u = 2.0 * (double(x) - originX);
    const double v = 2.0 * (double(y) - originY);
    // Only the cell is clamped, not the fractions, so a point outside continues the edge cell's
    // plane: u = -1 uses cell 0 with fu = -1.
    const int cu = std::clamp(cellOf(u), 0, std::max(columns - 2, 0));
    const int cv = std::clamp(cellOf(v), 0, std::max(rows - 2, 0));
    const float fu = static_cast<float>(u - cu);
    const float fv = static_cast<float>(v - cv);
    return roofmath::splitCell(z(cv, cu, 0), z(cv, cu + 1, 0), z(cv + 1, cu, 0), z(cv + 1, cu + 1, 0), fu, fv,
                               parity(cu, cv) == 0);
}

std::optional<float> RoofGrid::pointHeight(float x, float y) const {
    const double u = 2.0 * (double(x) - originX);
    const double v = 2.0 * (double(y) - originY);
    const double column = std::round(u);
    const double row = std::round(v);
    // Only lattice points have an answer; the negated tests refuse NaN too, and the bounds are
    // checked before the casts.
    if (!(std::abs(u - column) <= kPointReach) || !(std::abs(v - row) <= kPointReach)) return std::nullopt;
    if (!(column >= 0 && column < columns && row >= 0 && row < rows)) return std::nullopt;
    return z(int(row), int(column), 0);
}

float RoofGrid::heightFrom(float x, float y, int fromLevel) const {
    // Seen from a storey below the roof's own, the outermost lattice step on each side does not
    // count.
    const float inset = fromLevel < level ? 0.5f : 0.0f;
    if (!(x >= originX + inset && x <= maxX() - inset && y >= originY + inset && y <= maxY() - inset))
        return kBelowEveryRoof;
    const double u = 2.0 * (double(x) - originX);
    const double v = 2.0 * (double(y) - originY);
    // On the last lattice line cu + 1 is off the grid and z gives 0, but fu is 0 there, so that
    // corner carries no weight.
    const int cu = cellOf(u);
    const int cv = cellOf(v);
    const float fu = static_cast<float>(u - cu);
    const float fv = static_cast<float>(v - cv);
    return roofmath::splitCell(z(cv, cu, 0), z(cv, cu + 1, 0), z(cv + 1, cu, 0), z(cv + 1, cu + 1, 0), fu, fv,
                               ((cu + cv) & 1) == 0);
}

bool RoofGrid::inGrid(float x, float y) const { return x >= originX && x <= maxX() && y >= originY && y <= maxY(); }

// Points on the footprint's border belong to the footprint, not to the overhang.
bool RoofGrid::inOverhang(float x, float y) const {
    return inGrid(x, y) && !(x >= footMinX && x <= footMaxX && y >= footMinY && y <= footMaxY);
}

int RoofGrid::ridgeMask(int row, int column) const {
    if (!holds(row, column)) return 0;
    const float point = value(row, column);
    if (!(point > 0) || point != peak) return 0;
    // Bits name sides: 1 high x, 2 low x, 4 high y, 8 low y, with 16 on every point of the flat
    // top. Its low corner, at row and column cap, gives 8 + 18 = 26 when it touches no high edge.
    if (shape == 4)
        return (row == cap ? 8 : 0) + (column == cap ? 18 : 16) + (column == columns - 1 - cap ? 1 : 0) +
               (row == rows - 1 - cap ? 4 : 0);
    if (shape == 3) return columns < rows ? 3 : 12;
    // A ridge along x falls away to both y sides, 8 + 4 = 12; one along y gives 2 + 1 = 3.
    return acrossX ? 12 : 3;
}

int RoofGrid::hipMask(int row, int column) const {
    if (!holds(row, column) || shape == 0 || shape == 3) return 0;
    if (shape == 2) {
        // A half hip's hips are those of the full hip it is half of.
        if (highSide == kLowX || highSide == kHighX) {
            // The high edge becomes the middle line of the full hip: 6 columns make 11, and with
            // kLowX column 0 maps to 5, while with kHighX column 5 is already there.
            const int wide = 2 * columns - 1;
            const int c = highSide == kLowX ? column + columns - 1 : column;
            return roofmath::hipCode(row, c, rows, wide, std::min(rows / 2, wide / 2));
        }
        const int high = 2 * rows - 1;
        const int r = highSide == kLowY ? row + rows - 1 : row;
        return roofmath::hipCode(r, column, high, columns, std::min(high / 2, columns / 2));
    }
    const int m = shape == 4 ? cap : std::min(rows / 2, columns / 2);
    return roofmath::hipCode(row, column, rows, columns, m);
}

// Reports crossings of row and column lines, not of the diagonals inside cells. A segment running
// from 0 to 4 in doubled x at constant y gives 0, 0.25, 0.5, 0.75 and 1.
std::vector<float> RoofGrid::bends(RoofPoint from, RoofPoint to) const {
    std::vector<float> fractions;
    // Only the grid's own lines: past them the surface carries on from its edge cells. Coordinates are doubled, so
    // a change of 1e-6 in x or y is 2e-6 here.
    constexpr double kLeast = 2e-6;
    constexpr double kMost = std::numeric_limits<double>::infinity();
    roofmath::wholeCrossings(2.0 * (double(from[0]) - originX), 2.0 * (double(to[0]) - originX), 0, columns - 1, kLeast,
                             kMost, fractions);
    roofmath::wholeCrossings(2.0 * (double(from[1]) - originY), 2.0 * (double(to[1]) - originY), 0, rows - 1, kLeast,
                             kMost, fractions);
    return roofmath::finishBends(std::move(fractions));
}

} // namespace wrn::scene
