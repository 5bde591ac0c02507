#include "scene/lot/thick_walls.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wrn::scene {

namespace {

constexpr float kBendGap = 0.0001f;     // bends this close to an end add no point
constexpr float kLeastHeight = 0.0001f; // a band or piece lower than this at both ends isn't drawn
constexpr float kEndSlack = 0.01f;      // a cap stretch this close to a wall end reaches it
constexpr float kStorey = 3;            // height a side texture spans
constexpr float kJoinedEndLift = 0.2f;  // a joined end face shows only above a cut-down neighbour
constexpr float kFloorBand = 0.05f;     // rows of the side textures read for a cut-out reaching the floor
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

using Corners = std::array<std::array<float, 3>, 4>;
using CornerUvs = std::array<std::array<float, 2>, 4>;

// One wall and its pass, with the heights along it.
struct Frame {
    const ThickWall& wall;
    float cutHeight = 0;
    float length = 0;
    WallPoint dir{};

    float along(WallPoint p) const { return (p[0] - wall.start[0]) * dir[0] + (p[1] - wall.start[1]) * dir[1]; }
    float share(WallPoint p) const { return std::clamp(along(p) / length, 0.0f, 1.0f); }
    float bottom(WallPoint p) const { return wall.startBottom + share(p) * (wall.endBottom - wall.startBottom); }
    float storeyTop(WallPoint p) const { return wall.startTop + share(p) * (wall.endTop - wall.startTop); }
    float top(WallPoint p) const {
        if (cutHeight > 0) return std::min(bottom(p) + cutHeight, storeyTop(p));
        return std::max(bottom(p), wall.ceiling.at(p[0], p[1], storeyTop(p)));
    }
    // The side textures' v: 0 at the storey top, 1 three below; a low wall counts from its bottom up.
    float v(WallPoint p, float z) const {
        return wall.lowWall ? 1 - (z - bottom(p)) / kStorey : (storeyTop(p) - z) / kStorey;
    }
    WallPoint point(float axial, float side) const {
        const float c = side * wall.halfThickness;
        return {wall.start[0] + dir[0] * axial + dir[1] * c, wall.start[1] + dir[1] * axial - dir[0] * c};
    }
};

struct Side {
    int index = 0;
    int material = -1;
    int upper = -1;
    bool masked = false;
    const LightCell* cell = nullptr;
    float least = 0; // axial extent of the polyline
    float greatest = 0;

