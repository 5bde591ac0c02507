#pragma once

#include "formats/lot/roofs.h"
#include "scene/roofs/roof_look.h"
#include "scene/roofs/roof_meshes.h"
#include "scene/roofs/roof_shapes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The lot's roofs as the roof stages shape, draw and place them, and the pure choices they make on the way.
namespace wrn::scene::lotscene {

inline constexpr std::size_t kMostShapedRoofs = 1024;
// Vertices and meeting records, over all grid, turned and round roofs of a lot: at 32 bytes a vertex about 128 MB,
// some twenty roofs the size of a whole 64-tile lot.
inline constexpr std::uint64_t kRoofGeometryBudget = 4194304;
inline constexpr std::size_t kMostGlassPieces = 65536;

// One accepted roof entry: its triangles, shape, materials and greenhouse glass.
struct ShapedRoof {
    RoofPrimitives primitives{};
    RoofShape shape{};
    RoofLook look{};
    std::vector<GreenhousePiece> glass{};
    int level = 0; // the roof's storey grid index less 1
    int valleyMaterial = -1;
    int storey = 0; // the entry's own storey number, which meeting compares
};

// What drawing a roof lattice of columns by rows may make: 12 vertices a cell (two triangles, top and underside), 12
// an edge of its border and as many again of a capped hip's rim, and a meeting record a point for each roof it meets.
std::uint64_t roofCost(int columns, int rows, std::uint64_t met);
// A straight roof's shape: its gable ends from the entry's footprint and the grid.
RoofShape gridShape(const roofs::Roof& roof, float baseHeight, const RoofGrid& grid);
// A turned roof's shape: its gable ends as outline edges, pointing away from the outline's centre.
RoofShape diagonalShape(float baseHeight, const DiagonalRoof& roof);
// The other straight roofs that roof `index` settles against; empty for a roof without a grid.
std::vector<const RoofGrid*> meetingRoofs(const std::vector<ShapedRoof>& roofs, std::size_t index,
                                          int lowestStoreyOffset);
// Whether a wall from `from` to `to` lies along one of the shape's gable ends.
bool onGableEnd(const RoofShape& shape, RoofPoint from, RoofPoint to);

} // namespace wrn::scene::lotscene
