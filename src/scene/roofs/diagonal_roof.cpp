/*
 * Turns a roof record whose rectangle lies at 45 degrees to the tiles into a lattice of heights,
 * then answers height, ridge, hip and fold queries on it. Sizing comes first: the outline is
 * found, the ridge direction and rise are chosen, the overhang is added and the lattice is counted
 * at four steps per diagonal unit. Filling then writes the heights and lists the tiles underneath.
 * Queries turn a plan position into column and row measured from the south corner, so corners,
 * counts and heights have to stay in step.
 */
#include "scene/roofs/pagoda.h"
#include "scene/roofs/roof_math.h"
#include "scene/roofs/roof_shapes.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace wrn::scene {

namespace {

using roofmath::kHalfRoot2;
using roofmath::orderedBits;

// Indexes the corner arrays that outline() returns. Another order would change the sign
// outlineArea gives and make insideOutline reject points that lie inside.
enum Corner { kWest = 0, kSouth = 1, kEast = 2, kNorth = 3 };

constexpr float kPlainOverhang = 1;
constexpr float kUnsetEave = 1.5f;
constexpr float kShedLift = 0.08f;
constexpr float kOutlineSlack = 0.01f;
constexpr float kPagodaTileInset = 0.5f;
constexpr double kMostCrossings = 4096;
// Measured in steps between neighbouring floats, so the tolerance in ridgeMask widens as the
// compared heights grow.
constexpr std::int64_t kRidgeUlps = 32;

bool isDiagonalKind(std::uint32_t kind) { return (kind >= 10 && kind <= 14) || (kind >= 19 && kind <= 21); }
bool isDiagonalPagoda(std::uint32_t kind) { return kind >= 19 && kind <= 21; }

// A missing, infinite or NaN setting gives the fallback, so none of them reaches the corner
// arithmetic.
float eave(const std::optional<float>& value) { return value && std::isfinite(*value) ? *value : kUnsetEave; }

double length(RoofPoint a, RoofPoint b) { return std::hypot(double(a[0]) - b[0], double(a[1]) - b[1]); }

// One unit is the diagonal of one tile: a side from (2, -2) to (6, 2) is about 5.66 long and
// counts as 4. Rounding gives the whole number that the lattice counts in sized() are built from.
double diagonalUnits(RoofPoint a, RoofPoint b) { return std::round(length(a, b) * double(kHalfRoot2)); }

// The dragged corners and the two between them, as west, south, east and north.
std::array<RoofPoint, 4> outline(const roofs::Roof& roof) {
    // Compares the ends along the axis with the larger extent, so the same end becomes q whichever
    // was placed first. The drag direction is lost here; sized() reads it again from the record
    // for the forward flags.
    const bool firstIsLow =
        std::abs(roof.y1 - roof.y2) <= std::abs(roof.x1 - roof.x2) ? roof.x1 < roof.x2 : roof.y1 < roof.y2;
    const RoofPoint q = firstIsLow ? RoofPoint{roof.x1, roof.y1} : RoofPoint{roof.x2, roof.y2};
    const RoofPoint r = firstIsLow ? RoofPoint{roof.x2, roof.y2} : RoofPoint{roof.x1, roof.y1};
    // For q = (0, 0) and r = (6, 2) the two points between are (2, -2) and (4, 4), which gives
    // west (0, 0), south (2, -2), east (6, 2) and north (4, 4).
    const std::array<RoofPoint, 4> points{
        q, RoofPoint{(q[0] + q[1] + r[0] - r[1]) / 2, (q[0] + q[1] - r[0] + r[1]) / 2}, r,
        RoofPoint{(q[0] - q[1] + r[0] + r[1]) / 2, (q[1] - q[0] + r[0] + r[1]) / 2}};
    auto byX = [](const RoofPoint& a, const RoofPoint& b) { return a[0] < b[0]; };
    auto byY = [](const RoofPoint& a, const RoofPoint& b) { return a[1] < b[1]; };
    return {*std::min_element(points.begin(), points.end(), byX), *std::min_element(points.begin(), points.end(), byY),
            *std::max_element(points.begin(), points.end(), byX), *std::max_element(points.begin(), points.end(), byY)};
}

// Each corner moved outward along its own axis.
std::array<RoofPoint, 4> pushedOut(std::array<RoofPoint, 4> c, float west, float south, float east, float north) {
    // Pushing the four corners by the same p lengthens each side by p diagonal units and keeps the
    // sides at 45 degrees. Negative amounts pull the outline inward, as tilesUnder does.
    c[kWest][0] -= west;
    c[kSouth][1] -= south;
    c[kEast][0] += east;
    c[kNorth][1] += north;
    return c;
}

// The pagoda shed's overhang leans toward the side it rises from.
std::array<RoofPoint, 4> shedEaves(std::array<RoofPoint, 4> c, const DiagonalRoof& roof, float x, float y) {
    auto move = [&](Corner corner, float dx, float dy) {
        c[corner][0] += dx;
        c[corner][1] += dy;
    };
    // With x = y = 1.5 this moves west by (-1.5, -1.5), south by (0, -3), east by (3, 0) and north
    // by (1.5, 1.5). The high west-north side only grows longer, while the low south-east side
    // also moves out. The other branches do the same for the other three directions of rise.
    if (roof.ridgeAlongColumns && roof.forwardRows) {
        move(kWest, -x, -x), move(kSouth, 0, -2 * y), move(kEast, 2 * x, 0), move(kNorth, y, y);
    } else if (roof.ridgeAlongColumns) {
        move(kWest, -2 * x, 0), move(kSouth, -x, -y), move(kEast, x, y), move(kNorth, 0, 2 * y);
    } else if (!roof.forwardColumns) {
        move(kWest, -x, y), move(kSouth, x, -y), move(kEast, 2 * x, 0), move(kNorth, 0, 2 * y);
    } else {
        move(kWest, -2 * x, 0), move(kSouth, 0, -2 * y), move(kEast, x, -y), move(kNorth, -x, y);
    }
    return c;
}

// Reads the kind, the foot corners and, for kind 21, the ridge and forward flags, so sized() has
// to set those first. The tuning is dereferenced for kinds 19 to 21 only; sized() has already
// refused those kinds without one.
std::array<RoofPoint, 4> overhang(const DiagonalRoof& roof, const content::PagodaTuning* tuning) {
    const std::array<RoofPoint, 4>& foot = roof.footCorners;
    if (roof.kind == 19 || roof.kind == 20) {
        const float ex = 2 * eave(tuning->diagonalEaveX);
        const float ey = 2 * eave(tuning->diagonalEaveY);
        return pushedOut(foot, ex, ey, ex, ey);
    }
    if (roof.kind == 21) return shedEaves(foot, roof, eave(tuning->diagonalEaveX), eave(tuning->diagonalEaveY));
    return pushedOut(foot, kPlainOverhang, kPlainOverhang, kPlainOverhang, kPlainOverhang);
}

// Counts the steps to the nearest border: with 13 rows and 21 columns, row 6 and column 10 give 6,
// and a border point gives 0.
float hipValue(int i, int lastRow, int j, int lastColumn) {
    return float(std::min(std::min(i, lastRow - i), std::min(j, lastColumn - j)));
}

// Gives the straight-sided height in lattice steps, before the slope is applied. It switches on
// shape(), so a pagoda kind gets the profile of its plain counterpart.
float diagonalValue(const DiagonalRoof& roof, int i, int j) {
    const int lastRow = roof.rows - 1;
    const int lastColumn = roof.columns - 1;
    switch (roof.shape()) {
    case 10:
    case 11:
        return float(roof.ridgeAlongColumns ? std::min(i, lastRow - i) : std::min(j, lastColumn - j));
    case 12:
        return hipValue(i, lastRow, j, lastColumn);
    case 13:
        return float(roof.ridgeAlongColumns ? (roof.forwardRows ? i : lastRow - i)
                                            : (roof.forwardColumns ? j : lastColumn - j)) +
               kShedLift;
    case 14:
        // The hip of a grid doubled across the gable end.
        if (roof.ridgeAlongColumns)
            return hipValue(i, lastRow, roof.forwardColumns ? j : j + lastColumn, 2 * lastColumn);
        // With 13 rows and 21 columns the rows are treated as 25. Going forward, row 12 is the
        // middle of that doubled grid, so column 10 reaches 10 there while row 0 stays at 0; going
        // backward, the tall end is row 0.
        return hipValue(roof.forwardRows ? i : i + lastRow, 2 * lastRow, j, lastColumn);
    default:
        return 0;
    }
}

void fillValues(DiagonalRoof& roof, const content::PagodaTuning* tuning) {
    roof.heights.resize(std::size_t(roof.columns) * std::size_t(roof.rows));
    for (int i = 0; i < roof.rows; ++i)
        for (int j = 0; j < roof.columns; ++j)
            roof.heights[std::size_t(j) + std::size_t(i) * roof.columns] = diagonalValue(roof, i, j);
    if (!isDiagonalPagoda(std::uint32_t(roof.kind))) return;
    // Pagoda kinds keep the straight profile beside the curved one, because the mesh chooses its
    // tile pieces from the straight slopes. For plain kinds plainHeights stays empty and the mesh
    // falls back to heights.
    roof.plainHeights = std::move(roof.heights);
    if (roof.kind == 20)
        roof.heights = pagoda::gable(roof.columns, roof.rows, roof.ridgeAlongColumns, true, *tuning);
    else if (roof.kind == 19)
        roof.heights = pagoda::hip(roof.columns, roof.rows, true, true, *tuning);
    else
        roof.heights = pagoda::shed(roof.columns, roof.rows, roof.ridgeAlongColumns, roof.forwardColumns,
                                    roof.forwardRows, true, *tuning);
}

// Positive when (x, y) lies left of the line from a to b. The size also scales with the length of
// that line, so a slack compared with it is not a plain distance.
double cross(RoofPoint a, RoofPoint b, double x, double y) {
    return (double(b[0]) - a[0]) * (y - a[1]) - (double(b[1]) - a[1]) * (x - a[0]);
}

// West, south, east, north run counter-clockwise, so the inside lies left of every edge.
bool insideOutline(const std::array<RoofPoint, 4>& c, double x, double y, double slack) {
    // The negated comparison makes a NaN position count as outside.
    for (std::size_t k = 0; k < c.size(); ++k)
        if (!(cross(c[k], c[(k + 1) % c.size()], x, y) >= -slack)) return false;
    return true;
}

// Shoelace sum, positive for counter-clockwise corners. Pulling a very narrow outline inward can
// push its opposite sides past each other and turn the sign, which tilesUnder treats as having no
// tiles.
double outlineArea(const std::array<RoofPoint, 4>& c) {
    double twice = 0;
    for (std::size_t k = 0; k < c.size(); ++k)
        twice += double(c[k][0]) * c[(k + 1) % c.size()][1] - double(c[(k + 1) % c.size()][0]) * c[k][1];
    return twice / 2;
}

std::vector<std::pair<int, int>> tilesUnder(std::array<RoofPoint, 4> foot, bool pagodaKind) {
    constexpr double kSlack = 1e-4;
    if (pagodaKind) foot = pushedOut(foot, -kPagodaTileInset, -kPagodaTileInset, -kPagodaTileInset, -kPagodaTileInset);
    std::vector<std::pair<int, int>> tiles;
    if (!(outlineArea(foot) > kSlack)) return tiles;
    const int fromY = int(std::floor(foot[kSouth][1]));
    const int toY = int(std::ceil(foot[kNorth][1]));
    const int fromX = int(std::floor(foot[kWest][0]));
    const int toX = int(std::ceil(foot[kEast][0]));
    for (int y = fromY; y < toY; ++y)
        for (int x = fromX; x < toX; ++x) {
            // A tile counts only if its four corners are inside, with a little slack for corners
            // on the edge. In the outline (0, 0), (2, -2), (6, 2), (4, 4), tile (1, -1) is kept
            // although its corner (1, -1) touches an edge, and tile (0, 0) is dropped because (0,
            // 1) lies outside.
            bool whole = insideOutline(foot, x, y, kSlack) && insideOutline(foot, x + 1, y, kSlack) &&
                         insideOutline(foot, x, y + 1, kSlack) && insideOutline(foot, x + 1, y + 1, kSlack);
            if (!whole) continue;
            tiles.emplace_back(x, y);
            // The list is cut off at the limit, so tiles with the highest y are the ones left out.
            if (tiles.size() == kMaxRoofTiles) return tiles;
        }
    return tiles;
}

} // namespace

