/*
 * Builds the land around a lot from the painted terrain it stands on: ground, sand, sea and roads,
 * each as a mesh placed in the scene. addLotSkirt clips the area to the terrain, wraps it in one
 * SkirtGround that gives every pass the same heights and border fade, and then runs the passes in
 * turn. Ground, sand and roads are in the terrain's coordinates, while the sea's vertices are
 * carried into the lot's frame and placed back with the footprint. A pass whose material or
 * texture is missing is mostly skipped, but the ground is laid even so. lotGroundLook separately
 * collects the lot's own ground textures for the blend pass.
 */
#include "scene/skirt/lot_skirt.h"

#include "content/lot/storey_levels.h"
#include "scene/lighting/lot_light_maps.h"
#include "scene/skirt/sea.h"
#include "scene/skirt/skirt_blend.h"
#include "scene/skirt/skirt_ground.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace wrn::scene {
namespace {

using skirt::SkirtGround;

constexpr std::uint32_t kFirstBlendGrid = 23740; // + layer index
constexpr int kGroundOrder = -48;
constexpr float kSink = -0.01f; // under the lot's own ground where they meet
// slopeNormal reads heights this far to either side, 0.5 apart in all, so its factor 2 turns the
// difference into a slope; the two must change together.
constexpr float kSlopeStep = 0.25f;

// A tile's samples at step (a, b) of n, each computed once: `tileQuads` asks for every inner point four times.
template <class Sample> struct TileSamples {
    // Takes the samples with a as the outer step and b as the inner, the order in which at
    // computes its index.
    template <class Make> TileSamples(int n, Make&& make) : n(n) {
        values.reserve(std::size_t(n + 1) * std::size_t(n + 1));
        for (int a = 0; a <= n; ++a)
            for (int b = 0; b <= n; ++b)
                values.push_back(make(skirt::quadFraction(a, n), skirt::quadFraction(b, n)));
    }
    const Sample& at(float u, float v) const {
        // u and v must be fractions the constructor sampled. Rounding makes up for float error
        // that truncation would turn into the step before: with n = 8, u = 0.375 gives step 3.
        const auto a = std::size_t(std::lround(u * float(n)));
        const auto b = std::size_t(std::lround(v * float(n)));
        return values[a * std::size_t(n + 1) + b];
    }
    int n;
    std::vector<Sample> values;
};

struct GroundSample {
    float height;
    std::array<float, 3> normal;
};

// Every tile of the skirt outside the lot, row by row.
template <class Visit> void skirtTiles(const SkirtGround& ground, Visit&& visit) {
    // The area's x1 and y1 are exclusive, so tile x1 - 1 is the last one visited.
    for (int ty = ground.area.y0; ty < ground.area.y1; ++ty)
        for (int tx = ground.area.x0; tx < ground.area.x1; ++tx)
            if (!ground.insideLot(tx, ty)) visit(tx, ty);
}

float bilinear(const std::array<float, 4>& c, float u, float v) { // c: 00, 10, 11, 01
    // The corners go round the tile, so the far corner (u = v = 1) is c[2] and not c[3]; callers
    // must list them in that order.
    return (1 - v) * ((1 - u) * c[0] + u * c[1]) + v * ((1 - u) * c[3] + u * c[2]);
}

std::array<float, 3> storedNormal(const PaintedTerrain& terrain, int x, int y) {
    const std::size_t at = (std::size_t(y) * terrain.width + std::size_t(x)) * 3;
    // A negative x or y may have wrapped the index, so both are tested before it is used. A
    // missing or all-zero normal counts as straight up.
    if (x < 0 || y < 0 || at + 2 >= terrain.normals.size()) return {0, 0, 1};
    const std::array<float, 3> n{terrain.normals[at], terrain.normals[at + 1], terrain.normals[at + 2]};
    return n[0] == 0 && n[1] == 0 && n[2] == 0 ? std::array<float, 3>{0, 0, 1} : n;
}

std::array<float, 3> slopeNormal(const SkirtGround& g, float x, float y, float height) {
    const float gx = 2 * (g.groundHeight(x + kSlopeStep, y) - g.groundHeight(x - kSlopeStep, y));
    const float gy = 2 * (g.groundHeight(x, y + kSlopeStep) - g.groundHeight(x, y - kSlopeStep));
    // The normal of a height field is (-gx, -gy, 1) made unit: a slope of 1 along x gives about
    // (-0.707, 0, 0.707). The last argument below is the depth under water, negative on dry land.
    const float length = std::sqrt(gx * gx + gy * gy + 1);
    return lotlightmaps::underwaterNormal({-gx / length, -gy / length, 1 / length}, g.terrain.waterLevel - height);
}

// Whether the tile is in the two outermost rows or columns of the area. With lo = 0 and hi = 10
// these are 0, 1, 8 and 9, as hi is exclusive.
bool fades(const SkirtArea& a, int tx, int ty) {
    auto near = [](int v, int lo, int hi) { return v == lo || v == lo + 1 || v == hi - 2 || v == hi - 1; };
    return near(tx, a.x0, a.x1) || near(ty, a.y0, a.y1);
}

// Returns the opaque ground material and sets fading to its blended twin; both are -1 when the
// texture has no material.
int addGroundMaterials(SceneBuilder& builder, const std::string& texture, int& fading) {
    fading = -1;
    const int g = builder.textureMaterial(texture, 1.0f, false);
    if (g < 0) return g;
    builder.scene.materials[std::size_t(g)].layer = kGroundOrder;
    // A copy by value, so the change to blending below leaves the opaque material as it is.
    Material copy = builder.scene.materials[std::size_t(g)];
    copy.name += " (fading)";
    copy.alphaMode = AlphaMode::kBlend;
    // The name is taken out first because the copy is moved from in the same call that needs it.
    const std::string name = copy.name;
    fading = builder.addMaterial(name, std::move(copy));
    return g;
}

// The tile's heights and normals: sloped and turned up under water in the edge ring, else the corners' normals.
TileSamples<GroundSample> groundSamples(const SkirtGround& g, int tx, int ty) {
    const std::array<std::array<float, 3>, 4> n{storedNormal(g.terrain, tx, ty), storedNormal(g.terrain, tx + 1, ty),
                                                storedNormal(g.terrain, tx + 1, ty + 1),
                                                storedNormal(g.terrain, tx, ty + 1)};
    const bool ring = g.edge(tx, ty).has_value();
    // The grid of samples must use the same quadsAlong count as tileQuads does for this tile, or
    // at would look up the wrong steps.
    return TileSamples<GroundSample>(g.quadsAlong(tx, ty), [&](float u, float v) {
        const float x = (float(tx) + u) * g.cellSize;
        const float y = (float(ty) + v) * g.cellSize;
        GroundSample sample{g.tileGround(tx, ty, x, y), {}};
        if (ring) {
            sample.normal = slopeNormal(g, x, y, sample.height);
        } else {
            for (std::size_t k = 0; k < 3; ++k)
                sample.normal[k] = bilinear({n[0][k], n[1][k], n[2][k], n[3][k]}, u, v);
        }
        return sample;
    });
}

void addSkirtGround(SceneBuilder& builder, const SkirtGround& g, int plain, int fading) {
    // Keyed by material, so all tiles end up in at most two primitives, one opaque and one fading.
    std::map<int, Primitive> primitives;
    const float c = g.cellSize;
    skirtTiles(g, [&](int tx, int ty) {
        const bool fade = fades(g.area, tx, ty);
        Primitive& out = primitives[fade ? fading : plain];
        // Both keys are -1 when the material failed; every vertex then carries its alpha.
        const bool withAlpha = fade || fading == plain;
        const std::array<float, 4> a{g.borderAlpha(tx, ty), g.borderAlpha(tx + 1, ty), g.borderAlpha(tx + 1, ty + 1),
                                     g.borderAlpha(tx, ty + 1)};
        const TileSamples<GroundSample> samples = groundSamples(g, tx, ty);
        g.tileQuads(out, tx, ty, [&](float u, float v) {
            const GroundSample& sample = samples.at(u, v);
            out.positions.insert(out.positions.end(), {(float(tx) + u) * c, (float(ty) + v) * c, sample.height});
            out.normals.insert(out.normals.end(), sample.normal.begin(), sample.normal.end());
            // Texture coordinates are in tiles, so the texture repeats once a tile whatever the
            // cell size.
            out.uvs.insert(out.uvs.end(), {float(tx) + u, float(ty) + v});
            if (withAlpha) out.alphas.push_back(bilinear(a, u, v));
        });
    });
    Instance* placed = builder.place(builder.addMesh("lot skirt", std::move(primitives)), "lot skirt",
                                     Transform::at(0, 0, kSink, 0), Part::kLotSkirt, 0);
    if (placed) placed->onGround = true;
}

struct SandLayer {
    const char* texture;
    int order;
};

// Whether any corner within two of (x, y) lies at or below the water; off the terrain counts as height 0.
bool waterNear(const SkirtGround& g, int x, int y) {
    const float w = g.terrain.waterLevel;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            const int cx = x + i, cy = y + j;
            const bool on = cx >= 0 && cy >= 0 && cx < int(g.terrain.width) && cy < int(g.terrain.height);
            // Off the terrain the height is 0, so those corners count as water whenever the water
            // level is 0 or more.
            if ((on ? g.corner(cx, cy)[2] : 0.0f) <= w) return true;
        }
    return false;
}

