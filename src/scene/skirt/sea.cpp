/*
 * Builds the sea as a flat surface whose vertex alphas carry signed water depth, plus a caustics
 * overlay that follows the sea bed and is cut off at the waterline. The overlay samples ground
 * heights on a grid in each tile, turns them into strengths and normals, moves them into lot
 * coordinates when a lot is given, and clips each triangle against the water level. The
 * whole-neighborhood sea runs both steps over the terrain's water cells. A separate bake stores
 * smoothed depths around a lot in the terrain itself, as a grid of float pairs.
 */
#include "scene/skirt/sea.h"

#include "scene/skirt/skirt_ground.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wrn::scene {
namespace skirt {
namespace {

constexpr float kNearLot = 6; // units from the lot where caustics and baked depth reach full strength
constexpr float kCausticLift = 0.03f;

// A ground point before it is moved into lot coordinates. Strength is zero or below where the
// ground is not under water.
struct CausticSample {
    std::array<float, 3> position; // world x, y and ground height
    float strength;
    std::array<float, 3> normal;
};

// A lifted overlay corner, in lot coordinates when there is a lot. Depth is the signed water depth
// at the corner, positive under water, and decides what the clipping keeps.
struct ClipVertex {
    std::array<float, 3> position;
    std::array<float, 3> normal;
    float alpha;
    float depth;
};

// Without a lot the distance counts as kNearLot, which gives full strength everywhere.
float lotDistance(const LotFootprint* f, float x, float y) { return f ? lotDistanceOf(*f, x, y) : kNearLot; }

CausticSample causticSample(const GroundAt& height, const LotFootprint* f, float w, float x, float y) {
    const float h = height(x, y);
    // Averages the water depth over 25 points up to 6 units away, dry points counting as 0, and
    // caps the mean at the point's own depth. The last factor rises from 0.5 at distance 0 to 1 at
    // 6 units. On a flat bed 2 units deep, 3 units from the lot, the strength is 2 * 0.75 = 1.5.
    float sum = 0;
    for (int dx = -6; dx <= 6; dx += 3)
        for (int dy = -6; dy <= 6; dy += 3)
            sum += std::max(w - height(x + float(dx), y + float(dy)), 0.0f);
    const float strength = std::min(sum / 25, w - h) * (0.5f + 0.5f * std::min(lotDistance(f, x, y) / kNearLot, 1.0f));
    // The two samples lie one unit apart, so their difference is already the slope and needs no
    // division.
    const float a = height(x + 0.5f, y) - height(x - 0.5f, y);
    const float b = height(x, y + 0.5f) - height(x, y - 0.5f);
    const float length = std::sqrt(a * a + b * b + 1);
    return {{x, y, h}, strength, {-a / length, -b / length, 1 / length}};
}

ClipVertex clipVertex(const CausticSample& s, const Transform& toLot, float w) {
    // Alpha is full from a strength of 1.5. It has no lower clamp: a negative strength goes with a
    // negative depth, and addClipped drops such a corner. Depth is taken from the ground before
    // the lift, so the lift does not move the waterline.
    ClipVertex v{{}, s.normal, std::min(s.strength / 1.5f, 1.0f), w - s.position[2]};
    for (std::size_t i = 0; i < 3; ++i)
        v.position[i] = s.position[i] + kCausticLift * s.normal[i];
    toLot.apply(v.position.data(), true);
    toLot.apply(v.normal.data(), false);
    return v;
}

// The point where an edge meets the water level. The two depths must lie on different sides, one
// at least 0 and the other below it, which keeps the divisor from being zero. Depths 1 and -3 give
// t = 0.25. Alpha stays 0, so the overlay fades out at the shore.
ClipVertex crossing(const ClipVertex& a, const ClipVertex& b) {
    const float t = a.depth / (a.depth - b.depth);
    ClipVertex v{{}, {}, 0, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        v.position[i] = a.position[i] + t * (b.position[i] - a.position[i]);
        v.normal[i] = a.normal[i] + t * (b.normal[i] - a.normal[i]);
    }
    const float length = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
    if (length > 0)
        for (float& c : v.normal)
            c /= length;
    return v;
}

// The part of the triangle under water, fanned into the primitive.
void addClipped(Primitive& out, const std::array<ClipVertex, 3>& triangle) {
    std::array<ClipVertex, 4> kept{}; // a triangle cut by one plane keeps at most four corners
    std::uint32_t count = 0;
    // Each kept corner is followed by the crossing on its outgoing edge, so the result keeps the
    // triangle's winding. Depths 1, 1, -1 keep two corners and add two crossings, giving four
    // corners and two triangles.
    for (std::size_t e = 0; e < 3; ++e) {
        const ClipVertex& a = triangle[e];
        const ClipVertex& b = triangle[(e + 1) % 3];
        if (a.depth >= 0) kept[count++] = a;
        if ((a.depth >= 0) != (b.depth >= 0)) kept[count++] = crossing(a, b);
    }
    // One corner under water yields three points, two yield four and three yield three, so a
    // smaller count means the triangle is wholly above water.
    if (count < 3) return;
    const auto k = std::uint32_t(out.positions.size() / 3);
    for (std::uint32_t i = 0; i < count; ++i) {
        const ClipVertex& v = kept[i];
        out.positions.insert(out.positions.end(), v.position.begin(), v.position.end());
        out.normals.insert(out.normals.end(), v.normal.begin(), v.normal.end());
        out.uvs.insert(out.uvs.end(), {0, 0});
        out.alphas.push_back(v.alpha);
    }
    for (std::uint32_t i = 1; i + 1 < count; ++i)
        out.indices.insert(out.indices.end(), {k, k + i, k + i + 1});
}

// The tile's ground heights on its sample grid widened by the mean's reach, each asked once; every look-up of
// the mean and the normal lands exactly on it when the step divides 0.5 and 3. Other points are asked directly.
class GridHeights {
public:
    GridHeights(const GroundAt& height, float x0, float y0, float step, int n)
        : height_(height), x0_(x0), y0_(y0), step_(step) {
        // With a step of 0.25 and n = 40 the reach is 24 and the side 89 samples. A step of 2 does
        // not divide 0.5, so the table stays empty and look-ups go straight to the height
        // function.
        if (std::fmod(0.5f, step) != 0 || std::fmod(3.0f, step) != 0) return;
        reach_ = int(std::lround(6 / step));
        side_ = n + 1 + 2 * reach_;
        values_.reserve(std::size_t(side_) * std::size_t(side_));
        for (int k = 0; k < side_; ++k)
            for (int j = 0; j < side_; ++j)
                values_.push_back(height(x0 + float(j - reach_) * step, y0 + float(k - reach_) * step));
    }
    float operator()(float x, float y) const {
        if (values_.empty()) return height_(x, y);
        const float fj = (x - x0_) / step_ + float(reach_);
        const float fk = (y - y0_) / step_ + float(reach_);
        const int j = int(std::lround(fj)), k = int(std::lround(fk));
        // The table answers only if the point falls exactly on an index and the index leads back
        // to the very same coordinates. A rounding miss therefore costs one more call but does not
        // change the height returned.
        const bool on = float(j) == fj && float(k) == fk && j >= 0 && k >= 0 && j < side_ && k < side_ &&
                        x0_ + float(j - reach_) * step_ == x && y0_ + float(k - reach_) * step_ == y;
        return on ? values_[std::size_t(k) * std::size_t(side_) + std::size_t(j)] : height_(x, y);
    }

private:
    // Held by reference, so the height function must outlive this object.
    const GroundAt& height_;
    float x0_, y0_, step_;
    int reach_ = 0;
    int side_ = 0;
    std::vector<float> values_{};
};

void addCausticTile(Primitive& out, const PaintedTerrain& terrain, const LotFootprint* f, const Transform& toLot,
                    std::array<std::int32_t, 2> tile, const GroundAt& height) {
    const float c = terrain.cellSize;
    const float w = terrain.waterLevel;
    const float X = float(tile[0]) * c;
    const float Y = float(tile[1]) * c;
    int n = 1;
    bool onLot = false;
    if (f) {
        // Tiles that touch the lot's rectangle, even along an edge, are cut 40 by 40, others 5 by
        // 5, and without a lot a tile is one quad. onLot needs real overlap: with the lot starting
        // at 100, a tile from 90 to 100 gets the fine grid but is not on the lot.
        n = X <= f->toX && X + c >= f->fromX && Y <= f->toY && Y + c >= f->fromY ? 40 : 5;
        onLot = X < f->toX && X + c > f->fromX && Y < f->toY && Y + c > f->fromY;
    }
    const float s = c / float(n);
    const auto side = std::size_t(n + 1);
    const GridHeights grid(height, X, Y, s, n);
    const GroundAt ground = [&](float x, float y) { return grid(x, y); };
    std::vector<CausticSample> samples; // (j, k) at k * side + j
    samples.reserve(side * side);
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            samples.push_back(causticSample(ground, f, w, X + float(j) * s, Y + float(k) * s));
    for (std::size_t k = 0; k < std::size_t(n); ++k)
        for (std::size_t j = 0; j < std::size_t(n); ++j) {
            const std::array<const CausticSample*, 4> q{&samples[k * side + j], &samples[k * side + j + 1],
                                                        &samples[(k + 1) * side + j + 1], &samples[(k + 1) * side + j]};
            // A quad goes on to clipping if at least one corner has strength; its dry parts are
            // cut away there.
            if (std::none_of(q.begin(), q.end(), [](const CausticSample* v) { return v->strength > 0; })) continue;
            std::array<ClipVertex, 4> v{};
            for (std::size_t i = 0; i < 4; ++i)
                v[i] = clipVertex(*q[i], toLot, w);
            // Measures how far x - y changes along the first diagonal in lot coordinates. In an
            // unturned lot it is about 0; after a quarter turn a 0.25 step gives 0.5, and the
            // other diagonal is used so that the split still runs along x = y of the lot. The lift
            // along the normals can change the value by at most about 0.085, which stays under the
            // 0.1 limit.
            const float lean = (v[0].position[0] - v[0].position[1]) - (v[2].position[0] - v[2].position[1]);
            if (onLot && std::fabs(lean) > 0.1f) {
                addClipped(out, {v[0], v[1], v[3]});
                addClipped(out, {v[1], v[2], v[3]});
            } else {
                addClipped(out, {v[0], v[1], v[2]});
                addClipped(out, {v[0], v[2], v[3]});
            }
        }
}

} // namespace

// Appends an n by n grid for one tile, with n at least 1. Depth is read at the untransformed
// point, so the height function must take the coordinates from before the transform.
void addPoolStyleSurface(Primitive& primitive, int tx, int ty, const GroundAt& height, const CarryPoint& transform,
                         int n, float cellSize, float waterLevel, float depthScale) {
    const auto k = std::uint32_t(primitive.positions.size() / 3);
    for (int b = 0; b <= n; ++b)
        for (int i = 0; i <= n; ++i) {
            const float x = (float(tx) + float(i) / float(n)) * cellSize;
            const float y = (float(ty) + float(b) / float(n)) * cellSize;
            std::array<float, 3> p{x, y, waterLevel};
            transform(p);
            primitive.positions.insert(primitive.positions.end(), p.begin(), p.end());
            primitive.normals.insert(primitive.normals.end(), {0, 0, 1});
            primitive.uvs.insert(primitive.uvs.end(), {0, 0});
            // Alpha holds depth here, not opacity, and is negative over dry ground. With a scale
            // of 2, a depth of 3 gives 1.5, and depths from 8 on stay at 4.
            primitive.alphas.push_back(std::clamp((waterLevel - height(x, y)) / depthScale, -4.0f, 4.0f));
        }
    const auto row = std::uint32_t(n + 1);
    for (std::uint32_t r = 0; r < std::uint32_t(n); ++r)
        for (std::uint32_t c = 0; c < std::uint32_t(n); ++c) {
            const std::uint32_t v = k + r * row + c;
            // For n = 1 and no earlier vertices the indices are 0, 1, 3 and 0, 3, 2.
            primitive.indices.insert(primitive.indices.end(), {v, v + 1, v + row + 1, v, v + row + 1, v + row});
        }
}

void addPoolStyleSea(SceneBuilder& builder, const PaintedTerrain& terrain, const LotFootprint* footprint,
                     const std::vector<std::array<std::int32_t, 2>>& tiles, const GroundAt& height) {
    // The overlay's vertices are taken into lot coordinates here, and the instance transform below
    // brings them back with the same placement, lowered by 0.01. Without a lot both transforms
    // leave the points where they are.
    const Transform toLot = footprint ? footprint->placement.rigidInverse() : Transform{};
    const int c = builder.causticsOverlayMaterial("sea caustics");
    if (c < 0) return;
    Material& material = builder.scene.materials[std::size_t(c)];
    material.caustics = 4;
    material.seaCaustics = true;
    Primitive out;
    for (const auto& tile : tiles)
        addCausticTile(out, terrain, footprint, toLot, tile, height);
    if (out.indices.empty()) return;
    std::map<int, Primitive> primitives;
    primitives.emplace(c, std::move(out));
    const char* name = footprint ? "lot skirt sea depth" : "neighborhood sea depth";
    const Transform at = footprint ? Transform::at(0, 0, -0.01f, 0) * footprint->placement : Transform{};
    builder.place(builder.addMesh(name, std::move(primitives)), name, at, Part::kScenery, 0);
}

// Callers take a negative result as failure and must test it before using it as a material index.
int poolStyleSeaMaterial(SceneBuilder& builder, const std::string& name, bool caustics) {
    return builder.skirtSeaMaterial(name, "poolShape-body-bump", "neighborhood-sky2-envcube", kSeaColour, 0.4f, 6,
                                    caustics ? "causticsTiled" : "");
}

} // namespace skirt