std::optional<DiagonalRoof> DiagonalRoof::of(const roofs::Roof& roof, float baseHeight,
                                             const content::PagodaTuning* tuning) {
    std::optional<DiagonalRoof> d = sized(roof, baseHeight, tuning);
    if (d) d->fill(tuning);
    return d;
}

// Works out everything except heights and tiles, which stay empty until fill() runs. It gives
// nothing for a kind not handled here, a roof that fails sensibleRoof, a pagoda kind without
// tuning, or a lattice over the size limit.
std::optional<DiagonalRoof> DiagonalRoof::sized(const roofs::Roof& roof, float baseHeight,
                                                const content::PagodaTuning* tuning) {
    if (!isDiagonalKind(roof.shape) || !sensibleRoof(roof)) return std::nullopt;
    if (isDiagonalPagoda(roof.shape) && !tuning) return std::nullopt;
    DiagonalRoof d;
    d.kind = int(roof.shape);
    d.firstWord = int(roof.id);
    d.level = roof.level;
    d.slope = roofmath::slopeOf(roof.slope);
    d.baseHeight = baseHeight;
    d.footCorners = outline(roof);
    // The ridge direction is measured on a fixed push of 1, not on the final corners, because
    // overhang() itself needs the direction for kind 21.
    const std::array<RoofPoint, 4> pushed = pushedOut(d.footCorners, 1, 1, 1, 1);
    const double along = diagonalUnits(pushed[kEast], pushed[kSouth]);
    const double across = diagonalUnits(pushed[kWest], pushed[kSouth]);
    // Kinds 11 and 14 set the flag when the south-east side is the shorter one; the others set it
    // when that side is at least as long. Equal sides therefore give false for 11 and 14 and true
    // for the rest.
    d.ridgeAlongColumns = d.kind == 11 || d.kind == 14 ? along < across : along >= across;
    // Columns run towards (+x, +y) and rows towards (-x, +y). A drag from (0, 0) to (6, 2) gives 4
    // and -2, so it is forward along columns and backward along rows.
    d.forwardColumns = ((roof.x2 - roof.x1) + (roof.y2 - roof.y1)) / 2 >= 0;
    d.forwardRows = ((roof.y2 - roof.y1) - (roof.x2 - roof.x1)) / 2 >= 0;
    d.corners = overhang(d, tuning);
    const double g = diagonalUnits(d.corners[kEast], d.corners[kSouth]);
    const double h = diagonalUnits(d.corners[kWest], d.corners[kSouth]);
    // Written as negated comparisons so that NaN is refused too, before the casts to int.
    if (!(g <= kMaxDiagonalUnits) || !(h <= kMaxDiagonalUnits)) return std::nullopt;
    // A plain foot of 4 by 2 units becomes 5 by 3 with its overhang, which makes 21 columns and 13
    // rows. A side of zero units still leaves one line of points.
    d.columns = 4 * int(g) + 1;
    d.rows = 4 * int(h) + 1;
    return d;
}

