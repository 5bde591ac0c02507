/*
 * Builds the triangles of straight and diagonal roofs from one shared lattice form. Each roof is
 * first copied into a lattice of places, three height layers, profile values and flags; cells are
 * then split into two triangles for the tiled top and the underside, and strips close the gap
 * between layers along the border. Straight roofs also look at the roofs they meet, which can hide
 * triangles or change their pieces, while diagonal roofs are drawn without that step. Materials
 * pick the target primitive, and a negative one leaves its surface out.
 */
#include "scene/roofs/grid_roofs.h"

#include "scene/builder/scene_builder.h"
#include "scene/roofs/roof_math.h"
#include "scene/roofs/roof_pieces.h"

#include <cmath>
#include <functional>

namespace wrn::scene {

namespace {

using Vec3 = std::array<float, 3>;
using Met = TriangleCorners::Met;

// Roofs whose heights at a shared point differ by no more than this count as meeting there.
constexpr float kMeetHeight = 0.0001f;
constexpr float kFlatPlateau = 0.1f;
constexpr int kPlateauRim = 7;   // a capped hip's plateau starts this many steps in
constexpr int kRimFromRows = 15; // grids larger than this have a plateau rim
constexpr float kStripTopV = 51.0f / 256;
constexpr float kStripBottomV = 204.0f / 256;
constexpr float kStripEndU = 255.0f / 256;

// A roof's lattice with every point's place, layers, values and flags worked out once.
struct Lattice {
    int columns = 0;
    int rows = 0;
    int parityTerm = 0; // added to column + row to give a cell's split
    std::vector<RoofPoint> places{};
    // Layer 0 is the tiled top, 1 the line between the two border strips and 2 the underside.
    std::array<std::vector<float>, 3> layers{};
    // values holds the real profile, which decides what is a plateau; plain holds the straight
    // one, which decides slope direction and tile piece.
    std::vector<float> values{};
    std::vector<float> plain{};
    std::vector<int> flags{};
    // Left empty for diagonal roofs, which triangleOf checks before reading it.
    std::vector<std::vector<Met>> met{};