// How strongly a sand layer covers a corner, 0 to 1. value is the share left uncovered, so it is
// turned round at the end and then faded toward the skirt's border.
float sandWeight(const SkirtGround& g, int layer, int x, int y) {
    const float h = g.corner(x, y)[2];
    const float w = g.terrain.waterLevel;
    const bool near = waterNear(g, x, y);
    float value = 0;
    if (layer == 0) {
        // Shore sand is full at or below the water and thins out over 2 units above it, only near
        // water: 1 unit above gives 0.5, and 2 or more gives none.
        value = h < w ? 0.0f : (near && h - w < 2 ? (h - w) * 0.5f : 1.0f);
    } else {
        // Deep sand is full from 20 below the water down and gone at 5 below. At 15 below, e is 5,
        // value is 1/3 and the sand weighs 2/3.
        const float e = h - (w - 20);
        value = e < 0 ? 0.0f : (!near || e >= 15 ? 1.0f : e / 15);
    }
    return (1 - value) * g.borderAlpha(x, y);
}

void addSkirtSand(SceneBuilder& builder, const SkirtGround& g) {
    static constexpr SandLayer kLayers[2] = {{"lot-sand-02", -47}, {"terrain-deepwatersand", -45}};
    const float c = g.cellSize;
    for (int layer = 0; layer < 2; ++layer) {
        const int material = builder.blendedTextureMaterial(kLayers[layer].texture, kLayers[layer].order);
        // A missing texture costs only its own layer; the other is still tried.
        if (material < 0) continue;
        Primitive out;
        skirtTiles(g, [&](int tx, int ty) {
            const std::array<float, 4> weight{sandWeight(g, layer, tx, ty), sandWeight(g, layer, tx + 1, ty),
                                              sandWeight(g, layer, tx + 1, ty + 1), sandWeight(g, layer, tx, ty + 1)};
            // Skips just this tile, as the return leaves the lambda and not the loop over layers.
            if (std::none_of(weight.begin(), weight.end(), [](float v) { return v > 0; })) return;
            const TileSamples<float> heights(g.quadsAlong(tx, ty), [&](float u, float v) {
                return g.tileGround(tx, ty, (float(tx) + u) * c, (float(ty) + v) * c);
            });
            g.tileQuads(out, tx, ty, [&](float u, float v) {
                out.positions.insert(out.positions.end(), {(float(tx) + u) * c, (float(ty) + v) * c, heights.at(u, v)});
                out.normals.insert(out.normals.end(), {0, 0, 1});
                out.uvs.insert(out.uvs.end(), {float(tx) + u, float(ty) + v});
                out.alphas.push_back(bilinear(weight, u, v));
            });
        });
        // No tile had any sand, so no empty mesh is placed.
        if (out.indices.empty()) continue;
        std::map<int, Primitive> primitives;
        primitives.emplace(material, std::move(out));
        Instance* placed = builder.place(builder.addMesh(kLayers[layer].texture, std::move(primitives)),
                                         "lot skirt sand", Transform::at(0, 0, kSink, 0), Part::kScenery, 0);
        if (!placed) continue;
        placed->skirtLayer = layer + 1;
        placed->onGround = true;
    }
}

