/*
 * Builds the meshes of a lot's floors: top surfaces, stage floors, the ceilings and edges under
 * them, and the grids shown where an upper storey has no floor. A tile is split into four
 * triangular quarters that meet at its centre, and FloorGrids answers what each quarter holds.
 * drawFloors makes the tops first and then the undersides, sorting triangles by material into maps
 * that placeFloorMesh turns into placed instances. rebuildFloors runs the same steps for chosen
 * levels, but must first set the light maps, the wall edge material and the walls they read.
 */
#include "scene/lot/lot_scene.h"

#include "content/lot/storey_levels.h"
#include "scene/lot/lot_helpers.h"
#include "scene/lot/terrain.h"
#include "scene/water/curved_pool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kQuarterKindGrid = 20;
constexpr std::uint32_t kQuarterFlagGrid = 21;
constexpr std::uint32_t kFloorTurnGrid = 32;
// The cell sizes follow from four quarters per tile: 8 bytes are four 16-bit patterns, 16 bytes
// four 32-bit kinds, and 2 bytes four 4-bit turns.
constexpr std::size_t kFloorCell = 8;
constexpr std::size_t kQuarterKindCell = 16;
constexpr std::size_t kFloorTurnCell = 2;
constexpr std::int32_t kStageKind = 4;
constexpr float kFloorLift = 0.004f; // keeps a floor off the terrain and grids under it
constexpr float kStageRaise = 0.75f;
constexpr float kFloorDepth = 0.15f; // how far a ceiling hangs below its floor
constexpr float kEdgeBrightness = 0.5f;
// One over the square root of two. The sum of two perpendicular unit directions has length 1.414,
// and this factor brings it back to unit length.
constexpr float kDiagonal = 0.70710677f;
constexpr const char* kCeilingPattern = "ceilingfuzzywhite";
constexpr const char* kEdgeTexture = "floor-edge";