    std::size_t index(int column, int row) const { return std::size_t(column) + std::size_t(row) * columns; }
    RoofPoint centre() const {
        // The first and last points are opposite corners, so their midpoint is the centre for a
        // diagonal lattice as well.
        const RoofPoint a = places.front();
        const RoofPoint b = places.back();
        return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
    }
};

// Called per triangle: true leaves it out; may rewrite the corners' meet flags.
using Settle = std::function<bool(TriangleCorners&, int downhill, RoofPoint centroid)>;
using Covered = std::function<bool(RoofPoint)>;

Primitive* primitiveFor(RoofPrimitives& primitives, int material) {
    return material < 0 ? nullptr : &roofPrimitive(primitives, material);
}

Vec3 faceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const Vec3 v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    Vec3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area keeps a zero normal instead of dividing by zero.
    if (length > 0)
        for (float& part : n)
            part /= length;
    return n;
}

void addTriangle(Primitive& primitive, const std::array<Vec3, 3>& corners,
                 const std::array<std::array<float, 2>, 3>& uvs) {
    // Each triangle gets its own three vertices with one flat normal; nothing is shared with its
    // neighbours, so edges stay sharp.
    const Vec3 normal = faceNormal(corners[0], corners[1], corners[2]);
    for (std::size_t i = 0; i < 3; ++i)
        addVertex(primitive, corners[i], normal, uvs[i]);
}

// The plane through three lattice points, as value change per step along columns and rows.
RoofGradient gradientOf(const std::array<std::array<int, 2>, 3>& points, const std::array<float, 3>& values) {
    // Points are stored as row, then column, so index 1 feeds the column differences. For points
    // (0, 0), (0, 1), (1, 0) with values 0, 1, 0 the result is 1 along columns and 0 along rows.
    // The three points must not lie on one line, or the determinant is zero.
    const float du1 = float(points[1][1] - points[0][1]);
    const float dv1 = float(points[1][0] - points[0][0]);
    const float du2 = float(points[2][1] - points[0][1]);
    const float dv2 = float(points[2][0] - points[0][0]);
    const float dz1 = values[1] - values[0];
    const float dz2 = values[2] - values[0];
    const float determinant = du1 * dv2 - du2 * dv1;
    return {(dz1 * dv2 - dz2 * dv1) / determinant, (du1 * dz2 - du2 * dz1) / determinant};
}

// One half of a cell, with its own copies of the flags and meets. Settling a triangle therefore
// changes neither the lattice nor the neighbouring triangles that use the same points.
struct CellTriangle {
    int kind = 0;
    std::array<std::size_t, 3> points{};
    RoofGradient own{};
    RoofGradient plain{};
    TriangleCorners corners{};
    bool kept = true;
};

CellTriangle triangleOf(const Lattice& lattice, int column, int row, int kind) {
    CellTriangle t;
    t.kind = kind;
    std::array<std::array<int, 2>, 3> offsets = kKinds[std::size_t(kind)].corners;
    std::array<float, 3> own{};
    std::array<float, 3> plain{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Offsets are row first while index() takes the column first, hence the swap.
        const std::size_t at = lattice.index(column + offsets[i][1], row + offsets[i][0]);
        t.points[i] = at;
        own[i] = lattice.values[at];
        plain[i] = lattice.plain[at];
        t.corners.flags[i] = lattice.flags[at];
        if (!lattice.met.empty()) t.corners.met[i] = lattice.met[at];
    }
    // Offsets serve as well as full positions here, since a gradient depends only on differences.
    t.own = gradientOf(offsets, own);
    t.plain = gradientOf(offsets, plain);
    return t;
}

RoofPoint centroidOf(const Lattice& lattice, const CellTriangle& t) {
    RoofPoint sum{};
    for (std::size_t at : t.points) {
        sum[0] += lattice.places[at][0];
        sum[1] += lattice.places[at][1];
    }
    return {sum[0] / 3, sum[1] / 3};
}

int meetCount(const TriangleCorners& corners) {
    int n = 0;
    for (int f : corners.flags)
        n += (f & kMeetsRoof) != 0 ? 1 : 0;
    return n;
}

Vec3 vertexAt(const Lattice& lattice, std::size_t at, int layer) {
    return {lattice.places[at][0], lattice.places[at][1], lattice.layers[std::size_t(layer)][at]};
}

void drawTriangle(RoofPrimitives& primitives, const Lattice& lattice, const CellTriangle& t, int otherMeets,
                  const RoofLook& look) {
    // The piece depends on both gradients, on this triangle's flags and on how many corners of the
    // other half meet a roof.
    const PieceInput input{t.kind, t.plain, t.own, t.corners.flags, otherMeets};
    const std::array<int, 3> codes = cornerCodes(t.kind, slopeDirection(t.plain), choosePiece(input));
    if (Primitive* top = primitiveFor(primitives, look.tile))
        addTriangle(
            *top,
            {vertexAt(lattice, t.points[0], 0), vertexAt(lattice, t.points[1], 0), vertexAt(lattice, t.points[2], 0)},
            {atlasPoint(codes[0]), atlasPoint(codes[1]), atlasPoint(codes[2])});
    // The underside faces down, so its corners run the other way round.
    const std::array<int, 3>& under = kKinds[std::size_t(t.kind)].underside;
    if (Primitive* bottom = primitiveFor(primitives, look.under))
        addTriangle(
            *bottom,
            {vertexAt(lattice, t.points[0], 2), vertexAt(lattice, t.points[2], 2), vertexAt(lattice, t.points[1], 2)},
            {atlasPoint(under[0]), atlasPoint(under[2]), atlasPoint(under[1])});
}

// Uses the real profile, per lattice step, so nearly level triangles count as well as exactly
// level ones.
bool isPlateau(RoofGradient own) { return std::abs(own.x) <= kFlatPlateau && std::abs(own.y) <= kFlatPlateau; }

void meshCells(RoofPrimitives& primitives, const Lattice& lattice, const RoofLook& look, bool openPlateau,
               const Covered& covered, const Settle& settle) {
    for (int row = 0; row + 1 < lattice.rows; ++row)
        for (int column = 0; column + 1 < lattice.columns; ++column) {
            // Even cells use kinds 0 and 1, odd cells 2 and 3, so the split alternates like a
            // checkerboard. Height lookups on the same roof have to use the same parity, or they
            // would disagree with the drawn surface inside a cell.
            const int parity = (column + row + lattice.parityTerm) & 1;
            std::array<CellTriangle, 2> halves{triangleOf(lattice, column, row, 2 * parity),
                                               triangleOf(lattice, column, row, 2 * parity + 1)};
            // Both halves are settled before either is drawn, because drawing one counts the
            // meeting corners of the other after settling. A half that is left out still counts
            // for its partner.
            for (CellTriangle& t : halves) {
                const RoofPoint centroid = centroidOf(lattice, t);
                const bool hidden = covered && covered(centroid);
                // Worked out even for a hidden triangle, since settling may rewrite flags that the
                // other half reads.
                const bool settled = settle && settle(t.corners, downhillCode(t.plain), centroid);
                t.kept = !hidden && !settled && !(openPlateau && isPlateau(t.own));
            }
            for (std::size_t h = 0; h < 2; ++h)
                if (halves[h].kept)
                    drawTriangle(primitives, lattice, halves[h], meetCount(halves[1 - h].corners), look);
        }
}

// One strip face from layer `upper` down to layer `lower` between points a and b, facing `facing` in the plane.
void addStrip(Primitive& primitive, const Lattice& lattice, std::size_t a, std::size_t b, int upper, int lower,
              RoofPoint facing) {
    const Vec3 topA = vertexAt(lattice, a, upper);
    const Vec3 topB = vertexAt(lattice, b, upper);
    const Vec3 lowA = vertexAt(lattice, a, lower);
    const Vec3 lowB = vertexAt(lattice, b, lower);
    const std::array<float, 2> uvTopA{0, kStripTopV};
    const std::array<float, 2> uvTopB{kStripEndU, kStripTopV};
    const std::array<float, 2> uvLowA{0, kStripBottomV};
    const std::array<float, 2> uvLowB{kStripEndU, kStripBottomV};
    // The height order and the order of a and b do not fix which way the strip faces, so a trial
    // normal is compared with the wanted direction and both triangles are wound the other way if
    // it points against it.
    const Vec3 normal = faceNormal(topA, lowB, topB);
    const bool flip = normal[0] * facing[0] + normal[1] * facing[1] < 0;
    if (!flip) {
        addTriangle(primitive, {topA, lowB, topB}, {uvTopA, uvLowB, uvTopB});
        addTriangle(primitive, {topA, lowA, lowB}, {uvTopA, uvLowA, uvLowB});
    } else {
        addTriangle(primitive, {topA, topB, lowB}, {uvTopA, uvTopB, uvLowB});
        addTriangle(primitive, {topA, lowB, lowA}, {uvTopA, uvLowB, uvLowA});
    }
}

// Holds references only, so the lattice, look, primitives and covered function must outlive it.
struct StripDraw {
    RoofPrimitives& primitives;
    const Lattice& lattice;
    const RoofLook& look;
    const Covered& covered;