using Tile = std::array<std::int32_t, 2>;
// The corners go round the tile; the triangles in addSeaSheet depend on this order.
constexpr std::array<std::array<int, 2>, 4> kTileCorners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

std::array<float, 3> intoLot(const SkirtGround& g, float x, float y, float z) {
    std::array<float, 3> p{x, y, z};
    g.toLot.apply(p.data(), true);
    return p;
}

// Any of the terrain's own corner heights below the water; corners off the terrain are dry.
bool wetTile(const SkirtGround& g, int tx, int ty) {
    const PaintedTerrain& t = g.terrain;
    for (const auto& [dx, dy] : kTileCorners) {
        const int x = tx + dx, y = ty + dy;
        const std::size_t at = std::size_t(y) * t.width + std::size_t(x);
        // The tests on x and y come before the index is used, since a negative one may have
        // wrapped it. A y past the last row is caught by the size of heights.
        if (x >= 0 && y >= 0 && std::uint32_t(x) < t.width && at < t.heights.size() && t.heights[at] < t.waterLevel)
            return true;
    }
    return false;
}

// All four corners must lie on the beach, so a tile only partly on the strip is refused.
// addSkirtSea asks only when it has bounds and a beach side.
bool onBeachStrip(const SkirtGround& g, const content::WorldBounds& bounds, int tx, int ty) {
    for (const auto& [dx, dy] : kTileCorners) {
        const std::array<float, 3> l = intoLot(g, float(tx + dx) * g.cellSize, float(ty + dy) * g.cellSize, 0);
        if (!content::isBeachLocation(bounds, g.footprint.beachSide, l[0], l[1], 7)) return false;
    }
    return true;
}