using Point = std::array<float, 2>;
using Maps = std::map<int, Primitive>;
// Side k runs from kCorner[k] to kCorner[(k + 1) % 4], and kSideOut[k] points away from the tile
// across it. Side 0 goes from (0,0) to (1,0) and faces (0,-1). The two tables must keep the same
// order.
constexpr std::array<std::array<int, 2>, 4> kSideOut{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
constexpr std::array<std::array<int, 2>, 4> kCorner{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
constexpr std::array<std::array<float, 2>, 4> kEdgeUvs{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};

// The quarter against side k of a tile.
std::size_t quarterOf(int side) { return std::size_t(3 - ((side % 4 + 4) % 4)); }

// One tile's corners and their heights on a level.
struct Tile {
    int x = 0;
    int y = 0;
    std::array<Point, 4> corner{};
    std::array<float, 4> h{};
    float m = 0;
    Point centre{};
};

Tile tileAt(const Heights& heights, int level, int x, int y, float lift) {
    Tile tile{.x = x, .y = y, .centre = {float(x) + 0.5f, float(y) + 0.5f}};
    float sum = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        tile.corner[k] = {float(x + kCorner[k][0]), float(y + kCorner[k][1])};
        tile.h[k] = heights.corner(level, tile.corner[k][0], tile.corner[k][1]) + lift;
        sum += tile.h[k];
    }
    tile.m = sum / 4;
    return tile;
}

// The light-map coordinates: lot-wide on the ground storey, else pulled into the tile's texel block.
Point secondUv(Point p, const Tile& tile, bool plain, const array3d::Array3D& floors) {
    const float nx = float(floors.sizeX);
    const float ny = float(floors.sizeY);
    if (plain) return {p[0] / nx, p[1] / ny};
    const float x = float(tile.x);
    const float y = float(tile.y);
    // Within a tile, 0 maps to 0.5 / 8 = 0.0625 and 1 maps to 7.5 / 8 = 0.9375. The coordinates
    // stay half an eighth inside the tile's share of the picture, so two tiles never meet at the
    // same light-map position.
    return {(x + ((p[0] - x) * 7 + 0.5f) * 0.125f) / nx, (y + ((p[1] - y) * 7 + 0.5f) * 0.125f) / ny};
}

// Adds the second coordinates along with each vertex. Meshes that use uvs2 must get their vertices
// through here, or the two lists would fall out of step.
void pushVertex(Primitive& primitive, const std::array<float, 3>& position, const std::array<float, 3>& normal,
                Point uv, Point uv2) {
    addVertex(primitive, position, normal, uv);
    primitive.uvs2.insert(primitive.uvs2.end(), uv2.begin(), uv2.end());
}

// The blend of the three heights at p over the triangle (a, b, c).
float barycentric(Point p, Point a, Point b, Point c, float ha, float hb, float hc) {
    const float area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    if (area == 0) return ha;
    const float wb = ((p[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (p[1] - a[1])) / area;
    const float wc = ((b[0] - a[0]) * (p[1] - a[1]) - (p[0] - a[0]) * (b[1] - a[1])) / area;
    return ha * (1 - wb - wc) + hb * wb + hc * wc;
}

struct Scale {
    float u = 1;
    float v = 1;
};

// Callers divide by the result, so an id outside the material list yields a scale of 1 rather than
// 0.
Scale scaleOf(const SceneBuilder& builder, int material) {
    if (material < 0 || std::size_t(material) >= builder.scene.materials.size()) return {};
    const Material& made = builder.scene.materials[std::size_t(material)];
    return {made.floorScaleU, made.floorScaleV};
}

// A doubled coordinate as wall spots hold it; none where no int would.
std::optional<int> spotPart(float doubled) {
    if (!(std::abs(doubled) < float(std::numeric_limits<int>::max() / 2))) return std::nullopt;
    return int(doubled);
}

// The grids the floor stages read; null where the lot lacks one or its cells are of another size.
struct FloorGrids {
    const array3d::Array3D* floors = nullptr;
    const array3d::Array3D* kinds = nullptr;
    const array3d::Array3D* open = nullptr;
    const array3d::Array3D* turns = nullptr;

    static FloorGrids of(const content::Lot& lot) {
        FloorGrids grids;
        // A cell size of 0 accepts cells of whatever size, as used for the quarter flags.
        auto sized = [&](std::uint32_t instance, std::size_t cell) -> const array3d::Array3D* {
            const auto found = lot.grids.find(instance);
            if (found == lot.grids.end() || (cell != 0 && found->second.cellSize != cell)) return nullptr;
            return &found->second;
        };
        // Unless the floor grid is the lot's first entry, every pointer stays null and the drawing
        // functions return early.
        if (lot.grids.empty() || lot.grids.begin()->first != kFloorGrid) return grids;
        grids.floors = sized(kFloorGrid, kFloorCell);
        grids.kinds = sized(kQuarterKindGrid, kQuarterKindCell);
        grids.open = sized(kQuarterFlagGrid, 0);
        grids.turns = sized(kFloorTurnGrid, kFloorTurnCell);
        return grids;
    }

    // Edge tests ask about neighbours that may lie beyond the lot; contains() makes those count as
    // having no floor, so the outer border gets its edges.
    bool floored(int level, int x, int y, std::size_t quarter) const {
        return floors->contains(level, x, y) && floors->i16(level, x, y, quarter) != 0;
    }
    bool opened(int level, int x, int y, std::size_t quarter) const {
        return open != nullptr && surfaceQuarterOpen(*open, level, x, y, quarter);
    }
    bool stage(int level, int x, int y, std::size_t quarter) const {
        return kinds != nullptr && std::int32_t(kinds->u32(level, x, y, quarter)) == kStageKind;
    }
    int turnSteps(int level, int x, int y, std::size_t quarter) const {
        if (turns == nullptr || !turns->contains(level, x, y)) return 0;
        // One byte serves two quarters, with the even one in the low half. Quarter 3 reads the
        // high half of byte 1.
        const std::uint8_t byte = turns->at(level, x, y)[quarter / 2];
        return floorTurnSteps(quarter % 2 == 0 ? byte & 0x0F : byte >> 4);
    }
};

// How a floor stage's mesh is placed beyond its name and level.
struct FloorLook {
    bool noFloorLayer = false;
    bool stageFloor = false;
    Underside underside = Underside::kNone;
    float undersideHeight = 0;
    bool sunShaded = false;
    int lightLevel = -1; // the floor light-map picture it takes, -1 none
};

// The maps go to the builder, and the look is applied to the instance it returns. No instance
// means there is nothing to set up.
void placeFloorMesh(lotscene::LotSceneBuilder& self, const std::string& name, Maps maps, int level,
                    const FloorLook& look) {
    const int mesh = self.builder.addMesh(name, std::move(maps));
    Instance* instance = self.builder.place(mesh, name, Transform{}, Part::kFloor, level);
    if (instance == nullptr) return;
    instance->noFloorLayer = look.noFloorLayer;
    instance->stageFloor = look.stageFloor;
    instance->underside = look.underside;
    instance->undersideHeight = look.undersideHeight;
    if (look.sunShaded) {
        instance->sunTest = SunTest::shaded;
        instance->sunShaded = true;
    }
    const LightMaps& lights = self.lightMaps();
    const std::size_t picture = std::size_t(look.lightLevel);
    // A lightLevel of -1 becomes a huge number in picture, so the sign is tested first. A level
    // without a picture keeps its instance but gets no light map.
    if (look.lightLevel < 0 || picture >= lights.floorImages.size()) return;
    instance->lightMap = lights.floorImages[picture];
    if (picture < lights.incidenceImages.size()) instance->lightMapSecond = lights.incidenceImages[picture];
}

// An empty set stands for all levels, so a full build needs no list.
bool drawsLevel(const lotscene::LotSceneBuilder& self, int level) {
    return self.redrawnLevels.empty() || self.redrawnLevels.contains(level);
}

// One quarter's floor, cut around the pool corners when there are any. `plain`: on the ground storey.
void drawFloorQuarter(lotscene::LotSceneBuilder& self, const FloorGrids& grids, const Tile& tile, int level, bool plain,
                      int side, int material, Primitive& primitive,
                      const std::vector<curvedpool::Corner>* poolCorners) {
    const std::size_t quarter = quarterOf(side);
    const float raise = grids.stage(level, tile.x, tile.y, quarter) ? kStageRaise : 0.0f;
    const int steps = grids.turnSteps(level, tile.x, tile.y, quarter);
    const Scale scale = scaleOf(self.builder, material);
    const std::size_t k = std::size_t(side);
    const std::size_t k1 = (k + 1) % 4;
    auto vertex = [&](Point p, float z) {
        // Only the texture coordinates turn about the tile centre. The position and the light-map
        // coordinates use the unturned p, so a turned pattern keeps its place and its lighting.
        const Point t = turnedFloorPoint(p, tile.centre, steps);
        pushVertex(primitive, {p[0], p[1], z + raise}, {0, 0, 1}, {t[1] / scale.u, t[0] / scale.v},
                   secondUv(p, tile, plain, *grids.floors));
    };
    if (poolCorners == nullptr) {
        vertex(tile.corner[k], tile.h[k]);
        vertex(tile.corner[k1], tile.h[k1]);
        vertex(tile.centre, tile.m);
        return;
    }
    const curvedpool::Polygon triangle{tile.corner[k], tile.corner[k1], tile.centre};
    // What is left of the quarter outside the pool comes back as polygons, drawn as fans from
    // their first point: five points give three triangles. Pieces with fewer than three points add
    // nothing.
    for (const curvedpool::Polygon& piece : curvedpool::outside(triangle, *poolCorners))
        for (std::size_t i = 1; piece.size() > 2 && i + 1 < piece.size(); ++i)
            for (const Point& p : {piece[0], piece[i], piece[i + 1]})
                vertex(p, barycentric(p, tile.corner[k], tile.corner[k1], tile.centre, tile.h[k], tile.h[k1], tile.m));
}

// The material of a floor pattern, asked of the builder once per pattern; none for a pattern not in the table.
std::optional<int> patternMaterial(lotscene::LotSceneBuilder& self, std::int16_t number,
                                   std::map<std::uint16_t, int>& made) {
    // Patterns are looked up by the unsigned form of the stored number, so -1 becomes 65535. The
    // cache uses the same key and is shared by all levels. Unknown patterns are not cached; their
    // quarters are left out.
    const std::uint16_t key = std::uint16_t(number);
    if (const auto found = made.find(key); found != made.end()) return found->second;
    const auto pattern = self.lot.floorPatterns.find(key);
    if (pattern == self.lot.floorPatterns.end()) return std::nullopt;
    const int material = self.builder.material(self.assets.patternMaterial(pattern->second.name, false), false);
    made.emplace(key, material);
    return material;
}

void drawFloorLevel(lotscene::LotSceneBuilder& self, const FloorGrids& grids, int level,
                    const std::map<std::pair<int, int>, std::vector<curvedpool::Corner>>& poolTiles,
                    std::map<std::uint16_t, int>& patterns, std::set<int>& materials) {
    const bool ground = level == content::groundGridLevel(self.lot);
    Maps floors;
    Maps stages;
    for (int x = 0; x < int(grids.floors->sizeX); ++x)
        for (int y = 0; y < int(grids.floors->sizeY); ++y) {
            const Tile tile = tileAt(self.heights, level, x, y, kFloorLift);
            // Only the ground storey is cut around pools; on other levels a null corner list leads
            // drawFloorQuarter to its single-triangle path.
            const auto pool = ground ? poolTiles.find({x, y}) : poolTiles.end();
            const std::vector<curvedpool::Corner>* corners = pool == poolTiles.end() ? nullptr : &pool->second;
            for (int side = 0; side < 4; ++side) {
                const std::size_t quarter = quarterOf(side);
                if (!grids.floored(level, x, y, quarter) || grids.opened(level, x, y, quarter)) continue;
                const std::optional<int> material =
                    patternMaterial(self, grids.floors->i16(level, x, y, quarter), patterns);
                if (!material) continue;
                materials.insert(*material);
                // Stage quarters go into a map of their own because their instance carries
                // different flags. The index operator creates a material's primitive at its first
                // quarter, so unused materials leave no empty entry.
                Maps& to = grids.stage(level, x, y, quarter) ? stages : floors;
                drawFloorQuarter(self, grids, tile, level, ground, side, *material, to[*material], corners);
            }
        }
    placeFloorMesh(self, "floors", std::move(floors), level, {.lightLevel = level});
    placeFloorMesh(self, "stage floors", std::move(stages), level,
                   {.noFloorLayer = true, .stageFloor = true, .lightLevel = level});
}

// What the ceilings and edges of one level share.
struct Underneath {
    int ceilingMaterial = -1;
    Scale ceilingScale{};
    int edgeMaterial = -1;
    // Keyed by doubled midpoint and level, as made by thickWallSpots. Lookups must double their
    // coordinates too and pass the wall's storey, which is the floor's level minus 1.
    std::set<lotscene::LotSceneBuilder::WallSpot> thickWalls{};
    int ground = 0; // the ground storey's grid level
};

struct UndersideMaps {
    Maps ceilings;
    Maps floorEdges;
    Maps wallBands;
    // Lowest floor height at the corners of the drawn quarters, before kFloorDepth is taken off.
    // It starts at the largest float so that the first quarter replaces it.
    float lowest = std::numeric_limits<float>::max();
};

std::array<float, 3> at(Point p, float z) { return {p[0], p[1], z}; }

std::array<float, 3> outward(int side) {
    const std::array<int, 2>& d = kSideOut[std::size_t(((side % 4) + 4) % 4)];
    return {float(d[0]), float(d[1]), 0};
}

// The diagonal normal between two sides' outward directions.
std::array<float, 3> between(int a, int b) {
    const std::array<float, 3> da = outward(a);
    const std::array<float, 3> db = outward(b);
    return {kDiagonal * (da[0] + db[0]), kDiagonal * (da[1] + db[1]), 0};
}

bool overThickWall(const Underneath& under, std::optional<int> x, std::optional<int> y, int level) {
    return x && y && under.thickWalls.contains({*x, *y, level});
}

// Draws what hangs below one floored quarter: its ceiling, the outer edge along the tile side and
// the diagonal edges toward missing quarters of the same tile. Since it is called only for floored
// quarters, an edge between floor and gap is drawn once, from the floor's side.
void drawQuarterUnderside(const FloorGrids& grids, const Tile& tile, int level, int side, const Underneath& under,
                          UndersideMaps& maps) {
    const std::size_t k = std::size_t(side);
    const std::size_t k1 = (k + 1) % 4;
    const Point& a = tile.corner[k];
    const Point& b = tile.corner[k1];
    const float ha = tile.h[k];
    const float hb = tile.h[k1];
    maps.lowest = std::min({maps.lowest, ha, hb});
    // An open quarter gets no ceiling, yet its edges are still drawn below.
    if (!grids.opened(level, tile.x, tile.y, quarterOf(side))) {
        Primitive& ceiling = maps.ceilings[under.ceilingMaterial];
        // The ceiling is lit by the picture of the storey it covers, so the light-map layout is
        // chosen by level - 1, in line with the lightLevel that drawUndersideLevel passes.
        const bool plain = level - 1 == under.ground;
        // The corners run b, a, centre, the reverse of the floor's a, b, centre, so that the
        // triangle faces down.
        for (const auto& [p, z] : {std::pair{b, hb}, std::pair{a, ha}, std::pair{tile.centre, tile.m}})
            pushVertex(ceiling, at(p, z - kFloorDepth), {0, 0, -1},
                       {p[1] / under.ceilingScale.u, p[0] / under.ceilingScale.v},
                       secondUv(p, tile, plain, *grids.floors));
    }
    const std::array<int, 2>& d = kSideOut[k];
    const int nx = tile.x + d[0];
    const int ny = tile.y + d[1];
    // The quarter across side k belongs to the neighbouring tile and is its side k + 2. For side 1
    // of tile (3,5) that is side 3 of tile (4,5). If it has a floor too, the edge would be hidden
    // between them and is left out.
    if (!grids.floored(level, nx, ny, quarterOf(side + 2))) {
        // For side 0 of tile (2,3) the corners (2,3) and (3,3) add up to the spot (5,6), the same
        // key that a one-tile wall along that side has.
        const bool band = overThickWall(under, spotPart(a[0] + b[0]), spotPart(a[1] + b[1]), level - 1);
        addQuad((band ? maps.wallBands : maps.floorEdges)[under.edgeMaterial],
                {at(a, ha - kFloorDepth), at(b, hb - kFloorDepth), at(b, hb), at(a, ha)}, outward(side), kEdgeUvs);
    }
    // Sides side + 1 and side - 1 are the quarters that share the diagonals from b and from a to
    // the centre. A missing one exposes the slab along that diagonal.
    const bool before = !grids.floored(level, tile.x, tile.y, quarterOf(side + 1));
    const bool after = !grids.floored(level, tile.x, tile.y, quarterOf(side - 1));
    if (!before && !after) return;
    // A diagonal wall across the tile has its midpoint at the tile centre, so doubling gives 2x +
    // 1 and 2y + 1.
    const bool diagonalBand = under.thickWalls.contains({2 * tile.x + 1, 2 * tile.y + 1, level - 1});
    Primitive& diagonal = (diagonalBand ? maps.wallBands : maps.floorEdges)[under.edgeMaterial];
    const Point& c = tile.centre;
    const float m = tile.m;
    if (before)
        addQuad(diagonal, {at(b, hb - kFloorDepth), at(c, m - kFloorDepth), at(c, m), at(b, hb)},
                between(side + 1, side + 2), kEdgeUvs);
    if (after)
        addQuad(diagonal, {at(c, m - kFloorDepth), at(a, ha - kFloorDepth), at(a, ha), at(c, m)},
                between(side + 2, side + 3), kEdgeUvs);
}

void drawUndersideLevel(lotscene::LotSceneBuilder& self, const FloorGrids& grids, int level,
                        const std::map<std::pair<int, int>, std::vector<curvedpool::Corner>>& poolTiles,
                        const Underneath& under) {
    const bool ground = level == under.ground;
    UndersideMaps maps;
    for (int x = 0; x < int(grids.floors->sizeX); ++x)
        for (int y = 0; y < int(grids.floors->sizeY); ++y) {
            // A ground tile touched by a pool gets no underside at all, whereas its top is cut to
            // shape in drawFloorLevel.
            if (ground && poolTiles.contains({x, y})) continue;
            // No lift here: undersides are measured from the plain storey height, and only the top
            // surfaces are raised.
            const Tile tile = tileAt(self.heights, level, x, y, 0);
            for (int side = 0; side < 4; ++side)
                if (grids.floored(level, x, y, quarterOf(side)))
                    drawQuarterUnderside(grids, tile, level, side, under, maps);
        }
    // Moving one map out of maps leaves lowest intact, so the later calls can still read it.
    placeFloorMesh(self, "ceilings", std::move(maps.ceilings), level,
                   {.underside = Underside::kAlwaysBelow, .undersideHeight = maps.lowest, .lightLevel = level - 1});
    placeFloorMesh(self, "floor edges", std::move(maps.floorEdges), level,
                   {.underside = Underside::kAlwaysBelow, .undersideHeight = maps.lowest, .sunShaded = true});
    // Bands over thick walls are placed separately because they take another underside mode than
    // ceilings and plain edges.
    placeFloorMesh(self, "wall edge bands", std::move(maps.wallBands), level,
                   {.underside = Underside::kWithUndersides, .undersideHeight = maps.lowest, .sunShaded = true});
}

// The doubled midpoints and storeys of the collected thick walls.
std::set<lotscene::LotSceneBuilder::WallSpot> thickWallSpots(const std::vector<ThickWall>& walls) {
    std::set<lotscene::LotSceneBuilder::WallSpot> spots;
    for (const ThickWall& wall : walls) {
        if (!wall.thick) continue;
        const std::optional<int> x = spotPart(wall.start[0] + wall.end[0]);
        const std::optional<int> y = spotPart(wall.start[1] + wall.end[1]);
        if (x && y) spots.insert({*x, *y, wall.level});
    }
    return spots;
}

} // namespace

namespace lotscene {

// Needs walls and wallEdgeMaterial to be filled before the call, because the edges under the
// floors read both. The light maps are requested before any mesh is placed, since placeFloorMesh
// takes its pictures from them.
void LotSceneBuilder::drawFloors() {
    const FloorGrids grids = FloorGrids::of(lot);
    if (grids.floors == nullptr) return;
    makeFloorLightMaps();
    lightMaps();
    const auto poolTiles = curvedpool::byTile(lot.curvedPoolCorners);
    std::map<std::uint16_t, int> patterns;
    std::set<int> materials;
    for (int level = 0; level < int(grids.floors->levels); ++level)
        if (drawsLevel(*this, level)) drawFloorLevel(*this, grids, level, poolTiles, patterns, materials);
    // Counts distinct materials on the levels drawn in this call, so a rebuild of some levels
    // counts just those.
    stats.floorMaterials = materials.size();

    Underneath under;
    under.ceilingMaterial = builder.material(assets.patternMaterial(kCeilingPattern, false), false);
    // Read after the material is made, because scaleOf looks it up in the scene's list.
    under.ceilingScale = scaleOf(builder, under.ceilingMaterial);
    // A texture material is made even without its picture; without one the edges take the wall edges' colour.
    const int edge = makers.textureMaterial(builder, kEdgeTexture, kEdgeBrightness, false);
    const std::vector<Material>& made = builder.scene.materials;
    under.edgeMaterial =
        edge < 0 || std::size_t(edge) >= made.size() || made[std::size_t(edge)].texture < 0 ? wallEdgeMaterial : edge;
    under.thickWalls = thickWallSpots(walls);
    under.ground = content::groundGridLevel(lot);
    // Starts at 1, since the lowest level has no storey below it to show a ceiling or edge to.
    for (int level = 1; level < int(grids.floors->levels); ++level)
        if (drawsLevel(*this, level)) drawUndersideLevel(*this, grids, level, poolTiles, under);
}

void LotSceneBuilder::drawUpperGrids() {
    const FloorGrids grids = FloorGrids::of(lot);
    // Without the gridTileShown callback there is no rule for which tiles to show, so no grid is
    // made.
    if (grids.floors == nullptr || !builder.gridTileShown) return;
    const int below = builder.upperGridMaterial(false);
    const int active = builder.upperGridMaterial(true);
    if (below < 0 || active < 0) return;
    for (int level = content::groundGridLevel(lot) + 1; level < int(grids.floors->levels); ++level) {
        if (!drawsLevel(*this, level)) continue;
        Primitive primitive;
        for (int x = 0; x < int(grids.floors->sizeX); ++x)
            for (int y = 0; y < int(grids.floors->sizeY); ++y) {
                if (!builder.gridTileShown(level, x, y)) continue;
                const Tile tile = tileAt(heights, level, x, y, kFloorLift);
                for (std::size_t k = 0; k < 4; ++k) {
                    // Only quarters without a floor get grid triangles. That lets them use the
                    // same lift as the floors without lying in the same place.
                    if (grids.floors->i16(level, x, y, quarterOf(int(k))) != 0) continue;
                    for (const auto& [p, z] :
                         {std::pair{tile.corner[k], tile.h[k]},
                          std::pair{tile.corner[(k + 1) % 4], tile.h[(k + 1) % 4]}, std::pair{tile.centre, tile.m}})
                        addVertex(primitive, at(p, z), {0, 0, 1}, p);
                }
            }
        if (primitive.indices.empty()) continue;
        // The same triangles are placed twice with different materials, under the parts kGridBelow
        // and kGridLevel. The first mesh copies the primitive and the second may take it over, so
        // their order matters.
        const int belowMesh = builder.addMesh("storey grid", {{below, primitive}});
        builder.place(belowMesh, "storey grid", Transform{}, Part::kGridBelow, level);
        const int activeMesh = builder.addMesh("active storey grid", {{active, std::move(primitive)}});
        builder.place(activeMesh, "active storey grid", Transform{}, Part::kGridLevel, level);
    }
}

// The order counts: the level set limits what is drawn, and the edge material, light maps and
// walls must be in place before drawFloors reads them.
void LotSceneBuilder::rebuildFloors(const LightMaps& maps, const std::set<int>& levels) {
    rebuilding = true;
    redrawnLevels = levels;
    makeWallEdgeMaterial();
    builder.scene.lightMaps = maps;
    collectWalls();
    drawFloors();
    drawUpperGrids();
}

} // namespace lotscene

// Uses a temporary scene builder that writes into the caller's builder. An empty level set redraws
// every level.
void rebuildLotFloors(SceneBuilder& builder, const content::Lot& lot, const LightMaps& lightMaps,
                      const std::set<int>& levels, const lotscene::Makers& makers) {
    lotscene::LotSceneBuilder rebuild(builder, lot, {}, false, makers);
    rebuild.rebuildFloors(lightMaps, levels);
}

} // namespace wrn::scene