    float axial(const Frame& f, WallPoint p) const { return index == 0 ? f.along(p) : f.length - f.along(p); }
    float u(const Frame& f, WallPoint p) const {
        const float a = axial(f, p);
        if (masked) return std::clamp(a / f.length, 0.0f, 1.0f);
        const float half = f.length / 2;
        if (a <= half) return half - least > 0 ? 0.5f * (a - least) / (half - least) : 0.0f;
        return greatest - half > 0 ? 0.5f + 0.5f * (a - half) / (greatest - half) : 1.0f;
    }
};

std::array<float, 3> at(WallPoint p, float z) { return {p[0], p[1], z}; }

// Light-map coordinates for the vertices from `first` on, the list first filled out to them.
void addLightCoords(const Frame& f, const Side& side, Primitive& primitive, std::size_t first) {
    const std::size_t count = primitive.positions.size() / 3;
    primitive.uvs2.resize(first * 2, 0);
    const LightCell& cell = *side.cell;
    for (std::size_t i = first; i < count; ++i) {
        const WallPoint p{primitive.positions[i * 3], primitive.positions[i * 3 + 1]};
        const float z = primitive.positions[i * 3 + 2];
        const float a = std::clamp(side.axial(f, p) / f.length, 0.0f, 1.0f);
        const float b = std::clamp((f.storeyTop(p) - z) / kStorey, 0.0f, 1.0f);
        primitive.uvs2.insert(primitive.uvs2.end(),
                              {cell[0] + a * (cell[2] - cell[0]), cell[1] + b * (cell[3] - cell[1])});
    }
}

void sideQuad(const Frame& f, const Side& side, Primitive& primitive, const Corners& corners,
              const std::array<float, 3>& normal, const std::optional<std::array<float, 2>>& wrapU = {}) {
    CornerUvs uvs{};
    for (std::size_t k = 0; k < 4; ++k) {
        const WallPoint p{corners[k][0], corners[k][1]};
        const float u = wrapU ? (*wrapU)[k == 1 || k == 2 ? 1 : 0] : side.u(f, p);
        uvs[k] = {u, f.v(p, corners[k][2])};
    }
    const std::size_t first = primitive.positions.size() / 3;
    addQuad(primitive, corners, normal, uvs);
    if (side.cell) addLightCoords(f, side, primitive, first);
}

// The face's corners with a point wherever a roof bend falls strictly inside the wall; a bend beyond a short
// inside face's corner adds none.
std::vector<WallPoint> polyline(const Frame& f, const std::array<WallPoint, 2>& face, const std::vector<float>& bends) {
    const float a0 = f.along(face[0]);
    const float a1 = f.along(face[1]);
    std::vector<float> shares;
    for (float bend : bends)
        if (bend > kBendGap && bend < f.length - kBendGap && bend > std::min(a0, a1) && bend < std::max(a0, a1))
            shares.push_back((bend - a0) / (a1 - a0));
    std::sort(shares.begin(), shares.end());
    std::vector<WallPoint> points{face[0]};
    for (float s : shares)
        points.push_back({face[0][0] + s * (face[1][0] - face[0][0]), face[0][1] + s * (face[1][1] - face[0][1])});
    points.push_back(face[1]);
    return points;
}

bool hasHeight(float low0, float high0, float low1, float high1) {
    return high0 - low0 > kLeastHeight || high1 - low1 > kLeastHeight;
}

void drawSide(const Frame& f, Side side, std::map<int, Primitive>& primitives, const std::vector<float>& bends) {
    const ThickWall& wall = f.wall;
    const std::size_t s = std::size_t(side.index);
    const float out = side.index == 0 ? 1.0f : -1.0f;
    const std::array<float, 3> normal{out * f.dir[1], -out * f.dir[0], 0};
    const std::vector<WallPoint> points = polyline(f, wall.faces[s], bends);
    side.least = side.greatest = side.axial(f, points.front());
    for (WallPoint p : points) {
        side.least = std::min(side.least, side.axial(f, p));
        side.greatest = std::max(side.greatest, side.axial(f, p));
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const WallPoint p = points[i];
        const WallPoint q = points[i + 1];
        const float bp = f.bottom(p), bq = f.bottom(q), sp = f.storeyTop(p), sq = f.storeyTop(q);
        const float tp = f.top(p), tq = f.top(q);
        const float lowTopP = std::min(tp, sp), lowTopQ = std::min(tq, sq);
        if (hasHeight(bp, lowTopP, bq, lowTopQ))
            sideQuad(f, side, primitives[side.material], {at(p, bp), at(q, bq), at(q, lowTopQ), at(p, lowTopP)},
                     normal);
        const float upTopP = std::max(sp, tp), upTopQ = std::max(sq, tq);
        if (hasHeight(sp, upTopP, sq, upTopQ))
            sideQuad(f, side, primitives[side.upper], {at(p, sp), at(q, sq), at(q, upTopQ), at(p, upTopP)}, normal);
    }
    // A free end of a graph wall is wrapped by the side that reaches it, so its covering turns the corner.
    const std::size_t end = s;
    if (!wall.thick || !wall.fromWallGraph || wall.joined[end]) return;
    const WallPoint a = end == 0 ? wall.faces[1][0] : wall.faces[0][1];
    const WallPoint b = end == 0 ? wall.faces[0][0] : wall.faces[1][1];
    const float sign = end == 0 ? -1.0f : 1.0f;
    sideQuad(f, side, primitives[side.material],
             {at(a, f.bottom(a)), at(b, f.bottom(b)), at(b, f.top(b)), at(a, f.top(a))},
             {sign * f.dir[0], sign * f.dir[1], 0}, std::array<float, 2>{1 - 2 * wall.halfThickness, 1});
}

// The plain material drawn above the storey: the side's own, or the cut side's when only one side is cut.
int upperMaterial(SceneBuilder& builder, const ThickWall& wall, std::size_t s, int drawn) {
    const std::string& plain =
        wall.cutFromFront == wall.cutFromBack ? wall.plainMaterials[s] : wall.plainMaterials[wall.cutFromFront ? 1 : 0];
    if (plain.empty()) return drawn;
    const int upper = builder.material(plain, false);
    return upper < 0 ? drawn : upper; // a plain material that can't be made leaves the band in the drawn one
}

// Axial stretches of the top cap; the cut-down wall leaves out the columns a cut-out opens through its height.
std::vector<std::array<float, 2>> capStretches(SceneBuilder& builder, const Frame& f) {
    if (!(f.cutHeight > 0)) return {{0, f.length}};
    const ThickWall& wall = f.wall;
    const float from = (f.v(wall.start, f.top(wall.start)) + f.v(wall.end, f.top(wall.end))) / 2;
    const float to = (f.v(wall.start, f.bottom(wall.start)) + f.v(wall.end, f.bottom(wall.end))) / 2;
    std::vector<HoleRun> runs = holes(builder, wall.sideMaterials[0], from, to);
    for (const HoleRun& run : holes(builder, wall.sideMaterials[1], from, to))
        runs.push_back({1 - run[1], 1 - run[0]});
    for (HoleRun& run : runs)
        run = {run[0] * f.length, run[1] * f.length};
    std::sort(runs.begin(), runs.end(), [](const HoleRun& a, const HoleRun& b) { return a[0] < b[0]; });
    std::vector<std::array<float, 2>> stretches;
    float d = 0;
    for (const HoleRun& run : runs) {
        if (run[0] > d + kEndSlack) stretches.push_back({d, run[0]});
        d = std::max(d, run[1]);
    }
    if (d < f.length - kEndSlack) stretches.push_back({d, f.length});
    return stretches;
}

void drawCap(const Frame& f, const std::array<float, 2>& stretch, const std::vector<float>& bends,
             Primitive& primitive) {
    const ThickWall& wall = f.wall;
    std::vector<float> stops{stretch[0]};
    for (float bend : bends)
        if (bend > stretch[0] + kBendGap && bend < stretch[1] - kBendGap) stops.push_back(bend);
    stops.push_back(stretch[1]);
    std::vector<std::array<WallPoint, 2>> cuts;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (i == 0 && stretch[0] <= kEndSlack)
            cuts.push_back({wall.faces[0][0], wall.faces[1][0]});
        else if (i + 1 == stops.size() && stretch[1] >= f.length - kEndSlack)
            cuts.push_back({wall.faces[0][1], wall.faces[1][1]});
        else
            cuts.push_back({f.point(stops[i], 1), f.point(stops[i], -1)});
    }
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const Corners corners{at(cuts[i][0], f.top(cuts[i][0])), at(cuts[i + 1][0], f.top(cuts[i + 1][0])),
                              at(cuts[i + 1][1], f.top(cuts[i + 1][1])), at(cuts[i][1], f.top(cuts[i][1]))};
        CornerUvs uvs{};
        for (std::size_t k = 0; k < 4; ++k)
            uvs[k] = {corners[k][0], corners[k][1]};
        addQuad(primitive, corners, {0, 0, 1}, uvs);
    }
}