void addSeaSheet(Primitive& out, const SkirtGround& g, int tx, int ty) {
    const float w = g.terrain.waterLevel;
    // The index of the first new vertex, so that many tiles can share one primitive.
    const auto k = std::uint32_t(out.positions.size() / 3);
    for (const auto& [dx, dy] : kTileCorners) {
        const std::array<float, 3> p = intoLot(g, float(tx + dx) * g.cellSize, float(ty + dy) * g.cellSize, w);
        // The texture coordinate carries the water's depth: 5 deep gives 0.2, and from 15 down it
        // stays at 0.6. Ground above the water gives 0.
        const float d = std::clamp(w - g.corner(tx + dx, ty + dy)[2], 0.0f, 15.0f) * 0.04f;
        out.positions.insert(out.positions.end(), p.begin(), p.end());
        out.normals.insert(out.normals.end(), {0, 0, 1});
        out.uvs.insert(out.uvs.end(), {d, d});
    }
    out.indices.insert(out.indices.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
}

std::array<float, 6> seaBox(const SkirtGround& g, const std::vector<Tile>& tiles) {
    constexpr float kMax = std::numeric_limits<float>::max();
    // Starts inside out so the first point sets all six values. With no tiles it would stay that
    // way, but the caller has returned by then.
    std::array<float, 6> box{kMax, kMax, kMax, -kMax, -kMax, -kMax};
    auto grow = [&](const std::array<float, 3>& p) {
        for (std::size_t i = 0; i < 3; ++i) {
            box[i] = std::min(box[i], p[i]);
            box[i + 3] = std::max(box[i + 3], p[i]);
        }
    };
    for (const Tile& tile : tiles)
        for (const auto& [dx, dy] : kTileCorners) {
            const std::array<float, 3> c = g.corner(tile[0] + dx, tile[1] + dy);
            // Both the bed and the surface above it go in, so the box spans the water's depth as
            // well as its area.
            grow(intoLot(g, c[0], c[1], c[2]));
            grow(intoLot(g, c[0], c[1], g.terrain.waterLevel));
        }
    return box;
}

void addSkirtSea(SceneBuilder& builder, const SkirtGround& g, const std::optional<content::WorldBounds>& bounds) {
    const bool beach = bounds && g.footprint.beachSide;
    const bool poolStyle = builder.poolStyleSea;
    // A beach takes the pool-style material even with the pool style off, but the shape of the
    // water below depends on poolStyle alone.
    const int material = beach || poolStyle
                             ? skirt::poolStyleSeaMaterial(builder, "lotSkirtSea", poolStyle)
                             : builder.cubeReflectionMaterial("lotSkirtSeaNoReflection", "neighborhood-sky2-envcube",
                                                              skirt::kSeaColour, 0.4f, 1);
    if (material < 0) return;
    const float w = g.terrain.waterLevel;
    const skirt::GroundAt ground = [&](float x, float y) { return g.groundHeight(x, y); };
    const skirt::CarryPoint carry = [&](std::array<float, 3>& p) { g.toLot.apply(p.data(), true); };
    std::vector<Tile> tiles;
    Primitive out;
    // Unlike skirtTiles this also visits the tiles inside the lot, so wet terrain there gets sea
    // as well.
    for (int ty = g.area.y0; ty < g.area.y1; ++ty)
        for (int tx = g.area.x0; tx < g.area.x1; ++tx) {
            if (!wetTile(g, tx, ty) && !(beach && onBeachStrip(g, *bounds, tx, ty))) continue;
            tiles.push_back({tx, ty});
            if (!poolStyle) {
                addSeaSheet(out, g, tx, ty);
                continue;
            }
            // Deep means that every corner lies 2 or more below the water; one shallower corner is
            // enough to pass 8 instead of 1.
            const bool deep = std::all_of(kTileCorners.begin(), kTileCorners.end(),
                                          [&](const auto& d) { return w - g.corner(tx + d[0], ty + d[1])[2] >= 2; });
            skirt::addPoolStyleSurface(out, tx, ty, ground, carry, deep ? 1 : 8, g.cellSize, w, 1.5f);
        }
    if (out.indices.empty()) return;
    const std::array<float, 6> box = seaBox(g, tiles);
    std::map<int, Primitive> primitives;
    primitives.emplace(material, std::move(out));
    // The vertices are in the lot's frame, so this instance needs the footprint's placement, where
    // ground and sand take only the small drop.
    Instance* sea = builder.place(builder.addMesh("lot skirt sea", std::move(primitives)), "lot skirt sea",
                                  Transform::at(0, 0, kSink, 0) * g.footprint.placement, Part::kScenery, 0);
    if (sea && poolStyle) {
        sea->noMerge = true;
        sea->poolBox = box;
    }
    if (poolStyle) skirt::addPoolStyleSea(builder, g.terrain, &g.footprint, tiles, ground);
}

// The road texture's key; the name is cut to fit 96 characters.
std::string roadKey(const std::string& terrainType, std::uint32_t roadId) {
    char key[96];
    // Terrain type "desert" and road 26 give lotSkirtRoad_desert_0000001a; the keys of
    // roadTextures must have exactly this form, or the road isn't drawn.
    std::snprintf(key, sizeof key, "lotSkirtRoad_%s_%08x", terrainType.c_str(), roadId);
    return key;
}

// Judges a quad by its centre alone, taken between the opposite corners 0 and 2, so a shown quad
// may reach past an edge. A centre right on the skirt's edge or the lot's edge is still shown.
bool roadShown(const SkirtGround& g, const PaintedTerrain::RoadQuad& q) {
    const float c = g.cellSize;
    const float cx = (q.corners[0][0] + q.corners[2][0]) / 2;
    const float cy = (q.corners[0][1] + q.corners[2][1]) / 2;
    if (cx < float(g.area.x0) * c || cx > float(g.area.x1) * c || cy < float(g.area.y0) * c ||
        cy > float(g.area.y1) * c)
        return false;
    const LotFootprint& f = g.footprint;
    return !(f.fromX < cx && cx < f.toX && f.fromY < cy && cy < f.toY);
}

void addRoadQuad(Primitive& out, const SkirtGround& g, const PaintedTerrain::RoadQuad& q) {
    const auto k = std::uint32_t(out.positions.size() / 3);
    for (const auto& corner : q.corners) {
        // The nearest terrain corner supplies height and fade: at cell size 10, x = 14 reads
        // corner 1. The clamp keeps a road that reaches the rim inside the grid.
        const int nx = std::clamp(int(std::lround(corner[0] / g.cellSize)), 0, int(g.terrain.width) - 1);
        const int ny = std::clamp(int(std::lround(corner[1] / g.cellSize)), 0, int(g.terrain.height) - 1);
        out.positions.insert(out.positions.end(), {corner[0], corner[1], g.corner(nx, ny)[2]});
        out.normals.insert(out.normals.end(), {0, 0, 1});
        out.uvs.insert(out.uvs.end(), {corner[3], corner[4]});
        out.alphas.push_back(g.borderAlpha(nx, ny));
    }
    // Wound the opposite way from the sea sheet's triangles, so the road quads' corners can't be
    // swapped for kTileCorners order without changing this.
    out.indices.insert(out.indices.end(), {k, k + 2, k + 1, k, k + 3, k + 2});
}

void addSkirtRoads(SceneBuilder& builder, const SkirtGround& g, const std::string& terrainType,
                   const std::map<std::string, std::string>& roadTextures, bool withLook) {
    std::map<int, Primitive> primitives;
    for (const PaintedTerrain::RoadQuad& q : g.terrain.roadQuads) {
        if (!roadShown(g, q)) continue;
        const auto texture = roadTextures.find(roadKey(terrainType, q.roadId));
        if (texture == roadTextures.end()) continue;
        const int m = builder.textureMaterial(texture->second, 1.0f, true);
        if (m < 0) continue;
        // Quads of one road share the material, so these settings are written again for each, with
        // the same values every time.
        Material& material = builder.scene.materials[std::size_t(m)];
        material.alphaMode = AlphaMode::kBlend;
        material.layer = g.smoothEdges && withLook ? -8 : kGroundOrder;
        material.roadSurface = true;
        addRoadQuad(primitives[m], g, q);
    }
    if (primitives.empty()) return;
    // Roads aren't lowered by kSink, which leaves them 0.01 above the skirt's ground where the
    // heights agree.
    Instance* roads = builder.place(builder.addMesh("lot skirt roads", std::move(primitives)), "lot skirt roads",
                                    Transform{}, Part::kLotSkirt, 0);
    if (!roads) return;
    roads->lightMapHigh = 4.0f;
    roads->coolNightTint = true;
}

} // namespace