namespace {

// Does no bounds check; the callers clamp their indices or loop inside the grid.
float cornerAt(const PaintedTerrain& t, int x, int y) { return t.heights[std::size_t(y) * t.width + std::size_t(x)]; }

// The terrain's triangles at a world point, clamped to the terrain.
float surfaceHeight(const PaintedTerrain& t, float x, float y) {
    // Needs at least two corners each way. A point on the far edge uses the last tile with a
    // fraction of 1: with 5 corners, u = 4 gives i = 3 and fu = 1.
    const float u = std::clamp(x / t.cellSize, 0.0f, float(t.width - 1));
    const float v = std::clamp(y / t.cellSize, 0.0f, float(t.height - 1));
    const int i = std::min(int(std::floor(u)), int(t.width) - 2);
    const int j = std::min(int(std::floor(v)), int(t.height) - 2);
    const float fu = u - float(i);
    const float fv = v - float(j);
    const float h00 = cornerAt(t, i, j), h10 = cornerAt(t, i + 1, j);
    const float h11 = cornerAt(t, i + 1, j + 1), h01 = cornerAt(t, i, j + 1);
    // The tile is split along the diagonal from h00 to h11, and each half is interpolated as a
    // plane. With h00 = 0, h10 = 4, h11 = 6, fu = 0.75 and fv = 0.25 the height is 3 + 0.5 = 3.5.
    return fu >= fv ? h00 + fu * (h10 - h00) + fv * (h11 - h10) : h00 + fv * (h01 - h00) + fu * (h11 - h01);
}

// The nearest corner's height; points off the terrain take the nearest corner on its edge.
float nearestCorner(const PaintedTerrain& t, float x, float y) {
    const int i = std::clamp(int(std::lround(x / t.cellSize)), 0, int(t.width) - 1);
    const int j = std::clamp(int(std::lround(y / t.cellSize)), 0, int(t.height) - 1);
    return cornerAt(t, i, j);
}

} // namespace