void DiagonalRoof::fill(const content::PagodaTuning* tuning) {
    fillValues(*this, tuning);
    tiles = tilesUnder(footCorners, isDiagonalPagoda(std::uint32_t(kind)));
}

int DiagonalRoof::shape() const {
    switch (kind) {
    case 19:
        return 12;
    case 20:
        return 10;
    case 21:
        return 13;
    default:
        return kind;
    }
}

// The south corner is point (0, 0), and four steps cover one unit. With 21 columns, column 20 of
// row 0 lies at south + (5, 5), the east corner.
RoofPoint DiagonalRoof::at(int column, int row) const {
    const RoofPoint& south = corners[kSouth];
    return {south[0] + float(column) / 4 - float(row) / 4, south[1] + float(column) / 4 + float(row) / 4};
}

float DiagonalRoof::z(int column, int row) const {
    if (!holds(column, row)) return 0;
    const float drop = lowered ? -roofmath::kTopDrop : roofmath::kTopDrop;
    return baseHeight + roofmath::lift(slope) + slope * value(column, row) * kHalfRoot2 + drop;
}

// Heights of the three mesh layers. Unlike the overload without a layer, this one leaves out the
// slope's lift and the top drop, so the two are not interchangeable.
float DiagonalRoof::z(int column, int row, int layer) const {
    if (layer < 0 || layer > 2 || !holds(column, row)) return 0;
    return slope * kHalfRoot2 * value(column, row) - (roofmath::kLayerDrops[layer] - baseHeight);
}