    // `outward`: the strip faces away from the lattice's centre, else toward it.
    void edge(int column, int row, int toColumn, int toRow, bool outward) const {
        const std::size_t a = lattice.index(column, row);
        const std::size_t b = lattice.index(toColumn, toRow);
        const RoofPoint mid{(lattice.places[a][0] + lattice.places[b][0]) / 2,
                            (lattice.places[a][1] + lattice.places[b][1]) / 2};
        // Coverage is tested at the midpoint alone, so a border step is drawn whole or not at all.
        // An empty function means nothing covers the roof.
        if (covered && covered(mid)) return;
        const RoofPoint centre = lattice.centre();
        const float sign = outward ? 1.0f : -1.0f;
        // The direction is taken in plan from the centre to the midpoint, and it needs only the
        // right sign against the strip's normal, not unit length.
        const RoofPoint facing{sign * (mid[0] - centre[0]), sign * (mid[1] - centre[1])};
        if (Primitive* upper = primitiveFor(primitives, look.edges)) addStrip(*upper, lattice, a, b, 0, 1, facing);
        if (Primitive* lower = primitiveFor(primitives, look.trim)) addStrip(*lower, lattice, a, b, 1, 2, facing);
    }

    // Walks the four sides one lattice step at a time: 21 columns and 13 rows give 64 steps.
    void border() const {
        const int lastColumn = lattice.columns - 1;
        const int lastRow = lattice.rows - 1;
        for (int row = 0; row < lastRow; ++row) {
            edge(0, row, 0, row + 1, true);
            edge(lastColumn, row, lastColumn, row + 1, true);
        }
        for (int column = 0; column < lastColumn; ++column) {
            edge(column, 0, column + 1, 0, true);
            edge(column, lastRow, column + 1, lastRow, true);
        }
    }

