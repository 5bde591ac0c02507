/*
 * Turns the lot's roof entries into geometry within a shared vertex budget and places it in the
 * scene. shapeRoofs must run before placeRoofs: it fills shapedRoofs, where roofs without a
 * straight grid get their geometry at once, while straight ones get only a filled grid, as their
 * drawing depends on which straight roofs they meet. Straight roofs past the budget are then
 * dropped, the remaining grids drawn, valleys added between the roofs without a grid, and walls
 * tied to matching gable ends. placeRoofs moves the geometry into meshes and adds the greenhouse
 * glass models.
 */
#include "scene/lot/lot_roofs.h"

#include "content/lot/storey_levels.h"
#include "diag/log.h"
#include "diag/timings.h"
#include "scene/lot/lot_scene.h"
#include "scene/roofs/grid_roofs.h"
#include "scene/roofs/round_roofs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace wrn::scene {

namespace lotscene {

namespace {

constexpr SceneBuilder::Rgb kPatternColour{0.4f, 0.385f, 0.38f};
constexpr SceneBuilder::Rgb kPlainColour{0.35f, 0.27f, 0.22f};
constexpr float kPatternBrightness = 0.8f;
constexpr float kOnLine = 0.001f;
constexpr float kNoLotSize = 1e9f;

using GableEnd = RoofShape::GableEnd;

bool pagoda(int kind) { return kind >= 16 && kind <= 18; }

// Side 0 low x, 1 high x, 2 low y, 3 high y of the footprint.
GableEnd footprintSide(int side, float minX, float minY, float maxX, float maxY) {
    switch (side) {
    case 0:
        return {{minX, minY}, {minX, maxY}, {-1, 0}};
    case 1:
        return {{maxX, minY}, {maxX, maxY}, {1, 0}};
    case 2:
        return {{minX, minY}, {maxX, minY}, {0, -1}};
    default:
        return {{minX, maxY}, {maxX, maxY}, {0, 1}};
    }
}

// The last pair is the edge's midpoint less the centre, so it points outward but needn't have
// length 1: around centre (5, 5), the edge (3, 5) to (5, 7) gives (-1, 1).
GableEnd outlineEdge(const DiagonalRoof& roof, int from, int to, RoofPoint centre) {
    const RoofPoint a = roof.footCorners[std::size_t(from)];
    const RoofPoint b = roof.footCorners[std::size_t(to)];
    return {a, b, {(a[0] + b[0]) / 2 - centre[0], (a[1] + b[1]) / 2 - centre[1]}};
}

RoofLook atlasFirst(RoofLook look) {
    if (look.atlas >= 0) look.tile = look.atlas;
    return look;
}

void markRoof(SceneBuilder& builder, int material) {
    if (material >= 0 && std::size_t(material) < builder.scene.materials.size())
        builder.scene.materials[std::size_t(material)].roof = true;
}

RoofLook makeLook(LotSceneBuilder& self, const roofs::Roof& entry) {
    SceneBuilder& builder = self.builder;
    RoofLook look;
    const Assets::RoofPattern* pattern = self.assets.roofPattern(entry.word8);
    if (!pattern) {
        look.tile = self.makers.colorMaterial(builder, "roof plain", kPlainColour, false);
        look.under = look.tile;
        look.trim = look.tile;
        markRoof(builder, look.tile);
        return look;
    }
    look.tile = builder.textureCellMaterial(pattern->textureTop, 5, 5, 4, 3, kPatternColour);
    look.under = self.makers.textureMaterial(builder, pattern->textureUnder, kPatternBrightness, false);
    look.trim = self.makers.textureMaterial(builder, pattern->textureTrim, kPatternBrightness, false);
    look.edges = self.makers.textureMaterial(builder, pattern->textureEdges, kPatternBrightness, false);
    look.ridgeStrip =
        builder.textureRegionMaterial(pattern->textureTop, 0.4, 0, 0.6, 0.072265625, 128, 48, kPatternColour);
    look.atlas = builder.textureRegionMaterial(pattern->textureTop, 0, 0, 1, 1, 512, 512, kPatternColour);
    for (int material : {look.tile, look.atlas, look.ridgeStrip})
        markRoof(builder, material);
    look.valley = self.makers.textureMaterial(builder, pattern->textureEdges, kPatternBrightness, false);
    return look;
}

void budgetWarning() { WRN_WARN_ONCE("roofs: roofs past the lot's geometry budget are left out"); }

} // namespace

// An estimate from grid points, made in 64 bits. For 5 columns, 3 rows and 2 met roofs: 12 * 4 * 2
// = 96 for the cells, 2 * 12 * 2 * (4 + 2) = 288 for the edges and 15 * 2 = 30 for the meetings,
// 414 in all.
std::uint64_t roofCost(int columns, int rows, std::uint64_t met) {
    constexpr std::uint64_t kVerticesACell = 12;
    constexpr std::uint64_t kVerticesAnEdge = 12;
    const std::uint64_t c = std::uint64_t(std::max(columns, 1)) - 1;
    const std::uint64_t r = std::uint64_t(std::max(rows, 1)) - 1;
    const std::uint64_t points = (c + 1) * (r + 1);
    return kVerticesACell * c * r + 2 * kVerticesAnEdge * 2 * (c + r) + points * met;
}

// Reads layer heights through z, so shapeEntry fills the grid before calling this.
RoofShape gridShape(const roofs::Roof& roof, float baseHeight, const RoofGrid& grid) {
    RoofShape shape;
    shape.baseHeight = baseHeight;
    shape.risePerUnit = 2 * grid.slope;
    shape.thickness = grid.z(0, 0, 0) - grid.z(0, 0, 2);
    const float minX = std::min(roof.x1, roof.x2), maxX = std::max(roof.x1, roof.x2);
    const float minY = std::min(roof.y1, roof.y2), maxY = std::max(roof.y1, roof.y2);
    const auto side = [&](int which) { shape.gableEnds.push_back(footprintSide(which, minX, minY, maxX, maxY)); };
    // Shape 2 has a gable on its high side only. Shape 3 adds the two sides meeting it, so high
    // side 3 gives ends 3, 0 and 1 and leaves only side 2 without. Shape 0 has one at each end of
    // its ridge; other shapes have none.
    if ((grid.shape == 2 || grid.shape == 3) && grid.highSide >= 0) side(grid.highSide);
    if (grid.shape == 3) {
        const bool alongX = grid.highSide == 2 || grid.highSide == 3;
        side(alongX ? 0 : 2);
        side(alongX ? 1 : 3);
    } else if (grid.shape == 0) {
        side(grid.ridgeAlongX ? 0 : 2);
        side(grid.ridgeAlongX ? 1 : 3);
    }
    shape.grid = grid;
    return shape;
}

RoofShape diagonalShape(float baseHeight, const DiagonalRoof& roof) {
    RoofShape shape;
    shape.baseHeight = baseHeight;
    shape.risePerUnit = 2 * roof.slope;
    shape.thickness = roof.z(0, 0, 0) - roof.z(0, 0, 2);
    const auto& c = roof.footCorners;
    // Corners 0 to 3 run round the outline, so 0 is opposite 2 and 1 opposite 3. Both diagonals of
    // the footprint share their middle, which is why x can come from one pair and y from the
    // other.
    const RoofPoint centre{(c[0][0] + c[2][0]) / 2, (c[1][1] + c[3][1]) / 2};
    const auto edge = [&](int from, int to) { shape.gableEnds.push_back(outlineEdge(roof, from, to, centre)); };
    const bool along = roof.ridgeAlongColumns;
    // Shapes 10 and 11 get two opposite edges, 13 those two and one between them picked by a
    // direction flag, and 14 a single edge whose side depends first on whether the grid has at
    // least as many columns as rows. Other shapes keep no gable ends.
    switch (roof.shape()) {
    case 10:
    case 11:
        if (along)
            edge(1, 0), edge(2, 3);
        else
            edge(1, 2), edge(0, 3);
        break;
    case 13:
        if (along) {
            edge(1, 0), edge(2, 3);
            roof.forwardRows ? edge(0, 3) : edge(1, 2);
        } else {
            edge(1, 2), edge(0, 3);
            roof.forwardColumns ? edge(2, 3) : edge(1, 0);
        }
        break;
    case 14:
        if (roof.columns >= roof.rows)
            roof.forwardRows ? edge(0, 3) : edge(1, 2);
        else
            roof.forwardColumns ? edge(2, 3) : edge(1, 0);
        break;
    default:
        break;
    }
    shape.diagonal = roof;
    return shape;
}

// The pointers lead into the given list, so they hold only until its roofs are moved, erased or
// reallocated. Roofs without a grid neither meet nor are met.
std::vector<const RoofGrid*> meetingRoofs(const std::vector<ShapedRoof>& roofs, std::size_t index,
                                          int lowestStoreyOffset) {
    std::vector<const RoofGrid*> meeting;
    if (index >= roofs.size() || !roofs[index].shape.grid) return meeting;
    const ShapedRoof& self = roofs[index];
    const RoofGrid& grid = *self.shape.grid;
    for (std::size_t other = 0; other < roofs.size(); ++other) {
        if (other == index || !roofs[other].shape.grid) continue;
        const RoofGrid& them = *roofs[other].shape.grid;
        if (pagoda(grid.kind) || pagoda(them.kind)) continue;
        // Footprints sharing just an edge or corner count as touching: one ending at x 6 meets one
        // starting at 6 or 6.0005, but not at 6.01.
        const bool touch = grid.originX <= them.maxX() + kOnLine && them.originX <= grid.maxX() + kOnLine &&
                           grid.originY <= them.maxY() + kOnLine && them.originY <= grid.maxY() + kOnLine;
        if (touch && roofWithinReach(self.storey, roofs[other].storey, lowestStoreyOffset)) meeting.push_back(&them);
    }
    return meeting;
}

// Both wall ends must lie on the same gable end. For an end from (2, 2) to (2, 6), a wall from (2,
// 3) to (2, 5) lies 0 across and 1 to 3 along, within the length 4; one reaching (2, 7) is 5 along
// and fails.
bool onGableEnd(const RoofShape& shape, RoofPoint from, RoofPoint to) {
    for (const GableEnd& end : shape.gableEnds) {
        const float dx = end.to[0] - end.from[0], dy = end.to[1] - end.from[1];
        const float length = std::hypot(dx, dy);
        // A zero-length end has no direction, and the divisions below would give NaN.
        if (!(length > 0)) continue;
        const auto lies = [&](RoofPoint p) {
            const float px = p[0] - end.from[0], py = p[1] - end.from[1];
            const float across = std::abs(px * dy - py * dx) / length;
            const float along = (px * dx + py * dy) / length;
            return across <= kOnLine && along > -kOnLine && along < length + kOnLine;
        };
        if (lies(from) && lies(to)) return true;
    }
    return false;
}

namespace {

// Shapes one entry into `self.shapedRoofs`; false when the geometry budget leaves it out.
bool shapeEntry(LotSceneBuilder& self, const roofs::Roof& entry, std::uint64_t& budgetUsed, std::size_t& glassUsed) {
    const int g = content::gridIndex(self.lot, entry.level);
    const float b = self.heights.corner(g, entry.x1, entry.y1);
    const float rise = entry.slope > 0 ? 2 * entry.slope : 1.0f;
    const content::PagodaTuning* tuning = &self.assets.pagodaTuning;
    ShapedRoof roof;
    roof.level = g - 1;
    roof.storey = entry.level;
    // Sizes are asked before any values are made: a roof the budget refuses costs nothing. A straight roof that alone
    // is past what is left would be dropped with the others past the budget anyway.
    if (auto grid = RoofGrid::sized(entry, b, tuning)) {
        // budgetUsed grows only by costs that fit, so the subtraction can't wrap. The cost isn't
        // charged yet: dropOverBudget does that once the meetings can be counted.
        if (roofCost(grid->columns, grid->rows, 0) > kRoofGeometryBudget - budgetUsed) return false;
        grid->fill(tuning);
        roof.shape = gridShape(entry, b, *grid);
    } else {
        // Diagonal roofs are sized from the truncated corner, the others from the rounded one: for
        // x1 2.5, corner 2 instead of 3.
        const float bTurned = self.heights.corner(g, std::trunc(entry.x1), std::trunc(entry.y1));
        auto diagonal = DiagonalRoof::sized(entry, bTurned, tuning);
        const array3d::Array3D* corners = self.heights.grid();
        const float sizeX = corners ? float(corners->sizeX) - 1 : kNoLotSize;
        const float sizeY = corners ? float(corners->sizeY) - 1 : kNoLotSize;
        const std::uint64_t cost =
            diagonal ? roofCost(diagonal->columns, diagonal->rows, 0) : roundRoofCost(entry, b, sizeX, sizeY);
        if (cost > kRoofGeometryBudget - budgetUsed) return false;
        budgetUsed += cost;
        roof.look = makeLook(self, entry);
        if (diagonal) {
            diagonal->fill(tuning);
            addDiagonalRoof(roof.primitives, *diagonal, atlasFirst(roof.look));
            roof.shape = diagonalShape(b, *diagonal);
        } else {
            if (addRoundRoof(roof.primitives, entry, b, atlasFirst(roof.look), sizeX, sizeY)) {
                roof.shape.baseHeight = b;
            } else if (int(entry.shape) != kGreenhouseKind) {
                roof.shape = addRoof(roof.primitives, entry, roof.look, b, rise);
            } else {
                // A greenhouse is put together from glass models, so only the shape addRoof
                // returns is kept and its geometry goes with scratch.
                RoofPrimitives scratch;
                roof.shape = addRoof(scratch, entry, roof.look, b, rise);
                roof.glass = greenhousePieces(entry, b);
                if (roof.glass.size() > kMostGlassPieces - glassUsed) {
                    // The roof itself stays in the list without glass, so its shape still counts
                    // for valleys and gable walls.
                    roof.glass.clear();
                    WRN_WARN_ONCE("roofs: greenhouse roofs needing more than 65536 glass pieces are left out");
                }
                glassUsed += roof.glass.size();
            }
        }
        roof.valleyMaterial = roof.look.valley;
        self.shapedRoofs.push_back(std::move(roof));
        return true;
    }
    roof.look = makeLook(self, entry);
    roof.valleyMaterial = roof.look.valley;
    self.shapedRoofs.push_back(std::move(roof));
    return true;
}

// Straight roofs past the budget, with what they would meet, are dropped before any is drawn, so the others never
// settle against a roof that isn't there.
void dropOverBudget(LotSceneBuilder& self, int offset, std::uint64_t& budgetUsed) {
    // Roofs are only marked in the loop, as erasing at once would shift the indices and change
    // what later roofs are counted as meeting.
    std::vector<bool> dropped(self.shapedRoofs.size(), false);
    for (std::size_t i = 0; i < self.shapedRoofs.size(); ++i) {
        const std::optional<RoofGrid>& grid = self.shapedRoofs[i].shape.grid;
        if (!grid) continue;
        // Counted over the whole list, marked roofs included, so the cost is never below what the
        // kept neighbours call for.
        const std::uint64_t met = meetingRoofs(self.shapedRoofs, i, offset).size();
        const std::uint64_t cost = roofCost(grid->columns, grid->rows, met);
        if (cost > kRoofGeometryBudget - budgetUsed) {
            dropped[i] = true;
            budgetWarning();
        } else {
            budgetUsed += cost;
        }
    }
    std::size_t at = 0;
    // The predicate sees the roofs in order, so the counter pairs each with its mark; capturing it
    // by reference keeps one count even if the predicate is copied.
    std::erase_if(self.shapedRoofs, [&](const ShapedRoof&) { return dropped[at++]; });
}

// Walls keep addresses of shapes inside shapedRoofs, so this runs last, after the list has stopped
// changing; adding or erasing roofs later could leave them dangling.
void tieGableWalls(LotSceneBuilder& self) {
    for (ThickWall& wall : self.walls) {
        if (!wall.notAStorey) continue;
        for (const ShapedRoof& roof : self.shapedRoofs)
            if (roof.level + 1 == wall.level && onGableEnd(roof.shape, wall.start, wall.end))
                wall.ceiling.roofs.push_back(&roof.shape);
    }
}

} // namespace

void LotSceneBuilder::shapeRoofs() {
    const diag::Timer timer("lot: shape roofs");
    shapedRoofs.clear();
    shapedRoofs.reserve(std::min(lot.roofs.size(), kMostShapedRoofs));
    std::uint64_t budgetUsed = 0;
    std::size_t glassUsed = 0;
    for (const roofs::Roof& entry : lot.roofs) {
        if (!sensibleRoof(entry)) {
            WRN_WARN_ONCE("roofs: a roof reaching past 256 tiles or with broken numbers is left out");
            continue;
        }
        if (shapedRoofs.size() >= kMostShapedRoofs || !shapeEntry(*this, entry, budgetUsed, glassUsed)) budgetWarning();
    }
    const int offset = lot.roofs.empty() ? 0 : -content::gridIndex(lot, 0);
    dropOverBudget(*this, offset, budgetUsed);
    for (std::size_t i = 0; i < shapedRoofs.size(); ++i) {
        if (!shapedRoofs[i].shape.grid) continue;
        const std::vector<const RoofGrid*> meeting = meetingRoofs(shapedRoofs, i, offset);
        addRoofGrid(shapedRoofs[i].primitives, *shapedRoofs[i].shape.grid, meeting, atlasFirst(shapedRoofs[i].look));
    }
    for (std::size_t i = 0; i < shapedRoofs.size(); ++i)
        for (std::size_t j = i + 1; j < shapedRoofs.size(); ++j) {
            ShapedRoof& first = shapedRoofs[i];
            const ShapedRoof& second = shapedRoofs[j];
            // Straight roofs were already drawn against their neighbours above, so only pairs
            // without a grid get valleys, each pair once and into the earlier roof.
            if (first.shape.grid || second.shape.grid) continue;
            addValleys(first.primitives, first.shape, second.shape, first.valleyMaterial);
        }
    tieGableWalls(*this);
}

void LotSceneBuilder::placeRoofs() {
    const diag::Timer timer("lot: place roofs");
    for (ShapedRoof& roof : shapedRoofs) {
        // The geometry is moved out, so placing it again needs another shapeRoofs; the shapes stay
        // where they are, as walls may point to them.
        const int mesh = builder.addMesh("roof", std::move(roof.primitives));
        roof.primitives.clear();
        builder.place(mesh, "roof", Transform{}, Part::kRoof, roof.level);
        for (const GreenhousePiece& piece : roof.glass) {
            const int model = builder.model(piece.model);
            if (model < 0) continue;
            builder.place(model, piece.model, Transform::at(piece.x, piece.y, piece.z, piece.turn), Part::kRoof,
                          roof.level);
        }
    }
    // Counts the lot's entries, those left out included.
    stats.roofs = lot.roofs.size();
}

} // namespace lotscene

} // namespace wrn::scene