// For kinds 10 to 12 the ridge lies half way across the slope: 13 rows give step 6, the largest
// value diagonalValue reaches there.
float DiagonalRoof::top() const {
    float s = kHalfRoot2;
    int t = (ridgeAlongColumns ? rows : columns) / 2;
    if (kind == 13 || kind == 21) {
        t = std::min(rows, columns) - 1;
    } else if (kind == 14) {
        s = 1.4142135f;
        t = std::min(std::min(rows, columns) - 1, std::min(columns / 2, rows / 2));
    }
    const float drop = lowered ? -roofmath::kTopDrop : roofmath::kTopDrop;
    return baseHeight + roofmath::lift(slope) + s * (float(t) * slope) + drop;
}

float DiagonalRoof::surface(float x, float y) const {
    if (columns == 1) return z(0, 0, 0);
    if (rows == 1) return 0;
    const RoofPoint& south = corners[kSouth];
    const double dx = double(x) - south[0];
    const double dy = double(y) - south[1];
    // Inverse of at(): a column adds 1/2 to dx + dy and a row adds 1/2 to dy - dx, so doubling
    // gives lattice steps.
    const double u = 2 * (dx + dy);
    const double v = 2 * (dy - dx);
    // Clamping keeps the whole cell on the lattice: with 21 columns, u = 20 uses cell 19 with
    // fraction 1. The parity passed below splits cells on the same checkerboard as the mesh, whose
    // parity term is 0 for diagonal roofs.
    const int cu = std::clamp(roofmath::cellOf(u), 0, columns - 2);
    const int cv = std::clamp(roofmath::cellOf(v), 0, rows - 2);
    return roofmath::splitCell(z(cu, cv, 0), z(cu + 1, cv, 0), z(cu, cv + 1, 0), z(cu + 1, cv + 1, 0),
                               static_cast<float>(u - cu), static_cast<float>(v - cv), ((cu + cv) & 1) == 0);
}