// Returns false, with no sea placed, when the terrain data is too small, the material fails, no
// cell holds water or the placement fails. The overlay does not affect the result.
bool addNeighborhoodSea(SceneBuilder& builder, const PaintedTerrain& terrain, bool night) {
    const std::size_t w = terrain.width, h = terrain.height;
    // The side lengths are tested first because w - 1 and h - 1 are unsigned and would wrap at
    // zero.
    if (w < 2 || h < 2 || terrain.heights.size() < w * h || terrain.waterCells.size() < (w - 1) * (h - 1)) return false;
    const int material = skirt::poolStyleSeaMaterial(builder, "lotSkirtSea", true);
    if (material < 0) return false;
    const float c = terrain.cellSize;
    const float level = terrain.waterLevel;
    constexpr float kMax = std::numeric_limits<float>::max();
    // Starts inside out, so the first water tile sets all six bounds.
    std::array<float, 6> box{kMax, kMax, kMax, -kMax, -kMax, -kMax};
    std::vector<std::array<std::int32_t, 2>> tiles;
    Primitive out;
    const skirt::GroundAt ground = [&](float x, float y) { return surfaceHeight(terrain, x, y); };
    for (std::size_t y = 0; y + 1 < h; ++y)
        for (std::size_t x = 0; x + 1 < w; ++x) {
            if (terrain.waterCells[y * (w - 1) + x] == 0) continue;
            tiles.push_back({std::int32_t(x), std::int32_t(y)});
            skirt::addPoolStyleSurface(
                out, int(x), int(y), ground, [](std::array<float, 3>&) {}, 1, c, level, 2.0f);
            // The water level is among the candidates, so the box's bottom is never above its top,
            // even for a cell whose corners are all dry.
            const float low =
                std::min({level, cornerAt(terrain, int(x), int(y)), cornerAt(terrain, int(x) + 1, int(y)),
                          cornerAt(terrain, int(x) + 1, int(y) + 1), cornerAt(terrain, int(x), int(y) + 1)});
            box = {std::min(box[0], float(x) * c),     std::min(box[1], float(y) * c),     std::min(box[2], low),
                   std::max(box[3], float(x + 1) * c), std::max(box[4], float(y + 1) * c), std::max(box[5], level)};
        }
    if (tiles.empty()) return false;
    std::map<int, Primitive> primitives;
    primitives.emplace(material, std::move(out));
    Instance* sea = builder.place(builder.addMesh("neighborhood sea", std::move(primitives)), "neighborhood sea",
                                  Transform{}, Part::kScenery, 0);
    if (!sea) return false;
    sea->noMerge = true;
    sea->shade = night ? 0.2f : 0.75f;
    sea->poolBox = box;
    sea->night = night;
    // Without a lot each tile is a single quad at full distance strength. Nearest-corner heights
    // do not change half a unit to either side of a corner when the cell size exceeds 1, so the
    // overlay's normals then point straight up.
    skirt::addPoolStyleSea(builder, terrain, nullptr, tiles,
                           [&](float x, float y) { return nearestCorner(terrain, x, y); });
    return true;
}