// The skirt's tiles as a half-open range, cut off at the terrain's rim. Width corners make width -
// 1 tiles, so that is the exclusive end. Lot corners 5 and 8 with margin 10 on a terrain 129 wide
// give 0 to 18.
SkirtArea lotSkirtArea(const PaintedTerrain& terrain, const LotFootprint& footprint, int margin) {
    const float c = terrain.cellSize;
    return {std::max(skirt::roundedCorner(footprint.fromX, c) - margin, 0),
            std::max(skirt::roundedCorner(footprint.fromY, c) - margin, 0),
            std::min(skirt::roundedCorner(footprint.toX, c) + margin, std::int32_t(terrain.width) - 1),
            std::min(skirt::roundedCorner(footprint.toY, c) + margin, std::int32_t(terrain.height) - 1)};
}

LotGroundLook lotGroundLook(const content::Lot& lot) {
    LotGroundLook look;
    if (!lot.terrainTextures) return look;
    look.base = lot.terrainTextures->firstName;
    // The grid's key follows the paint's index, so a paint without a grid is left out and doesn't
    // shift the ones after it.
    for (std::size_t i = 0; i < lot.terrainTextures->paints.size(); ++i)
        if (auto found = lot.flatGrids.find(kFirstBlendGrid + std::uint32_t(i)); found != lot.flatGrids.end())
            look.layers.emplace_back(lot.terrainTextures->paints[i], found->second);
    return look;
}

void addLotSkirt(SceneBuilder& builder, const PaintedTerrain& terrain, const LotFootprint& footprint, int margin,
                 const std::string& terrainType, const std::map<std::string, std::string>& roadTextures,
                 const Heights* lotHeights, int level, const std::optional<content::WorldBounds>& bounds,
                 const std::optional<LotGroundLook>& look) {
    // A tile needs two corners each way, so a smaller terrain has no tile to draw.
    if (terrain.width < 2 || terrain.height < 2) return;
    const SkirtGround ground(terrain, footprint, lotSkirtArea(terrain, footprint, margin), lotHeights, level,
                             builder.smoothLotSkirts);
    int fading = -1;
    // Must run before the ground and the blend, which use its materials. When it fails both are
    // -1, and the ground is still laid under that key.
    const int plain = addGroundMaterials(builder, footprint.groundTexture, fading);
    addSkirtGround(builder, ground, plain, fading);
    addSkirtSand(builder, ground);
    if (look) skirt::addLotGroundBlend(builder, ground, *look, plain);
    addSkirtSea(builder, ground, bounds);
    addSkirtRoads(builder, ground, terrainType, roadTextures, look.has_value());
}

} // namespace wrn::scene