// Whether a cut-out reaching the floor opens each end of the full wall.
std::array<bool, 2> openEnds(SceneBuilder& builder, const Frame& f) {
    if (f.cutHeight > 0) return {false, false};
    const ThickWall& wall = f.wall;
    const float vb = wall.lowWall ? 1.0f : (f.v(wall.start, wall.startBottom) + f.v(wall.end, wall.endBottom)) / 2;
    const float t0 = kEndSlack / f.length;
    std::array<bool, 2> open{};
    for (const HoleRun& run : holes(builder, wall.sideMaterials[0], vb - kFloorBand, vb)) {
        open[0] = open[0] || run[0] <= t0;
        open[1] = open[1] || run[1] >= 1 - t0;
    }
    for (const HoleRun& run : holes(builder, wall.sideMaterials[1], vb - kFloorBand, vb)) {
        open[0] = open[0] || run[1] >= 1 - t0;
        open[1] = open[1] || run[0] <= t0;
    }
    return open;
}

void endPiece(const Frame& f, std::size_t end, float a, float b, Primitive& primitive) {
    const ThickWall& wall = f.wall;
    const float lift = wall.joined[end] ? kJoinedEndLift : 0;
    const WallPoint c0 = wall.faces[0][end];
    const WallPoint c1 = wall.faces[1][end];
    const auto lower = [&](WallPoint p) { return std::max(f.bottom(p) + lift, f.storeyTop(p) - kStorey * b); };
    const auto upper = [&](WallPoint p) {
        return std::max(lower(p), std::min(f.top(p), f.storeyTop(p) - kStorey * a));
    };
    const float lo0 = lower(c0), hi0 = upper(c0), lo1 = lower(c1), hi1 = upper(c1);
    if (!hasHeight(lo0, hi0, lo1, hi1)) return;
    const float sign = end == 0 ? -1.0f : 1.0f;
    const float across = 2 * wall.halfThickness;
    addQuad(primitive, {at(c0, lo0), at(c1, lo1), at(c1, hi1), at(c0, hi0)}, {sign * f.dir[0], sign * f.dir[1], 0},
            {{{0, lo0}, {across, lo1}, {across, hi1}, {0, hi0}}});
}