namespace {

constexpr int kMaxBakedUnits = 511;

// Row and column sums of `raw` at offsets -6, -3, 0, 3, 6, clamped to the grid, over 25.
float smoothedDepth(const std::vector<float>& raw, int columns, int rows, int k, int j) {
    // Offsets count grid samples, which lie about one unit apart. Clamping repeats border values
    // instead of shrinking the divisor: at column 0 the offsets -6, -3 and 0 all read column 0.
    float sum = 0;
    for (int dj = -6; dj <= 6; dj += 3)
        for (int dk = -6; dk <= 6; dk += 3) {
            const int r = std::clamp(j + dj, 0, rows - 1);
            const int c = std::clamp(k + dk, 0, columns - 1);
            sum += raw[std::size_t(r) * std::size_t(columns) + std::size_t(c)];
        }
    return sum / 25;
}

} // namespace

void bakeSeaDepth(PaintedTerrain& terrain, const LotFootprint& footprint, const Heights* lotHeights, int level,
                  bool smooth) {
    // Cleared before any check, so an early return leaves an empty grid with zero columns and rows
    // rather than the previous lot's depths.
    terrain.seaDepth.clear();
    terrain.seaDepthColumns = terrain.seaDepthRows = 0;
    if (terrain.width < 2 || terrain.height < 2 || terrain.heights.size() < std::size_t(terrain.width) * terrain.height)
        return;
    const float c = terrain.cellSize;
    // The area reaches 8 corners beyond the lot on each side and stops at the terrain's edge: a
    // lot corner at 3 gives -5, which becomes 0.
    const SkirtArea area{std::clamp(skirt::roundedCorner(footprint.fromX, c) - 8, 0, std::int32_t(terrain.width) - 1),
                         std::clamp(skirt::roundedCorner(footprint.fromY, c) - 8, 0, std::int32_t(terrain.height) - 1),
                         std::clamp(skirt::roundedCorner(footprint.toX, c) + 8, 0, std::int32_t(terrain.width) - 1),
                         std::clamp(skirt::roundedCorner(footprint.toY, c) + 8, 0, std::int32_t(terrain.height) - 1)};
    const skirt::SkirtGround ground(terrain, footprint, area, lotHeights, level, smooth);
    const float X0 = float(area.x0) * c, X1 = float(area.x1) * c;
    const float Y0 = float(area.y0) * c, Y1 = float(area.y1) * c;
    // The spacing is the side divided by its rounded length, so it is exactly one unit when the
    // side is whole. A side over 511 units is not baked at all.
    const long v = std::lround(X1 - X0);
    const long b = std::lround(Y1 - Y0);
    if (v < 1 || v > kMaxBakedUnits || b < 1 || b > kMaxBakedUnits) return;
    const int columns = int(v) + 1, rows = int(b) + 1;
    std::vector<float> raw(std::size_t(columns) * std::size_t(rows));
    // Raw depths are finished for the whole grid first, because smoothing reads up to 6 samples
    // ahead as well as behind.
    for (int j = 0; j < rows; ++j)
        for (int k = 0; k < columns; ++k) {
            const float x = X0 + float(k) * (X1 - X0) / float(v);
            const float y = Y0 + float(j) * (Y1 - Y0) / float(b);
            raw[std::size_t(j) * std::size_t(columns) + std::size_t(k)] =
                std::max(terrain.waterLevel - ground.groundHeight(x, y), 0.0f);
        }
    terrain.seaDepth.reserve(raw.size() * 2);
    for (int j = 0; j < rows; ++j)
        for (int k = 0; k < columns; ++k) {
            const float x = X0 + float(k) * (X1 - X0) / float(v);
            const float y = Y0 + float(j) * (Y1 - Y0) / float(b);
            terrain.seaDepth.push_back(smoothedDepth(raw, columns, rows, k, j));
            // The second float of each pair grows with distance from the lot: 0.5 at distance 0,
            // 1.25 at 3 units, and 2 from 6 units on.
            terrain.seaDepth.push_back(std::min(skirt::lotDistanceOf(footprint, x, y) / 6, 1.0f) * 1.5f + 0.5f);
        }
    terrain.seaDepthColumns = std::uint32_t(columns);
    terrain.seaDepthRows = std::uint32_t(rows);
    // The first and last samples lie exactly on these borders, so a side has one more sample than
    // it has steps.
    terrain.seaDepthArea = {X0, Y0, X1, Y1};
}

} // namespace wrn::scene