float DiagonalRoof::height(float x, float y) const {
    const std::array<RoofPoint, 4> slack =
        pushedOut(corners, kOutlineSlack, kOutlineSlack, kOutlineSlack, kOutlineSlack);
    if (!insideOutline(slack, x, y, 0)) return kBelowEveryRoof;
    const RoofPoint& south = corners[kSouth];
    const double dx = double(x) - south[0];
    const double dy = double(y) - south[1];
    const double u = 2 * (dx + dy);
    const double v = 2 * (dy - dx);
    const int cu = roofmath::cellOf(u);
    const int cv = roofmath::cellOf(v);
    // Cells are not clamped here as they are in surface(). On the last column or row the next
    // point is off the lattice, and z() answers 0 for it.
    return roofmath::splitCell(z(cu, cv), z(cu + 1, cv), z(cu, cv + 1), z(cu + 1, cv + 1), static_cast<float>(u - cu),
                               static_cast<float>(v - cv), ((cu + cv) & 1) == 0);
}

int DiagonalRoof::ridgeMask(int column, int row) const {
    if (!holds(column, row)) return 0;
    const float height = z(column, row);
    // A height of zero or less never counts as ridge, and neither does NaN.
    if (!(height > 0) || std::abs(orderedBits(height) - orderedBits(top())) > kRidgeUlps) return 0;
    if (kind == 13 || kind == 21) return columns < rows ? 3 : 12;
    return ridgeAlongColumns ? 12 : 3;
}

int DiagonalRoof::hipMask(int column, int row) const {
    if (!holds(column, row)) return 0;
    if (kind == 12 || kind == 19) return roofmath::hipCode(row, column, rows, columns, std::min(rows / 2, columns / 2));
    if (kind != 14) return 0;
    if (columns < rows) {
        // Rebuilds the doubled grid of diagonalValue: 13 columns become 25, and a backward roof
        // shifts its columns by 12. For kind 14, columns < rows agrees with ridgeAlongColumns,
        // since both come from the same push of 1.
        const int wide = 2 * columns - 1;
        const int c = forwardColumns ? column : column + columns - 1;
        return roofmath::hipCode(row, c, rows, wide, std::min(rows / 2, wide / 2));
    }
    const int high = 2 * rows - 1;
    const int r = forwardRows ? row : row + rows - 1;
    return roofmath::hipCode(r, column, high, columns, std::min(high / 2, columns / 2));
}

std::vector<float> DiagonalRoof::bends(RoofPoint from, RoofPoint to) const {
    const RoofPoint& south = corners[kSouth];
    auto grid = [&](RoofPoint p) {
        const double dx = double(p[0]) - south[0];
        const double dy = double(p[1]) - south[1];
        return std::array<double, 2>{2 * (dx + dy), 2 * (dy - dx)};
    };
    const std::array<double, 2> a = grid(from);
    const std::array<double, 2> b = grid(to);
    constexpr double kAll = std::numeric_limits<double>::infinity();
    std::vector<float> fractions;
    roofmath::wholeCrossings(a[0], b[0], -kAll, kAll, 1e-6, kMostCrossings, fractions);
    roofmath::wholeCrossings(a[1], b[1], -kAll, kAll, 1e-6, kMostCrossings, fractions);
    // Both diagonals of a cell lie where u + v or u - v is whole, so these two calls catch the
    // fold whichever way the cell is split. They also report places where the surface does not
    // fold.
    roofmath::wholeCrossings(a[0] + a[1], b[0] + b[1], -kAll, kAll, 1e-6, kMostCrossings, fractions);
    roofmath::wholeCrossings(a[0] - a[1], b[0] - b[1], -kAll, kAll, 1e-6, kMostCrossings, fractions);
    return roofmath::finishBends(std::move(fractions));
}

} // namespace wrn::scene