    // A capped hip's open plateau, rimmed on the sides where it has grown to its full inset. A long narrow roof lacks
    // the rim's columns (or rows) across it: that rim is left out rather than read past the lattice.
    void plateauRim() const {
        const int columns = lattice.columns;
        const int rows = lattice.rows;
        // At 15 rows the loop would be empty, and at 16 it draws one step. In a 20 by 20 lattice
        // the rim runs from row 7 to row 12 along columns 7 and 12, facing the centre.
        if (rows > kRimFromRows && columns > kPlateauRim)
            for (int row = kPlateauRim; row < rows - 1 - kPlateauRim; ++row) {
                edge(kPlateauRim, row, kPlateauRim, row + 1, false);
                edge(columns - 1 - kPlateauRim, row, columns - 1 - kPlateauRim, row + 1, false);
            }
        if (columns > kRimFromRows && rows > kPlateauRim)
            for (int column = kPlateauRim; column < columns - 1 - kPlateauRim; ++column) {
                edge(column, kPlateauRim, column + 1, kPlateauRim, false);
                edge(column, rows - 1 - kPlateauRim, column + 1, rows - 1 - kPlateauRim, false);
            }
    }
};

// Lists the other roofs whose surface passes through this lattice point, along with their ridge
// and hip codes there. The grid itself and null entries are skipped.
std::vector<Met> metAt(const RoofGrid& grid, int row, int column, RoofPoint place, MeetingRoofs meeting) {
    std::vector<Met> met;
    const float height = grid.z(row, column, 0);
    for (const RoofGrid* other : meeting) {
        if (!other || other == &grid) continue;
        const std::optional<float> there = other->pointHeight(place[0], place[1]);
        // Negated so that a NaN height is passed over too.
        if (!there || !(std::abs(*there - height) <= kMeetHeight)) continue;
        // Inverse of the half-unit spacing used in latticeOf; rounding picks the other roof's
        // nearest lattice point.
        const int otherColumn = int(std::lround(2.0 * (double(place[0]) - other->originX)));
        const int otherRow = int(std::lround(2.0 * (double(place[1]) - other->originY)));
        met.push_back({other, other->ridgeMask(otherRow, otherColumn), other->hipMask(otherRow, otherColumn)});
    }
    return met;
}

// A lattice of the roof's size holding its values, the straight ones standing in for a missing plain profile.
Lattice sizedLattice(int columns, int rows, const std::vector<float>& heights, const std::vector<float>& plain) {
    Lattice lattice;
    lattice.columns = columns;
    lattice.rows = rows;
    const std::size_t count = std::size_t(columns) * std::size_t(rows);
    lattice.places.resize(count);
    for (auto& layer : lattice.layers)
        layer.resize(count);
    lattice.values = heights;
    lattice.plain = plain.empty() ? heights : plain;
    lattice.flags.resize(count);
    return lattice;
}

Lattice latticeOf(const RoofGrid& grid, MeetingRoofs meeting) {
    Lattice lattice = sizedLattice(grid.columns, grid.rows, grid.heights, grid.plainHeights);
    // The parity at (0, 0) is enough, because meshCells adds column and row to it.
    lattice.parityTerm = grid.parity(0, 0);
    lattice.met.resize(lattice.flags.size());
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < grid.columns; ++column) {
            const std::size_t at = lattice.index(column, row);
            lattice.places[at] = {grid.originX + float(column) / 2, grid.originY + float(row) / 2};
            for (int layer = 0; layer < 3; ++layer)
                lattice.layers[std::size_t(layer)][at] = grid.z(row, column, layer);
            const float value = grid.value(row, column);
            // An exact comparison with the peak; the test against zero keeps a flat roof from
            // being marked as ridge everywhere.
            int flags = value > 0 && value == grid.peak ? kOnRidge : 0;
            flags |= grid.hipMask(row, column) != 0 ? kOnHip : 0;
            lattice.met[at] = metAt(grid, row, column, lattice.places[at], meeting);
            flags |= lattice.met[at].empty() ? 0 : kMeetsRoof;
            lattice.flags[at] = flags;
        }
    return lattice;
}