// An end face in pieces around the rows the side textures leave transparent at that edge.
void drawEnd(SceneBuilder& builder, const Frame& f, std::size_t end, Primitive& primitive) {
    const ThickWall& wall = f.wall;
    std::vector<HoleRun> runs = endHoles(builder, wall.sideMaterials[0], end == 1);
    for (const HoleRun& run : endHoles(builder, wall.sideMaterials[1], end == 0))
        runs.push_back(run);
    std::sort(runs.begin(), runs.end());
    // Runs of the two sides overlap; a piece starts below the lowest end reached so far, never inside a run.
    float from = -kUnbounded;
    for (const HoleRun& run : runs) {
        endPiece(f, end, from, run[0], primitive);
        from = std::max(from, run[1]);
    }
    endPiece(f, end, from, kUnbounded, primitive);
}

bool endFaceDrawn(const Frame& f, std::size_t end, const std::array<bool, 2>& open) {
    if (open[end]) return false;
    if (f.wall.joined[end]) return !(f.cutHeight > 0);
    return !f.wall.fromWallGraph;
}

} // namespace

void addThickWall(SceneBuilder& builder, std::map<int, Primitive>& primitives, const ThickWall& wall, int topMaterial,
                  float cutHeight, const std::array<std::optional<LightCell>, 2>* lightCells) {
    const float dx = wall.end[0] - wall.start[0];
    const float dy = wall.end[1] - wall.start[1];
    const float length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length)) return;
    const Frame f{wall, cutHeight, length, {dx / length, dy / length}};
    std::vector<float> bends;
    if (!(cutHeight > 0))
        for (float bend : wall.ceiling.bends(wall.start, wall.end))
            bends.push_back(bend * length);
    for (std::size_t s = 0; s < 2; ++s) {
        if (wall.sideMaterials[s].empty()) continue;
        const int drawn = builder.material(wall.sideMaterials[s], false);
        if (drawn < 0) continue;
        Side side{int(s), drawn, upperMaterial(builder, wall, s, drawn), !wall.masks[s].empty()};
        if (lightCells && (*lightCells)[s]) side.cell = &*(*lightCells)[s];
        drawSide(f, side, primitives, bends);
    }
    if (wall.thick) {
        const std::array<bool, 2> open = openEnds(builder, f);
        for (const std::array<float, 2>& stretch : capStretches(builder, f)) {
            drawCap(f, stretch, bends, primitives[topMaterial]);
            if (stretch[0] <= kEndSlack && endFaceDrawn(f, 0, open)) drawEnd(builder, f, 0, primitives[topMaterial]);
            if (stretch[1] >= length - kEndSlack && endFaceDrawn(f, 1, open))
                drawEnd(builder, f, 1, primitives[topMaterial]);
        }
    }
    // Vertices of sides without a cell, sharing a primitive with ones that have one, keep its lists even.
    for (auto& [material, primitive] : primitives)
        if (!primitive.uvs2.empty()) primitive.uvs2.resize(primitive.positions.size() / 3 * 2, 0);
}

} // namespace wrn::scene
