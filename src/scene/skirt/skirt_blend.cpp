/*
 * Carries a lot's painted base and layers out over the skirt ground beside it, as quads that fade
 * with distance. addLotGroundBlend makes a blend material for the base and for each layer, plus a
 * summed table per layer. For each nearby tile, blendPoints works out a fine grid of corners with
 * one alpha per layer, and addSubQuads turns that grid into triangles for one layer at a time. A
 * layer's place in the list is also its index into a corner's alphas, so the two must stay in
 * step.
 */
#include "scene/skirt/skirt_blend.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace wrn::scene::skirt {
namespace {

constexpr int kSubQuads = 40;
// Tied to the base fade in blendPoints, which reaches zero at 1 / 0.25 = 4 units. A shorter reach
// alone would cut that fade off at a tile's edge.
constexpr float kReach = 4;    // world units the blend runs out from the lot
constexpr float kLift = 0.01f; // over the skirt ground
constexpr float kUvScale = 20; // lot units a texture repeat, as the lot's own ground
constexpr int kBaseOrder = -44;
constexpr int kFirstLayerOrder = -43;

// Starts from the skirt ground's material and replaces only the look, alpha mode and layer, so its
// other settings carry over. A negative texture gives -1, which addLotGroundBlend takes as a layer
// to skip. `look` refers into the material list, so it is read before addMaterial is called.
int blendOf(SceneBuilder& builder, int texture, int ground, int order) {
    if (texture < 0) return -1;
    const Material& look = builder.scene.materials.at(std::size_t(texture));
    Material made = builder.scene.materials.at(std::size_t(ground));
    made.name = look.name + " (skirt blend)";
    made.texture = look.texture;
    made.terrain = look.terrain;
    made.detailTexture = look.detailTexture;
    made.detailScale = look.detailScale;
    made.alphaMode = AlphaMode::kBlend;
    made.layer = order;
    const std::string name = made.name;
    return builder.addMaterial(name, std::move(made));
}

// The inner max keeps the upper bound from falling below 0, since std::clamp needs ordered bounds.
int rounded(double v, int last) { return std::clamp(int(std::lround(v)), 0, std::max(last, 0)); }

float distanceToLot(const LotFootprint& f, float x, float y) {
    return std::max({f.fromX - x, x - f.toX, f.fromY - y, y - f.toY, 0.0f});
}

struct Layer {
    int material = -1;
    const SummedTable* table = nullptr; // null for the base
};

// One corner of the tile's sub-quads with its alpha in each layer.
struct BlendPoint {
    std::array<float, 3> position{};
    std::array<float, 2> uv{};
    std::vector<float> alphas{};
};

std::vector<BlendPoint> blendPoints(const SkirtGround& ground, const std::vector<Layer>& layers, int tx, int ty,
                                    int cornersX, int cornersY) {
    // One value for the whole tile, taken at its lower corner.
    const float tileAlpha = ground.borderAlpha(tx, ty);
    std::vector<BlendPoint> points;
    points.reserve(std::size_t(kSubQuads + 1) * (kSubQuads + 1));
    // x is the outer loop, so corner (a, b) sits at a * (kSubQuads + 1) + b, the index addSubQuads
    // relies on.
    for (int a = 0; a <= kSubQuads; ++a)
        for (int b = 0; b <= kSubQuads; ++b) {
            const float x = (float(tx) + quadFraction(a, kSubQuads)) * ground.cellSize;
            const float y = (float(ty) + quadFraction(b, kSubQuads)) * ground.cellSize;
            const float d = distanceToLot(ground.footprint, x, y);
            std::array<float, 3> l{x, y, 0};
            ground.toLot.apply(l.data(), true);
            BlendPoint& p = points.emplace_back();
            p.position = {x, y, ground.tileGround(tx, ty, x, y) + kLift};
            p.uv = {l[0] / kUvScale, l[1] / kUvScale};
            for (const Layer& layer : layers) {
                if (!layer.table) {
                    // The base fades over 4 units and the painted layers over 2. At d = 1 the base
                    // has alpha 0.75 and a layer 0.5 * w, both times the tile's alpha.
                    p.alphas.push_back(std::clamp(1 - 0.25f * d, 0.0f, 1.0f) * tileAlpha);
                    continue;
                }
                const double w = layerWeight(*layer.table, l[0], l[1], d, cornersX, cornersY);
                p.alphas.push_back(float(std::clamp(1 - 0.5 * d, 0.0, 1.0) * tileAlpha * w));
            }
        }
    return points;
}

// The sub-quads of one layer whose corners are not all clear.
void addSubQuads(const std::vector<BlendPoint>& points, std::size_t layer, Primitive& out) {
    static constexpr int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int a = 0; a < kSubQuads; ++a)
        for (int b = 0; b < kSubQuads; ++b) {
            std::array<const BlendPoint*, 4> corner{};
            bool shown = false;
            for (std::size_t k = 0; k < 4; ++k) {
                corner[k] =
                    &points[std::size_t(a + kCorners[k][0]) * (kSubQuads + 1) + std::size_t(b + kCorners[k][1])];
                shown = shown || corner[k]->alphas[layer] > 0;
            }
            // One visible corner is enough to keep the quad, so the fade can run down to zero
            // within it.
            if (!shown) continue;
            const auto first = std::uint32_t(out.positions.size() / 3);
            for (const BlendPoint* p : corner) {
                out.positions.insert(out.positions.end(), p->position.begin(), p->position.end());
                out.normals.insert(out.normals.end(), {0, 0, 1});
                out.uvs.insert(out.uvs.end(), p->uv.begin(), p->uv.end());
                out.alphas.push_back(p->alphas[layer]);
            }
            out.indices.insert(out.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
}

} // namespace

SummedTable::SummedTable(const terrain::Array2D& grid) {
    if (grid.width < 2 || grid.height < 2) return;
    n_ = int(grid.width) - 1;
    m_ = int(grid.height) - 1;
    sums_.assign(std::size_t(n_ + 1) * std::size_t(m_ + 1), 0.0);
    // Row 0 and column 0 stay zero, so the first cells need no special case. The sums above and to
    // the left both hold the block diagonally before the cell, hence the subtraction.
    for (int r = 1; r <= m_; ++r)
        for (int c = 1; c <= n_; ++c)
            sums_[std::size_t(r) * std::size_t(n_ + 1) + std::size_t(c)] =
                grid.byte(c - 1, r - 1) / 255.0 + at(r - 1, c) + at(r, c - 1) - at(r - 1, c - 1);
}

double SummedTable::mean(int c0, int c1, int r0, int r1) const {
    if (empty()) return 0;
    // Four lookups whatever the size of the box. Both ends are included, so columns 16..24 of row
    // 0 are divided by 9 * 1.
    const double sum = at(r1 + 1, c1 + 1) - at(r1 + 1, c0) - at(r0, c1 + 1) + at(r0, c0);
    return sum / (double(r1 - r0 + 1) * double(c1 - c0 + 1));
}

// Averages a box that widens along the lot's edge with distance, so the paint blurs as it runs
// out. Four cells make a lot unit: with 11 corners a side and a table of 40 x 40 cells, the point
// (5, -1) at distance 1 gives cx = 20, hx = 4 and cy = hy = 0, the mean of columns 16..24 in row
// 0. Past a lot corner both half-widths are 0 and the nearest corner cell alone counts.
double layerWeight(const SummedTable& table, double lx, double ly, double distance, int cornersX, int cornersY) {
    if (table.empty()) return 0;
    const double cx = lx < 0 ? 0 : 4 * std::min(lx, double(cornersX - 1));
    const double cy = ly < 0 ? 0 : 4 * std::min(ly, double(cornersY - 1));
    const double hx = lx >= 0 && lx <= cornersX - 1 ? 4 * distance : 0;
    const double hy = ly >= 0 && ly <= cornersY - 1 ? 4 * distance : 0;
    const int lastC = table.cellColumns() - 1;
    const int lastR = table.cellRows() - 1;
    return table.mean(rounded(cx - hx, lastC), rounded(cx + hx, lastC), rounded(cy - hy, lastR),
                      rounded(cy + hy, lastR));
}

void addLotGroundBlend(SceneBuilder& builder, const SkirtGround& ground, const LotGroundLook& look,
                       int groundMaterial) {
    // smoothEdges is set only when the heights have a usable grid, which is what allows the
    // unchecked dereference of grid() below.
    if (!ground.smoothEdges || look.base.empty() || groundMaterial < 0) return;
    std::vector<SummedTable> tables;
    // The layers keep pointers into this vector, so it must not reallocate while it is being
    // filled.
    tables.reserve(look.layers.size());
    std::vector<Layer> layers{
        {blendOf(builder, builder.terrainMaterial(look.base, 5, 0.9f, false), groundMaterial, kBaseOrder), nullptr}};
    for (std::size_t i = 0; i < look.layers.size(); ++i) {
        tables.emplace_back(look.layers[i].second);
        const int t = builder.terrainMaterial(look.layers[i].first, 5, 0.9f, true);
        layers.push_back({blendOf(builder, t, groundMaterial, kFirstLayerOrder + int(i)), &tables.back()});
    }
    const array3d::Array3D& grid = *ground.heights->grid();
    const int cornersX = int(grid.sizeX);
    const int cornersY = int(grid.sizeY);
    const float c = ground.cellSize;
    const LotFootprint& f = ground.footprint;
    std::map<int, Primitive> primitives;
    for (int ty = ground.area.y0; ty < ground.area.y1; ++ty)
        for (int tx = ground.area.x0; tx < ground.area.x1; ++tx) {
            if (ground.insideLot(tx, ty)) continue;
            const float fx = float(tx), fy = float(ty);
            // Distance from the lot to the tile's nearest side, not to its centre. With 10-unit
            // cells and the lot ending at 100, tile 10 gives 0 and is kept, while tile 11 gives 10
            // and is skipped.
            const float d =
                std::max({f.fromX - (fx + 1) * c, fx * c - f.toX, f.fromY - (fy + 1) * c, fy * c - f.toY, 0.0f});
            if (d >= kReach) continue;
            const std::vector<BlendPoint> points = blendPoints(ground, layers, tx, ty, cornersX, cornersY);
            // Layers without a material still hold a slot in each corner's alphas, so they are
            // skipped here and not removed from the list.
            for (std::size_t i = 0; i < layers.size(); ++i)
                if (layers[i].material >= 0) addSubQuads(points, i, primitives[layers[i].material]);
        }
    Instance* placed = builder.place(builder.addMesh("lot skirt blend", std::move(primitives)), "lot skirt blend",
                                     Transform::at(0, 0, -0.01f, 0), Part::kLotSkirt, 0);
    if (placed) placed->onGround = true;
}

} // namespace wrn::scene::skirt