// No meeting flags are set, and the parity term stays 0 to match the split in
// DiagonalRoof::surface and height.
Lattice latticeOf(const DiagonalRoof& roof) {
    Lattice lattice = sizedLattice(roof.columns, roof.rows, roof.heights, roof.plainHeights);
    for (int row = 0; row < roof.rows; ++row)
        for (int column = 0; column < roof.columns; ++column) {
            const std::size_t at = lattice.index(column, row);
            lattice.places[at] = roof.at(column, row);
            for (int layer = 0; layer < 3; ++layer)
                lattice.layers[std::size_t(layer)][at] = roof.z(column, row, layer);
            lattice.flags[at] =
                (roof.ridgeMask(column, row) != 0 ? kOnRidge : 0) | (roof.hipMask(column, row) != 0 ? kOnHip : 0);
        }
    return lattice;
}

} // namespace

void addRoofGrid(RoofPrimitives& primitives, const RoofGrid& grid, MeetingRoofs meeting, const RoofLook& look) {
    // A cell needs two points each way, so a thinner grid adds nothing.
    if (grid.columns < 2 || grid.rows < 2) return;
    const Lattice lattice = latticeOf(grid, meeting);
    const Covered covered = [&](RoofPoint p) { return roofCoveredAt(grid, p[0], p[1], grid.level, meeting); };
    // The callbacks capture by reference, which holds because they are used only within this call.
    const Settle settle = [&](TriangleCorners& corners, int downhill, RoofPoint centroid) {
        return settleMeeting(corners, grid, downhill, centroid, meeting);
    };
    // Shape 4 leaves its level triangles out of the mesh, and the inner rim then closes the edge
    // of that opening where the grid is large enough.
    const bool capped = grid.shape == 4;
    meshCells(primitives, lattice, look, capped, covered, settle);
    const StripDraw strips{primitives, lattice, look, covered};
    strips.border();
    if (capped) strips.plateauRim();
}

void addDiagonalRoof(RoofPrimitives& primitives, const DiagonalRoof& roof, const RoofLook& look) {
    // sized() can give a single row or column for a roof without width; it is passed over here.
    if (roof.columns < 2 || roof.rows < 2) return;
    const Lattice lattice = latticeOf(roof);
    const Covered nothingCovered{};
    const StripDraw strips{primitives, lattice, look, nothingCovered};
    // Here level triangles are kept, and the empty Settle means no corner flags are rewritten.
    meshCells(primitives, lattice, look, false, nothingCovered, Settle{});
    strips.border();
}

} // namespace wrn::scene
